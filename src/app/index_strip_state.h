// The index strip's part of the application state: the daily records of its seven indices,
// read once per run, and the minutes of a replayed day (bars/index_strip reads and paints them).
#pragma once

#include <array>
#include <vector>

#include "data/market.h"

namespace zor {

constexpr int kStripIndices = 7;

struct IndexSeries {
  bool present = false;           // the file was found with its header
  std::vector<DayBar> days;       // daily records, as stored
  int minuteDate = 0;             // the date whose minutes `minutes` holds, 0 none
  std::vector<MinuteBar> minutes; // that date's minute records
};

struct IndexStripState {
  bool loaded = false;  // the daily records were read (once per run)
  std::array<IndexSeries, kStripIndices> series;
};

}  // namespace zor
