// The editor's writing aids as data: the help table's rows and insertion text, the templates,
// and 动态翻译 with its statement cutting, names and kinds, modifiers and words.
#include <gtest/gtest.h>

#include <string>

#include "formula/formula_help.h"
#include "formula/parser.h"

namespace zor {
namespace {

TEST(FormulaHelp, Table) {
  ASSERT_EQ(functionHelpTable().size(), 93u);
  EXPECT_STREQ(functionHelpTable()[49].text, functionHelpTable()[73].text);  // ZIG reads K 0 as the open
  EXPECT_STREQ(findFunctionHelp("ZIG")->text, "之字转向（K：0开1高2低3收，N 为百分比）");
  struct Case {
    const char* key;
    const char* insert;
  } cases[] = {{"CROSS", "CROSS("}, {"DATE", "DATE"}, {"DRAWTEXT", "DRAWTEXT("}, {"STR2CON", "STR2CON("}};
  for (const Case& c : cases) {
    const FunctionHelp* row = findFunctionHelp(c.key);
    ASSERT_NE(row, nullptr) << c.key;
    EXPECT_EQ(functionInsertText(*row), c.insert);
  }
  EXPECT_EQ(findFunctionHelp("cross"), nullptr);  // keys are upper case, compared exactly
  ASSERT_EQ(formulaTemplates().size(), 10u);
  EXPECT_STREQ(formulaTemplates()[8].source, "MID:MA(C,20),COLORYELLOW;\nUP:MID+2*STD(C,20),COLORMAGENTA;\nDN:MID-2*STD(C,20),COLORGREEN;\n");
  for (const FormulaTemplate& t : formulaTemplates()) EXPECT_EQ(std::string(t.source).back(), '\n') << t.title;
}

// 插入函数 lists every row with its description; a function that reads later bars carries the
// mark once, also where its description already names it.
TEST(FormulaHelp, LinesMarkFunctionsThatReadLaterBars) {
  const struct {
    const char* key;
    const char* line;
  } cases[] = {
      {"MA", "MA(X,N)    —— 简单移动平均：X 的 N 周期均值"},
      {"FILTER", "FILTER(X,N)    —— X 为真后 N 周期内不再信号"},
      {"ZIG", "ZIG(K,N)    —— 之字转向（K：0开1高2低3收，N 为百分比）（未来函数）"},
      {"BACKSET", "BACKSET(X,N)    —— 向前赋值 N 周期（未来函数）"},
      {"PEAKBARS", "PEAKBARS(K,N,M)    —— 第 M 个波峰到当前的周期数（未来函数）"},
      {"REFXV", "REFXV(X,A)    —— 引用 A 周期后的值（同 REFX）（未来函数）"},
      {"CURRBARSCOUNT", "CURRBARSCOUNT    —— 距离最后一个有效值还有多少周期（未来函数）"},
      {"DRAWLINE", "DRAWLINE(C1,P1,C2,P2,EXPAND)    —— 两点连线（未来函数）"},
      {"PEAK", "PEAK(K,N,M)    —— ZIG 转向的第 M 个波峰值（未来函数）"},  // already says so
      {"REFX", "REFX(X,A)    —— 引用 A 周期后的值（未来函数）"},
  };
  for (const auto& c : cases) {
    const FunctionHelp* row = findFunctionHelp(c.key);
    ASSERT_NE(row, nullptr) << c.key;
    EXPECT_EQ(functionHelpLine(*row), c.line);
  }
  // Every row names the mark exactly when its function reads later bars.
  for (const FunctionHelp& row : functionHelpTable()) {
    const bool marked = functionHelpLine(row).find("未来函数") != std::string::npos;
    EXPECT_EQ(marked, functionReadsAhead(row.key)) << row.key;
  }
}

TEST(FormulaHelp, Translate) {
  const std::string head = "动态翻译（按引擎支持的函数表逐词对照）：\n\n";
  struct Case {
    std::string source;
    std::string want;
  } cases[] = {
      {"MA5:MA(C,5),COLORWHITE;", head + "1. 输出 MA5 ＝ 简单移动平均：X 的 N 周期均值(收盘价,5)\n"},
      {"DRAWTEXT(C>O,L,'a;b');", head + "1. 赋值  ＝ 条件成立时写文字(收盘价>开盘价,最低价,'a;b')\n"},
      // Assignments, empty statements without a number, stacked modifiers, words that stay,
      // lower case looked up upper-cased, a ":" that opens the statement.
      {"X:=ref(close,1);;\r\n  \nY:X*2,LINETHICK2,COLORRED\n:Z", head + "1. 赋值 X ＝ N 周期前的 X 值(收盘价,1)\n2. 输出 Y ＝ X*2\n3. 赋值  ＝ :Z\n"},
      // Other periods and other formulas: the words around "#" and "." stay as they are.
      {"A:CLOSE#WEEK+KDJ.K;", head + "1. 输出 A ＝ 收盘价#WEEK+KDJ.K\n"},
      {"  ;\n", "（没有可翻译的语句）"},
      {"", "（没有可翻译的语句）"},
  };
  for (const Case& c : cases) EXPECT_EQ(translateFormula(c.source), c.want) << c.source;
}

}  // namespace
}  // namespace zor
