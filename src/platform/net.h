// TCP client connections over IPv4: connect with a time limit, send everything, receive an
// exact number of bytes, close. Every call that waits is bounded by its own time limit, which
// covers the whole call (a peer that trickles one byte at a time cannot stretch a receive past
// it). Failures come back as a NetError plus the system's error number, so that callers can
// name them ("refused", "host unreachable", ...).
//
// The POSIX backend serves the native tests; the Windows backend uses Windows Sockets 2.2,
// started once per process on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zor {

enum class NetError {
  None,
  BadAddress,       // the host is not a dotted IPv4 address, or the port is not 1..65535
  Startup,          // the socket library could not be started
  SocketCreate,     // no socket could be created
  Refused,          // nothing listens on the port
  HostUnreachable,
  NetUnreachable,
  TimedOut,         // the time limit passed first
  Closed,           // the peer closed the connection before all bytes arrived
  Other,            // any other failure; NetStatus::code holds the system's number
};

struct NetStatus {
  NetError error = NetError::None;
  int code = 0;  // errno, or the Winsock error number; 0 when not from the system
  bool ok() const { return error == NetError::None; }
};

// Strict dotted-decimal IPv4: four decimal parts of one to three digits, each at most 255,
// nothing before, between or after them. `address` receives the host-order value.
bool parseIPv4(std::string_view text, uint32_t& address);

// One open connection; closed when it goes out of scope. Move-only.
struct TcpSocket {
  uint64_t handle = 0;
  bool open = false;

  TcpSocket() = default;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;
  TcpSocket(TcpSocket&& o) noexcept : handle(o.handle), open(o.open) { o.open = false; }
  TcpSocket& operator=(TcpSocket&& o) noexcept;
  ~TcpSocket();
};

// Connects to host:port (host in dotted IPv4 form) without blocking past `timeoutMs`. A connect
// that fails at once is classified like one that fails later (a refused port on the loopback
// interface is refused at once). On success `out` holds the open connection.
NetStatus tcpConnect(std::string_view host, int port, int timeoutMs, TcpSocket& out);
// Sends all of `data` within `timeoutMs`.
NetStatus tcpSendAll(TcpSocket& s, const void* data, size_t size, int timeoutMs);
// Receives exactly `size` bytes into `out` within `timeoutMs`; `received` counts what arrived
// (fewer than `size` only on failure).
NetStatus tcpReceiveExact(TcpSocket& s, void* out, size_t size, int timeoutMs, size_t* received = nullptr);
void tcpClose(TcpSocket& s);

}  // namespace zor
