// The pool a random K-line game draws its instrument from: the boards it may come from, whether
// ST names and instruments too short for the game are left out, or a list of codes the user
// keeps in a text file. With the defaults (every board, nothing left out, no list) the pool is
// the whole instrument table and the pick is the plain random pick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/boards.h"
#include "data/market.h"

namespace zor {

// Every board: bits 1 << int(Board) for the four boards.
constexpr unsigned kAllBoardBits = (1u << kBoardCount) - 1;
constexpr unsigned boardBit(Board b) { return 1u << unsigned(b); }

// Most bytes the list file may have; a longer file is refused as unreadable.
constexpr uint64_t kPoolListMaxBytes = 4u << 20;

struct PoolSettings {
  unsigned boards = kAllBoardBits;  // only the four low bits count
  bool noSt = false;                // leave out names marked ST
  bool minHistory = false;          // leave out instruments with fewer daily bars than the game needs
  bool useList = false;             // draw from the codes of `listPath` instead of the boards
  std::string listPath;             // UTF-8; kept while the list is off so that it can be turned on again

  // The pool is the whole table: the pick is then exactly the plain random pick.
  bool isDefault() const { return (boards & kAllBoardBits) == kAllBoardBits && !noSt && !minHistory && !useList; }
  friend bool operator==(const PoolSettings&, const PoolSettings&) = default;
};

// One code of the list file: the bare six digits and the market its prefix named (0 sz, 1 sh),
// or -1 for a bare or "bj" code, which any market may hold.
struct ListedCode {
  std::string code;
  int market = -1;
  friend bool operator==(const ListedCode&, const ListedCode&) = default;
};

// The codes of a list file's text, in file order, each once. One code a line; a UTF-8 BOM, CR LF,
// blanks around, blank lines and lines starting with '#' are allowed; what follows the code
// after a blank, tab, comma or '#' (a name, a note) is ignored; a prefix sh/sz/bj in either case
// is taken. A line whose first word is not six digits after its prefix is skipped.
std::vector<ListedCode> parseCodeList(std::string_view text);

// The list file the settings name: a relative path is taken relative to the program's folder
// `exeDir`, as zor.cfg's directories are, so that the working directory never decides it.
std::string poolListFile(const PoolSettings& s, std::string_view exeDir);

// Reads the list file. False when it cannot be read (missing, a folder, larger than
// kPoolListMaxBytes); `codes` is then empty.
bool readCodeList(const std::string& path, std::vector<ListedCode>& codes);

// The instruments of the table the pool holds before their bars are looked at, in table order:
// those of the chosen boards (or those the list names, unknown codes skipped), without ST names
// when asked. The history rule needs the bars and is applied by pickFromPool.
std::vector<int> poolCandidates(const Market& m, const PoolSettings& s, const std::vector<ListedCode>& list);

// The random pick among `candidates`: up to `draws` uniform draws (platform/random.h), a draw
// of `avoid` skipped while there is more than one candidate, the first with at least `need`
// daily bars taken; else the candidate with the most bars (the first of equals), which with
// `requireNeed` must itself have `need` bars. `barCount` loads the instrument's daily bars on
// demand and returns their number. -1 when no candidate qualifies.
int pickFromPool(const std::vector<int>& candidates, int avoid, size_t need, bool requireNeed, int draws,
                 const std::function<size_t(int)>& barCount);

// Shown in the training status instead of starting a game.
constexpr const char* kPoolEmpty = "随机选股范围内没有可用的标的，未开始训练（设置→随机选股范围）";
// The list file could not be read; %s is its path.
constexpr const char* kPoolListUnreadable = "无法读取代码列表文件：%s";

}  // namespace zor
