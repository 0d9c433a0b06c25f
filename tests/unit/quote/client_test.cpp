// One fetch's exchange against scripted server bytes: the handshake, every error text of a
// page, paging and its stops, and the sort and de-duplication of a paged history.
#include <gtest/gtest.h>

#include "quote_fixture.h"

namespace zor {
namespace {

using test::plainResponse;
using test::ScriptLink;
using test::wireBar;

// `today` is the date after which the client drops bars as dirty, and `count` defaults to
// kBarsPerRequest, which the paging tests below show to be 800 bars.
BarQuery dayQuery(bool paginate = true, int count = kBarsPerRequest) {
  BarQuery q;
  q.market = 1;
  q.code = "600000";
  q.category = kCategoryDay;
  q.count = count;
  q.paginate = paginate;
  q.today = 20241231;
  return q;
}

// `n` daily bars ending `skip` weekdays before 2024-12-31, oldest first.
std::vector<qs::WireBar> daysBefore(int skip, int n) {
  // Asks for skip+n weekdays and keeps the first n, so the last skip dates are cut: daysBefore(1,
  // 10) takes 11 weekdays and ends on 20241230.
  std::vector<int> dates = test::weekdaysEndingAt(20241231, skip + n);
  std::vector<qs::WireBar> out;
  for (int i = 0; i < n; ++i) out.push_back(wireBar(dates[size_t(i)], 900, 10, 10.2, 10.3, 9.9));
  return out;
}

// The two sizes are what the frame carries on the wire and what the body holds once unpacked, as
// the zlib case passes the compressed and the plain lengths.
std::string header(size_t wire, size_t body) { return qs::responseHeader(1, 0x052D, wire, body); }

// Every malformed handshake reply, down to a header announcing eight bytes of which three arrive,
// ends in the same text, and no bar request goes out.
TEST(QuoteClient, HandshakeFailures) {
  struct {
    const char* name;
    std::string reply;
  } cases[] = {
      {"no answer", ""},
      {"a short header", std::string(10, '\0')},
      {"an empty body announced", header(0, 0)},
      {"a body that never comes", header(8, 8) + "abc"},
  };
  for (const auto& c : cases) {
    ScriptLink link;
    link.handshakeReply = c.reply;
    std::vector<ServerBar> bars;
    std::string error;
    EXPECT_FALSE(fetchBarsOver(link, dayQuery(), bars, error)) << c.name;
    EXPECT_EQ(error, "行情服务器握手失败") << c.name;
    EXPECT_TRUE(link.requests.empty()) << c.name;
  }
}

// Each case breaks one stage of reading a page, each stage has its own text, and in every case no
// bar is handed back.
TEST(QuoteClient, FirstPageErrors) {
  std::string good = plainResponse(daysBefore(0, 10), kCategoryDay);
  std::string body = qs::encodeBody(daysBefore(0, 10), kCategoryDay);
  std::string z = qs::compressBody(body);
  std::string badCheck = z;
  // Altering the second byte of the compressed stream makes inflating fail while the sizes in the
  // header stay right.
  badCheck[1] = char(0x9D);
  // Both records are dirty, one dated 31 April and one with a zero close (the fourth argument, as
  // the compressed test reads close 10.2), so nothing survives.
  std::string garbledOnly = plainResponse({wireBar(20240431, 900, 10, 10, 10, 10), wireBar(20240102, 900, 10, 0, 10, 0)},
                                          kCategoryDay);
  struct {
    const char* name;
    std::string reply;
    bool failSend;
    const char* error;
  } cases[] = {
      {"request not sent", good, true, "发送K线请求失败"},
      {"no header", "", false, "接收响应头失败"},
      {"body length 0", header(0, 0), false, "响应大小异常"},
      {"body cut short", good.substr(0, good.size() - 1), false, "接收响应体失败"},
      {"zlib check fails", header(badCheck.size(), body.size()) + badCheck, false, "响应解压失败"},
      {"one-byte body", header(1, 1) + "x", false, "响应数据为空"},
      {"no record", plainResponse({}, kCategoryDay), false, "K线记录数异常"},
      {"2001 records", header(2, 2) + "\xd1\x07", false, "K线记录数异常"},
      {"only garbled records", garbledOnly, false, "未解析到K线数据"},
  };
  for (const auto& c : cases) {
    ScriptLink link;
    link.answer = [&](int, std::string_view) { return c.reply; };
    if (c.failSend) {
      // The handshake goes through; the request does not.
      link.answer = nullptr;
    }
    // Lets the handshake through but fails any send of exactly a bar request's size with a closed
    // link.
    struct FailingRequest : ScriptLink {
      NetStatus send(const void* d, size_t n) override {
        if (n == kBarRequestSize) return {NetError::Closed, 0};
        return ScriptLink::send(d, n);
      }
    } failing;
    QuoteLink& use = c.failSend ? static_cast<QuoteLink&>(failing) : link;
    std::vector<ServerBar> bars;
    std::string error;
    EXPECT_FALSE(fetchBarsOver(use, dayQuery(), bars, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_TRUE(bars.empty()) << c.name;
  }
}

// The same 300 bars framed two ways must decode to the same history; paging is off, so one page is
// read.
TEST(QuoteClient, ACompressedPageReadsLikeAPlainOne) {
  std::vector<qs::WireBar> days = daysBefore(0, 300);
  std::string body = qs::encodeBody(days, kCategoryDay);
  for (size_t above : {size_t(0), size_t(1) << 20}) {
    ScriptLink link;
    link.answer = [&](int, std::string_view) { return qs::frameResponse(1, 0x052D, body, above); };
    std::vector<ServerBar> bars;
    std::string error;
    ASSERT_TRUE(fetchBarsOver(link, dayQuery(false), bars, error)) << error;
    ASSERT_EQ(bars.size(), days.size());
    EXPECT_EQ(bars.back().date(), 20241231);
    EXPECT_DOUBLE_EQ(bars.back().close, 10.2);
  }
}

// A first page of 800 bars is full, so a second is asked for; whatever is wrong with it, the fetch
// succeeds with the first page's 800 bars and no error text.
TEST(QuoteClient, LaterPageFailuresKeepEarlierPages) {
  std::string full = plainResponse(daysBefore(0, 800), kCategoryDay);
  struct {
    const char* name;
    std::string second;
  } cases[] = {
      {"no header", ""},
      {"empty body", header(0, 0)},
      {"cut body", full.substr(0, 100)},
      {"no record", plainResponse({}, kCategoryDay)},
      {"garbage count", header(2, 2) + "\xff\xff"},
  };
  for (const auto& c : cases) {
    ScriptLink link;
    link.answer = [&](int page, std::string_view) { return page == 0 ? full : c.second; };
    std::vector<ServerBar> bars;
    std::string error;
    EXPECT_TRUE(fetchBarsOver(link, dayQuery(), bars, error)) << c.name;
    EXPECT_EQ(bars.size(), 800u) << c.name;
    EXPECT_EQ(error, "") << c.name;
    EXPECT_EQ(link.requests.size(), 2u) << c.name;
  }
}

// A server whose pages are always full asks the client to page for ever; the 16-bit start
// field ends it before it would wrap, and the page limit before that for small pages.
TEST(QuoteClient, PagingStopsWithinTheStartField) {
  // In each case the last start is the largest whose page still ends within 65535: 64000+800 =
  // 64800, while 64800+800 would pass it; 62000+2000 and 64400+700 likewise. One-bar pages would
  // run far longer, so the 600-page limit stops them at start 599.
  struct {
    int count;
    size_t requests;
    unsigned lastStart;
  } cases[] = {
      {800, 81, 64000},
      {2000, 32, 62000},
      {700, 93, 64400},
      {1, 600, 599},
  };
  for (const auto& c : cases) {
    std::string page = plainResponse(daysBefore(0, c.count), kCategoryDay);
    ScriptLink link;
    link.answer = [&](int, std::string_view) { return page; };
    std::vector<ServerBar> bars;
    std::string error;
    EXPECT_TRUE(fetchBarsOver(link, dayQuery(true, c.count), bars, error));
    ASSERT_EQ(link.requests.size(), c.requests) << c.count;
    for (size_t i = 0; i < link.requests.size(); ++i) {
      // Starts step by one page: request i starts at i times the count.
      EXPECT_EQ(test::requestStart(link.requests[i]), unsigned(i) * unsigned(c.count));
      EXPECT_EQ(test::requestCount(link.requests[i]), unsigned(c.count));
    }
    EXPECT_EQ(test::requestStart(link.requests.back()), c.lastStart);
    // Every page held the same bars: each is kept once.
    EXPECT_EQ(bars.size(), size_t(c.count));
  }
}

TEST(QuoteClient, PagesEndAtAShortPageOrWithoutPaging) {
  // With 2000 bars, paging reads 800, 800 and a short 400 and stops there; without paging one
  // request returns the 800 newest, since the start counts back from the newest bar.
  std::vector<qs::WireBar> all = daysBefore(0, 2000);
  struct {
    bool paginate;
    size_t requests, bars;
  } cases[] = {{true, 3, 2000}, {false, 1, 800}};
  for (const auto& c : cases) {
    ScriptLink link;
    link.answer = [&](int, std::string_view r) {
      return plainResponse(qs::pageOf(all, test::requestStart(r), test::requestCount(r)), kCategoryDay);
    };
    std::vector<ServerBar> bars;
    std::string error;
    FetchStats stats;
    ASSERT_TRUE(fetchBarsOver(link, dayQuery(c.paginate), bars, error, &stats));
    EXPECT_EQ(link.requests.size(), c.requests);
    EXPECT_EQ(stats.pages, int(c.requests));
    ASSERT_EQ(bars.size(), c.bars);
    EXPECT_EQ(bars.back().date(), 20241231);
    // Bars come back oldest first with strictly rising dates.
    for (size_t i = 1; i < bars.size(); ++i) ASSERT_LT(bars[i - 1].date(), bars[i].date());
  }
}

// `older` ends 799 weekdays before the 31st, the oldest date of `newer`, so 800+5-1 = 804 survive;
// the five-bar page is short and ends paging.
TEST(QuoteClient, PagedHistoryIsSortedAndDeduplicated) {
  // Two pages overlapping by one day; minutes that share a date but not a time all stay.
  std::vector<qs::WireBar> newer = daysBefore(0, 800), older = daysBefore(799, 5);
  // Two minutes share 20241230 and 572 and count once, leaving 3; the full four-bar page asks for
  // another, which gets an empty reply, and the first page is kept.
  std::vector<qs::WireBar> minutes = {wireBar(20241230, 571, 10, 10, 10, 10), wireBar(20241230, 572, 10, 10, 10, 10),
                                      wireBar(20241230, 572, 11, 11, 11, 11), wireBar(20241231, 571, 10, 10, 10, 10)};
  struct {
    const char* name;
    int category;
    std::vector<std::vector<qs::WireBar>> pages;
    size_t want;
  } cases[] = {
      {"days overlapping by one", kCategoryDay, {newer, older}, 804},
      {"minutes of one date", kCategoryMinute, {minutes}, 3},
  };
  for (const auto& c : cases) {
    ScriptLink link;
    link.answer = [&](int page, std::string_view) {
      return size_t(page) < c.pages.size() ? plainResponse(c.pages[size_t(page)], c.category) : std::string();
    };
    BarQuery q = dayQuery();
    q.category = c.category;
    q.count = c.category == kCategoryDay ? 800 : 4;
    std::vector<ServerBar> bars;
    std::string error;
    ASSERT_TRUE(fetchBarsOver(link, q, bars, error)) << c.name;
    EXPECT_EQ(bars.size(), c.want) << c.name;
    for (size_t i = 1; i < bars.size(); ++i) {
      bool ordered = bars[i - 1].date() < bars[i].date() ||
                     (bars[i - 1].date() == bars[i].date() && bars[i - 1].minuteOfDay() < bars[i].minuteOfDay());
      EXPECT_TRUE(ordered) << c.name << " at " << i;
    }
  }
}

// daysBefore(1, 10) ends on 20241230; with one record on a day that cannot exist, one after today
// 20241231 and one without a close, 7 remain and the three are counted.
TEST(QuoteClient, DirtyRecordsAreDroppedAndCounted) {
  std::vector<qs::WireBar> page = daysBefore(1, 10);
  page[2].month = 4, page[2].day = 31;  // 31 April
  page[5].year = 2025;                 // after today
  page[7].close = 0;                   // no price
  ScriptLink link;
  link.answer = [&](int, std::string_view) { return plainResponse(page, kCategoryDay); };
  std::vector<ServerBar> bars;
  std::string error;
  FetchStats stats;
  ASSERT_TRUE(fetchBarsOver(link, dayQuery(false), bars, error, &stats));
  EXPECT_EQ(bars.size(), 7u);
  EXPECT_EQ(stats.dirty, 3);
}

// No host or a zero port means nothing is configured; the other cases fail to connect with a text
// naming host:port as given, each within a second.
TEST(QuoteClient, ConnectFailuresNeedNoServer) {
  struct {
    const char* host;
    int port;
    const char* error;
  } cases[] = {
      {"", 7709, "未配置行情服务器"},
      {"127.0.0.1", 0, "未配置行情服务器"},
      {"example", 7709, "连接 example:7709 失败"},
      {"256.0.0.1", 7709, "连接 256.0.0.1:7709 失败"},
      {"127.0.0.1", 70000, "连接 127.0.0.1:70000 失败"},
  };
  for (const auto& c : cases) {
    BarQuery q = dayQuery();
    q.host = c.host;
    q.port = c.port;
    std::vector<ServerBar> bars;
    std::string error;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(fetchBarsFromServer(q, bars, error));
    EXPECT_EQ(error, c.error);
    EXPECT_LT(test::secondsSince(t0), 1.0) << c.host;
  }
}

}  // namespace
}  // namespace zor
