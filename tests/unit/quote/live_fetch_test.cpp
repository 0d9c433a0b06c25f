// The real-time fetch over TCP against the stand-in server: the user's load, the timer's
// refresh, their failures, the new instrument, the quote fields and the consistency note; and
// the rules it is built from (markets of codes, trading hours, previous close, the day's bar).
#include <gtest/gtest.h>

#include <thread>

#include "quote/live_fetch.h"
#include "quote_fixture.h"

namespace zor {
namespace {

using test::LocalServer;

// The program's side: a market holding 600000 without bars yet, and the real-time account.
struct LiveSide {
  // Two stocks are known: 600000 at position 1 with table index 7, the largest, and 000002 at 0.
  // The account holds both at price 1, so a load can be seen to reprice only the fetched code.
  Market market;
  LiveLink live;
  Account account;

  LiveSide() {
    StockRecord a;
    a.code = "000002", a.name = "万科A", a.market = 0, a.index = 0;
    StockRecord b;
    b.code = "600000", b.name = "浦发银行", b.market = 1, b.index = 7;
    market.stocks = {a, b};
    Position p;
    p.code = "600000", p.qty = 100, p.lastPrice = 1;
    Position other;
    other.code = "000002", other.qty = 100, other.lastPrice = 1;
    account.positions = {p, other};
  }

