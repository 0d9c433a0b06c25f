// The pool of the random game: the list file's lines, which instruments the pool holds, and the
// random pick through trnNewGame with the pool of zor.cfg (boards, ST names, too-short
// history, a list file), with the whole table picking exactly as the plain random pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../../../fuzz/pool_fuzz_entries.h"
#include "app/game/training_ops.h"
#include "data/boards.h"
#include "platform/random.h"
#include "training/random_pool.h"
#include "fuzz_corpus.h"
#include "training_fixture.h"

namespace zor {
namespace {

using test::TrainingFixture;

std::vector<double> flat(int n) { return std::vector<double>(size_t(n), 10.0); }

// The instrument a random game chose, by code, and whether a game started.
std::string randomGameCode(TrainingFixture& f) {
  trnNewGame(f.app, true, -1);
  if (!f.app.train.active) return "";
  return f.stock(f.app.train.stockIdx).code;
}

TEST(RandomPoolList, LinesOfTheFile) {
  struct Case {
    const char* text;
    std::vector<ListedCode> want;
  } cases[] = {
      {"600000\n300750\n", {{"600000", -1}, {"300750", -1}}},
      // BOM, CR LF, blanks around, blank lines, comments, a name after the code.
      {"\xEF\xBB\xBF  600000 \r\n\r\n# 自选\r\n\t300750\t宁德时代\r\n688981,中芯国际 # 半导体\r\n",
       {{"600000", -1}, {"300750", -1}, {"688981", -1}}},
      // Prefixes in either case; "bj" names no market of its own.
      {"sh600000\nSZ000001\nBj430047\n", {{"600000", 1}, {"000001", 0}, {"430047", -1}}},
      // Not a code: too short or long, letters, another prefix, a code with its suffix glued on.
      {"60000\n6000001\nabcdef\nhk000001\n600000.SH\n60000x\n", {}},
      // Each code once; the same digits under two markets are two codes.
      {"600000\n600000\nsh000001\nsz000001\n", {{"600000", -1}, {"000001", 1}, {"000001", 0}}},
      {"", {}},
      {"600000", {{"600000", -1}}},  // no line feed at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseCodeList(c.text), c.want);
  }
}

TEST(RandomPoolList, ReadingTheFile) {
  TempDir dir;
  std::vector<ListedCode> codes{{"stale", 0}};
  EXPECT_FALSE(readCodeList(dir.file("missing.txt"), codes));
  EXPECT_TRUE(codes.empty());
  EXPECT_FALSE(readCodeList(dir.path(), codes));  // a folder
  EXPECT_FALSE(readCodeList("", codes));
  dir.write("池.txt", "sh600000\n");
  ASSERT_TRUE(readCodeList(dir.file("池.txt"), codes));
  EXPECT_EQ(codes, (std::vector<ListedCode>{{"600000", 1}}));
  dir.write("big.txt", std::string(kPoolListMaxBytes + 1, '\n'));
  EXPECT_FALSE(readCodeList(dir.file("big.txt"), codes));
}

// Damaged list files (broken UTF-8, NUL bytes, half a BOM, long lines) give only real codes.
TEST(RandomPoolList, FuzzCorpusReplays) { replayFuzzCorpus("code_list_fuzz", fuzz::fuzzCodeList, 10); }

// One instrument of each board, two ST names and a short history.
struct PoolFixture : TrainingFixture {
  PoolFixture() {
    add("600000", "浦发银行", flat(130));   // 0 main
    add("000001", "平安银行", flat(130));   // 1 main
    add("300750", "宁德时代", flat(130));   // 2 ChiNext
    add("301001", "凯淳股份", flat(130));   // 3 ChiNext
    add("688981", "中芯国际", flat(130));   // 4 Star
    add("430047", "诺思兰德", flat(130));   // 5 Beijing
    add("600001", "*ST 某某", flat(130));   // 6 main, ST
    add("300002", "ST神州", flat(130));     // 7 ChiNext, ST
    add("600002", "新股一号", flat(30));    // 8 main, too short for any game
    seedRandom(12345);
  }
  void writeList(const std::string& text) {
    dir.write("codes.txt", text);
    app.config.pool.useList = true;
    app.config.pool.listPath = "codes.txt";  // beside the program, wherever it was started from
  }
};

// The pool's own draws, as the game makes them (the bars are all loaded), by code.
std::set<std::string> poolDraws(PoolFixture& f, int draws) {
  std::vector<ListedCode> list;
  if (f.app.config.pool.useList) readCodeList(poolListFile(f.app.config.pool, f.app.config.exeDir), list);
  std::vector<int> candidates = poolCandidates(f.app.market, f.app.config.pool, list);
  std::set<std::string> seen;
  for (int i = 0; i < draws; ++i) {
    int idx = pickFromPool(candidates, -1, 120, f.app.config.pool.minHistory, 60,
                           [&](int k) { return f.stock(k).k.size(); });
    seen.insert(idx < 0 ? "" : f.stock(idx).code);
  }
  return seen;
}

TEST(RandomPoolPick, OneBoardNeverDrawsAnother) {
  for (int b = 0; b < kBoardCount; ++b) {
    SCOPED_TRACE(boardName(Board(b)));
    PoolFixture f;
    f.app.config.pool.boards = boardBit(Board(b));
    // Every instrument of the board with enough bars comes up, and nothing else.
    std::set<std::string> members;
    for (const StockRecord& r : f.app.market.stocks)
      if (boardOfCode(r.code) == Board(b) && r.k.size() >= 120) members.insert(r.code);
    EXPECT_EQ(poolDraws(f, 200), members);
    // The games draw from the pool of zor.cfg (each game writes the account: a few suffice).
    for (int i = 0; i < 8; ++i) {
      std::string code = randomGameCode(f);
      ASSERT_FALSE(code.empty()) << f.app.train.status;
      EXPECT_EQ(boardOfCode(code), Board(b)) << code;
    }
  }
}

TEST(RandomPoolPick, StNamesAndShortHistoryLeftOut) {
  PoolFixture f;
  f.app.config.pool.noSt = true;
  f.app.config.pool.minHistory = true;
  const std::set<std::string> kept{"600000", "000001", "300750", "301001", "688981", "430047"};
  EXPECT_EQ(poolDraws(f, 200), kept);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(kept.count(randomGameCode(f))) << f.app.train.status;

  // Without the history rule a short instrument may still come up when nothing longer is
  // drawn; with it, it never does, even when it is the only one of its board left.
  PoolFixture main;
  main.app.config.pool.boards = boardBit(Board::Main);
  main.app.config.pool.noSt = true;
  main.app.config.pool.minHistory = true;
  main.app.train.days = 200;  // needs 202 bars: nobody has them
  EXPECT_EQ(randomGameCode(main), "");
  EXPECT_EQ(main.app.train.status, kPoolEmpty);
  main.app.config.pool.minHistory = false;  // the plain rule: the longest of the pool
  EXPECT_EQ(randomGameCode(main), "600000");
}

TEST(RandomPoolPick, AnEmptyPoolStartsNoGameAndSaysSo) {
  struct Case {
    const char* what;
    PoolSettings pool;
  } cases[] = {
      {"no board", PoolSettings{0, false, false, false, ""}},
      {"北交所 alone, its one instrument now ST", PoolSettings{boardBit(Board::Beijing), true, true, false, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PoolFixture f;
    f.stock(5).name = "ST诺思";  // the only Beijing instrument is now ST
    // A game is running: the refused pick leaves it as it is.
    f.app.config.pool = PoolSettings{};
    std::string running = randomGameCode(f);
    ASSERT_FALSE(running.empty());
    const int cur = f.app.train.cur;
    f.app.config.pool = c.pool;
    trnNewGame(f.app, true, -1);
    EXPECT_EQ(f.app.train.status, kPoolEmpty);
    EXPECT_TRUE(f.app.train.active);
    EXPECT_EQ(f.stock(f.app.train.stockIdx).code, running);
    EXPECT_EQ(f.app.train.cur, cur);
  }
}

TEST(RandomPoolPick, ListFileUsesTheKnownCodes) {
  PoolFixture f;
  // Unknown codes, a comment, a board the boxes leave out: the list is the pool.
  f.app.config.pool.boards = boardBit(Board::Star);
  f.writeList("# 我的自选\r\n999999\r\nsh600000 浦发\r\nsz600000\r\n300750\r\nbj000000\r\n");
  const std::set<std::string> known{"600000", "300750"};
  EXPECT_EQ(poolDraws(f, 200), known);
  std::set<std::string> seen;
  for (int i = 0; i < 6; ++i) seen.insert(randomGameCode(f));
  EXPECT_EQ(seen, known);

  // The list's ST names go with the ST rule too.
  f.writeList("600001\n300750\n");
  f.app.config.pool.noSt = true;
  EXPECT_EQ(poolDraws(f, 50), (std::set<std::string>{"300750"}));
  EXPECT_EQ(randomGameCode(f), "300750");

  // Nothing known: an empty pool.
  f.app.train.active = false;
  f.writeList("999999\n123456\n");
  EXPECT_EQ(randomGameCode(f), "");
  EXPECT_EQ(f.app.train.status, kPoolEmpty);

  // A list that cannot be read says so and names it.
  f.app.config.pool.listPath = f.dir.file("gone.txt");
  EXPECT_EQ(randomGameCode(f), "");
  EXPECT_EQ(f.app.train.status, "无法读取代码列表文件：" + f.dir.file("gone.txt"));
}

// The plain random pick as it always was: up to 60 draws over the whole table, the selected
// instrument skipped, the first with enough bars; else the first of the longest.
int plainPick(const std::vector<size_t>& bars, int avoid, size_t need) {
  const int n = int(bars.size());
  for (int draw = 0; draw < 60; ++draw) {
    int idx = int(nextRandom() % uint32_t(n));
    if (idx == avoid && n > 1) continue;
    if (bars[size_t(idx)] >= need) return idx;
  }
  int best = -1;
  for (int i = 0; i < n; ++i)
    if (bars[size_t(i)] > 0 && (best < 0 || bars[size_t(i)] > bars[size_t(best)])) best = i;
  return best;
}

TEST(RandomPoolPick, DefaultsPickAsThePlainRandomPick) {
  // Mostly short instruments, so that both the draws and the fallback are taken.
  for (int days : {90, 200}) {
    SCOPED_TRACE(days);
    TrainingFixture f;
    std::vector<size_t> bars;
    for (int i = 0; i < 12; ++i) {
      int n = i % 4 == 0 ? 130 : 20 + i;
      f.add(strPrintf("%06d", 600100 + i), "某", flat(n));
      bars.push_back(size_t(n));
    }
    f.app.train.days = days;
    ASSERT_TRUE(f.app.config.pool.isDefault());
    for (int game = 0; game < 15; ++game) {
      seedRandom(uint32_t(777 + game));
      int want = plainPick(bars, f.app.view.curIdx, size_t(std::max(days + 2, 120)));
      seedRandom(uint32_t(777 + game));
      trnNewGame(f.app, true, -1);
      ASSERT_TRUE(f.app.train.active);
      EXPECT_EQ(f.app.train.stockIdx, want) << game;
    }
  }
}

}  // namespace
}  // namespace zor
