// The quote-server client: one fetch of an instrument's bars (connect, handshake, one request
// per page, close), the daily-bar fetch of the real-time load, and the connection test of the
// connection dialog. Every failure ends with one Chinese message; nothing persists between
// fetches.
//
// Time limits: 5 s to connect and 5 s for each send or receive of a whole header or body, so a
// silent or trickling server fails within seconds; the connection test waits at most 3 s.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/market.h"
#include "platform/net.h"
#include "quote/protocol.h"

namespace zor {

constexpr int kFetchTimeoutMs = 5000;
constexpr int kTestConnectTimeoutMs = 3000;
constexpr int kBarsPerRequest = 800;

// What one fetch asks for.
struct BarQuery {
  std::string host;   // dotted IPv4
  int port = 0;
  int market = 0;     // 0 Shenzhen, 1 Shanghai
  std::string code;   // six characters
  int category = kCategoryDay;
  int count = kBarsPerRequest;  // bars per request, 1..2000
  bool paginate = false;        // ask page after page for the whole history
  int today = 0;      // yyyymmdd of the real-time clock: bars dated later are garbled (0: none)
};

// What a fetch did, for tests and benchmarks (the trace log has the same).
struct FetchStats {
  int requests = 0;  // bar requests sent
  int pages = 0;     // pages whose records were read
  int dirty = 0;     // records dropped as garbled
};

// The connection a fetch talks over: a socket in the program, a script in tests.
class QuoteLink {
 public:
  virtual ~QuoteLink() = default;
  virtual NetStatus send(const void* data, size_t size) = 0;
  virtual NetStatus receive(void* out, size_t size) = 0;
};

// The exchange of one fetch after the connection is open: handshake, pages, the sort and
// de-duplication of a paged history. True when at least one bar was obtained; otherwise
// `error` holds the reason.
bool fetchBarsOver(QuoteLink& link, const BarQuery& q, std::vector<ServerBar>& bars, std::string& error,
                   FetchStats* stats = nullptr);

// Connects to the server of `q` and fetches (fetchBarsOver). A host that is not a dotted IPv4
// address or a port outside 1..65535 fails like a refused connection.
bool fetchBarsFromServer(const BarQuery& q, std::vector<ServerBar>& bars, std::string& error,
                         FetchStats* stats = nullptr);

// The paged daily history (category 4, 800 bars a request) as daily bars, dates "%04d%02d%02d".
bool fetchDayBars(const std::string& host, int port, int market, std::string_view code, int today,
                  std::vector<DayBar>& dayBars, std::string& error);

// A daily bar of a server bar.
DayBar dayBarOf(const ServerBar& b);
// A minute bar of a server bar (prices narrowed to float).
MinuteBar minuteBarOf(const ServerBar& b);

// The connection dialog's test: a TCP connect within 3 s, nothing sent. `text` receives
// "连接成功 ✓" or the reason it failed.
bool testConnection(std::string_view ip, int port, std::string& text);

// The texts of the connection test by outcome (also used when a connect fails at once).
std::string connectionTestText(const NetStatus& st, std::string_view ip, int port);

}  // namespace zor
