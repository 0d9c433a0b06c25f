/*
 * Parses and vets update-server addresses: parseUpdateUrl splits an http or https URL into host,
 * port and request path for the client, and checkUpdateUrl runs it, then refuses plain http except
 * to this machine. descriptorUrlFor builds the descriptor's address from a configured base,
 * resolveDownloadUrl puts a relative download name beside that descriptor, and addCacheBreaker
 * marks the descriptor request with a time.
 */
#include "update/update_url.h"

#include "platform/text.h"

namespace zor {

namespace {

constexpr const char* kBadUrl = "更新地址格式不正确";
constexpr const char* kHttpsOnly = "更新地址必须使用 https://";

bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

bool isIpv6Char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// Blanks and control bytes never belong in an address, and a backslash is read differently by
// different clients.
bool hasForbiddenByte(std::string_view url) {
  for (char ch : url) {
    unsigned char c = (unsigned char)ch;
    // Bytes are compared unsigned, so UTF-8 bytes of 0x80 and up pass here and are percent-encoded
    // in the path later.
    if (c <= 0x20 || c == 0x7F || c == '\\') return true;
  }
  return false;
}

// The scheme before "://", lower case; empty when there is none.
std::string schemeOf(std::string_view url) {
  size_t p = url.find("://");
  if (p == std::string_view::npos || p == 0) return {};
  std::string s;
  for (char c : url.substr(0, p)) s += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  return s;
}

bool isLoopbackHost(std::string_view host) {
  return host == "127.0.0.1" || host == "::1" || equalsIgnoreCase(host, "localhost");
}

}  // namespace

bool parseUpdateUrl(std::string_view url, UpdateUrl& out, std::string& error) {
  out = UpdateUrl{};
  error = kBadUrl;
  if (hasForbiddenByte(url)) return false;
  std::string scheme = schemeOf(url);
  if (scheme != "http" && scheme != "https") return false;
  out.scheme = scheme;
  out.secure = scheme == "https";
  out.port = out.secure ? 443 : 80;

  // Only ASCII letters were lowered, so the scheme's length also skips it and "://" in the
  // original text.
  std::string_view rest = url.substr(scheme.size() + 3);
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  // "user@host" would let an address look like one host and lead to another.
  if (authority.find('@') != std::string_view::npos) return false;

  std::string_view host, port;
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(1, close - 1);
    for (char c : host)
      if (!isIpv6Char(c)) return false;
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return false;
      port = after.substr(1);
      if (port.empty()) return false;
    }
  } else {
    // Without brackets the first colon splits host from port, so an IPv6 address without brackets
    // fails: what follows that colon holds another colon, or the host is empty.
    size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (port.empty()) return false;
    }
    for (char c : host)
      if (!isHostChar(c)) return false;
  }
  if (host.empty()) return false;
  if (!port.empty()) {
    // Five digits at most keep the sum small before the range check; "08080" is read as 8080, and
    // 0 fails.
    if (port.size() > 5) return false;
    unsigned value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + unsigned(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    out.port = uint16_t(value);
  }
  out.host = std::string(host);

  // The fragment never travels; bytes outside ASCII travel percent-encoded.
  tail = tail.substr(0, tail.find('#'));
  if (tail.empty() || tail[0] != '/') out.path += '/';
  static const char kHex[] = "0123456789ABCDEF";
  for (char ch : tail) {
    unsigned char c = (unsigned char)ch;
    // "é" as UTF-8 (0xC3 0xA9) becomes "%C3%A9"; ASCII bytes, "%" included, go through unchanged.
    if (c >= 0x80) {
      out.path += '%';
      out.path += kHex[c >> 4];
      out.path += kHex[c & 15];
    } else {
      out.path += ch;
    }
  }
  error.clear();
  return true;
}

std::string descriptorUrlFor(std::string_view base, std::string_view defaultBase) {
  std::string_view b = trim(base);
  if (b.empty()) b = trim(defaultBase);
  if (b.empty()) return {};
  std::string url(b);
  if (endsWith(url, ".json")) return url;
  if (url.back() != '/') url += '/';
  return url + "version.json";
}

const char* missingUpdateUrlMessage() {
  return "本机尚未配置更新服务器地址。\n\n请在程序目录的 zor.cfg 中加入一行：\n    "
         "UPDATE_URL=https://你的服务器地址/\n\n（填目录即可，程序会自动请求其中的 version.json）";
}

std::string resolveDownloadUrl(std::string_view descriptorUrl, std::string_view url) {
  if (url.find("://") != std::string_view::npos) return std::string(url);
  std::string_view dir = descriptorUrl.substr(0, descriptorUrl.find_first_of("?#"));
  size_t slash = dir.rfind('/');
  dir = slash == std::string_view::npos ? std::string_view() : dir.substr(0, slash + 1);
  return std::string(dir) + std::string(url);
}

bool checkUpdateUrl(std::string_view url, std::string& error) {
  std::string scheme = schemeOf(url);
  // An unknown scheme gets the https message instead of the malformed one; with no scheme at all
  // the parser's error stands.
  if (!scheme.empty() && scheme != "http" && scheme != "https") {
    error = kHttpsOnly;
    return false;
  }
  UpdateUrl u;
  if (!parseUpdateUrl(url, u, error)) return false;
  if (!u.secure && !isLoopbackHost(u.host)) {
    error = kHttpsOnly;
    return false;
  }
  error.clear();
  return true;
}

std::string addCacheBreaker(std::string_view url, uint64_t ms) {
  size_t hash = url.find('#');
  std::string_view head = url.substr(0, hash);
  std::string out(head);
  out += head.find('?') == std::string_view::npos ? '?' : '&';
  out += "t=" + std::to_string(ms);
  if (hash != std::string_view::npos) out += url.substr(hash);
  return out;
}

}  // namespace zor
