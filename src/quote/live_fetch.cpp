/*
 * Turns one exchange with the quote server into the live instrument's state. fetchIntradayData
 * refuses a bad code, or any mode other than real time, before connecting. It then fetches one
 * page of minute bars and keeps the trailing run of the last date. Only with those in hand does it
 * touch the instrument: a user's load also replaces the daily history and checks it against the
 * live price, while a refresh rewrites the day's bar from the minutes. A code missing from the
 * table gets a new record, appended only after success.
 */
#include "quote/live_fetch.h"

#include <algorithm>
#include <cmath>

#include "platform/calendar.h"
#include "platform/text.h"
#include "platform/trace_log.h"
#include "quote/quote_client.h"

namespace zor {

namespace {

constexpr int kStaleDays = 15;           // calendar days between the daily bars and the minutes
constexpr double kOffRatio = 0.25;       // relative distance of the last close from the live price

bool isCodeCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The minutes of the response's last date: the trailing run of bars dated like the last one.
std::vector<MinuteBar> lastDay(const std::vector<ServerBar>& bars) {
  std::vector<MinuteBar> day;
  if (bars.empty()) return day;
  const int last = bars.back().date();
  size_t first = bars.size();
  while (first > 0 && bars[first - 1].date() == last) --first;
  day.reserve(bars.size() - first);
  for (size_t i = first; i < bars.size(); ++i) day.push_back(minuteBarOf(bars[i]));
  return day;
}

// Needs a non-empty `day` for front and back, and every caller checks that first. High and low
// start at the open and widen over each minute; volume and amount are summed onto the bar.
DayBar dayBarOfMinutes(const std::vector<MinuteBar>& day) {
  DayBar b;
  b.setDate(day.front().date);
  b.open = day.front().open;
  b.close = day.back().close;
  b.high = b.open;
  b.low = b.open;
  for (const MinuteBar& m : day) {
    b.high = std::max(b.high, double(m.high));
    b.low = std::min(b.low, double(m.low));
    b.volume += m.volume;
    b.amount += m.amount;
  }
  return b;
}

int largestIndex(const Market& m) {
  int largest = -1;
  for (const StockRecord& r : m.stocks) largest = std::max(largest, r.index);
  return largest;
}

}  // namespace

bool withinTradingHours(const LocalTime& t) {
  if (t.weekday < 1 || t.weekday > 5) return false;
  // 09:30 becomes 930; 11:30 (1130) still counts, while 11:31 (1131) and 12:59 do not.
  int hm = t.hour * 100 + t.minute;
  return (hm >= 930 && hm <= 1130) || (hm >= 1300 && hm <= 1500);
}

bool isTradingTime(LocalTime (*clock)()) { return withinTradingHours(clock ? clock() : liveNow()); }

int marketOfCode(std::string_view code) {
  // substr keeps what there is of a shorter code, and an empty code falls through to Shenzhen.
  // "159919" matches the first test, "600000" the second and "000001" the fallback.
  std::string_view two = code.substr(0, 2);
  if (two == "12" || two == "15" || two == "16" || two == "18") return kMarketShenzhen;
  if (!code.empty() && (code[0] == '6' || code[0] == '1' || code[0] == '5' || code[0] == '9')) return kMarketShanghai;
  return kMarketShenzhen;
}

DailyConsistency checkDailyConsistency(const std::vector<DayBar>& k, int today, double live) {
  DailyConsistency c;
  if (k.empty()) return c;
  const DayBar& last = k.back();
  c.lastDate = last.dateInt();
  c.today = today;
  c.lastClose = last.close;
  c.live = live;
  // Both dates must be set (1 or more). A last bar 20 calendar days before `today` gives 20 ≥ 15,
  // which is stale.
  c.stale = c.lastDate >= 1 && today >= 1 && dayNumber(today) - dayNumber(c.lastDate) >= kStaleDays;
  // Measured against the live price: a last close of 7.40 against 10.00 is 0.26 away, which is
  // off, while 8.00 is 0.20 away, which is not.
  c.off = live > 0 && c.lastClose > 0 && std::fabs(c.lastClose - live) / live > kOffRatio;
  if (c.stale)
    c.note = strPrintf("日K末端 %s 较早，可能未更新至最新交易日", std::string(last.dateText()).c_str());
  else if (c.off)
    c.note = strPrintf("日K末收 %.2f 与盘口 %.2f 偏差较大", c.lastClose, live);
  c.note = cutUtf8(c.note, kNoteMax);
  return c;
}

void setQuoteFromMinutes(StockRecord& rec, const std::vector<MinuteBar>& day, double prevClose) {
  if (day.empty()) return;
  DayBar b = dayBarOfMinutes(day);
  rec.lastPrice = b.close;
  rec.open = b.open;
  rec.high = b.high;
  rec.low = b.low;
  rec.volume = b.volume;
  rec.amount = b.amount;
  rec.prevClose = prevClose;
  // A percentage of the previous close, with 1 as divisor when that close is not positive: high
  // 10.50, low 10.00 and previous close 10.00 give 5.
  rec.amplitude = (rec.high - rec.low) / (prevClose > 0 ? prevClose : 1) * 100;
}

double previousClose(const std::vector<ServerBar>& response, const std::vector<DayBar>& k) {
  if (response.empty()) return 0;
  const int day = response.back().date();
  for (size_t i = response.size(); i-- > 0;)
    if (response[i].date() < day) return response[i].close;
  for (size_t i = k.size(); i-- > 0;)
    if (k[i].dateInt() < day && isValidBar(k[i])) return k[i].close;
  size_t first = response.size();
  while (first > 0 && response[first - 1].date() == day) --first;
  return response[first].open;
}

void setDayBarFromMinutes(std::vector<DayBar>& k, const std::vector<MinuteBar>& day) {
  if (day.empty()) return;
  DayBar b = dayBarOfMinutes(day);
  const int date = day.front().date;
  // `k` must be ascending by date. The bar of the same date is replaced; otherwise the new bar is
  // inserted where the order holds.
  auto at = std::lower_bound(k.begin(), k.end(), date, [](const DayBar& x, int d) { return x.dateInt() < d; });
  if (at != k.end() && at->dateInt() == date)
    *at = b;
  else
    k.insert(at, b);
}

LiveFetchResult fetchIntradayData(Market& m, LiveLink& live, Account& liveAccount, const LiveFetchInput& in) {
  LiveFetchResult r;
  const std::string& code = in.code;
  traceLine("fetchIntradayData IN code=%s curIdx=%d stocks=%zu server=%s:%d", code.c_str(), in.curIdx,
            m.stocks.size(), in.host.c_str(), in.port);
  // Refusals before connecting leave `fetched` false, and neither the table nor `live` changes.
  if (code.empty()) {
    r.message = "请输入代码";
    return r;
  }
  if (code.size() != 6 || !std::all_of(code.begin(), code.end(), isCodeCharacter)) {
    r.message = "请输入6位代码";
    return r;
  }
  if (in.mode != TradeMode::RealTime) {
    r.message = "当前为训练/回放模式，已禁用实时行情网络通道";
    traceLine("fetchIntradayData BLOCKED tradeMode==1 (回放模式禁止 7709 连接) code=%s", code.c_str());
    return r;
  }

  const int market = marketOfCode(code);
  int idx = findStock(m.stocks, market, code);
  const int today = in.now.yyyymmdd();

  // The minutes first: nothing of the instrument changes until they are in hand, so a failed
  // refresh leaves the chart as it was.
  BarQuery q;
  q.host = in.host;
  q.port = in.port;
  q.market = market;
  q.code = code;
  q.category = kCategoryMinute;
  q.count = kBarsPerRequest;
  q.paginate = false;
  q.today = today;
  std::vector<ServerBar> bars;
  std::string error;
  // Set before the attempt: from here on a failure counts as a fetch.
  r.fetched = true;
  bool ok = fetchBarsFromServer(q, bars, error);
  std::vector<MinuteBar> day;
  std::string failure;
  if (!ok)
    failure = strPrintf("实时分时数据不可用: %s (服务器=%s:%d)", error.c_str(), in.host.c_str(), in.port);
  else if (bars.empty())
    failure = strPrintf("实时分时数据不可用: 1分钟K线为空 (服务器=%s:%d)", in.host.c_str(), in.port);
  else if ((day = lastDay(bars)).empty())
    failure = strPrintf("实时分时数据不可用: 当日无K线 (服务器=%s:%d)", in.host.c_str(), in.port);

  if (!failure.empty()) {
    // A failed refresh keeps the minutes and the live instrument; only lastFetchOutcome records
    // it, and fetchSuccesses grows only on success.
    if (!in.keepView) {
      // A failed load shows an empty intraday chart, and nothing is live any more. (An
      // instrument the table did not have is not added.)
      if (idx >= 0) {
        StockRecord& rec = m.stocks[size_t(idx)];
        rec.minc.clear();
        rec.minAll.clear();
        rec.minLoaded = true;
        rec.minFromServer = true;
        barsChanged(rec);
      }
      live.liveStockIdx = -1;
    }
    live.lastFetchOutcome = 0;
    r.message = failure;
    traceLine("fetchIntradayData FAIL code=%s keepView=%d msg=%s", code.c_str(), int(in.keepView),
              failure.c_str());
    return r;
  }

  StockRecord fresh;
  // An unknown code is built in a local record and appended only at the end, so a failure above
  // never adds it.
  if (idx < 0) {
    fresh.code = code;
    fresh.name = code;
    fresh.market = market;
    setText(fresh.board, boardFor(market, code), kBoardMax);
    setText(fresh.dataFile, strPrintf("%d.%s.dat", market, code.c_str()), kDataFileMax);
  }
  StockRecord& rec = idx >= 0 ? m.stocks[size_t(idx)] : fresh;
  rec.minc = day;
  rec.minAll = std::move(day);
  rec.minLoaded = true;
  rec.dayLoaded = true;
  rec.minFromServer = true;
  rec.minUse = ++m.minuteClock;
  const std::vector<MinuteBar>& minutes = rec.minc;
  // Copied into a value because, once `fresh` is moved into the table, `minutes` refers to a
  // moved-from vector.
  const double livePrice = minutes.back().close;

  if (!in.keepView) {
    // The user's load takes the whole daily history; refreshes only move the day's bar.
    std::vector<DayBar> k;
    std::string dayError;
    // A failed daily fetch keeps the old bars and note; the minutes still apply.
    if (fetchDayBars(in.host, in.port, market, code, today, k, dayError)) {
      rec.k = std::move(k);
      rec.note.clear();
      if (!rec.k.empty()) {
        DailyConsistency c = checkDailyConsistency(rec.k, minutes.back().date, livePrice);
        rec.note = c.note;
        traceLine("daily-consistency code=%s lastDate=%d today=%d lastClose=%.2f live=%.2f%s%s", code.c_str(),
                  c.lastDate, c.today, c.lastClose, c.live, c.stale ? " STALE" : "", c.off ? " OFF" : "");
      }
    } else {
      traceLine("daily-consistency code=%s dayK fetch failed: %s (日K不更新, 不影响分时)", code.c_str(),
                dayError.c_str());
    }
  } else {
    setDayBarFromMinutes(rec.k, minutes);
  }
  barsChanged(rec);
  // Runs after the daily bars are final, since previousClose may fall back on them.
  setQuoteFromMinutes(rec, minutes, previousClose(bars, rec.k));

  if (idx < 0) {
    // One past the largest index in use, which need not equal the table's size.
    fresh.index = largestIndex(m) + 1;
    m.stocks.push_back(std::move(fresh));
    idx = int(m.stocks.size()) - 1;
    r.appended = true;
  }
  // Read back by position, as `rec` may be the moved-from local record.
  const StockRecord& done = m.stocks[size_t(idx)];
  live.liveStockIdx = idx;
  // Each real-time position in this code, matched by sameCode, takes the last minute's close.
  for (Position& p : liveAccount.positions)
    if (sameCode(p.code, code)) p.lastPrice = livePrice;
  live.fetchSuccesses += 1;
  live.lastFetchOutcome = 1;

  r.ok = true;
  r.index = idx;
  r.message = strPrintf("已加载 %s 实时分时 %d 条 + 日K %d 根 (服务器=%s:%d, 末价=%.2f)", code.c_str(),
                        int(done.minc.size()), int(done.k.size()), in.host.c_str(), in.port, livePrice);
  traceLine("fetchIntradayData OK code=%s minc=%zu k=%zu", code.c_str(), done.minc.size(), done.k.size());
  return r;
}

}  // namespace zor
