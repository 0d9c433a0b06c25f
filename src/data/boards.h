// The boards of the A-share market, as the trading rules and the random game's pool tell them
// apart by code, and the "ST" mark that a name carries.
#pragma once

#include <string_view>

namespace zor {

// Pinned values: zor.cfg stores a set of boards as bits (1 << int(Board)).
enum class Board : int {
  Main = 0,     // 主板: Shanghai 60xxxx, Shenzhen 00xxxx and everything not below
  ChiNext = 1,  // 创业板: 300xxx, 301xxx
  Star = 2,     // 科创板: 688xxx, 689xxx
  Beijing = 3,  // 北交所: a "bj" prefix, or 4xxxxx, 8xxxxx, 92xxxx
};
constexpr int kBoardCount = 4;

// The board of a code, bare ("300750") or with its market prefix ("sz300750", "bj430047").
Board boardOfCode(std::string_view code);

// The board's name as the program shows it: "主板", "创业板", "科创板", "北交所".
const char* boardName(Board b);

// True for the names of instruments under special treatment: "ST…", "*ST…", "S*ST…", "SST…"
// (ASCII letters in either case, full-width "＊" and "ＳＴ" too, leading blanks ignored).
bool isStName(std::string_view name);

}  // namespace zor