  // Every call uses the fixed test time and the local server's port; keepView true is a timer
  // refresh and false a user's load, which differ in what a failure clears.
  LiveFetchResult fetch(const LocalServer& s, std::string code, bool keepView, TradeMode mode = TradeMode::RealTime) {
    LiveFetchInput in;
    in.code = std::move(code);
    in.host = "127.0.0.1";
    in.port = s.port();
    in.keepView = keepView;
    in.mode = mode;
    in.now = test::testNow();
    return fetchIntradayData(market, live, account, in);
  }
};

// The leading digit alone does not decide: 110059 is market 1 while 123001, 159919, 160706 and
// 184801 are 0, and the empty code falls to 0.
TEST(LiveFetch, MarketsOfCodes) {
  struct {
    const char* code;
    int market;
  } cases[] = {
      {"600000", 1}, {"688981", 1}, {"510050", 1}, {"900901", 1}, {"110059", 1}, {"000001", 0}, {"300750", 0},
      {"159919", 0}, {"123001", 0}, {"160706", 0}, {"184801", 0}, {"200011", 0}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(marketOfCode(c.code), c.market) << c.code;
}

// Sessions run 9:30 to 11:30 and 13:00 to 15:00 with both ends included, on weekdays only; Friday
// 2024-12-27 is open.
TEST(LiveFetch, TradingHours) {
  // 2024-12-30 is a Monday, 2024-12-28 a Saturday.
  struct {
    int date, hour, minute;
    bool open;
  } cases[] = {
      {20241230, 9, 29, false},  {20241230, 9, 30, true},  {20241230, 11, 30, true}, {20241230, 11, 31, false},
      {20241230, 12, 59, false}, {20241230, 13, 0, true},  {20241230, 15, 0, true},  {20241230, 15, 1, false},
      {20241227, 14, 0, true},   {20241228, 10, 0, false}, {20241229, 10, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withinTradingHours(test::testNow(c.date, c.hour, c.minute)), c.open) << c.date << " " << c.hour << ":" << c.minute;
  }
  // The clocks passed to isTradingTime are captureless lambdas, so the time they return sits in a
  // static they can reach without capturing.
  static LocalTime fixed;
  fixed = test::testNow(20241230, 10, 0);
  EXPECT_TRUE(isTradingTime([] { return fixed; }));
  fixed = test::testNow(20241228, 10, 0);
  EXPECT_FALSE(isTradingTime([] { return fixed; }));
}

// Each refusal comes before any connection: the server counts none, the live index stays 1 and the
// last outcome keeps -1. A six-character code with a non-digit draws the same text as a wrong
// length.
TEST(LiveFetch, RefusedWithoutConnecting) {
  LocalServer s;
  struct {
    const char* code;
    TradeMode mode;
    const char* message;
  } cases[] = {
      {"", TradeMode::RealTime, "请输入代码"},
      {"60000", TradeMode::RealTime, "请输入6位代码"},
      {"6000000", TradeMode::RealTime, "请输入6位代码"},
      {"60000/", TradeMode::RealTime, "请输入6位代码"},
      {"600000", TradeMode::History, "当前为训练/回放模式，已禁用实时行情网络通道"},
  };
  for (const auto& c : cases) {
    LiveSide side;
    side.live.liveStockIdx = 1;
    LiveFetchResult r = side.fetch(s, c.code, false, c.mode);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.fetched);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(side.live.liveStockIdx, 1) << c.code;
    EXPECT_EQ(side.live.lastFetchOutcome, -1);
  }
  EXPECT_EQ(s.server->connections(), 0);
}

// 600000 is already at position 1, so it is loaded in place, not appended.
TEST(LiveFetch, UsersLoad) {
  LocalServer s;
  LiveSide side;
  LiveFetchResult r = side.fetch(s, "600000", false);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.index, 1);
  EXPECT_FALSE(r.appended);
  const StockRecord& rec = side.market.stocks[1];
  // The last 800 minutes hold two days: the last day's 240 are kept.
  ASSERT_EQ(rec.minc.size(), 240u);
  EXPECT_EQ(rec.minAll.size(), 240u);
  EXPECT_EQ(rec.minc.front().date, 20241230);
  // Minutes run from 571 to 900 of the day, that is 9:31 to 15:00.
  EXPECT_EQ(rec.minc.front().time, 571);
  EXPECT_EQ(rec.minc.back().time, 900);
  EXPECT_TRUE(rec.minLoaded && rec.dayLoaded && rec.minFromServer);
  // The paged daily history, whole.
  ASSERT_EQ(rec.k.size(), 2000u);
  EXPECT_EQ(rec.k.back().dateText(), "20241230");
  EXPECT_EQ(rec.k.front().dateInt(), test::weekdaysEndingAt(20241230, 2000).front());
  EXPECT_EQ(rec.note, "");
  // Quote fields of the day; the previous close is the day before's last minute.
  EXPECT_FLOAT_EQ(float(rec.lastPrice), 12.0f + 0.01f * 240);
  // The last price 12 + 0.01*240 = 14.40 is the one in the message, the previous close is 11 +
  // 2.40 = 13.40, and the volume sums 100, 200, … 24000 to 100*240*241/2.
  EXPECT_FLOAT_EQ(float(rec.open), 12.0f);
  EXPECT_FLOAT_EQ(float(rec.high), 12.0f + 0.01f * 240 + 0.02f);
  EXPECT_FLOAT_EQ(float(rec.low), 11.99f);
  EXPECT_FLOAT_EQ(float(rec.prevClose), 11.0f + 0.01f * 240);
  EXPECT_DOUBLE_EQ(rec.volume, 100.0 * 240 * 241 / 2);
  EXPECT_NEAR(rec.amplitude, (rec.high - rec.low) / rec.prevClose * 100, 1e-9);
  // Live, the account's position in this code valued at the live price.
  EXPECT_EQ(side.live.liveStockIdx, 1);
  // Only the position in the fetched code takes the last minute's close; the other keeps its 1.
  EXPECT_EQ(side.account.positions[0].lastPrice, double(rec.minc.back().close));
  EXPECT_EQ(side.account.positions[1].lastPrice, 1);
  EXPECT_EQ(side.live.fetchSuccesses, 1);
  EXPECT_EQ(side.live.lastFetchOutcome, 1);
  EXPECT_EQ(r.message, strPrintf("已加载 600000 实时分时 240 条 + 日K 2000 根 (服务器=127.0.0.1:%d, 末价=14.40)", s.port()));
  // One connection for the minutes, one for the daily history.
  EXPECT_EQ(s.server->connections(), 2);
  // The 2000 daily bars come in three requests of 800, 800 and 400, plus one request for the
  // minutes.
  EXPECT_EQ(s.server->requests(), 1 + 3);
}

TEST(LiveFetch, RefreshFollowsTheServersDay) {
  // The server's trading day is the 31st at 10:00 and its clock runs 600 times as fast: the
  // day's minutes and its daily bar grow between two refreshes.
  Market served = test::sampleServedMarket();
  std::vector<MinuteBar> today = test::dayMinutes(20241231, 13.0);
  served.stocks[0].minAll.insert(served.stocks[0].minAll.end(), today.begin(), today.end());
  qs::ServerOptions o;
  o.today = 20241231;
  // The clock starts at minute 600, 10:00, so the first load holds about the thirty minutes since
  // 9:31, bounded 29 to 40 to allow for time the test itself takes.
  o.startMinute = 600;
  o.speed = 600;
  LocalServer s(std::move(served), o);
  LiveSide side;
  ASSERT_TRUE(side.fetch(s, "600000", false).ok);
  StockRecord& rec = side.market.stocks[1];
  size_t first = rec.minc.size();
  EXPECT_GE(first, 29u);
  EXPECT_LE(first, 40u);
  EXPECT_EQ(rec.k.back().dateText(), "20241231");
  // The previous close is the 30th's last minute, 12 + 2.40.
  EXPECT_FLOAT_EQ(float(rec.prevClose), 12.0f + 0.01f * 240);
  rec.note = "kept";
  size_t days = rec.k.size();

  // 1.2 seconds at 600 times speed is 12 server minutes, so the refresh must see more minutes.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  int connections = s.server->connections();
  LiveFetchResult r = side.fetch(s, "600000", true);
  ASSERT_TRUE(r.ok) << r.message;
  // A refresh is one connection: the minutes alone.
  EXPECT_EQ(s.server->connections(), connections + 1);
  EXPECT_GT(rec.minc.size(), first);
  // The refresh leaves the number of daily bars alone but rebuilds the last one from the minutes:
  // open of the first, close of the last, volume their sum; the note set before survives.
  EXPECT_EQ(rec.k.size(), days);
  const DayBar& bar = rec.k.back();
  EXPECT_EQ(bar.dateText(), "20241231");
  EXPECT_DOUBLE_EQ(bar.open, double(rec.minc.front().open));
  EXPECT_DOUBLE_EQ(bar.close, double(rec.minc.back().close));
  EXPECT_DOUBLE_EQ(bar.close, rec.lastPrice);
  double volume = 0;
  for (const MinuteBar& m : rec.minc) volume += m.volume;
  EXPECT_DOUBLE_EQ(bar.volume, volume);
  EXPECT_EQ(rec.note, "kept");
  EXPECT_EQ(side.live.fetchSuccesses, 2);
}

TEST(LiveFetch, ANewInstrumentJoinsOnlyAfterSuccess) {
  LocalServer s;
  LiveSide side;
  // The reply for 000003 fails the record-count check; a failed fetch adds nothing to the table
  // and sets the outcome to 0.
  LiveFetchResult wrong = side.fetch(s, "000003", false);
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.message, strPrintf("实时分时数据不可用: K线记录数异常 (服务器=127.0.0.1:%d)", s.port()));
  EXPECT_EQ(side.market.stocks.size(), 2u);
  EXPECT_EQ(side.live.lastFetchOutcome, 0);

