#include "quote_server/quote_server.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "data/loaders.h"
#include "quote/protocol.h"

namespace zor::qs {

namespace {

constexpr uint16_t kBarReplyType = 0x052D;
constexpr uint16_t kHandshakeReplyType = 0x000D;
constexpr int kPollMs = 100;              // how often waiting threads look at the stop flag
constexpr size_t kMaxPacket = 4096;       // longer requests are not of this protocol
constexpr unsigned kMaxBarsPerReply = kMaxRecordsPerPage;

// parseServerFault, serverFaultName and serverFaultNames all search this table linearly; a fault
// missing from it is named "?".
struct FaultName {
  ServerFault fault;
  const char* name;
};
// Keep in the order of ServerFault.
const FaultName kFaultNames[] = {
    {ServerFault::None, "none"},           {ServerFault::Garbled, "garbled"},
    {ServerFault::BadLength, "bad-length"}, {ServerFault::ZeroLength, "zero-length"},
    {ServerFault::BadZlib, "bad-zlib"},    {ServerFault::Bomb, "bomb"},
    {ServerFault::Silent, "silent"},       {ServerFault::Slow, "slow"},
    {ServerFault::CloseMidBody, "close-mid-body"}, {ServerFault::NoAccept, "no-accept"},
    {ServerFault::Endless, "endless"},
};

// Little-endian: bytes 0x34, 0x12 give 0x1234.
uint16_t get16(const char* p) {
  return uint16_t(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}

// The fixed bytes of a bar request, as the client sends them (offsets 0..11).
const unsigned char kRequestPrefix[] = {0x0c, 0x01, 0x08, 0x64, 0x01, 0x01, 0x1c, 0x00, 0x1c, 0x00, 0x2d, 0x05};

// A bar request must have exactly kBarRequestSize bytes, the fixed prefix, the value 1 at offset
// 22 and only zero bytes from offset 28 on. Anything else that is not a handshake closes the
// connection.
bool isBarRequest(std::string_view p) {
  if (p.size() != kBarRequestSize || std::memcmp(p.data(), kRequestPrefix, sizeof kRequestPrefix) != 0) return false;
  if (get16(p.data() + 22) != 1) return false;
  for (size_t i = 28; i < kBarRequestSize; ++i)
    if (p[i] != 0) return false;
  return true;
}

// Only a packet equal in every byte to a handshake matches; the result is that handshake's
// zero-based index.
int handshakeIndex(std::string_view p) {
  for (int i = 0; i < kHandshakePackets; ++i)
    if (p == handshakePacket(i)) return i;
  return -1;
}

// Every fifth record garbled in one of five ways the client must drop.
void garble(std::vector<WireBar>& bars, int category) {
  // Records 4, 9, 14, 19 and 24 get the five kinds in turn, because (i / 5) % 5 runs 0 to 4.
  // Record 29 starts over with month 13.
  for (size_t i = 4; i < bars.size(); i += 5) {
    WireBar& b = bars[i];
    switch ((i / 5) % 5) {
      case 0: b.month = 13; break;
      case 1: b.month = 4, b.day = 31; break;
      case 2: b.year = 2035; break;
      case 3:
        // The 25 o'clock minute is used only when hasPackedDate holds for the category. Otherwise
        // this slot falls through to zeroing close and low.
        if (hasPackedDate(category)) {
          b.minuteOfDay = 25 * 60;
          break;
        }
        [[fallthrough]];
      default: b.close = 0, b.low = 0; break;
    }
  }
}

// Reads `size` bytes, waking up regularly to see whether the server stops.
bool receiveAll(TcpSocket& s, char* out, size_t size, const std::atomic<bool>& stopping) {
  size_t got = 0;
  while (got < size) {
    if (stopping) return false;
    size_t part = 0;
    // Bytes that arrive before a timeout still count, because part is added every turn. Data
    // accumulates until size is reached, stopping_ is set, or a non-timeout error ends the read.
    NetStatus st = tcpReceiveExact(s, out + got, size - got, kPollMs, &part);
    got += part;
    if (st.ok()) return true;
    if (st.error != NetError::TimedOut) return false;
  }
  return true;
}

}  // namespace

bool parseServerFault(std::string_view name, ServerFault& fault) {
  for (const FaultName& f : kFaultNames)
    if (name == f.name) {
      fault = f.fault;
      return true;
    }
  return false;
}

const char* serverFaultName(ServerFault fault) {
  for (const FaultName& f : kFaultNames)
    if (f.fault == fault) return f.name;
  return "?";
}

std::string serverFaultNames() {
  std::string s;
  for (const FaultName& f : kFaultNames) {
    if (f.fault == ServerFault::None) continue;
    if (!s.empty()) s += ", ";
    s += f.name;
  }
  return s;
}

// Counts from the newest end. With 10 bars, start 2 and count 3: end = 8 and begin = 5, giving
// indices 5, 6 and 7. A start of 10 or more gives an empty page.
std::vector<WireBar> pageOf(const std::vector<WireBar>& all, unsigned start, unsigned count) {
  if (start >= all.size()) return {};
  size_t end = all.size() - start;
  size_t begin = end > count ? end - count : 0;
  return std::vector<WireBar>(all.begin() + std::ptrdiff_t(begin), all.begin() + std::ptrdiff_t(end));
}

// Held by a unique_ptr in conns_, so the address the serving thread holds stays valid when the
// vector grows. done lets acceptLoop know the thread can be joined.
struct QuoteServer::Connection {
  int id = 0;
  TcpSocket sock;
  std::thread thread;
  std::atomic<bool> done{false};
};

QuoteServer::QuoteServer(Market market, ServerOptions options) : market_(std::move(market)), opt_(options) {}

QuoteServer::~QuoteServer() { stop(); }

// The lock keeps lines from concurrent connection threads from interleaving. Each line is flushed
// so that a test reading the log sees it at once.
void QuoteServer::logLine(const char* fmt, ...) {
  if (!opt_.log) return;
  std::lock_guard<std::mutex> hold(logLock_);
  std::fputs("quote_server: ", opt_.log);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(opt_.log, fmt, ap);
  va_end(ap);
  std::fputc('\n', opt_.log);
  std::fflush(opt_.log);
}

int QuoteServer::minuteNow() const {
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  // Truncates to whole server minutes. At speed 60, 90 real seconds make 90 * 60 / 60 = 90
  // minutes, so a start minute of 570 reads 660.
  return opt_.startMinute + int(seconds * opt_.speed / 60);
}

bool QuoteServer::start(std::string& error) {
  stopping_ = false;
  started_ = std::chrono::steady_clock::now();
  // Without accepting, a queue of one pending connection that the server fills itself makes
  // every later connect wait like a host that does not answer.
  bool noAccept = opt_.fault == ServerFault::NoAccept;
  if (!listenLoopback(opt_.port, noAccept ? 0 : 16, listener_, port_, error)) return false;
  if (noAccept) tcpConnect("127.0.0.1", port_, 2000, filler_);
  acceptThread_ = std::thread([this] { acceptLoop(); });
  return true;
}

void QuoteServer::stop() {
  stopping_ = true;
  // The accept thread is joined first, so no Connection can be added while conns_ is walked below.
  if (acceptThread_.joinable()) acceptThread_.join();
  closeListener(listener_);
  tcpClose(filler_);
  std::lock_guard<std::mutex> hold(connLock_);
  // Each thread leaves its loop once its read or its slow send sees stopping_.
  for (auto& c : conns_)
    if (c->thread.joinable()) c->thread.join();
  conns_.clear();
}

void QuoteServer::acceptLoop() {
  while (!stopping_) {
    if (opt_.fault == ServerFault::NoAccept) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
      continue;
    }
    TcpSocket sock;
    std::string peer;
    if (!acceptWithin(listener_, kPollMs, sock, peer)) continue;
    auto c = std::make_unique<Connection>();
    c->id = ++connections_;
    c->sock = std::move(sock);
    logLine("connection %d from %s", c->id, peer.c_str());
    Connection* raw = c.get();
    std::lock_guard<std::mutex> hold(connLock_);
    // Finished connections are joined here, so a long run keeps no dead threads.
    for (auto it = conns_.begin(); it != conns_.end();) {
      if ((*it)->done) {
        (*it)->thread.join();
        it = conns_.erase(it);
      } else {
        ++it;
      }
    }
    conns_.push_back(std::move(c));
    // The thread starts only after its Connection is in conns_, and under connLock_. The cleanup
    // above runs on this same thread, so it never joins a Connection whose thread is not yet
    // assigned.
    raw->thread = std::thread([this, raw] { serve(*raw); });
  }
}

bool QuoteServer::readPacket(TcpSocket& s, std::string& packet) {
  // Every packet of the protocol carries the length of what follows its first ten bytes at
  // offset 6.
  char head[10];
  if (!receiveAll(s, head, sizeof head, stopping_)) return false;
  // A length of 18 at offset 6 makes a 28-byte packet. A length that would pass kMaxPacket ends
  // the connection without reading further.
  size_t rest = get16(head + 6);
  if (rest + sizeof head > kMaxPacket) return false;
  packet.assign(head, sizeof head);
  packet.resize(sizeof head + rest);
  return receiveAll(s, packet.data() + sizeof head, rest, stopping_);
}

bool QuoteServer::sendBytes(TcpSocket& s, std::string_view bytes) {
  // In slow mode each byte is sent on its own with a 5-second limit, followed by a slowMs sleep,
  // and stopping_ is checked between bytes.
  if (opt_.fault != ServerFault::Slow) return tcpSendAll(s, bytes.data(), bytes.size(), 5000).ok();
  for (char c : bytes) {
    if (stopping_ || !tcpSendAll(s, &c, 1, 5000).ok()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(opt_.slowMs));
  }
  return true;
}

void QuoteServer::serve(Connection& c) {
  // Counts every packet read on this connection, handshakes included. Each reply carries the count
  // of the packet it answers, starting at 1.
  uint32_t seq = 0;
  std::string packet;
  while (!stopping_) {
    if (opt_.fault == ServerFault::Silent) {
      // Swallow whatever comes until the client gives up.
      char sink[256];
      size_t part = 0;
      NetStatus st = tcpReceiveExact(c.sock, sink, sizeof sink, kPollMs, &part);
      // Received data is discarded and timeouts keep the loop going; any other receive error ends
      // the connection.
      if (!st.ok() && st.error != NetError::TimedOut) break;
      continue;
    }
    if (!readPacket(c.sock, packet)) break;
    ++seq;
    int hs = handshakeIndex(packet);
    if (hs >= 0) {
      logLine("connection %d handshake %d", c.id, hs + 1);
      // The client reads and ignores the answer's body; any non-empty body will do.
      std::string body = "zor stand-in quote server";
      body += char('1' + hs);
      std::string reply = frameResponse(seq, kHandshakeReplyType, body, SIZE_MAX);
      if (!tcpSendAll(c.sock, reply.data(), reply.size(), 5000).ok()) break;
      continue;
    }
    if (!isBarRequest(packet)) {
      logLine("connection %d: unknown packet of %zu bytes, closing", c.id, packet.size());
      break;
    }
    if (!answerBars(c.sock, c.id, seq, packet)) break;
  }
  tcpClose(c.sock);
  logLine("connection %d closed", c.id);
  // Set last, after the close and the log line, so a join triggered by it waits only for the
  // thread to return.
  c.done = true;
}

std::vector<WireBar> QuoteServer::servedBars(int market, std::string_view code, int category) {
  std::vector<WireBar> out;
  // Other categories get an empty list, and answerBars still replies with a page of no records.
  if (category != kCategoryDay && category != kCategoryMinute) return out;
  // Loading mutates market_, so the lock covers the lookup, the load and the copy for the whole
  // request.
  std::lock_guard<std::mutex> hold(marketLock_);
  int idx = findStock(market_.stocks, market, code);
  if (idx < 0) return out;
  StockRecord& rec = market_.stocks[size_t(idx)];
  if (!rec.dayLoaded) loadDayBars(market_, rec, TradeMode::History);
  if (!rec.minLoaded) loadMinuteBars(market_, rec, TradeMode::History);

  const int today = opt_.today;
  const int now = minuteNow();
  auto servedMinute = [&](const MinuteBar& m) {
    // Earlier days pass whole, and today's minutes pass only up to the clock: at now 600, a minute
    // with time 601 is held back. Later days never pass.
    return today == 0 || m.date < today || (m.date == today && m.time <= now);
  };
  if (category == kCategoryMinute) {
    out.reserve(rec.minAll.size());
    for (const MinuteBar& m : rec.minAll) {
      // A packed date holds the years 2004..2035 only.
      if (!isValidMinute(m) || !servedMinute(m) || m.date < 20040101 || m.date > 20351231) continue;
      out.push_back(wireBarOf(m));
    }
    return out;
  }

  out.reserve(rec.k.size() + 1);
  for (const DayBar& b : rec.k)
    if (isValidBar(b) && (today == 0 || b.dateInt() < today)) out.push_back(wireBarOf(b));
  if (today == 0) return out;
  // Today's daily bar grows with the minutes the clock has passed; a day without minutes
  // shows its daily bar once the session is over.
  DayBar day;
  bool any = false, todayHasMinutes = false;
  for (const MinuteBar& m : rec.minAll) {
    if (m.date != today) continue;
    todayHasMinutes = true;
    if (m.time > now || !isValidMinute(m)) continue;
    // The first served minute of today seeds open, high and low with its open; each minute then
    // widens high and low.
    if (!any) {
      day.setDate(today);
      day.open = day.high = day.low = m.open;
      any = true;
    }
    day.high = std::max(day.high, double(m.high));
    day.low = std::min(day.low, double(m.low));
    day.close = m.close;
    day.volume += m.volume;
    day.amount += m.amount;
  }
  if (any) {
    out.push_back(wireBarOf(day));
  } else if (!todayHasMinutes && now >= 900) {
    for (const DayBar& b : rec.k)
      if (b.dateInt() == today && isValidBar(b)) out.push_back(wireBarOf(b));
  }
  return out;
}

bool QuoteServer::answerBars(TcpSocket& s, int id, uint32_t seq, std::string_view request) {
  const int market = get16(request.data() + 12);
  // The code is the six bytes at offsets 14 to 19, cut at the first NUL, so a shorter code padded
  // with zeros matches the stored one.
  std::string code(request.substr(14, 6));
  code.erase(std::find(code.begin(), code.end(), '\0'), code.end());
  const int category = get16(request.data() + 20);
  const unsigned start = get16(request.data() + 24);
  const unsigned count = std::min<unsigned>(get16(request.data() + 26), kMaxBarsPerReply);
  ++requests_;

  std::vector<WireBar> all = servedBars(market, code, category);
  // In endless mode start is ignored, so every request gets the newest count bars again.
  std::vector<WireBar> page = opt_.fault == ServerFault::Endless ? pageOf(all, 0, count) : pageOf(all, start, count);
  if (opt_.fault == ServerFault::Garbled) garble(page, category);
  std::string body = encodeBody(page, category);
  logLine("connection %d request market=%d code=%s category=%d start=%u count=%u -> %zu records", id, market,
          code.c_str(), category, start, count, page.size());

  switch (opt_.fault) {
    case ServerFault::BadLength: {
      // More is announced than ever comes; the connection stays open until the client leaves.
      std::string reply = responseHeader(seq, kBarReplyType, body.size() + 64, body.size() + 64) + body;
      return sendBytes(s, reply);
    }
    case ServerFault::ZeroLength: return sendBytes(s, responseHeader(seq, kBarReplyType, 0, 0));
    case ServerFault::BadZlib: {
      std::string z = compressBody(body);
      z[1] = char(0x9D);  // 0x789D is not a multiple of 31
      return sendBytes(s, responseHeader(seq, kBarReplyType, z.size(), z.size() + 1) + z);
    }
    case ServerFault::Bomb: {
      // The true body followed by a megabyte of zeros, all compressed; only the true body's
      // size is announced.
      std::string big = body + std::string(size_t(1) << 20, '\0');
      std::string z = compressBody(big);
      return sendBytes(s, responseHeader(seq, kBarReplyType, z.size(), body.size()) + z);
    }
    case ServerFault::CloseMidBody: {
      std::string reply = frameResponse(seq, kBarReplyType, body, opt_.compressAbove);
      // Sends the header plus half of what follows it: a 100-byte framed body gives the header and
      // 50 bytes. Returning false then closes the connection.
      size_t half = kResponseHeaderSize + (reply.size() - kResponseHeaderSize) / 2;
      sendBytes(s, std::string_view(reply).substr(0, half));
      return false;
    }
    default: return sendBytes(s, frameResponse(seq, kBarReplyType, body, opt_.compressAbove));
  }
}

}  // namespace zor::qs
