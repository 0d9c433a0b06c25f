#include "update/version.h"

#include <cstdint>

#include "platform/text.h"

namespace zor {

namespace {

// The next field's number from s[i] up to the next dot; i moves past the dot. Digits beyond
// what 64 bits hold saturate instead of wrapping, so a long field still compares as large.
uint64_t nextField(std::string_view s, size_t& i) {
  uint64_t v = 0;
  for (; i < s.size() && s[i] != '.'; ++i) {
    char c = s[i];
    if (c < '0' || c > '9') continue;
    unsigned d = unsigned(c - '0');
    v = v > (UINT64_MAX - d) / 10 ? UINT64_MAX : v * 10 + d;
  }
  if (i < s.size()) ++i;
  return v;
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    uint64_t x = nextField(a, i), y = nextField(b, j);
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

bool isValidOfferedVersion(std::string_view ver) {
  int fields = 0;
  size_t i = 0;
  while (true) {
    size_t digits = 0;
    while (i < ver.size() && ver[i] >= '0' && ver[i] <= '9') ++i, ++digits;
    if (digits < 1 || digits > 9) return false;
    if (++fields > 4) return false;
    if (i == ver.size()) return true;
    if (ver[i] != '.') return false;
    ++i;
  }
}

std::string formatLocalVersion(bool readable, unsigned major, unsigned minor, unsigned build) {
  if (!readable) return "0.0.0";
  return strPrintf("%u.%u.%u", major, minor, build);
}

}  // namespace zor
