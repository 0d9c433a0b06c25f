// The history of finished K-line games: one record per game, kept in "train_history.csv"
// beside the executable, oldest first.
//
// The file is a UTF-8 CSV a spreadsheet opens as it is: a byte-order mark, a header line, then
// one line per game whose first field is the record's version ("1"). A new game is added by
// writing the old bytes and the new line to "<name>.tmp" and moving that over the file, so a
// kill at any moment leaves either the old file or the new one. The reader takes only lines
// ended by a line feed (a last line without one is a torn write from elsewhere and is
// skipped), skips the header and every line it cannot take whole (another version, a wrong
// field count, a value out of range), and counts what it skipped; it never fails on the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace zor {

constexpr const char* kGameHistoryFile = "train_history.csv";

struct GameRecord {
  int endedDate = 0;  // local date the game ended, yyyymmdd
  int endedTime = 0;  // ... and its time of day, hhmmss
  std::string code;   // the instrument, without a market prefix
  std::string name;   // at most 31 bytes
  int startDate = 0, endDate = 0;  // dates of the game's first bar and of the bar it ended on
  int barsStepped = 0;             // bars advanced past the first
  int deals = 0;
  int closedTrades = 0;            // sells matched against earlier buys (the win rate's base)
  int spanDays = 0;                // the score's span: trading days from the first deal on
  double cumulativePct = 0;        // the account's return over the game
  double maxDrawdownPct = 0;
  double winRatePct = 0;
  bool scored = false;
  double annualPct = 0;  // 0 unless scored
  int score = 0;         // 0..100, unless scored 0
  std::string rating;    // empty unless scored
  bool hasHold = false;  // the buy-and-hold figure exists
  double holdPct = 0;    // holding the instrument from the first bar to the last
  std::string note;      // why the game has no score; empty when scored

  friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

// The history part of the application state: the records read from the file and those added
// since, oldest first.
struct GameHistory {
  bool loaded = false;  // the file was read (a missing file reads as no records)
  std::vector<GameRecord> records;
};

// The file's first bytes: the byte-order mark and the header line.
std::string gameHistoryHeader();
// One record as a line of the file, ended by a line feed.
std::string gameHistoryLine(const GameRecord& r);

struct GameHistoryRead {
  std::vector<GameRecord> records;
  int skipped = 0;      // lines that were not records (the header excluded)
  bool tornTail = false;  // the last line had no line feed
  int firstSkippedLine = 0;  // 1-based line number of the first skipped line, 0 none
};
// Reads the records out of a file's bytes; never fails.
GameHistoryRead parseGameHistory(std::string_view bytes);

// The bytes of a file holding `existing` (the file's bytes as they are, possibly empty) and
// one more record: a missing header is written first, and an unterminated last line gets its
// line feed, so that it stays one skipped line instead of swallowing the new record.
std::string appendGameHistoryBytes(std::string_view existing, const GameRecord& r);

// Averages over the newest `lastN` records (0: all of them). The score averages scored games
// only, the win rate games with closed trades, buy-and-hold the games that have it; the return
// and the drawdown every game.
struct HistoryAverages {
  int games = 0;
  int scoredGames = 0;
  double score = 0;
  double returnPct = 0;
  int holdGames = 0;
  double holdPct = 0;
  double drawdownPct = 0;
  int winRateGames = 0;
  double winRatePct = 0;
};
HistoryAverages historyAverages(const std::vector<GameRecord>& records, int lastN);

// The game history as the page and its export show it, newest first: the column titles, and
// the cells of record `i` (an index into the file's order). A `masked` record (the running,
// still blind game, which ran out of bars) shows "******" for its code and name and
// "********" for its dates.
const std::vector<const char*>& gameHistoryHeaders();
std::vector<std::string> gameHistoryCells(const GameRecord& r, bool masked);
// "导出_训练成绩_20240102_093005.csv".
std::string gameHistoryExportName(const LocalTime& now);
// The export: byte-order mark, header, one line per record newest first, every field quoted,
// lines ended by a line feed. `maskNewest` masks the newest record as above.
std::string gameHistoryExportBytes(const std::vector<GameRecord>& records, bool maskNewest);

}  // namespace zor
