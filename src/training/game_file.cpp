/*
 * Writes, reads and checks the binary file that saves one training game. encodeGameFile writes the
 * fixed fields in layout order, then the newest equity samples; lastDeal comes from dealMarkOf. On
 * loading, decodeGameFile reads every fixed field, rejects any value out of its range, and
 * requires the samples to fill exactly the rest of the bytes. fitGameToBars then finds the saved
 * start and current bars again by their dates. reconcileWithAccount, given a game already fitted,
 * compares the deal mark with the account's deals and may move the game forward to deals it has
 * not recorded.
 */
#include "training/game_file.h"

#include <algorithm>
#include <cmath>

#include "platform/calendar.h"
#include "platform/text.h"
#include "trading/account_file.h"
#include "trading/byte_fields.h"
#include "training/game_rules.h"

namespace zor {

namespace {

constexpr char kMagic[4] = {'Z', 'T', 'G', 'M'};
// Fixed width of the code field in bytes; every field after it sits at a fixed offset only because
// this width never varies.
constexpr size_t kCodeField = 10;
// Bytes before the equity samples.
constexpr size_t kFixedSize = 4 + 4 + 4 + kCodeField + 4 * 4 + 5 * 4 + 2 * 8 + (8 + 3 * 4 + 8 + 8) + 4;

// kFlagRecorded: the game's record is already in the game history (it ran out of bars once), so
// ending the resumed game does not record it again.
constexpr uint32_t kFlagHidden = 1, kFlagRevealed = 2, kFlagFinished = 4, kFlagRecorded = 8;
// Upper bound for the bar indices and the days count in a decoded file; anything larger is
// rejected.
constexpr int32_t kMaxBarIndex = 10000000;
// Money beyond this many yuan is no account of this program (cash is kept within 10^13).
constexpr double kMaxYuan = 1e15;

// NaN fails the isfinite test before any comparison, so NaN and either infinity are rejected
// whatever the bounds.
bool finiteWithin(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// A code as the instrument table spells it: ASCII letters and digits only.
bool plainCode(std::string_view code) {
  if (code.empty() || code.size() > kTradeCodeMax) return false;
  for (char c : code)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// Stores the reason and returns false, so each check in the decoder can end with a single return
// fail(...).
bool fail(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

// The index of the bar dated `date`: `hint` when that bar carries it, else a search.
int barOfDate(const std::vector<DayBar>& k, int hint, int date) {
  // The hint is range-checked, so -1 forces the linear scan; a saved index that still carries its
  // date skips the scan. Returns -1 when no bar has the date.
  if (hint >= 0 && hint < int(k.size()) && k[size_t(hint)].dateInt() == date) return hint;
  for (size_t i = 0; i < k.size(); ++i)
    if (k[i].dateInt() == date) return int(i);
  return -1;
}

// Compares every field a DealMark stores; a mark holds no code, so the deal's code is not
// compared.
bool sameAsMark(const Deal& d, const DealMark& m) {
  return d.date == m.date && d.time == m.time && d.side == m.side && d.qty == m.qty && d.amountCents == m.amountCents;
}

}  // namespace

// An empty account gives count 0 with every other field zero, which is exactly what decodeGameFile
// demands of a zero count.
DealMark dealMarkOf(const Account& account) {
  DealMark m;
  m.count = int64_t(account.deals.size());
  if (account.deals.empty()) return m;
  const Deal& d = account.deals.back();
  m.date = d.date;
  m.time = d.time;
  m.side = d.side;
  m.qty = d.qty;
  m.amountCents = d.amountCents;
  return m;
}

std::string encodeGameFile(const SavedGame& g) {
  std::string out;
  // Only the newest samples are written: with 1,000,005 samples the loop below starts at index 5.
  size_t samples = std::min(g.equity.size(), kMaxGameEquitySamples);
  out.reserve(kFixedSize + 8 * samples);
  ByteWriter w{out};
  w.raw(std::string_view(kMagic, 4));
  w.u32(kGameFileVersion);
  w.i32(g.market);
  w.text(g.code, kCodeField);
  w.i32(g.start);
  w.i32(g.startDate);
  w.i32(g.cur);
  w.i32(g.curDate);
  w.i32(g.days);
  w.i32(g.jumpPeriod);
  w.i32(g.sub);
  w.u32((g.hidden ? kFlagHidden : 0) | (g.revealed ? kFlagRevealed : 0) | (g.finished ? kFlagFinished : 0) |
        (g.recorded ? kFlagRecorded : 0));
  w.i32(g.autoplayMs);
  w.f64(g.peakEquity);
  w.f64(g.maxDrawdown);
  w.i64(g.lastDeal.count);
  w.i32(g.lastDeal.date);
  w.i32(g.lastDeal.time);
  w.i32(g.lastDeal.side);
  w.i64(g.lastDeal.qty);
  w.i64(g.lastDeal.amountCents);
  // The count is the last fixed field, so the reader knows how many 8-byte samples must follow.
  w.u32(uint32_t(samples));
  for (size_t i = g.equity.size() - samples; i < g.equity.size(); ++i) w.f64(g.equity[i]);
  return out;
}

bool decodeGameFile(std::string_view bytes, SavedGame& g, std::string& why) {
  g = SavedGame{};
  // Eight bytes cover magic and version; the magic is checked first so that a foreign file is
  // reported by its magic, not by a version.
  if (bytes.size() < 8) return fail(why, "cut short before the version");
  if (bytes.substr(0, 4) != std::string_view(kMagic, 4)) return fail(why, "foreign magic " + magicText(bytes.substr(0, 4)));
  ByteReader r{bytes};
  r.pos = 4;
  uint32_t version = r.u32();
  if (version != kGameFileVersion) return fail(why, strPrintf("version %u", version));
  // The 8 bytes already read are subtracted: 114 - 8 = 106 bytes must remain, which keeps the
  // unchecked reads below inside the buffer.
  if (!r.has(kFixedSize - 8)) return fail(why, "cut short in the fixed fields");

  g.market = r.i32();
  g.code = r.text(kCodeField);
  g.start = r.i32();
  g.startDate = r.i32();
  g.cur = r.i32();
  g.curDate = r.i32();
  g.days = r.i32();
  g.jumpPeriod = r.i32();
  g.sub = r.i32();
  uint32_t flags = r.u32();
  g.autoplayMs = r.i32();
  g.peakEquity = r.f64();
  g.maxDrawdown = r.f64();
  DealMark& m = g.lastDeal;
  m.count = r.i64();
  m.date = r.i32();
  m.time = r.i32();
  m.side = r.i32();
  m.qty = r.i64();
  m.amountCents = r.i64();
  uint32_t samples = r.u32();

  // All fixed fields are read before any is checked; the checks then run in file order, and the
  // first failure names its field.
  if (g.market < 0 || g.market > 2) return fail(why, strPrintf("market %d", g.market));
  if (!plainCode(g.code)) return fail(why, "code");
  if (g.start < 0 || g.start > kMaxBarIndex || g.cur < g.start || g.cur > kMaxBarIndex)
    return fail(why, strPrintf("bars start=%d cur=%d", g.start, g.cur));
  // Index and date must agree on whether the game has moved: cur equal to start with a later
  // curDate, or the reverse, fails.
  if (!isPlausibleDate(g.startDate) || !isPlausibleDate(g.curDate) || g.curDate < g.startDate ||
      (g.cur == g.start) != (g.curDate == g.startDate))
    return fail(why, strPrintf("dates start=%d cur=%d", g.startDate, g.curDate));
  if (g.days < -1 || g.days > kMaxBarIndex) return fail(why, strPrintf("days %d", g.days));
  if (g.jumpPeriod < 0 || g.jumpPeriod > 7) return fail(why, strPrintf("jump period %d", g.jumpPeriod));
  // Outside a minute jump the sub-bar must be -1; within one it may run from -1 to 239.
  if (isMinuteJump(g.jumpPeriod) ? (g.sub < -1 || g.sub > 239) : g.sub != -1)
    return fail(why, strPrintf("sub-bar %d in period %d", g.sub, g.jumpPeriod));
  // Flag bits other than the four known ones fail the file instead of being ignored.
  if (flags & ~(kFlagHidden | kFlagRevealed | kFlagFinished | kFlagRecorded)) return fail(why, strPrintf("flags %#x", flags));
  g.hidden = flags & kFlagHidden;
  g.revealed = flags & kFlagRevealed;
  g.recorded = flags & kFlagRecorded;
  g.finished = flags & kFlagFinished;
  if (g.autoplayMs < 100 || g.autoplayMs > 60000) return fail(why, strPrintf("autoplay %d ms", g.autoplayMs));
  // finiteWithin lets 0 through, so the extra test makes a zero peak fail too.
  if (!finiteWithin(g.peakEquity, 0, kMaxYuan) || g.peakEquity <= 0) return fail(why, "peak equity");
  if (!finiteWithin(g.maxDrawdown, 0, 1)) return fail(why, "drawdown");
  if (m.count < 0 || m.count > int64_t(kMaxDeals)) return fail(why, strPrintf("deal count %lld", (long long)m.count));
  // A zero count demands all-zero fields, as dealMarkOf writes them; otherwise date is 0 or
  // plausible, time a minute of the day 0..1439, side 0 or 1, and qty and amount within their
  // limits.
  if (m.count == 0 ? (m.date || m.time || m.side || m.qty || m.amountCents)
                   : ((m.date != 0 && !isPlausibleDate(m.date)) || m.time < 0 || m.time > 1439 || (m.side != 0 && m.side != 1) ||
                      m.qty < 1 || m.qty > kMaxQty || m.amountCents < 0 || m.amountCents > int64_t(kMaxYuan)))
    return fail(why, "last deal");
  // Each sample takes 8 bytes, and nothing may follow them.
  if (samples > kMaxGameEquitySamples || uint64_t(samples) * 8 != r.left())
    return fail(why, strPrintf("%u samples in %zu bytes", samples, r.left()));
  g.equity.reserve(samples);
  for (uint32_t i = 0; i < samples; ++i) {
    double e = r.f64();
    // The peak is the largest sample the game saw (or the start's funds above them all).
    if (!finiteWithin(e, 0, kMaxYuan) || e > g.peakEquity) return fail(why, strPrintf("equity sample %u", i));
    g.equity.push_back(e);
  }
  return true;
}

bool fitGameToBars(SavedGame& g, const std::vector<DayBar>& k, std::string& why) {
  // Older bars added in front shift the indices: a start saved at index 10 with 250 bars prepended
  // is found again at 260 by its date.
  int start = barOfDate(k, g.start, g.startDate);
  int cur = barOfDate(k, g.cur, g.curDate);
  if (start < 0 || cur < 0) return fail(why, strPrintf("no bar dated %d", start < 0 ? g.startDate : g.curDate));
  if (cur < start) return fail(why, "bars out of order");
  g.start = start;
  g.cur = cur;
  return true;
}

AccountAgreement reconcileWithAccount(SavedGame& g, const Account& a, const std::vector<DayBar>& k,
                                      const std::vector<MinuteBar>& minAll, std::string& why) {
  const DealMark& m = g.lastDeal;
  int64_t have = int64_t(a.deals.size());
  // The account file is always written first, so a game naming more deals than the account holds
  // was not played on this account.
  if (m.count > have) {
    why = strPrintf("the account holds %lld deals, the game names %lld", (long long)have, (long long)m.count);
    return AccountAgreement::Disagrees;
  }
  // The deal at the mark's position must match field by field, so an account reset and refilled to
  // the same count still disagrees.
  if (m.count > 0 && !sameAsMark(a.deals[size_t(m.count - 1)], m)) {
    why = strPrintf("deal %lld differs", (long long)m.count);
    return AccountAgreement::Disagrees;
  }
  if (m.count == have) return AccountAgreement::Same;
  // Deals made after the game was last written: the step under way when the program stopped.
  int newest = g.cur;
  int latestTimeToday = 0;  // of the later deals on the current bar
  for (size_t i = size_t(m.count); i < a.deals.size(); ++i) {
    const Deal& d = a.deals[i];
    // A deal in another code gets bar -1, as does one whose date is not among the bars; since
    // start is never negative, both fall below it and reject the account.
    int bar = d.code == g.code ? barOfDate(k, -1, d.date) : -1;
    if (bar < g.start) {
      why = strPrintf("later deal %zu is not on the game's bars", i + 1);
      return AccountAgreement::Disagrees;
    }
    newest = std::max(newest, bar);
    // Only deals on the current bar feed the latest time, which picks the sub-bar below.
    if (bar == g.cur) latestTimeToday = std::max(latestTimeToday, d.time);
  }
  // A later deal on a later bar moves the game there by days, and the game can go on even if it
  // had been finished.
  if (newest > g.cur) {
    g.cur = newest;
    g.curDate = k[size_t(newest)].dateInt();
    g.jumpPeriod = 0;
    g.sub = -1;
    g.finished = false;
  } else if (isMinuteJump(g.jumpPeriod) && g.sub >= 0) {
    // A fill of the sub-bar step under way is booked at the end of that sub-bar's slot.
    std::vector<DayBar> subs = daySubBars(minAll, g.curDate, g.jumpPeriod);
    // From the current sub-bar, s moves past each sub-bar whose slot ends before the latest fill;
    // a fill inside sub-bar 5's slot stops s at 5.
    int s = g.sub;
    while (s < int(subs.size()) && subBarEndTime(subs[size_t(s)], g.jumpPeriod) < latestTimeToday) ++s;
    // No sub-bar ends late enough: the game returns to whole-day steps on the current bar.
    if (s >= int(subs.size())) {
      g.jumpPeriod = 0;
      g.sub = -1;
    } else if (s > g.sub) {
      g.sub = s;
      g.finished = false;
    }
  }
  // The mark is refreshed to the account's last deal so that the next write names it.
  g.lastDeal = dealMarkOf(a);
  return AccountAgreement::Ahead;
}

}  // namespace zor
