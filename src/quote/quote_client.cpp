/*
 * Runs one bar fetch against the quote server. fetchBarsFromServer opens a TCP socket, wraps it in
 * SocketLink and passes it to fetchBarsOver. fetchBarsOver sends the three handshake packets, then
 * requests page after page, inflates and decodes each body, drops defective bars, and finally
 * sorts and de-duplicates a paged history. fetchBarsOver reaches the network only through the
 * QuoteLink interface, so a script can drive it. fetchDayBars builds a paged daily query and
 * converts its result with dayBarOf. testConnection only connects and closes, and turns the
 * outcome into text through connectionTestText.
 */
#include "quote/quote_client.h"

#include <algorithm>
#include <cstdio>

#include "platform/text.h"
#include "platform/trace_log.h"

namespace zor {

namespace {

// At most this many dropped bars are traced per page; the rest are only counted.
constexpr int kDropLinesPerPage = 8;

class SocketLink : public QuoteLink {
 public:
  explicit SocketLink(TcpSocket& s) : s_(s) {}
  // Each call moves the whole buffer or fails, within kFetchTimeoutMs.
  NetStatus send(const void* data, size_t size) override { return tcpSendAll(s_, data, size, kFetchTimeoutMs); }
  NetStatus receive(void* out, size_t size) override { return tcpReceiveExact(s_, out, size, kFetchTimeoutMs); }

