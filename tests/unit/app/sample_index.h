// A DAT directory that lists instruments and nothing more: enough for the instrument table to
// be built from it (the setup dialogs and the rebuild after them).
#pragma once

#include <string>
#include <vector>

#include "platform/text.h"
#include "sample_market/market_writer.h"
#include "temp_dir.h"

namespace zor {

// `sub`/index.dat inside `dir` with `n` Shanghai instruments 600000, 600001, ... named 测试0,
// 测试1, ..., closing at 10.50 after 10.00 on 2024-01-05.
inline void writeSampleIndex(const TempDir& dir, const std::string& sub, int n) {
  std::vector<IndexEntry> entries;
  for (int i = 0; i < n; ++i) {
    IndexEntry e;
    e.code = strPrintf("%06d", 600000 + i);
    e.name = strPrintf("测试%d", i);
    e.market = 1;
    e.lastClose = 10.5f;
    e.prevClose = 10.0f;
    e.lastDate = 20240105;
    entries.push_back(e);
  }
  dir.write(sub + "/index.dat", indexDatBytes(entries));
}

}  // namespace zor
