/*
 * Parses dotted IPv4 text and moves ownership of a socket handle between TcpSocket objects.
 */
#include "platform/net.h"

namespace zor {

bool parseIPv4(std::string_view text, uint32_t& address) {
  uint32_t value = 0;
  size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= text.size() || text[i] != '.') return false;
      ++i;
    }
    int digits = 0, octet = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
      octet = octet * 10 + (text[i] - '0');
      ++i, ++digits;
    }
    if (digits == 0 || digits > 3 || octet > 255) return false;
    value = (value << 8) | uint32_t(octet);
  }
  if (i != text.size()) return false;
  address = value;
  return true;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& o) noexcept {
  if (this != &o) {
    // The target's own connection is closed first. The source is then marked closed, so its
    // destructor leaves the handle now held here alone.
    tcpClose(*this);
    handle = o.handle;
    open = o.open;
    o.open = false;
  }
  return *this;
}

TcpSocket::~TcpSocket() { tcpClose(*this); }

}  // namespace zor