  // 000001 joins only now: appended at position 2, named by its code, market 0 from its code,
  // index one past the largest (7), and a data file name of market, dot, code.
  LiveFetchResult r = side.fetch(s, "000001", false);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(r.appended);
  ASSERT_EQ(side.market.stocks.size(), 3u);
  EXPECT_EQ(r.index, 2);
  const StockRecord& rec = side.market.stocks[2];
  EXPECT_EQ(rec.code, "000001");
  EXPECT_EQ(rec.name, "000001");
  EXPECT_EQ(rec.market, 0);
  EXPECT_EQ(rec.index, 8);  // after the largest index in the table
  EXPECT_EQ(rec.board, "深市");
  EXPECT_EQ(rec.dataFile, "0.000001.dat");
  // The response holds a single day, so the previous close is the daily close before the last of
  // the 30 bars, the one at index 28.
  EXPECT_EQ(rec.k.size(), 30u);
  // A single day in the response: the previous close is the daily close before it.
  EXPECT_DOUBLE_EQ(rec.prevClose, test::dailyBars(20241230, 30, 20.0)[28].close);
  EXPECT_EQ(side.live.liveStockIdx, 2);
}

TEST(LiveFetch, FailuresKeepOrClearByKind) {
  // A refresh that fails keeps the chart as it was and the instrument live; a load that fails
  // empties the minutes and leaves nothing live.
  auto server = std::make_unique<LocalServer>();
  int port = server->port();
  LiveSide side;
  ASSERT_TRUE(side.fetch(*server, "600000", false).ok);
  StockRecord& rec = side.market.stocks[1];
  std::vector<MinuteBar> minutes = rec.minc;
  std::vector<DayBar> days = rec.k;
  uint64_t generation = rec.barsGeneration;
  server.reset();  // nothing listens there any more

  LiveFetchInput in;
  in.code = "600000";
  in.host = "127.0.0.1";
  in.port = port;
  in.now = test::testNow();
  in.keepView = true;
  LiveFetchResult r = fetchIntradayData(side.market, side.live, side.account, in);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, strPrintf("实时分时数据不可用: 连接 127.0.0.1:%d 失败 (服务器=127.0.0.1:%d)", port, port));
  EXPECT_EQ(rec.minc.size(), minutes.size());
  EXPECT_EQ(rec.minAll.size(), minutes.size());
  EXPECT_EQ(rec.k.size(), days.size());
  // barsGeneration staying put shows nothing was rewritten; the failed refresh sets the outcome to
  // 0 without touching the success count.
  EXPECT_EQ(rec.barsGeneration, generation);
  EXPECT_EQ(side.live.liveStockIdx, 1);
  EXPECT_EQ(side.live.lastFetchOutcome, 0);
  EXPECT_EQ(side.live.fetchSuccesses, 1);

  in.keepView = false;
  r = fetchIntradayData(side.market, side.live, side.account, in);
  EXPECT_FALSE(r.ok);
  // minLoaded stays set and the daily bars stay as they were.
  EXPECT_TRUE(rec.minc.empty());
  EXPECT_TRUE(rec.minAll.empty());
  EXPECT_TRUE(rec.minLoaded);
  EXPECT_EQ(rec.k.size(), days.size());
  EXPECT_EQ(side.live.liveStockIdx, -1);
}

