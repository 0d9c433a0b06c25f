// The saved K-line game's file: what it keeps, what a reader refuses, how a saved game is placed
// back on bars that changed, and how it is checked against the training account. The fuzz
// corpus of bad files is replayed through the fuzz entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "../../../fuzz/training_fuzz_entries.h"
#include "fuzz_corpus.h"
#include "training/game_file.h"

namespace zor {
namespace {

// A game on 600000 from bar 2 (2024-01-04) to bar 6 (2024-01-10) of the fuzz entry's bars,
// whose account's first deal (a buy on 2024-01-05) is the last one the game knows.
SavedGame sampleGame() {
  // The game sits on bars 2 to 6 of 600000 with a sub-bar of 17 and a jump period of 5. Every
  // field is set to a value the decoder accepts, so each bad-file case below can break exactly one
  // rule.
  SavedGame g;
  g.market = 1;
  g.code = "600000";
  g.start = 2;
  g.startDate = 20240104;
  g.cur = 6;
  g.curDate = 20240110;
  g.days = 60;
  g.jumpPeriod = 5;
  g.sub = 17;
  g.hidden = true;
  g.revealed = false;
  g.finished = true;
  g.autoplayMs = 375;
  g.peakEquity = 1000123.45;
  g.maxDrawdown = 0.0125;
  // This matches deal("600000", 0, 20240105): one deal, time 900, side 0, 100 shares for 100000
  // cents. That is why an account holding only that deal reads as Same.
  g.lastDeal = {1, 20240105, 900, 0, 100, 100000};
  // Every sample is at or below peakEquity. A sample above the peak is one of the refused cases.
  g.equity = {1000000, 1000123.45, 999000.5, 987622.01};
  return g;
}

TEST(GameFile, RoundTripKeepsEveryField) {
  SavedGame g = sampleGame();
  std::string bytes = encodeGameFile(g);
  SavedGame back;
  std::string why;
  ASSERT_TRUE(decodeGameFile(bytes, back, why)) << why;
  EXPECT_EQ(back.market, 1);
  EXPECT_EQ(back.code, "600000");
  EXPECT_EQ(back.start, 2);
  EXPECT_EQ(back.startDate, 20240104);
  EXPECT_EQ(back.cur, 6);
  EXPECT_EQ(back.curDate, 20240110);
  EXPECT_EQ(back.days, 60);
  EXPECT_EQ(back.jumpPeriod, 5);
  EXPECT_EQ(back.sub, 17);
  EXPECT_TRUE(back.hidden);
  EXPECT_FALSE(back.revealed);
  EXPECT_TRUE(back.finished);
  EXPECT_EQ(back.autoplayMs, 375);
  EXPECT_EQ(back.peakEquity, g.peakEquity);
  EXPECT_EQ(back.maxDrawdown, g.maxDrawdown);
  EXPECT_EQ(back.lastDeal.count, 1);
  EXPECT_EQ(back.lastDeal.date, 20240105);
  EXPECT_EQ(back.lastDeal.qty, 100);
  EXPECT_EQ(back.lastDeal.amountCents, 100000);
  EXPECT_EQ(back.equity, g.equity);
  // Encoding the decoded game must give the same bytes again, so the round trip loses and adds
  // nothing.
  EXPECT_EQ(encodeGameFile(back), bytes);
}

TEST(GameFile, OnlyTheNewestSamplesBeyondTheLimitAreWritten) {
  SavedGame g = sampleGame();
  // Three samples more than the limit are written. All are below the peak, and only the last
  // differs, which shows which end is kept.
  g.equity.assign(kMaxGameEquitySamples + 3, 990000.0);
  g.equity.back() = 1000000;
  SavedGame back;
  std::string why;
  ASSERT_TRUE(decodeGameFile(encodeGameFile(g), back, why)) << why;
  // The three oldest are dropped: exactly the limit comes back, and the newest sample is still
  // last.
  EXPECT_EQ(back.equity.size(), kMaxGameEquitySamples);
  EXPECT_EQ(back.equity.back(), 1000000);
}

// Byte offsets of the fixed fields (see the layout in game_file.h).
constexpr size_t kVersionAt = 4, kMarketAt = 8, kCodeAt = 12, kStartAt = 22, kStartDateAt = 26, kCurAt = 30,
                 kCurDateAt = 34, kDaysAt = 38, kJumpAt = 42, kSubAt = 46, kFlagsAt = 50, kAutoplayAt = 54,
                 kPeakAt = 58, kDrawdownAt = 66, kDealCountAt = 74, kDealSideAt = 90, kDealQtyAt = 94,
                 kSamplesAt = 110, kFirstSampleAt = 114;

// These helpers overwrite one field in place with the value's in-memory bytes. A spoiled file then
// differs from a good one only at that offset.
void put32(std::string& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }
void put64(std::string& b, size_t at, int64_t v) { std::memcpy(&b[at], &v, 8); }
void putF(std::string& b, size_t at, double v) { std::memcpy(&b[at], &v, 8); }

// Each case breaks one rule of an otherwise good file. The sample game has four samples, so its
// file ends 32 bytes after kFirstSampleAt. A count of 5 therefore asks for 8 bytes more than there
// are, and cutting 3 bytes leaves the last sample partial.
TEST(GameFile, RefusesBadFiles) {
  const std::string good = encodeGameFile(sampleGame());
  // The NaN cases capture this by reference, which is why their lambdas use [&].
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
  } cases[] = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"an account file's magic", [](std::string& b) { b.replace(0, 4, "1ART"); }},
      {"a newer version", [](std::string& b) { put32(b, kVersionAt, 2); }},
      {"cut in the fixed fields", [](std::string& b) { b.resize(60); }},
      {"cut in the samples", [](std::string& b) { b.resize(b.size() - 3); }},
      {"bytes after the samples", [](std::string& b) { b += "x"; }},
      {"more samples than bytes", [](std::string& b) { put32(b, kSamplesAt, 5); }},
      {"a huge sample count", [](std::string& b) { put32(b, kSamplesAt, -1); }},
      {"a NaN sample", [&](std::string& b) { putF(b, kFirstSampleAt, nan); }},
      {"a negative sample", [](std::string& b) { putF(b, kFirstSampleAt, -1); }},
      {"a sample above the peak", [](std::string& b) { putF(b, kFirstSampleAt, 2e6); }},
      {"an infinite peak", [](std::string& b) { putF(b, kPeakAt, HUGE_VAL); }},
      {"a drawdown above 100 %", [](std::string& b) { putF(b, kDrawdownAt, 1.01); }},
      {"a NaN drawdown", [&](std::string& b) { putF(b, kDrawdownAt, nan); }},
      {"market 3", [](std::string& b) { put32(b, kMarketAt, 3); }},
      {"a path in the code", [](std::string& b) { std::memcpy(&b[kCodeAt], "../x\0", 5); }},
      {"an empty code", [](std::string& b) { b[kCodeAt] = '\0'; }},
      {"a negative start", [](std::string& b) { put32(b, kStartAt, -1); }},
      {"current bar before the start", [](std::string& b) { put32(b, kCurAt, 1); }},
      {"current bar beyond any history", [](std::string& b) { put32(b, kCurAt, 0x7FFFFFFF); }},
      {"month 13", [](std::string& b) { put32(b, kCurDateAt, 20241310); }},
      {"current date before the start's", [](std::string& b) { put32(b, kStartDateAt, 20240111); }},
      {"one bar with two dates", [](std::string& b) { put32(b, kCurAt, 2); }},
      {"days below -1", [](std::string& b) { put32(b, kDaysAt, -2); }},
      {"jump period 8", [](std::string& b) { put32(b, kJumpAt, 8); }},
      {"a sub-bar when stepping by days", [](std::string& b) { put32(b, kJumpAt, 0); }},
      {"sub-bar 240", [](std::string& b) { put32(b, kSubAt, 240); }},
      {"unknown flags", [](std::string& b) { put32(b, kFlagsAt, 17); }},
      {"autoplay 0 ms", [](std::string& b) { put32(b, kAutoplayAt, 0); }},
      {"a negative deal count", [](std::string& b) { put64(b, kDealCountAt, -1); }},
      {"more deals than an account keeps", [](std::string& b) { put64(b, kDealCountAt, 1000001); }},
      {"deal side 2", [](std::string& b) { put32(b, kDealSideAt, 2); }},
      {"a deal of 0 shares", [](std::string& b) { put64(b, kDealQtyAt, 0); }},
      {"no deals but a last deal", [](std::string& b) { put64(b, kDealCountAt, 0); }},
  };
  // Each case spoils a fresh copy of the good bytes, so failures cannot build up from one case to
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.spoil(bytes);
    SavedGame g;
    std::string why;
    // A refusal must also say why: an empty reason fails the case.
    EXPECT_FALSE(decodeGameFile(bytes, g, why));
    EXPECT_FALSE(why.empty());
  }
}

