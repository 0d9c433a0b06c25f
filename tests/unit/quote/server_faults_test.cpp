// The client against every misbehaviour of the stand-in server over real TCP: each ends with
// its error text within its time limit (never a hang), and a good server's bars are the
// market's bars. The slow cases wait out the 5-second limits, so the cases run side by side.
#include <gtest/gtest.h>

#include <future>

#include "quote/live_fetch.h"
#include "quote_fixture.h"

namespace zor {
namespace {

using test::LocalServer;

struct Outcome {
  bool ok = false;
  std::string error;
  std::vector<ServerBar> bars;
  FetchStats stats;
  double seconds = 0;
  int requests = 0;
};

Outcome fetchFrom(qs::ServerFault fault, int category, bool paginate) {
  qs::ServerOptions o;
  o.fault = fault;
  o.slowMs = 20;
  o.compressAbove = 256;
  LocalServer s(test::sampleServedMarket(), o);
  Outcome out;
  auto t0 = std::chrono::steady_clock::now();
  out.ok = fetchBarsFromServer(s.query("600000", 1, category, paginate), out.bars, out.error, &out.stats);
  out.seconds = test::secondsSince(t0);
  out.requests = s.server->requests();
  return out;
}

TEST(QuoteServerFaults, EachEndsWithItsTextInTime) {
  const std::string noAccept = "连接 127.0.0.1:";  // the port follows
  struct Case {
    qs::ServerFault fault;
    int category;
    bool paginate;
    bool ok;
    std::string error;
    double minSeconds, maxSeconds;
  } cases[] = {
      {qs::ServerFault::None, kCategoryDay, true, true, "", 0, 2},
      {qs::ServerFault::Garbled, kCategoryMinute, false, true, "", 0, 2},
      {qs::ServerFault::Bomb, kCategoryMinute, false, true, "", 0, 2},
      {qs::ServerFault::Endless, kCategoryDay, true, true, "", 0, 5},
      {qs::ServerFault::ZeroLength, kCategoryDay, true, false, "响应大小异常", 0, 2},
      {qs::ServerFault::BadZlib, kCategoryDay, true, false, "响应解压失败", 0, 2},
      {qs::ServerFault::CloseMidBody, kCategoryDay, true, false, "接收响应体失败", 0, 2},
      {qs::ServerFault::BadLength, kCategoryDay, true, false, "接收响应体失败", 4.5, 7},
      {qs::ServerFault::Slow, kCategoryMinute, false, false, "接收响应体失败", 4.5, 7},
      {qs::ServerFault::Silent, kCategoryDay, true, false, "行情服务器握手失败", 4.5, 7},
      {qs::ServerFault::NoAccept, kCategoryDay, true, false, noAccept, 4.5, 7},
  };
  std::vector<std::future<Outcome>> runs;
  for (const Case& c : cases)
    runs.push_back(std::async(std::launch::async, fetchFrom, c.fault, c.category, c.paginate));

  Market market = test::sampleServedMarket();
  const StockRecord& rec = market.stocks[0];
  for (size_t i = 0; i < runs.size(); ++i) {
    const Case& c = cases[i];
    Outcome r = runs[i].get();
    SCOPED_TRACE(qs::serverFaultName(c.fault));
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (c.ok) {
      EXPECT_EQ(r.error, "");
    } else {
      EXPECT_EQ(r.error.substr(0, c.error.size()), c.error);
    }
    EXPECT_GE(r.seconds, c.minSeconds);
    EXPECT_LE(r.seconds, c.maxSeconds);

    switch (c.fault) {
      case qs::ServerFault::None:
        // The whole daily history in three pages.
        ASSERT_EQ(r.bars.size(), rec.k.size());
        for (size_t j = 0; j < rec.k.size(); ++j) {
          ASSERT_EQ(r.bars[j].date(), rec.k[j].dateInt()) << j;
          ASSERT_DOUBLE_EQ(r.bars[j].close, rec.k[j].close) << j;
        }
        EXPECT_EQ(r.requests, 3);
        break;
      case qs::ServerFault::Garbled:
        // Every fifth of the newest 800 minutes dropped.
        EXPECT_EQ(r.bars.size(), 480u - 96u);
        EXPECT_EQ(r.stats.dirty, 96);
        break;
      case qs::ServerFault::Bomb:
        // What lies beyond the announced size is never made: the records are all there.
        EXPECT_EQ(r.bars.size(), 480u);
        break;
      case qs::ServerFault::Endless:
        // Full pages for ever: paging stops before the 16-bit start field would wrap.
        EXPECT_EQ(r.requests, 81);
        EXPECT_EQ(r.bars.size(), 800u);
        break;
      default: break;
    }
  }
}

TEST(QuoteServerFaults, ConnectionTest) {
  LocalServer open;
  qs::ServerOptions o;
  o.fault = qs::ServerFault::NoAccept;
  LocalServer silent(test::sampleServedMarket(), o);
  int closedPort = 0;
  {
    LocalServer gone;
    closedPort = gone.port();
  }
  struct {
    std::string ip;
    int port;
    bool ok;
    std::string text;
    double maxSeconds;
  } cases[] = {
      {"127.0.0.1", open.port(), true, "连接成功 ✓", 1},
      {"127.0.0.1", closedPort, false, strPrintf("连接失败：目标拒绝连接（端口 %d 未开放）", closedPort), 1},
      {"127.0.0.1", silent.port(), false,
       strPrintf("连接失败：连接超时（127.0.0.1:%d 在 3 秒内无响应）", silent.port()), 4},
      {"example", 7709, false, "连接失败：IP 地址格式错误", 1},
      {"1.2.3", 7709, false, "连接失败：IP 地址格式错误", 1},
  };
  for (const auto& c : cases) {
    std::string text;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(testConnection(c.ip, c.port, text), c.ok) << c.ip;
    double seconds = test::secondsSince(t0);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(seconds, c.maxSeconds) << c.text;
  }
  // The test sends nothing: the open server saw one connection and no request.
  EXPECT_EQ(open.server->requests(), 0);
}

TEST(QuoteServerFaults, ConnectionTestTexts) {
  struct {
    NetStatus st;
    const char* text;
  } cases[] = {
      {{NetError::None, 0}, "连接成功 ✓"},
      {{NetError::Startup, 10091}, "连接失败：WSA 初始化失败"},
      {{NetError::SocketCreate, 10024}, "连接失败：套接字创建失败"},
      {{NetError::BadAddress, 0}, "连接失败：IP 地址格式错误"},
      {{NetError::Refused, 10061}, "连接失败：目标拒绝连接（端口 7709 未开放）"},
      {{NetError::HostUnreachable, 10065}, "连接失败：主机不可达"},
      {{NetError::NetUnreachable, 10051}, "连接失败：网络不可达"},
      {{NetError::TimedOut, 0}, "连接失败：连接超时（10.0.0.9:7709 在 3 秒内无响应）"},
      {{NetError::Other, 10013}, "连接失败（错误码 10013）"},
  };
  for (const auto& c : cases) EXPECT_EQ(connectionTestText(c.st, "10.0.0.9", 7709), c.text);
}

}  // namespace
}  // namespace zor