// Stale means more than 14 calendar days from the last bar to today, counted across month ends:
// 20240105 to 20240119 is 14 and passes, to 20240120 is 15 and is noted. Off compares the last
// close with the live price: 13 against 10 is 30 % and noted, 12.4 is 24 % and not. When both
// hold, only the stale note is given; a zero live price or no bars give no note.
TEST(LiveFetch, ConsistencyNotes) {
  auto endingAt = [](int date, double close) {
    std::vector<DayBar> v = test::dailyBars(date, 2);
    v.back().close = close;
    return v;
  };
  struct {
    const char* name;
    std::vector<DayBar> k;
    int today;
    double live;
    bool stale, off;
    const char* note;
  } cases[] = {
      {"three weeks apart", endingAt(20240101, 10), 20240121, 10, true, false, "日K末端 20240101 较早，可能未更新至最新交易日"},
      {"across a month end", endingAt(20240131, 10), 20240201, 10, false, false, ""},
      {"15 days", endingAt(20240105, 10), 20240120, 10, true, false, "日K末端 20240105 较早，可能未更新至最新交易日"},
      {"14 days", endingAt(20240105, 10), 20240119, 10, false, false, ""},
      {"30 % away", endingAt(20240118, 13), 20240119, 10, false, true, "日K末收 13.00 与盘口 10.00 偏差较大"},
      {"24 % away", endingAt(20240118, 12.4), 20240119, 10, false, false, ""},
      {"both: the stale note", endingAt(20231201, 13), 20240119, 10, true, true, "日K末端 20231201 较早，可能未更新至最新交易日"},
      {"no live price", endingAt(20240118, 13), 20240119, 0, false, false, ""},
  };
  for (const auto& c : cases) {
    DailyConsistency r = checkDailyConsistency(c.k, c.today, c.live);
    EXPECT_EQ(r.stale, c.stale) << c.name;
    EXPECT_EQ(r.off, c.off) << c.name;
    EXPECT_EQ(r.note, c.note) << c.name;
  }
  EXPECT_EQ(checkDailyConsistency({}, 20240119, 10).note, "");
}

