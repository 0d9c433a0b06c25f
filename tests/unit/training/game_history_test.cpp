// The game history file and what is computed from it: records written and read back, the
// lines the reader must skip (a torn last line among them), the append that keeps the file's
// bytes, the averages of the page, and the export. The fuzz corpus replays through the fuzz
// entry's own checks.
#include <gtest/gtest.h>

#include "../../../fuzz/training_fuzz_entries.h"
#include "fuzz_corpus.h"
#include "training/game_history.h"

namespace zor {
namespace {

GameRecord scored(double cumulative, double hold, int score, const char* rating = "合格") {
  GameRecord r;
  r.endedDate = 20261213, r.endedTime = 195207;
  r.code = "600000", r.name = "浦发银行";
  r.startDate = 20240102, r.endDate = 20240510;
  r.barsStepped = 89, r.deals = 4, r.closedTrades = 2, r.spanDays = 60;
  r.cumulativePct = cumulative;
  r.annualPct = cumulative * 250 / 60;
  r.maxDrawdownPct = 3.25;
  r.winRatePct = 50;
  r.scored = true;
  r.score = score;
  r.rating = rating;
  r.hasHold = true;
  r.holdPct = hold;
  return r;
}

GameRecord unscored(const char* note) {
  GameRecord r;
  r.endedDate = 20261213, r.endedTime = 200100;
  r.code = "000001", r.name = "平安,\"银行\"";  // a comma and quotes survive the file
  r.startDate = 20230103, r.endDate = 20230110;
  r.barsStepped = 5;
  r.note = note;
  return r;
}

TEST(GameHistory, RecordsReadBackAsWritten) {
  GameRecord noHold = unscored("暂无交易记录");
  GameRecord shortGame = unscored("训练不足 5 个交易日，暂不评分");
  shortGame.deals = 3, shortGame.cumulativePct = -0.1234567891, shortGame.hasHold = true, shortGame.holdPct = 1.0 / 3;
  const std::vector<GameRecord> written = {scored(12.5, 8.75, 100, "优秀"), noHold, shortGame};
  std::string bytes;
  for (const GameRecord& r : written) bytes = appendGameHistoryBytes(bytes, r);
  EXPECT_EQ(bytes.rfind(gameHistoryHeader(), 0), 0u) << "a new file starts with its header";
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF版本,结束时间,", 0), 0u);
  EXPECT_NE(bytes.find("\n1,2026-12-13 19:52:07,600000,浦发银行,20240102,20240510,89,4,2,60,12.5,"), std::string::npos);
  GameHistoryRead read = parseGameHistory(bytes);
  EXPECT_EQ(read.records, written);
  EXPECT_EQ(read.skipped, 0);
  EXPECT_FALSE(read.tornTail);

  // Line feeds alone or with carriage returns; no byte-order mark.
  std::string crlf;
  for (char c : bytes.substr(3)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_EQ(parseGameHistory(crlf).records, written);
}

TEST(GameHistory, TornLastLineIsSkippedAndTheNextGameStillReads) {
  std::string bytes = appendGameHistoryBytes("", scored(5, 1, 70));
  const std::string second = gameHistoryLine(scored(6, 2, 72));
  // A write cut anywhere inside the second line leaves the first record and nothing else.
  for (size_t cut : {size_t(1), size_t(30), second.size() - 1}) {
    SCOPED_TRACE(cut);
    const std::string torn = bytes + second.substr(0, cut);
    GameHistoryRead read = parseGameHistory(torn);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_TRUE(read.tornTail);
    EXPECT_EQ(read.skipped, 1);
    EXPECT_EQ(read.firstSkippedLine, 3);
    // The next game goes on a line of its own: the torn bytes stay, one line the reader skips.
    const std::string next = appendGameHistoryBytes(torn, scored(7, 3, 74));
    EXPECT_EQ(next.rfind(torn, 0), 0u);
    // Only a line that lacked no more than its line feed was whole, and reads as a record then.
    const bool whole = cut == second.size() - 1;
    read = parseGameHistory(next);
    ASSERT_EQ(read.records.size(), whole ? 3u : 2u);
    EXPECT_EQ(read.records.back(), scored(7, 3, 74));
    EXPECT_EQ(read.skipped, whole ? 0 : 1);
    EXPECT_FALSE(read.tornTail);
  }
}

TEST(GameHistory, LinesThatAreNotRecordsAreSkipped) {
  const std::string good = gameHistoryLine(scored(12.5, 8.75, 100, "优秀"));
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string line;
  } cases[] = {
      {"another version", "2" + good.substr(1)},
      {"a field missing", replaced(",8.75,\n", ",8.75\n")},
      {"a field too many", replaced(",8.75,\n", ",8.75,,\n")},
      {"31 February", replaced("20240102", "20240231")},
      {"start after end", replaced("20240510", "20231201")},
      {"hour 24", replaced("19:52:07", "24:00:00")},
      {"score 101", replaced(",100,优秀,", ",101,优秀,")},
      {"an unknown rating", replaced(",100,优秀,", ",100,很好,")},
      {"a rating without a score", replaced(",100,优秀,", ",,优秀,")},
      {"a scored game with a note", replaced(",8.75,\n", ",8.75,说明\n")},
      {"not a number", replaced(",12.5,", ",nan,")},
      {"infinite", replaced(",12.5,", ",1e400,")},
      {"a loss beyond everything", replaced(",12.5,", ",-100.5,")},
      {"a drawdown over 100 %", replaced(",3.25,", ",100.5,")},
      {"negative bars", replaced(",89,", ",-1,")},
      {"more closed trades than deals", replaced(",4,2,", ",1,2,")},
      {"hex", replaced(",12.5,", ",0x10,")},
      {"a stray quote", replaced("浦发银行", "浦发\"银行")},
      {"text after a closing quote", replaced("浦发银行", "\"浦发银行\"x")},
      {"an unclosed quote", replaced("浦发银行", "\"浦发银行")},
      {"a control character", replaced("浦发银行", "浦发\x01银行")},
      {"not UTF-8", replaced("浦发银行", "\xff\xfe")},
      {"a name over 31 bytes", replaced("浦发银行", "一二三四五六七八九十一")},
      {"a code with a dot", replaced("600000", "60.000")},
      {"a very long line", replaced(",8.75,", "," + std::string(5000, '9') + ",")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHistoryRead read = parseGameHistory(gameHistoryHeader() + good + c.line + good);
    EXPECT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.skipped, 1);
    EXPECT_EQ(read.firstSkippedLine, 3);
  }
  // Blank lines and the header are no records and no faults.
  GameHistoryRead read = parseGameHistory(gameHistoryHeader() + "\n\r\n" + gameHistoryHeader().substr(3) + good);
  EXPECT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.skipped, 0);
}

TEST(GameHistory, WriterKeepsItsLinesReadable) {
  // Texts the data may carry that the reader refuses are made readable on the way out.
  GameRecord r = unscored("暂无交易记录");
  r.code = "sh.600000";
  r.name = "名\t称一二三四五六七八九十";  // a tab, and 34 bytes
  GameHistoryRead read = parseGameHistory(gameHistoryLine(r));
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].code, "sh600000");
  EXPECT_EQ(read.records[0].name, "名 称一二三四五六七八");
}

