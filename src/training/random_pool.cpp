/*
 * Turns the pool settings and the user's list file into the instrument a random game starts on.
 * The list file's path is resolved against the program's folder, and its text becomes codes, each
 * kept once. Those codes, or the chosen boards, become table indices, and a random draw over the
 * indices picks one. Bars are read only in that last step, through the caller's callback.
 */
#include "training/random_pool.h"

#include <algorithm>

#include "platform/file_io.h"
#include "platform/random.h"
#include "platform/text.h"

namespace zor {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One line's code, or nothing when the line holds none.
bool codeOfLine(std::string_view line, ListedCode& out) {
  // Trimming "\r" as well lets a CR LF file parse like an LF one.
  line = trim(line, " \t\r");
  if (line.empty() || line[0] == '#') return false;
  size_t end = line.find_first_of(" \t,#");
  std::string_view word = line.substr(0, end);
  int market = -1;
  // A word that starts with a digit counts as bare. "SZ000001,平安银行" gives market 0 and code
  // "000001", and "bj430047" keeps market -1. Any other leading letters reject the line.
  if (word.size() > 2 && !isDigit(word[0])) {
    if (startsWithIgnoreCase(word, "sh")) market = 1;
    else if (startsWithIgnoreCase(word, "sz")) market = 0;
    else if (!startsWithIgnoreCase(word, "bj")) return false;
    word.remove_prefix(2);
  }
  if (word.size() != 6 || !std::all_of(word.begin(), word.end(), isDigit)) return false;
  out.code = std::string(word);
  out.market = market;
  return true;
}

// The instrument a listed code names: with a market, the record of that market; without, the
// first record of the code, as typing the code in the code box finds it.
int instrumentOfListed(const Market& m, const ListedCode& c) {
  if (c.market >= 0) return findStock(m.stocks, c.market, c.code);
  // Without a market the table is scanned in order, so the first record whose unprefixed code
  // matches wins.
  for (size_t i = 0; i < m.stocks.size(); ++i)
    if (stripMarketPrefix(m.stocks[i].code) == c.code) return int(i);
  return -1;
}

}  // namespace

std::vector<ListedCode> parseCodeList(std::string_view text) {
  text = stripUtf8Bom(text);
  std::vector<ListedCode> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    ListedCode c;
    // Duplicates compare code and market together, so "sh600000" and "600000" both stay here.
    // poolCandidates merges them once they resolve to one record.
    if (codeOfLine(text.substr(pos, end - pos), c) && std::find(out.begin(), out.end(), c) == out.end())
      out.push_back(std::move(c));
    // A last line without a line feed is still read: end is then the text's size, and this step
    // ends the loop.
    pos = end + 1;
  }
  return out;
}

std::string poolListFile(const PoolSettings& s, std::string_view exeDir) {
  if (s.listPath.empty() || exeDir.empty() || isAbsolutePath(s.listPath)) return s.listPath;
  return joinPath(exeDir, s.listPath);
}

bool readCodeList(const std::string& path, std::vector<ListedCode>& codes) {
  codes.clear();
  std::string text;
  if (path.empty() || !readFile(path, text, kPoolListMaxBytes)) return false;
  codes = parseCodeList(text);
  return true;
}

std::vector<int> poolCandidates(const Market& m, const PoolSettings& s, const std::vector<ListedCode>& list) {
  std::vector<int> out;
  auto keep = [&](int i) { return !s.noSt || !isStName(m.stocks[size_t(i)].name); };
  if (s.useList) {
    for (const ListedCode& c : list) {
      int i = instrumentOfListed(m, c);
      if (i >= 0 && keep(i)) out.push_back(i);
    }
    // "sh600000" and "600000" may name the same record; the draws stay uniform over records.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
  for (int i = 0; i < int(m.stocks.size()); ++i)
    if ((s.boards & boardBit(boardOfCode(m.stocks[size_t(i)].code))) && keep(i)) out.push_back(i);
  return out;
}

int pickFromPool(const std::vector<int>& candidates, int avoid, size_t need, bool requireNeed, int draws,
                 const std::function<size_t(int)>& barCount) {
  const size_t n = candidates.size();
  if (n == 0) return -1;
  for (int draw = 0; draw < draws; ++draw) {
    int idx = candidates[nextRandom() % uint32_t(n)];
    // When the avoided instrument is the only candidate, it is accepted like any other.
    if (idx == avoid && n > 1) continue;
    if (barCount(idx) >= need) return idx;
  }
  // The fallback does not skip avoid. Because bestBars starts at 0, a candidate with no bars is
  // never chosen, and if none has a bar the result is -1.
  int best = -1;
  size_t bestBars = 0;
  for (int idx : candidates) {
    size_t bars = barCount(idx);
    if (bars > bestBars) {
      best = idx;
      bestBars = bars;
    }
  }
  if (requireNeed && bestBars < need) return -1;
  return best;
}

}  // namespace zor
