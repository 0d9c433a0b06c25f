// Builders for the quote tests: bars of a made-up instrument, a market holding them, the
// stand-in server serving that market on 127.0.0.1, and a link that replays scripted server
// bytes to the client.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/market.h"
#include "platform/calendar.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "quote/protocol.h"
#include "quote/quote_client.h"
#include "quote_server/quote_server.h"
#include "quote_server/wire_encode.h"

namespace zor::test {

// The clock the tests run at: Tuesday 2024-12-31, 10:00, after every bar below.
inline LocalTime testNow(int date = 20241231, int hour = 10, int minute = 0) {
  LocalTime t;
  t.year = date / 10000, t.month = date / 100 % 100, t.day = date % 100;
  t.hour = hour, t.minute = minute;
  t.weekday = weekdayOf(date);
  return t;
}

// The `n` weekdays ending at `last` (a weekday), ascending.
inline std::vector<int> weekdaysEndingAt(int last, int n) {
  std::vector<int> out;
  for (int d = last; int(out.size()) < n; d = addDays(d, -1))
    if (weekdayOf(d) != 0 && weekdayOf(d) != 6) out.insert(out.begin(), d);
  return out;
}

// Minute of the day of the session's i-th minute (0..239): 09:31..11:30, 13:01..15:00.
inline int sessionTime(int i) { return i < 120 ? 571 + i : 661 + i; }

// A day's 240 minutes walking up a cent a minute from `open`.
inline std::vector<MinuteBar> dayMinutes(int date, double open, int count = 240) {
  std::vector<MinuteBar> out;
  for (int i = 0; i < count; ++i) {
    MinuteBar m;
    m.date = date;
    m.time = sessionTime(i);
    double o = open + 0.01 * i, c = o + 0.01;
    m.open = float(o), m.close = float(c), m.high = float(c + 0.02), m.low = float(o - 0.01);
    m.volume = 100 * (i + 1);
    m.amount = m.volume * c;
    out.push_back(m);
  }
  return out;
}

// `n` daily bars ending at `last`; the closes climb from `first` by `step` a day.
inline std::vector<DayBar> dailyBars(int last, int n, double first = 10.0, double step = 0.01) {
  std::vector<DayBar> out;
  std::vector<int> dates = weekdaysEndingAt(last, n);
  for (int i = 0; i < n; ++i) {
    DayBar b;
    b.setDate(dates[size_t(i)]);
    double c = first + step * i;
    b.open = c - 0.05, b.close = c, b.high = c + 0.1, b.low = c - 0.1;
    b.volume = 1000.0 * (i + 1);
    b.amount = b.volume * c;
    out.push_back(b);
  }
  return out;
}

// An instrument whose daily and minute bars count as loaded.
inline StockRecord servedStock(std::string code, int market, std::vector<DayBar> days, std::vector<MinuteBar> minutes) {
  StockRecord r;
  r.code = std::move(code);
  r.name = r.code;
  r.market = market;
  r.k = std::move(days);
  r.minAll = std::move(minutes);
  r.dayLoaded = r.minLoaded = true;
  return r;
}

// 600000 (Shanghai): 2,000 daily bars to 2024-12-30 closing near the minutes, minutes of
// 2024-12-27 and -30; 000001 (Shenzhen): 30 daily bars and one day of minutes.
inline Market sampleServedMarket() {
  Market m;
  std::vector<MinuteBar> mins = dayMinutes(20241227, 11.0);
  std::vector<MinuteBar> last = dayMinutes(20241230, 12.0);
  mins.insert(mins.end(), last.begin(), last.end());
  m.stocks.push_back(servedStock("600000", kMarketShanghai, dailyBars(20241230, 2000, 12.4, 0.001), mins));
  m.stocks.push_back(servedStock("000001", kMarketShenzhen, dailyBars(20241230, 30, 20.0), dayMinutes(20241230, 20.0)));
  return m;
}

// The stand-in server on a free port, stopped when the object goes.
struct LocalServer {
  std::unique_ptr<qs::QuoteServer> server;
  explicit LocalServer(Market m = sampleServedMarket(), qs::ServerOptions o = {}) {
    server = std::make_unique<qs::QuoteServer>(std::move(m), o);
    std::string error;
    EXPECT_TRUE(server->start(error)) << error;
  }
  int port() const { return server->port(); }
  BarQuery query(std::string code, int market, int category, bool paginate, int count = kBarsPerRequest) const {
    BarQuery q;
    q.host = "127.0.0.1";
    q.port = port();
    q.market = market;
    q.code = std::move(code);
    q.category = category;
    q.count = count;
    q.paginate = paginate;
    q.today = 20241231;
    return q;
  }
};

// Seconds since `t0`.
inline double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A server played from a script: each request the client sends is handed to `answer`, which
// returns the bytes the server sends back (a handshake answer for the handshake packets
// unless told otherwise). Receives beyond the bytes sent fail as a time-out would.
class ScriptLink : public QuoteLink {
 public:
  std::function<std::string(int page, std::string_view request)> answer;
  std::vector<std::string> requests;  // bar requests, in order
  bool failSend = false;
  std::string handshakeReply = qs::responseHeader(1, 0x0D, 4, 4) + "ok!!";

  NetStatus send(const void* data, size_t size) override {
    if (failSend) return {NetError::Closed, 0};
    std::string_view packet(static_cast<const char*>(data), size);
    for (int i = 0; i < kHandshakePackets; ++i)
      if (packet == handshakePacket(i)) {
        pending_ += handshakeReply;
        return {};
      }
    requests.emplace_back(packet);
    pending_ += answer ? answer(int(requests.size()) - 1, packet) : std::string();
    return {};
  }
  NetStatus receive(void* out, size_t size) override {
    if (pending_.size() - at_ < size) return {NetError::TimedOut, 0};
    std::memcpy(out, pending_.data() + at_, size);
    at_ += size;
    return {};
  }

 private:
  std::string pending_;
  size_t at_ = 0;
};

// The start and count fields of a bar request.
inline unsigned requestStart(std::string_view r) {
  return unsigned(static_cast<unsigned char>(r[24]) | static_cast<unsigned char>(r[25]) << 8);
}
inline unsigned requestCount(std::string_view r) {
  return unsigned(static_cast<unsigned char>(r[26]) | static_cast<unsigned char>(r[27]) << 8);
}

// A response of `bars` framed as the server sends it, uncompressed.
inline std::string plainResponse(const std::vector<qs::WireBar>& bars, int category) {
  std::string body = qs::encodeBody(bars, category);
  return qs::responseHeader(1, 0x052D, body.size(), body.size()) + body;
}

// One wire bar.
inline qs::WireBar wireBar(int date, int minuteOfDay, double open, double close, double high, double low,
                           double volume = 100, double amount = 1000) {
  qs::WireBar w;
  w.year = date / 10000, w.month = date / 100 % 100, w.day = date % 100;
  w.minuteOfDay = minuteOfDay;
  w.open = qs::priceUnits(open), w.close = qs::priceUnits(close);
  w.high = qs::priceUnits(high), w.low = qs::priceUnits(low);
  w.volume = volume, w.amount = amount;
  return w;
}

}  // namespace zor::test
