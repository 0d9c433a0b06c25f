// The fuzz entries of the training files' readers, shared by the libFuzzer targets and the unit
// tests that replay their corpora.
//
// train_game.dat: the entry decodes the bytes; whatever it accepts must write and
// read back unchanged, and must fit onto a small instrument's bars and be checked against a
// training account without a crash, whatever its indices, dates and deal mark say.
//
// train_history.csv: whatever the bytes, reading them takes no more than the lines
// they hold, every record read writes and reads back unchanged, and a game appended to them
// reads back after the records that were there.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/calendar.h"
#include "training/game_file.h"
#include "training/game_history.h"

namespace zor::fuzz {

// Thirty weekday bars from 2024-01-02 and an account with two deals on them.
inline const std::vector<DayBar>& fuzzGameBars() {
  static const std::vector<DayBar> bars = [] {
    std::vector<DayBar> k;
    for (int d = 20240102; k.size() < 30; d = addDays(d, 1)) {
      if (weekdayOf(d) == 0 || weekdayOf(d) == 6) continue;
      DayBar b;
      b.setDate(d);
      b.open = b.high = b.low = b.close = 10;
      k.push_back(b);
    }
    return k;
  }();
  return bars;
}

inline Account fuzzGameAccount() {
  Account a;
  for (int i = 0; i < 2; ++i) {
    Deal d;
    d.code = "600000";
    d.side = i;
    d.price = 10;
    d.qty = 100;
    d.amountCents = 100000;
    d.date = fuzzGameBars()[size_t(3 + i * 5)].dateInt();
    d.time = 900;
    a.deals.push_back(d);
  }
  return a;
}

// train_game.dat.
inline void fuzzGameFile(std::string_view bytes) {
  SavedGame g;
  std::string why;
  if (!decodeGameFile(bytes, g, why)) return;
  std::string once = encodeGameFile(g);
  SavedGame back;
  if (!decodeGameFile(once, back, why) || encodeGameFile(back) != once) std::abort();
  if (!fitGameToBars(g, fuzzGameBars(), why)) return;
  if (g.start < 0 || g.cur < g.start || g.cur >= int(fuzzGameBars().size())) std::abort();
  reconcileWithAccount(g, fuzzGameAccount(), fuzzGameBars(), {}, why);
  if (g.cur < g.start || g.cur >= int(fuzzGameBars().size())) std::abort();
}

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

struct TrainingEntry {
  const char* target;  // the corpus folder fuzz/corpus/<target>
  void (*run)(std::string_view);
};

inline const TrainingEntry kTrainingEntries[] = {
    {"game_file_fuzz", fuzzGameFile},
};

}  // namespace zor::fuzz