TEST(GameHistory, Averages) {
  // Oldest first: eleven games; the newest ten leave out the first.
  std::vector<GameRecord> games;
  games.push_back(scored(-50, -40, 0, "需努力"));
  for (int i = 0; i < 10; ++i) games.push_back(scored(i, 2 * i, 60 + i));
  games[5] = unscored("暂无交易记录");  // no score, no hold, no closed trades, return 0
  HistoryAverages last10 = historyAverages(games, 10);
  EXPECT_EQ(last10.games, 10);
  EXPECT_EQ(last10.scoredGames, 9);
  // Scores 60..69 without game 4's 64: (645 - 64) / 9.
  EXPECT_NEAR(last10.score, 581.0 / 9, 1e-9);
  // Returns 0..9 without game 4's 4, over ten games.
  EXPECT_NEAR(last10.returnPct, 41.0 / 10, 1e-9);
  EXPECT_EQ(last10.holdGames, 9);
  EXPECT_NEAR(last10.holdPct, 82.0 / 9, 1e-9);
  EXPECT_NEAR(last10.drawdownPct, 3.25 * 9 / 10, 1e-9);
  EXPECT_EQ(last10.winRateGames, 9);
  EXPECT_NEAR(last10.winRatePct, 50, 1e-9);

  HistoryAverages all = historyAverages(games, 0);
  EXPECT_EQ(all.games, 11);
  EXPECT_NEAR(all.score, 581.0 / 10, 1e-9);
  EXPECT_NEAR(all.returnPct, (41.0 - 50) / 11, 1e-9);
  EXPECT_NEAR(all.holdPct, (82.0 - 40) / 10, 1e-9);

  HistoryAverages none = historyAverages({}, 10);
  EXPECT_EQ(none.games, 0);
  EXPECT_EQ(none.score, 0);
}

TEST(GameHistory, ExportNewestFirstAndMasked) {
  const std::vector<GameRecord> games = {scored(12.5, 8.75, 100, "优秀"), unscored("暂无交易记录")};
  std::string bytes = gameHistoryExportBytes(games, false);
  const std::string header =
      "\xEF\xBB\xBF\"结束时间\",\"代码\",\"名称\",\"得分\",\"评级\",\"累计回报\",\"同期持有\",\"跑赢/跑输\",\"年化回报\","
      "\"最大回撤\",\"胜率\",\"成交笔数\",\"推进根数\",\"开始日期\",\"结束日期\",\"说明\"\n";
  ASSERT_EQ(bytes.rfind(header, 0), 0u);
  const std::string rows = bytes.substr(header.size());
  EXPECT_EQ(rows,
            "\"2026-12-13 20:01\",\"000001\",\"平安,\"\"银行\"\"\",\"--\",\"--\",\"+0.00%\",\"--\",\"--\",\"--\",\"0.00%\","
            "\"--\",\"0\",\"5\",\"20230103\",\"20230110\",\"暂无交易记录\"\n"
            "\"2026-12-13 19:52\",\"600000\",\"浦发银行\",\"100\",\"优秀\",\"+12.50%\",\"8.75%\",\"跑赢 3.75%\","
            "\"+52.08%\",\"3.25%\",\"50.0%\",\"4\",\"89\",\"20240102\",\"20240510\",\"\"\n");
  // The running blind game's record is the newest: its code, name and dates stay hidden.
  bytes = gameHistoryExportBytes(games, true);
  EXPECT_NE(bytes.find("\"******\",\"******\""), std::string::npos);
  EXPECT_NE(bytes.find("\"********\",\"********\",\"暂无交易记录\""), std::string::npos);
  EXPECT_EQ(bytes.find("000001"), std::string::npos);
  EXPECT_NE(bytes.find("浦发银行"), std::string::npos);
  LocalTime t;
  t.year = 2024, t.month = 1, t.day = 2, t.hour = 9, t.minute = 30, t.second = 5;
  EXPECT_EQ(gameHistoryExportName(t), "导出_训练成绩_20240102_093005.csv");
}

TEST(GameHistoryFuzzCorpus, EveryFileReplays) { replayFuzzCorpus("game_history_fuzz", fuzz::fuzzGameHistory, 10); }

}  // namespace
}  // namespace zor
