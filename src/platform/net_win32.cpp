/*
 * Implements the TCP calls on Windows Sockets. Winsock is started once per process, on the first
 * connect. Each socket is made non-blocking. Every call sets one deadline on entry and, whenever
 * the socket would block, waits in select for the time still left. Winsock errors are turned into
 * NetError kinds by fromWsa.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>

#include "platform/net.h"

namespace zor {

namespace {

using Clock = std::chrono::steady_clock;

NetStatus fromWsa(int e) {
  switch (e) {
    case WSAECONNREFUSED: return {NetError::Refused, e};
    case WSAEHOSTUNREACH: return {NetError::HostUnreachable, e};
    case WSAENETUNREACH: return {NetError::NetUnreachable, e};
    case WSAETIMEDOUT: return {NetError::TimedOut, e};
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAESHUTDOWN: return {NetError::Closed, e};
    default: return {NetError::Other, e};
  }
}

// Windows Sockets 2.2, started once for the life of the process (never cleaned up: other
// connections may open at any time until the process ends).
bool startSockets(int& error) {
  // The static is initialised once, on the first call, even when several threads reach it
  // together. A failed start is kept as well, so later calls report the same error without
  // retrying.
  static const int result = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  error = result;
  return result == 0;
}

SOCKET sockOf(const TcpSocket& s) { return SOCKET(s.handle); }

long remainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? long(left) : 0;
}

enum class Wait { Read, Write };

// Waits until the socket can be read or written, or the deadline passes. A connect that
// fails is signalled in the exception set, never as writable, so a write wait watches both.
bool waitFor(SOCKET s, Wait what, Clock::time_point deadline, NetStatus& st, bool* failed = nullptr) {
  fd_set rw, ex;
  FD_ZERO(&rw);
  FD_ZERO(&ex);
  FD_SET(s, &rw);
  FD_SET(s, &ex);
  long ms = remainingMs(deadline);
  // The milliseconds left are split into seconds and microseconds: 2500 ms gives {2, 500000}.
  // Winsock ignores the first argument of select.
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  int r = what == Wait::Read ? select(0, &rw, nullptr, &ex, &tv) : select(0, nullptr, &rw, &ex, &tv);
  if (r == 0) {
    st = {NetError::TimedOut, 0};
    return false;
  }
  if (r == SOCKET_ERROR) {
    st = fromWsa(WSAGetLastError());
    return false;
  }
  // failed reports whether the socket landed in the exception set, and tcpConnect reads it to
  // detect a failed connect.
  if (failed) *failed = FD_ISSET(s, &ex) != 0;
  return true;
}

}  // namespace

NetStatus tcpConnect(std::string_view host, int port, int timeoutMs, TcpSocket& out) {
  tcpClose(out);
  int startError = 0;
  // Winsock is started before the address is checked, so a failed start is reported even for a bad
  // address.
  if (!startSockets(startError)) return {NetError::Startup, startError};
  uint32_t ip = 0;
  if (!parseIPv4(host, ip) || port < 1 || port > 65535) return {NetError::BadAddress, 0};
  SOCKET fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (fd == INVALID_SOCKET) return {NetError::SocketCreate, WSAGetLastError()};
  TcpSocket s;
  s.handle = uint64_t(fd);
  s.open = true;
  u_long nonBlocking = 1;
  // Non-blocking mode lets connect, send and recv return at once, so each wait can be bounded by
  // select.
  if (ioctlsocket(fd, FIONBIO, &nonBlocking) != 0) return fromWsa(WSAGetLastError());
  BOOL one = TRUE;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);

  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(u_short(port));
  addr.sin_addr.s_addr = htonl(ip);
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    int e = WSAGetLastError();
    // WSAEWOULDBLOCK is the usual answer of a non-blocking connect. Its outcome is read after the
    // wait, from SO_ERROR or, when that holds 0, from the exception set.
    if (e != WSAEWOULDBLOCK && e != WSAEINPROGRESS) return fromWsa(e);
    NetStatus st;
    bool failed = false;
    if (!waitFor(fd, Wait::Write, deadline, st, &failed)) return st;
    int err = 0;
    int len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len) != 0)
      return fromWsa(WSAGetLastError());
    if (err != 0) return fromWsa(err);
    if (failed) return {NetError::Other, 0};
  }
  out = std::move(s);
  return {};
}

NetStatus tcpSendAll(TcpSocket& s, const void* data, size_t size, int timeoutMs) {
  if (!s.open) return {NetError::Closed, 0};
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    // send and recv take an int length, so each call moves at most 1 GiB and the loop sends the
    // rest.
    size_t chunk = size - done < (1u << 30) ? size - done : (1u << 30);
    int n = send(sockOf(s), p + done, int(chunk), 0);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    int e = WSAGetLastError();
    if (n == SOCKET_ERROR && e == WSAEWOULDBLOCK) {
      NetStatus st;
      if (!waitFor(sockOf(s), Wait::Write, deadline, st)) return st;
      continue;
    }
    return n == 0 ? NetStatus{NetError::Closed, 0} : fromWsa(e);
  }
  return {};
}

NetStatus tcpReceiveExact(TcpSocket& s, void* out, size_t size, int timeoutMs, size_t* received) {
  if (received) *received = 0;
  if (!s.open) return {NetError::Closed, 0};
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char* p = static_cast<char*>(out);
  size_t done = 0;
  NetStatus st;
  while (done < size) {
    size_t chunk = size - done < (1u << 30) ? size - done : (1u << 30);
    int n = recv(sockOf(s), p + done, int(chunk), 0);
    if (n > 0) {
      done += size_t(n);
      if (received) *received = done;
      continue;
    }
    // A return of 0 is the peer's orderly close before all bytes arrived. The bytes already read
    // stay in out and are counted in *received.
    if (n == 0) return {NetError::Closed, 0};
    int e = WSAGetLastError();
    if (e != WSAEWOULDBLOCK) return fromWsa(e);
    if (!waitFor(sockOf(s), Wait::Read, deadline, st)) return st;
  }
  return {};
}

void tcpClose(TcpSocket& s) {
  if (!s.open) return;
  closesocket(sockOf(s));
  s.open = false;
}

}  // namespace zor