// The note names the history's last bar, 20241129, not the date passed to dailyBars.
TEST(LiveFetch, AStaleHistoryIsNotedOnLoad) {
  Market served = test::sampleServedMarket();
  served.stocks[0].k = test::dailyBars(20241201, 100);  // ends a month before the minutes
  LocalServer s(std::move(served));
  LiveSide side;
  ASSERT_TRUE(side.fetch(s, "600000", false).ok);
  EXPECT_EQ(side.market.stocks[1].note, "日K末端 20241129 较早，可能未更新至最新交易日");
}

TEST(LiveFetch, PreviousClose) {
  using test::wireBar;
  // Converts wire bars to the client's bars: the minute of day splits into hour and minute, and
  // prices are divided by 1000, only open and close being needed.
  auto server = [](std::vector<qs::WireBar> w) {
    std::vector<ServerBar> out;
    for (const qs::WireBar& b : w) {
      ServerBar s;
      s.year = b.year, s.month = b.month, s.day = b.day, s.hour = b.minuteOfDay / 60, s.minute = b.minuteOfDay % 60;
      s.open = double(b.open) / 1000, s.close = double(b.close) / 1000;
      out.push_back(s);
    }
    return out;
  };
  std::vector<DayBar> k = test::dailyBars(20241230, 3);  // closes 10.00, 10.01, 10.02 up to the 30th
  std::vector<DayBar> withNoPrice = k;
  withNoPrice[1].open = withNoPrice[1].high = withNoPrice[1].low = withNoPrice[1].close = NO_PRICE;
  struct {
    const char* name;
    std::vector<ServerBar> response;
    std::vector<DayBar> k;
    double want;
  } cases[] = {
      {"the day before in the response",
       server({wireBar(20241227, 900, 9, 9.5, 9.5, 9), wireBar(20241230, 571, 9.6, 9.7, 9.7, 9.6)}), k, 9.5},
      {"only the day: the daily close before it", server({wireBar(20241230, 571, 9.6, 9.7, 9.7, 9.6)}), k, 10.01},
      {"an invalid daily bar is passed over", server({wireBar(20241230, 571, 9.6, 9.7, 9.7, 9.6)}), withNoPrice, 10.00},
      {"nothing before: the day's open", server({wireBar(20241230, 571, 9.6, 9.7, 9.7, 9.6)}), {}, 9.6},
  };
  // Falls back in order: the previous day's close in the response (9.5), else the last valid daily
  // close before the day (10.01, or 10.00 when the middle bar has no price), else the day's first
  // open (9.6).
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(previousClose(c.response, c.k), c.want) << c.name;
}

// Ten rising minutes build the day's bar: open of the first, close and high of the last, low of
// the first, volume 100*10*11/2 = 5500.
TEST(LiveFetch, TheDaysBarFollowsItsMinutes) {
  std::vector<MinuteBar> day = test::dayMinutes(20241230, 12.0, 10);
  std::vector<DayBar> gap = test::dailyBars(20241227, 4);
  // The four bars end on the 27th and the added one is dated the 31st, so the 30th's bar must go
  // in before it at position 4, giving six.
  gap.push_back(test::dailyBars(20241231, 1).back());
  struct {
    const char* name;
    std::vector<DayBar> k;
    size_t size, at;
  } cases[] = {
      {"bars end the day before: appended", test::dailyBars(20241227, 5), 6, 5},
      {"a bar of the day: replaced", test::dailyBars(20241230, 5), 5, 4},
      {"a later bar: put before it", gap, 6, 4},
      {"no bars", {}, 1, 0},
  };
  for (const auto& c : cases) {
    std::vector<DayBar> k = c.k;
    setDayBarFromMinutes(k, day);
    ASSERT_EQ(k.size(), c.size) << c.name;
    const DayBar& b = k[c.at];
    EXPECT_EQ(b.dateText(), "20241230") << c.name;
    EXPECT_DOUBLE_EQ(b.open, double(day.front().open));
    EXPECT_DOUBLE_EQ(b.close, double(day.back().close));
    EXPECT_DOUBLE_EQ(b.high, double(day.back().high));
    EXPECT_DOUBLE_EQ(b.low, double(day.front().low));
    EXPECT_DOUBLE_EQ(b.volume, 100.0 * 10 * 11 / 2);
  }
}

}  // namespace
}  // namespace zor
