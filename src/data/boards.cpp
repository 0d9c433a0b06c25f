#include "data/boards.h"

#include <cstdint>

namespace zor {

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool prefixIs(std::string_view code, const char* lower) {
  if (code.size() < 2) return false;
  auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return low(code[0]) == lower[0] && low(code[1]) == lower[1];
}

// Takes one "S", "T", "*" (ASCII or full width) from the front of `s`; 0 when none.
char takeMark(std::string_view& s) {
  if (s.empty()) return 0;
  char c = s[0];
  if (c == 's' || c == 'S' || c == 't' || c == 'T' || c == '*') {
    s.remove_prefix(1);
    return c == '*' ? '*' : char(c & ~0x20);
  }
  // Full-width Ｓ U+FF33, Ｔ U+FF34, ＊ U+FF0A, ｓ U+FF53, ｔ U+FF54: EF BC B3 / EF BC B4 / EF BC 8A / EF BD 93 / EF BD 94.
  if (s.size() >= 3 && uint8_t(s[0]) == 0xEF) {
    uint8_t b1 = uint8_t(s[1]), b2 = uint8_t(s[2]);
    char m = 0;
    if (b1 == 0xBC && b2 == 0xB3) m = 'S';
    if (b1 == 0xBC && b2 == 0xB4) m = 'T';
    if (b1 == 0xBC && b2 == 0x8A) m = '*';
    if (b1 == 0xBD && b2 == 0x93) m = 'S';
    if (b1 == 0xBD && b2 == 0x94) m = 'T';
    if (m) {
      s.remove_prefix(3);
      return m;
    }
  }
  return 0;
}

}  // namespace

Board boardOfCode(std::string_view code) {
  if (prefixIs(code, "bj")) return Board::Beijing;
  if (prefixIs(code, "sh") || prefixIs(code, "sz")) code.remove_prefix(2);
  if (startsWith(code, "300") || startsWith(code, "301")) return Board::ChiNext;
  if (startsWith(code, "688") || startsWith(code, "689")) return Board::Star;
  if (code.size() == 6 && (code[0] == '4' || code[0] == '8' || startsWith(code, "92"))) return Board::Beijing;
  return Board::Main;
}

const char* boardName(Board b) {
  switch (b) {
    case Board::ChiNext: return "创业板";
    case Board::Star: return "科创板";
    case Board::Beijing: return "北交所";
    default: return "主板";
  }
}

bool isStName(std::string_view name) {
  while (!name.empty() && (name[0] == ' ' || name[0] == '\t')) name.remove_prefix(1);
  // Up to two marks before "ST": "*ST", "S*ST", "SST".
  char marks[4] = {};
  for (int i = 0; i < 4; ++i) {
    marks[i] = takeMark(name);
    if (!marks[i]) break;
    if (i >= 1 && marks[i - 1] == 'S' && marks[i] == 'T') return true;
  }
  return false;
}

}  // namespace zor
