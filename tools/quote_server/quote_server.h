// A stand-in quote server on 127.0.0.1: it answers the quote client's handshake and bar
// requests (daily and 1-minute bars of any instrument of a market, paged, bodies compressed
// above a size) from a Market as the data loaders read it, and can misbehave on purpose.
//
// "Today" moves with the server's own clock: given a trading day and a start time, the minutes
// of that day appear as its clock passes them (the day's daily bar grows with them), and
// nothing dated later is served. Without a trading day every bar is served at once.
//
// Every connection and request is logged, one line each, so a test can prove that a client
// made no connection at all.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "data/market.h"
#include "platform/net.h"
#include "quote_server/listener.h"
#include "quote_server/wire_encode.h"

namespace zor::qs {

// Ways to misbehave. Bar responses only, except `Silent` and `NoAccept`.
enum class ServerFault {
  None,
  Garbled,       // every fifth record garbled: impossible dates, a date in 2035, 25 o'clock, close 0
  BadLength,     // the header announces 64 bytes more than the body has, then nothing comes
  ZeroLength,    // the header announces an empty body
  BadZlib,       // a compressed body whose zlib header fails its check (78 9D)
  Bomb,          // a compressed body that would inflate far beyond the size it announces
  Silent,        // accepts and never answers
  Slow,          // answers one byte at a time, `slowMs` apart
  CloseMidBody,  // closes the connection halfway through the body
  NoAccept,      // listens but never accepts (the pending-connection queue is kept full)
  Endless,       // every page is full: the newest bars, whatever the start
};
bool parseServerFault(std::string_view name, ServerFault& fault);
const char* serverFaultName(ServerFault fault);
// "garbled, bad-length, ..." for usage texts.
std::string serverFaultNames();

struct ServerOptions {
  int port = 0;                 // 0: any free port
  int today = 0;                // yyyymmdd of the server's trading day; 0: serve everything
  int startMinute = 570;        // the server's time of day when it starts (minutes after midnight)
  double speed = 1;             // server seconds per real second
  size_t compressAbove = 1024;  // bodies longer than this go compressed
  ServerFault fault = ServerFault::None;
  int slowMs = 50;              // delay between bytes in the slow mode
  std::FILE* log = nullptr;     // one line per connection and request; null: none
};

class QuoteServer {
 public:
  // Serves `market`: instruments whose bars are not loaded yet load on first request from the
  // directories the market was built from.
  QuoteServer(Market market, ServerOptions options);
  ~QuoteServer();
  QuoteServer(const QuoteServer&) = delete;
  QuoteServer& operator=(const QuoteServer&) = delete;

  bool start(std::string& error);
  void stop();
  int port() const { return port_; }

  int connections() const { return connections_.load(); }
  int requests() const { return requests_.load(); }
  // The server's time of day now (minutes after midnight; may pass 1439 on a long run).
  int minuteNow() const;

 private:
  struct Connection;
  void acceptLoop();
  void serve(Connection& c);
  bool readPacket(TcpSocket& s, std::string& packet);
  bool answerBars(TcpSocket& s, int id, uint32_t seq, std::string_view request);
  bool sendBytes(TcpSocket& s, std::string_view bytes);
  std::vector<WireBar> servedBars(int market, std::string_view code, int category);
  void logLine(const char* fmt, ...);

  Market market_;
  std::mutex marketLock_;
  ServerOptions opt_;
  Listener listener_;
  TcpSocket filler_;  // keeps the pending queue full in the no-accept mode
  int port_ = 0;
  std::chrono::steady_clock::time_point started_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0}, requests_{0};
  std::thread acceptThread_;
  std::mutex connLock_;
  std::vector<std::unique_ptr<Connection>> conns_;
  std::mutex logLock_;
};

// The bars a request asks for: skip the `start` newest of `all`, take up to `count` before
// them, oldest first.
std::vector<WireBar> pageOf(const std::vector<WireBar>& all, unsigned start, unsigned count);

}  // namespace zor::qs