// Weekday bars from `first` on.
std::vector<DayBar> barsFrom(int first, int count) {
  // Saturdays and Sundays (weekdayOf 6 and 0) are skipped until count bars exist. From 2024-01-02,
  // a Tuesday, index 2 is 01-04 and index 6 is 01-10, which are the sample game's start and
  // current dates.
  std::vector<DayBar> k;
  for (int d = first; int(k.size()) < count; d = addDays(d, 1)) {
    if (weekdayOf(d) == 0 || weekdayOf(d) == 6) continue;
    DayBar b;
    b.setDate(d);
    b.close = 10;
    k.push_back(b);
  }
  return k;
}

// fitGameToBars finds the saved dates on the new bars and rewrites start and cur. When a date is
// missing, it refuses. With six bars from 01-02, the last bar is 01-09, so the current date 01-10
// is gone. Starting on 01-08 loses 01-04.
TEST(GameFile, FitsTheGameOnBarsThatChanged) {
  struct Case {
    const char* what;
    std::vector<DayBar> bars;
    bool fits;
    int start, cur;
  } cases[] = {
      {"the same bars", barsFrom(20240102, 30), true, 2, 6},
      {"newer bars added", barsFrom(20240102, 300), true, 2, 6},
      // 2023-12-25 .. 2023-12-29 and 2024-01-01 come in front: everything moves by six.
      {"older history added in front", barsFrom(20231225, 40), true, 8, 12},
      {"history cut before the start", barsFrom(20240108, 30), false, 0, 0},
      {"the current bar is gone", barsFrom(20240102, 6), false, 0, 0},
      {"no bars", {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SavedGame g = sampleGame();
    std::string why;
    EXPECT_EQ(fitGameToBars(g, c.bars, why), c.fits);
    // Indices are checked only for a fit. After a refusal, the game's fields are not checked.
    if (!c.fits) continue;
    EXPECT_EQ(g.start, c.start);
    EXPECT_EQ(g.cur, c.cur);
  }
}

// amountCents is price 10 times qty, in cents. So 100 shares give 100000, the figure in
// sampleGame's last deal.
Deal deal(const char* code, int side, int date, int64_t qty = 100) {
  Deal d;
  d.code = code;
  d.side = side;
  d.price = 10;
  d.qty = qty;
  d.amountCents = qty * 1000;
  d.date = date;
  d.time = 900;
  return d;
}

// A kill can fall between the account's write and the game's: the account may then be ahead,
// never behind. Any other difference means another account.
TEST(GameFile, ChecksTheGameAgainstTheAccount) {
  // This is the deal sampleGame's lastDeal records as the account's first and only known deal.
  const Deal known = deal("600000", 0, 20240105);
  struct Case {
    const char* what;
    std::vector<Deal> deals;
    AccountAgreement want;
    int cur;  // the current bar afterwards
  } cases[] = {
      {"the same last deal", {known}, AccountAgreement::Same, 6},
      {"a trade on the current bar after the last write", {known, deal("600000", 1, 20240110)}, AccountAgreement::Ahead,
       6},
      {"a fill on the next bar before the step was written", {known, deal("600000", 1, 20240111)},
       AccountAgreement::Ahead, 7},
      {"an account reset since", {}, AccountAgreement::Disagrees, 6},
      {"another last deal", {deal("600000", 0, 20240105, 200)}, AccountAgreement::Disagrees, 6},
      {"a later deal in another instrument", {known, deal("000001", 0, 20240110)}, AccountAgreement::Disagrees, 6},
      {"a later deal before the game's start", {known, deal("600000", 1, 20240103)}, AccountAgreement::Disagrees, 6},
      {"a later deal on no bar of the instrument", {known, deal("600000", 1, 20240106)}, AccountAgreement::Disagrees,
       6},
  };
  // The bars are the same ones the fitting test uses, so index 6 is 20240110 and index 7 is
  // 20240111. 20240106 is a Saturday and has no bar.
  std::vector<DayBar> k = barsFrom(20240102, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SavedGame g = sampleGame();
    // A sub-bar is refused when stepping by days. So jumpPeriod 0 is paired with sub -1 to keep
    // the game valid.
    g.jumpPeriod = 0;
    g.sub = -1;
    g.finished = true;
    Account a;
    a.deals = c.deals;
    std::string why;
    // When a newer deal falls on the next bar, cur moves there (6 to 7). In every other case, cur
    // stays at 6.
    EXPECT_EQ(reconcileWithAccount(g, a, k, {}, why), c.want);
    EXPECT_EQ(g.cur, c.cur);
    // Whichever bar the game ends on, its saved date must follow that bar.
    EXPECT_EQ(g.curDate, k[size_t(g.cur)].dateInt());
    if (c.want == AccountAgreement::Ahead) {
      // A game found behind takes the account's deal count as its own last deal.
      EXPECT_EQ(g.lastDeal.count, int64_t(c.deals.size())) << "the game now names the newest deal";
      EXPECT_EQ(g.finished, c.cur == 6) << "a game moved forward is no longer at its end";
    }
  }
}

TEST(GameFile, AGameWithoutDealsAgreesWithAnEmptyAccountOnly) {
  SavedGame g = sampleGame();
  // lastDeal is cleared, so the game knows of no deal at all.
  g.lastDeal = {};
  std::string why;
  Account empty;
  EXPECT_EQ(reconcileWithAccount(g, empty, barsFrom(20240102, 30), {}, why), AccountAgreement::Same);
  Account traded;
  traded.deals = {deal("600000", 0, 20240110)};
  // A first deal in the same instrument, on the current bar, counts as the account being ahead,
  // not as another account.
  EXPECT_EQ(reconcileWithAccount(g, traded, barsFrom(20240102, 30), {}, why), AccountAgreement::Ahead);
}

TEST(GameFileFuzzCorpus, EveryFileReplays) {
  // Every training fuzz target's corpus is replayed through its run function, so each stored bad
  // input passes through the same entry the fuzzer uses.
  for (const fuzz::TrainingEntry& e : fuzz::kTrainingEntries) replayFuzzCorpus(e.target, e.run, 20);
}

}  // namespace
}  // namespace zor
