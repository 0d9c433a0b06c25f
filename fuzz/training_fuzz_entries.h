// The fuzz entry of the game history's reader, shared by the libFuzzer target and the unit
// test that replays its corpus: whatever the bytes, reading them takes no more than the lines
// they hold, every record read writes and reads back unchanged, and a game appended to them
// reads back after the records that were there.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "training/game_history.h"

namespace zor::fuzz {

inline void fuzzGameHistory(std::string_view bytes) {
  const GameHistoryRead read = parseGameHistory(bytes);
  size_t lines = 0;
  for (char c : bytes) lines += c == '\n';
  if (read.records.size() > lines) std::abort();
  for (const GameRecord& r : read.records) {
    GameHistoryRead back = parseGameHistory(gameHistoryLine(r));
    if (back.records.size() != 1 || !(back.records[0] == r) || back.skipped != 0) std::abort();
    gameHistoryCells(r, false);
    gameHistoryCells(r, true);
  }
  historyAverages(read.records, 10);
  historyAverages(read.records, 0);
  gameHistoryExportBytes(read.records, true);

  GameRecord added;
  added.endedDate = 20240102;
  added.endedTime = 150000;
  added.code = "600000";
  added.name = "测试";
  added.startDate = 20230103;
  added.endDate = 20230601;
  added.note = "暂无交易记录";
  const GameHistoryRead after = parseGameHistory(appendGameHistoryBytes(bytes, added));
  if (after.records.size() < read.records.size() + 1 || !(after.records.back() == added)) std::abort();
  for (size_t i = 0; i < read.records.size(); ++i)
    if (!(after.records[i] == read.records[i])) std::abort();
}

}  // namespace zor::fuzz
