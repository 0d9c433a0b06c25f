// The fuzz entry of the random game's code list file, shared by the libFuzzer target and the
// unit test that replays its corpus: the bytes are the file's text; every code taken is six
// digits with a known market, each once, and the pool built from them names only instruments
// of the table.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "data/market.h"
#include "training/random_pool.h"

namespace zor::fuzz {

inline void fuzzCodeList(std::string_view bytes) {
  std::vector<ListedCode> codes = parseCodeList(bytes);
  for (size_t i = 0; i < codes.size(); ++i) {
    const ListedCode& c = codes[i];
    bool digits = c.code.size() == 6 && std::all_of(c.code.begin(), c.code.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (!digits || c.market < -1 || c.market > 1) std::abort();
    if (std::find(codes.begin(), codes.begin() + long(i), c) != codes.begin() + long(i)) std::abort();
  }
  Market m;
  for (const char* code : {"600000", "000001", "300750"}) {
    StockRecord r;
    r.code = code;
    r.market = code[0] == '6' ? 1 : 0;
    m.stocks.push_back(r);
  }
  PoolSettings s;
  s.useList = true;
  for (int idx : poolCandidates(m, s, codes))
    if (idx < 0 || idx >= int(m.stocks.size())) std::abort();
}

}  // namespace zor::fuzz
