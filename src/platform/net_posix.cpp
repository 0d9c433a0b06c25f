/*
 * Implements the TCP calls on POSIX sockets. Each socket is made non-blocking. Every call sets one
 * deadline on entry, and whenever the socket would block it waits in poll for the milliseconds
 * still left, so the time limit covers the whole call. System errors are turned into NetError
 * kinds by fromErrno.
 */
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "platform/net.h"

namespace zor {

namespace {

using Clock = std::chrono::steady_clock;

NetStatus fromErrno(int e) {
  switch (e) {
    case ECONNREFUSED: return {NetError::Refused, e};
    case EHOSTUNREACH: return {NetError::HostUnreachable, e};
    case ENETUNREACH: return {NetError::NetUnreachable, e};
    case ETIMEDOUT: return {NetError::TimedOut, e};
    // A reset and a broken pipe both mean the peer is gone, so both are reported as Closed.
    case ECONNRESET:
    case EPIPE: return {NetError::Closed, e};
    default: return {NetError::Other, e};
  }
}

int fdOf(const TcpSocket& s) { return int(s.handle); }

// Milliseconds left until `deadline`, at least 0.
int remainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? int(left) : 0;
}

// Waits until the socket is ready for `events` or the deadline passes; false on time-out.
// A signal that interrupts the wait only resumes it.
bool waitFor(int fd, short events, Clock::time_point deadline, NetStatus& st) {
  for (;;) {
    pollfd p{fd, events, 0};
    // The time left is recomputed on each pass, so a wait resumed after a signal does not restart
    // the full limit. A deadline already past polls once without waiting.
    int r = poll(&p, 1, remainingMs(deadline));
    if (r > 0) return true;
    if (r == 0) {
      st = {NetError::TimedOut, 0};
      return false;
    }
    if (errno != EINTR) {
      st = fromErrno(errno);
      return false;
    }
  }
}

}  // namespace

NetStatus tcpConnect(std::string_view host, int port, int timeoutMs, TcpSocket& out) {
  // Any earlier connection in out is closed first, so a failed connect leaves out closed.
  tcpClose(out);
  uint32_t ip = 0;
  if (!parseIPv4(host, ip) || port < 1 || port > 65535) return {NetError::BadAddress, 0};
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {NetError::SocketCreate, errno};
  // The local TcpSocket owns the descriptor from here on, so every early return below closes it.
  TcpSocket s;
  s.handle = uint64_t(fd);
  s.open = true;
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return fromErrno(errno);
  int one = 1;
  // Disabling Nagle's algorithm sends each write without waiting to batch it. A failure here is
  // ignored.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  addr.sin_addr.s_addr = htonl(ip);
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    // A non-blocking connect normally reports EINPROGRESS, and its outcome is read from SO_ERROR
    // once the socket becomes writable. Any other error, such as a refusal on the loopback
    // interface, is classified at once.
    if (errno != EINPROGRESS && errno != EINTR) return fromErrno(errno);
    NetStatus st;
    if (!waitFor(fd, POLLOUT, deadline, st)) return st;
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return fromErrno(errno);
    if (err != 0) return fromErrno(err);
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
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE, which is reported as Closed, instead
    // of raising SIGPIPE.
    ssize_t n = send(fdOf(s), p + done, size - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      NetStatus st;
      if (!waitFor(fdOf(s), POLLOUT, deadline, st)) return st;
      continue;
    }
    return n == 0 ? NetStatus{NetError::Closed, 0} : fromErrno(errno);
  }
  return {};
}

NetStatus tcpReceiveExact(TcpSocket& s, void* out, size_t size, int timeoutMs, size_t* received) {
  // received is reset first and updated after every chunk, so on failure it tells how much of out
  // holds data.
  if (received) *received = 0;
  if (!s.open) return {NetError::Closed, 0};
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char* p = static_cast<char*>(out);
  size_t done = 0;
  NetStatus st;
  while (done < size) {
    ssize_t n = recv(fdOf(s), p + done, size - done, 0);
    if (n > 0) {
      done += size_t(n);
      if (received) *received = done;
      continue;
    }
    // The end of the stream before size bytes arrive is reported as Closed. The bytes already read
    // stay in out.
    if (n == 0) return {NetError::Closed, 0};
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return fromErrno(errno);
    if (!waitFor(fdOf(s), POLLIN, deadline, st)) return st;
  }
  return {};
}

void tcpClose(TcpSocket& s) {
  if (!s.open) return;
  close(fdOf(s));
  s.open = false;
}

}  // namespace zor
