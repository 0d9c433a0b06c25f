/*
 * Opens the loopback listening socket, waits for and accepts connections on it, and closes it,
 * using POSIX sockets. A Listener holds only the descriptor, widened to 64 bits, and an open flag.
 * acceptWithin and closeListener do nothing until listenLoopback has set that flag.
 */
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "quote_server/listener.h"

namespace zor::qs {

namespace {

// If inet_ntop fails, the buffer keeps "?", so the text still ends in ":port".
std::string addressText(const sockaddr_in& a) {
  char ip[INET_ADDRSTRLEN] = "?";
  inet_ntop(AF_INET, &a.sin_addr, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(ntohs(a.sin_port));
}

}  // namespace

bool listenLoopback(int port, int backlog, Listener& l, int& boundPort, std::string& error) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // With port 0, the kernel picks a port at bind. getsockname reads the address back, so boundPort
  // reports the port actually chosen rather than 0.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    // The message is built before close, so errno still holds the code of whichever of bind,
    // listen or getsockname failed.
    error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  l.handle = uint64_t(fd);
  l.open = true;
  boundPort = ntohs(addr.sin_port);
  return true;
}

bool acceptWithin(Listener& l, int ms, TcpSocket& conn, std::string& peer) {
  if (!l.open) return false;
  pollfd p{int(l.handle), POLLIN, 0};
  // A timeout (0) and a poll error (negative) both return false and leave conn untouched.
  if (poll(&p, 1, ms) <= 0) return false;
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  int fd = accept4(int(l.handle), reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return false;
  // Whatever conn already held goes through tcpClose before the new descriptor replaces it.
  tcpClose(conn);
  conn.handle = uint64_t(fd);
  conn.open = true;
  peer = addressText(addr);
  return true;
}

void closeListener(Listener& l) {
  if (!l.open) return;
  close(int(l.handle));
  l.open = false;
}

}  // namespace zor::qs
