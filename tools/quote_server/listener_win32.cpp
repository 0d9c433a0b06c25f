/*
 * Winsock version of the loopback listener, with the same contract as the POSIX one. Winsock is
 * started once per process before the first socket. select does the timed wait, and ioctlsocket
 * makes both the listening and the accepted sockets non-blocking.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "quote_server/listener.h"

namespace zor::qs {

namespace {

// The lambda runs once and its result is cached in a function-local static. Later calls therefore
// neither repeat WSAStartup nor retry it after a failure.
bool startSockets() {
  static const bool ok = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ok;
}

std::string addressText(const sockaddr_in& a) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&a.sin_addr);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]) +
         ":" + std::to_string(ntohs(a.sin_port));
}

}  // namespace

bool listenLoopback(int port, int backlog, Listener& l, int& boundPort, std::string& error) {
  if (!startSockets()) {
    error = "WSAStartup failed";
    return false;
  }
  SOCKET fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (fd == INVALID_SOCKET) {
    error = "socket: error " + std::to_string(WSAGetLastError());
    return false;
  }
  u_long nonBlocking = 1;
  // The listening socket is made non-blocking so that accept after a ready select does not block
  // if the pending connection has gone.
  ioctlsocket(fd, FIONBIO, &nonBlocking);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(u_short(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    error = "127.0.0.1:" + std::to_string(port) + ": error " + std::to_string(WSAGetLastError());
    closesocket(fd);
    return false;
  }
  l.handle = uint64_t(fd);
  l.open = true;
  boundPort = ntohs(addr.sin_port);
  return true;
}

bool acceptWithin(Listener& l, int ms, TcpSocket& conn, std::string& peer) {
  if (!l.open) return false;
  SOCKET ls = SOCKET(l.handle);
  fd_set rd;
  FD_ZERO(&rd);
  FD_SET(ls, &rd);
  // Splits ms into seconds and microseconds: 100 gives {0, 100000} and 2500 gives {2, 500000}.
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  // Zero means timeout and negative means error; both return false without touching conn.
  if (select(0, &rd, nullptr, nullptr, &tv) <= 0) return false;
  sockaddr_in addr{};
  int len = sizeof addr;
  SOCKET fd = accept(ls, reinterpret_cast<sockaddr*>(&addr), &len);
  if (fd == INVALID_SOCKET) return false;
  u_long nonBlocking = 1;
  // The accepted socket is made non-blocking explicitly, matching what the header promises for
  // conn.
  ioctlsocket(fd, FIONBIO, &nonBlocking);
  tcpClose(conn);
  conn.handle = uint64_t(fd);
  conn.open = true;
  peer = addressText(addr);
  return true;
}

void closeListener(Listener& l) {
  if (!l.open) return;
  closesocket(SOCKET(l.handle));
  l.open = false;
}

}  // namespace zor::qs