 private:
  TcpSocket& s_;
};

// One handshake packet and its answer, whose body is read and dropped.
bool handshakeStep(QuoteLink& link, std::string_view packet, std::string& scratch) {
  // The answer's body is read into `scratch` even though it is not used, so the next answer starts
  // on a header boundary. A zero wire size counts as a failed handshake.
  if (!link.send(packet.data(), packet.size()).ok()) return false;
  unsigned char header[kResponseHeaderSize];
  if (!link.receive(header, sizeof header).ok()) return false;
  ResponseHeader h = parseResponseHeader(header);
  if (h.wireSize == 0) return false;
  scratch.resize(h.wireSize);
  return link.receive(scratch.data(), scratch.size()).ok();
}

// Compares the calendar fields rather than date(), which maps every year beyond 99999 to one
// value.
bool earlier(const ServerBar& a, const ServerBar& b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  if (a.day != b.day) return a.day < b.day;
  return a.minuteOfDay() < b.minuteOfDay();
}

// Equal when neither is earlier: same day and same minute, whatever the prices.
bool sameStamp(const ServerBar& a, const ServerBar& b) { return !earlier(a, b) && !earlier(b, a); }

}  // namespace

bool fetchBarsOver(QuoteLink& link, const BarQuery& q, std::vector<ServerBar>& bars, std::string& error,
                   FetchStats* stats) {
  bars.clear();
  error.clear();
  FetchStats local;
  // Stats go to the caller's struct when one is given and to a local otherwise, so the counting
  // below needs no null checks. Both start at zero.
  FetchStats& st = stats ? *stats : local;
  st = FetchStats{};
  // A requested count outside 1..2000 is clamped, e.g. 0 becomes 1 and 5000 becomes 2000.
  const int count = std::clamp(q.count, 1, kMaxRecordsPerPage);
  // Without a date of its own the fetch takes the last day market data may carry.
  const int today = q.today > 0 ? q.today : 21001231;

  std::string wire, body;
  // Each handshake answer is awaited before the next packet is sent. Any failure ends the fetch
  // before a bar request goes out.
  for (int i = 0; i < kHandshakePackets; ++i) {
    if (!handshakeStep(link, handshakePacket(i), wire)) {
      error = "行情服务器握手失败";
      return false;
    }
  }

  // Page p asks for `count` bars after skipping the `start` newest; the pages come newest
  // first. Receiving errors fail the fetch on the first page only: later pages end it with
  // what the earlier ones brought.
  int start = 0;
  for (int page = 0;; ++page) {
    auto fail = [&](const char* text) {
      if (page == 0) error = text;
    };
    std::string request = barRequest(q.market, q.code, q.category, uint16_t(start), uint16_t(count));
    st.requests += 1;
    if (!link.send(request.data(), request.size()).ok()) {
      fail("发送K线请求失败");
      break;
    }
    unsigned char header[kResponseHeaderSize];
    if (!link.receive(header, sizeof header).ok()) {
      fail("接收响应头失败");
      break;
    }
    ResponseHeader h = parseResponseHeader(header);
    if (h.wireSize == 0) {
      fail("响应大小异常");
      break;
    }
    wire.resize(h.wireSize);
    if (!link.receive(wire.data(), wire.size()).ok()) {
      fail("接收响应体失败");
      break;
    }
    if (!unpackBody(wire, h.bodySize, body)) {
      fail("响应解压失败");
      break;
    }
    if (body.size() < 2) {
      fail("响应数据为空");
      break;
    }
    // The announced count is read before decoding so that zero or more than 2000 records can be
    // rejected. On a later page this only ends the paging.
    unsigned n = unsigned(static_cast<unsigned char>(body[0])) | unsigned(static_cast<unsigned char>(body[1])) << 8;
    traceLine("fetchBarsFromServer PAGE %d start=%u retCount=%u reqCount=%u", page, unsigned(start), n,
              unsigned(count));
    if (n == 0 || n > unsigned(kMaxRecordsPerPage)) {
      fail("K线记录数异常");
      break;
    }

    DecodedPage decoded;
    // Its false case, a body under two bytes, is excluded above, so the result is not checked.
    // Records it could not decode arrive in `undecoded` and count as dirty.
    decodeBody(body, q.category, decoded);
    int got = 0, dirty = int(decoded.undecoded), logged = 0;
    const ServerBar* last = nullptr;
    for (const ServerBar& b : decoded.bars) {
      if (barDefect(b, today) != BarDefect::None) {
        dirty += 1;
        if (logged++ < kDropLinesPerPage)
          traceLine("fetchBarsFromServer DROP dirty y=%d m=%d d=%d h=%d mi=%d (server-garbled)", b.year, b.month,
                    b.day, b.hour, b.minute);
        continue;
      }
      bars.push_back(b);
      // Set after push_back so it points at the element's current storage; only the trace below
      // reads it.
      last = &bars.back();
      got += 1;
    }
    st.pages += 1;
    st.dirty += dirty;
    traceLine("  -> got=%d dirty=%d total=%zu last=%04d-%02d-%02d", got, dirty, bars.size(), last ? last->year : 0,
              last ? last->month : 0, last ? last->day : 0);

    // A page shorter than requested means the server has no older bars, so paging stops.
    if (!q.paginate || n < unsigned(count) || page + 1 >= kMaxPages) break;
    // start and count travel as uint16: stop before the next request would pass the range.
    if (start + 2 * count > kMaxPagingEnd) break;
    // With count 800 the starts run 0, 800, …, 64000. At 64000 the check above sees 65600 and
    // stops, after 81 requests.
    start += count;
  }

  if (q.paginate) {
    // Pages arrive newest first, so sorting restores time order. Because the sort is stable, bars
    // with equal stamps stay in arrival order, and unique keeps the one received first.
    std::stable_sort(bars.begin(), bars.end(), earlier);
    bars.erase(std::unique(bars.begin(), bars.end(), sameStamp), bars.end());
  }
  if (st.dirty > 0)
    traceLine("fetchBarsFromServer filtered %d dirty record(s) (paginate=%d)", st.dirty, int(q.paginate));
  if (bars.empty()) {
    if (error.empty()) error = "未解析到K线数据";
    return false;
  }
  error.clear();
  const ServerBar& f = bars.front();
  const ServerBar& l = bars.back();
  traceLine("fetchBarsFromServer OK category=%d count=%d pages=%d total=%zu paginate=%d first=%04d-%02d-%02d "
            "last=%04d-%02d-%02d",
            q.category, count, st.pages, bars.size(), int(q.paginate), f.year, f.month, f.day, l.year, l.month, l.day);
  return true;
}

bool fetchBarsFromServer(const BarQuery& q, std::vector<ServerBar>& bars, std::string& error, FetchStats* stats) {
  bars.clear();
  // Stats are reset here as well because the early returns below never reach fetchBarsOver.
  if (stats) *stats = FetchStats{};
  if (q.host.empty() || q.port <= 0) {
    error = "未配置行情服务器";
    return false;
  }
  TcpSocket s;
  NetStatus st = tcpConnect(q.host, q.port, kFetchTimeoutMs, s);
  if (!st.ok()) {
    // Only the two local setup errors get their own text; every other connect failure names the
    // host and port.
    if (st.error == NetError::Startup)
      error = "WSAStartup 失败";
    else if (st.error == NetError::SocketCreate)
      error = "创建 socket 失败";
    else
      error = strPrintf("连接 %s:%d 失败", q.host.c_str(), q.port);
    traceLine("fetchBarsFromServer CONNECT %s:%d failed (error=%d code=%d)", q.host.c_str(), q.port, int(st.error),
              st.code);
    return false;
  }
  SocketLink link(s);
  bool ok = fetchBarsOver(link, q, bars, error, stats);
  // The socket is closed whatever fetchBarsOver returned.
  tcpClose(s);
  return ok;
}

DayBar dayBarOf(const ServerBar& b) {
  DayBar d;
  char date[32];
  std::snprintf(date, sizeof date, "%04d%02d%02d", b.year, b.month, b.day);
  d.setDate(std::string_view(date));
  d.open = b.open;
  d.high = b.high;
  d.low = b.low;
  d.close = b.close;
  d.volume = b.volume;
  d.amount = b.amount;
  return d;
}

MinuteBar minuteBarOf(const ServerBar& b) {
  MinuteBar m;
  // Uses date(), which caps a year beyond 99999 at 999999999.
  m.date = b.date();
  m.time = b.minuteOfDay();
  m.open = float(b.open);
  m.high = float(b.high);
  m.low = float(b.low);
  m.close = float(b.close);
  m.volume = b.volume;
  m.amount = b.amount;
  return m;
}

bool fetchDayBars(const std::string& host, int port, int market, std::string_view code, int today,
                  std::vector<DayBar>& dayBars, std::string& error) {
  BarQuery q;
  q.host = host;
  q.port = port;
  q.market = market;
  q.code = std::string(code);
  // Daily category, 800 bars a request, paged back through the whole history and returned oldest
  // first.
  q.category = kCategoryDay;
  q.count = kBarsPerRequest;
  q.paginate = true;
  q.today = today;
  std::vector<ServerBar> bars;
  dayBars.clear();
  if (!fetchBarsFromServer(q, bars, error)) {
    if (error.empty()) error = "日K线数据为空";
    return false;
  }
  dayBars.reserve(bars.size());
  for (const ServerBar& b : bars) dayBars.push_back(dayBarOf(b));
  if (dayBars.empty()) {
    error = "日K线数据为空";
    return false;
  }
  return true;
}

std::string connectionTestText(const NetStatus& st, std::string_view ip, int port) {
  std::string host(ip);
  // Closed and Other fall through to the generic text carrying the raw code.
  switch (st.error) {
    case NetError::None: return "连接成功 ✓";
    case NetError::Startup: return "连接失败：WSA 初始化失败";
    case NetError::SocketCreate: return "连接失败：套接字创建失败";
    case NetError::BadAddress: return "连接失败：IP 地址格式错误";
    case NetError::Refused: return strPrintf("连接失败：目标拒绝连接（端口 %d 未开放）", port);
    case NetError::HostUnreachable: return "连接失败：主机不可达";
    case NetError::NetUnreachable: return "连接失败：网络不可达";
    case NetError::TimedOut: return strPrintf("连接失败：连接超时（%s:%d 在 3 秒内无响应）", host.c_str(), port);
    case NetError::Closed:
    case NetError::Other: break;
  }
  return strPrintf("连接失败（错误码 %d）", st.code);
}

bool testConnection(std::string_view ip, int port, std::string& text) {
  TcpSocket s;
  NetStatus st = tcpConnect(ip, port, kTestConnectTimeoutMs, s);
  // The socket is closed right after the attempt: only the connect outcome matters and nothing is
  // sent.
  tcpClose(s);
  text = connectionTestText(st, ip, port);
  traceLine("testConnection %s:%d -> %s", std::string(ip).c_str(), port, text.c_str());
  return st.ok();
}

}  // namespace zor
