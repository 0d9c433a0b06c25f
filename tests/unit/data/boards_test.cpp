/*
 * Tests two classifiers. boardOfCode maps an instrument code, bare or with a two-letter exchange
 * prefix in either case, to its board, and returns Main for an empty or two-digit code. isStName
 * is true only when an ST marker leads the name. The marker may be in half- or full-width letters,
 * may be lowercase, and may follow a leading '*', 'S' or space.
 */
#include "data/boards.h"

#include <gtest/gtest.h>

namespace zor {
namespace {

TEST(Boards, BoardOfCode) {
  struct Case {
    const char* code;
    Board board;
  } cases[] = {
      {"600000", Board::Main},    {"sh600000", Board::Main},     {"000001", Board::Main},
      {"002594", Board::Main},    {"300750", Board::ChiNext},    {"sz301236", Board::ChiNext},
      {"688981", Board::Star},    {"SH689009", Board::Star},     {"430047", Board::Beijing},
      {"830799", Board::Beijing}, {"920019", Board::Beijing},    {"bj872808", Board::Beijing},
      {"510300", Board::Main},    {"", Board::Main},             {"30", Board::Main},
  };
  // The code is streamed into each failure so the case that broke is named.
  for (const Case& c : cases) EXPECT_EQ(boardOfCode(c.code), c.board) << c.code;
}

TEST(Boards, StNames) {
  struct Case {
    const char* name;
    bool st;
  } cases[] = {
      {"ST华微", true}, {"*ST金泰", true}, {"S*ST前锋", true}, {"SST华新", true}, {" st天润", true},
      {"＊ＳＴ大集", true}, {"ＳＴ中珠", true}, {"平安银行", false}, {"TCL科技", false}, {"S佳通", false},
      {"", false}, {"*", false}, {"华微ST", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isStName(c.name), c.st) << c.name;
}

}  // namespace
}  // namespace zor
