// The listening side of the stand-in server: a TCP socket on 127.0.0.1 and accepting from it.
// Accepted connections are non-blocking TcpSockets, so the client's send and receive functions
// (platform/net.h) serve them too.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net.h"

namespace zor::qs {

struct Listener {
  uint64_t handle = 0;
  bool open = false;
};

// Listens on 127.0.0.1:port (0: a free port) with `backlog` pending connections at most;
// `boundPort` receives the port.
bool listenLoopback(int port, int backlog, Listener& l, int& boundPort, std::string& error);
// Waits up to `ms` for a connection; true with `conn` open and `peer` as "a.b.c.d:port".
bool acceptWithin(Listener& l, int ms, TcpSocket& conn, std::string& peer);
void closeListener(Listener& l);

}  // namespace zor::qs
