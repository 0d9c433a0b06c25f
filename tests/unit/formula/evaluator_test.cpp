// The evaluator: operators, data names, parameters, statements and run errors.
#include <chrono>

#include "formula_test_support.h"

namespace zor::test {
namespace {

// A missing close at bar 2 and a zero at bar 4, so division, NOT and REF meet both: X:C/0 gives 0
// on every bar but bar 2, which stays NA.
const Series kClose = {10, 12, NA, 11, 0, 13};

// Arithmetic gives NA when either side is missing (C at bar 2, O at bar 3), while comparisons and
// logic give 0 or 1. So C OR O at bar 2 is 1 because O is 4. A result that overflows to infinity,
// such as 1E300*1E300, and a string used as a value are both NA.
TEST(Evaluator, Operators) {
  // Bars: A = 3, 0, NA, -2, 5 and B = 1, 0, 4, NA, 5.
  FormulaInput in = inputFromCloses({3, 0, NA, -2, 5});
  // Only the opens are replaced; high and low keep the closes, so O alone differs from C.
  in.open = {1, 0, 4, NA, 5};
  struct Case {
    const char* text;
    Series want;
  } cases[] = {
      {"X:C+O;", {4, 0, NA, NA, 10}},
      {"X:C-O;", {2, 0, NA, NA, 0}},
      {"X:C*O;", {3, 0, NA, NA, 25}},
      {"X:C/O;", {3, 0, NA, NA, 1}},
      {"X:O/C;", {1.0 / 3, 0, NA, NA, 1}},  // division by zero gives 0
      {"X:C>O;", {1, 0, 0, 0, 0}},
      {"X:C<O;", {0, 0, 0, 0, 0}},
      {"X:C>=O;", {1, 1, 0, 0, 1}},
      {"X:C<=O;", {0, 1, 0, 0, 1}},
      {"X:C=O;", {0, 1, 0, 0, 1}},
      {"X:C==O;", {0, 1, 0, 0, 1}},
      {"X:C<>O;", {1, 0, 0, 0, 0}},
      {"X:C!=O;", {1, 0, 0, 0, 0}},
      {"X:C AND O;", {1, 0, 0, 0, 1}},
      {"X:C&&O;", {1, 0, 0, 0, 1}},
      {"X:C OR O;", {1, 0, 1, 1, 1}},
      {"X:C||O;", {1, 0, 1, 1, 1}},
      {"X:-C;", {-3, 0, NA, 2, -5}},
      {"X:NOT C;", {0, 1, 1, 0, 0}},
      {"X:!O;", {0, 1, 0, 1, 0}},
      {"X:2*3+1;", {7, 7, 7, 7, 7}},
      {"X:1/0;", {0, 0, 0, 0, 0}},
      {"X:C+1/0;", {3, 0, NA, -2, 5}},
      {"X:\"ABC\";", {NA, NA, NA, NA, NA}},
      {"X:\"ABC\"+1;", {NA, NA, NA, NA, NA}},
      {"X:C>CLOSE();", {0, 0, 0, 0, 0}},
      {"X:IF(C>O,CLOSE(),O);", {NA, 0, 4, NA, 5}},
      {"X:1E400;", {NA, NA, NA, NA, NA}},
      {"X:1E300*1E300;", {NA, NA, NA, NA, NA}},
      {"X:C*1E308*10;", {NA, 0, NA, NA, NA}},
  };
  // Each case is checked to seriesNear's default relative tolerance of 1e-9.
  for (const Case& c : cases) EXPECT_TRUE(seriesNear(runLine(c.text, in), c.want)) << c.text;
}

TEST(Evaluator, DataNames) {
  FormulaInput in = randomBars(5);
  struct Case {
    const char* name;
    const Series* want;
  } cases[] = {
      {"CLOSE", &in.close}, {"C", &in.close},  {"OPEN", &in.open}, {"O", &in.open},
      {"HIGH", &in.high},   {"H", &in.high},   {"LOW", &in.low},   {"L", &in.low},
      {"VOL", &in.volume},  {"V", &in.volume}, {"VOLUME", &in.volume}, {"AMOUNT", &in.amount},
      {"AMO", &in.amount},
  };
  // Every long and short spelling must read exactly the fixture series it points at.
  for (const Case& c : cases) EXPECT_TRUE(seriesNear(runLine(std::string("X:") + c.name + ";", in), *c.want)) << c.name;
  // CAPITAL is a constant here: 2000000 on every bar, whatever the bars.
  EXPECT_TRUE(seriesNear(runLine("X:CAPITAL;", in), Series(5, 2000000)));
  // Without parentheses, names of data this program lacks read as NA on every bar instead of
  // failing the run.
  for (const char* none : {"DYNAINFO", "FINANCE", "COST", "WINNER", "COSTEX", "INDEXC", "INDEXO", "INDEXH", "INDEXL",
                           "INDEXV", "ADVANCE", "DECLINE", "ASKPRICE", "ASKVOL", "BIDPRICE", "BIDVOL", "BUYVOL",
                           "SELLVOL", "ISBUYORDER", "ISSELLORDER"}) {
    EXPECT_TRUE(seriesNear(runLine(std::string("X:") + none + ";", in), Series(5, NA))) << none;
  }
  // Written with parentheses the price names give no value; the other data names say which
  // data they would need.
  EXPECT_TRUE(seriesNear(runLine("X:CLOSE()+VOL();", in), Series(5, NA)));
  // With parentheses the same kind of name fails, and its message names the data it would need.
  RunResult r = runText("X:COST(10);", in);
  EXPECT_EQ(r.error,
            "公式里的 COST() 需要筹码分布数据（要用到每一笔成交和持仓成本，本程序只有K线行情），本程序没有该数据。"
            "请删掉依赖它的语句后重试。");
}

TEST(Evaluator, StatementsAndVariables) {
  FormulaInput in = inputFromCloses(kClose);
  // A later assignment reads the earlier value of the same name, so A is C+1; bar 2 stays NA.
  EXPECT_TRUE(seriesNear(runLine("A:=C; A:=A+1; X:A;", in), {11, 13, NA, 12, 1, 14}));
  EXPECT_TRUE(seriesNear(runLine("A:=C; A:A*2;", in), {20, 24, NA, 22, 0, 26}));
  EXPECT_TRUE(seriesNear(runLine("X:C/0;", in), {0, 0, NA, 0, 0, 0}));
  // At bar 0 REF(C,1) is missing and at bar 3 C is compared with the missing bar 2, so both give 0
  // rather than NA.
  EXPECT_TRUE(seriesNear(runLine("X:C>REF(C,1);", in), {0, 1, 0, 0, 0, 1}));
  // NOT of a missing value is 1: bars 0 and 3 read a missing close, bar 5 reads the zero at bar 4,
  // and the others read nonzero closes.
  EXPECT_TRUE(seriesNear(runLine("X:NOT(REF(C,1));", in), {1, 0, 0, 1, 0, 1}));
  // A constant statement read later is still the same value on every bar.
  EXPECT_TRUE(seriesNear(runLine("K:=3; X:C+K;", in), {13, 15, NA, 14, 3, 16}));

  // Both lines named X are kept in order; STICKLINE produces a drawing, not an output line.
  RunResult r = runText("X:C; X:O; Y:1; STICKLINE(1,C,O,1,0);", in);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.lines.size(), 3u);  // two lines named X, in order; the drawing adds none
  EXPECT_EQ(r.lines[0].name, "X");
  EXPECT_EQ(r.lines[1].name, "X");
  EXPECT_EQ(r.lines[2].name, "Y");
  EXPECT_TRUE(seriesNear(r.line(2), Series(6, 1)));

  // Attributes follow the expression after commas. POLYLINE sets the polyline flag, and PARTLINE
  // leaves it unset.
  r = runText("X:C,COLORRED,LINETHICK3,COLORSTICK; P:POLYLINE(C>5,C); Q:PARTLINE(C>5,C);", in);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.lines[0].colour, 0xFF0000);
  EXPECT_EQ(r.lines[0].thickness, 3);
  EXPECT_EQ(r.lines[0].style, StyleColorStick);
  EXPECT_FALSE(r.lines[0].polyline);
  EXPECT_TRUE(r.lines[1].polyline);  // painted as one joined line
  EXPECT_FALSE(r.lines[2].polyline);
}

TEST(Evaluator, Parameters) {
  FormulaInput in = inputFromCloses({1, 2, 3, 4, 5, 6});
  std::vector<FormulaParam> params = {{"N", 1, 100, 2}, {"M", 1, 100, 3}};
  RunResult r = runText("X:MA(C,N)+M;", in, params, {});
  ASSERT_TRUE(r.ok) << r.error;
  // The table entries read name, minimum, maximum, default, so N=2 and M=3. MA with fewer bars
  // than its period averages those there: bar 1 is (1+2)/2+3 = 4.5.
  EXPECT_TRUE(seriesNear(r.line(0), {4, 4.5, 5.5, 6.5, 7.5, 8.5}));
  // Run values are matched to the table by position: N=1 gives C, and M keeps 3, giving 4..9.
  r = runText("X:MA(C,N)+M;", in, params, {1});  // shorter than the table: M keeps its default
  EXPECT_TRUE(seriesNear(r.line(0), {4, 5, 6, 7, 8, 9}));
  r = runText("X:MA(C,N)+M;", in, params, {1, 10});
  EXPECT_TRUE(seriesNear(r.line(0), {11, 12, 13, 14, 15, 16}));

  // A parameter named C shadows the alias; CLOSE still reads the close.
  r = runText("X:C; Y:CLOSE;", in, {{"C", 0, 100, 7}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(seriesNear(r.line(0), Series(6, 7)));
  EXPECT_TRUE(seriesNear(r.line(1), in.close));

  // Lower-case parameter names are found (formula text is upper-cased).
  r = runText("X:MA(C,N);", in, {{"n", 1, 100, 1}});
  EXPECT_TRUE(r.ok) << r.error;

  // A name in neither the table nor the text is refused when compiled, and runText passes that
  // message on.
  r = runText("X:MA(C,P);", in, params);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "未定义的标识符 'P'");

  // The default-parameter entry.
  FormulaDef def;
  // compileAndRunFormula runs with the defaults in def.params, so K is 2 and X is twice the close.
  def.source = "X:C*K;";
  def.params = {{"k", 0, 10, 2}};
  std::vector<OutputLine> lines;
  std::vector<DrawingItem> drawings;
  std::string error;
  ASSERT_TRUE(compileAndRunFormula(def, in, lines, drawings, error)) << error;
  EXPECT_TRUE(seriesNear(lines[0].values, {2, 4, 6, 8, 10, 12}));
  def.source = "X:C+;";
  EXPECT_FALSE(compileAndRunFormula(def, in, lines, drawings, error));
  // The reported position is counted from 0: ';' is the fifth character of "X:C+;".
  EXPECT_EQ(error, "表达式语法错误：位置 4 处为 ';'");
}

TEST(Evaluator, RunErrors) {
  FormulaInput in = inputFromCloses(kClose);
  std::vector<OutputLine> lines;
  std::vector<DrawingItem> drawings;
  std::string error;
  CompiledFormula none;
  // A default-constructed CompiledFormula has never been compiled and is refused before any input
  // is looked at.
  EXPECT_FALSE(runFormula(none, in, {}, lines, drawings, error));
  EXPECT_EQ(error, "Program 未编译");

  CompiledFormula f;
  ASSERT_TRUE(compileFormula("X:C;", {}, f, error));
  EXPECT_FALSE(runFormula(f, FormulaInput(), {}, lines, drawings, error));
  EXPECT_EQ(error, "数据为空");
  FormulaInput uneven = in;
  // One series shorter than the rest makes the lengths uneven, and the run is refused.
  uneven.volume.pop_back();
  EXPECT_FALSE(runFormula(f, uneven, {}, lines, drawings, error));
  EXPECT_EQ(error, "输入数据长度不一致");
  // A compiled formula runs again with other inputs; the error is cleared on entry.
  EXPECT_TRUE(runFormula(f, in, {}, lines, drawings, error));
  EXPECT_TRUE(error.empty());

  // The reported identifier is the first one met in evaluation order. A name assigned only in a
  // later statement is still undefined, and an unknown function's arguments fail before the
  // function does.
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"X:Y;", "未定义的标识符 'Y'"},
      {"X:Y; Y:=C;", "未定义的标识符 'Y'"},
      {"X:C+Y+Z;", "未定义的标识符 'Y'"},
      {"X:FOO(Y);", "未定义的标识符 'Y'"},  // arguments are evaluated before the call
      {"X:FOO(1);", "未实现的公式函数 'FOO'（请在 formula 的函数分派里补上）"},
      {"FILLRGN(C>O,C,O);", "未实现的公式函数 'FILLRGN'（请在 formula 的函数分派里补上）"},
      {"DRAWXYZ(1);", "未实现的公式函数 'DRAWXYZ'（请在 formula 的函数分派里补上）"},
      {"X:FINANCE(1);", "公式里的 FINANCE() 需要财务数据（本程序只做本地历史行情回放，不含财报），本程序没有该数据。请删掉依赖它的语句后重试。"},
      {"X:MA(C,5,FINANCE(1));", "公式里的 FINANCE() 需要财务数据（本程序只做本地历史行情回放，不含财报），本程序没有该数据。请删掉依赖它的语句后重试。"},
      {"X:GET(1);", "公式里的 GET() 需要跨周期/跨品种取数（需要多周期数据源），本程序没有该数据。请删掉依赖它的语句后重试。"},
      {"X:INBLOCK('A');", "公式里的 INBLOCK() 需要板块归属数据（需要板块库），本程序没有该数据。请删掉依赖它的语句后重试。"},
      {"X:SETCODE(1);", "公式里的 SETCODE() 需要切换品种（需要全市场行情服务），本程序没有该数据。请删掉依赖它的语句后重试。"},
      {"X:BETA(1);", "公式里的 BETA() 需要大盘指数序列（需要指数数据），本程序没有该数据。请删掉依赖它的语句后重试。"},
      {"X:CALCSTOCKINDEX('A',1);", "公式里的 CALCSTOCKINDEX() 需要指定品种的指标值（需要全市场行情服务），本程序没有该数据。请删掉依赖它的语句后重试。"},
      {"X:DYNAINFO(12);", "DYNAINFO(12) 本程序暂无对应数据"},
      {"X:DYNAINFO(2.4);", "DYNAINFO(2) 本程序暂无对应数据"},
  };
  // Every case must fail, and its message must match word for word.
  for (const Case& c : cases) {
    RunResult r = runText(c.text, in);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.error, c.want) << c.text;
  }
}

// Pathological formulas end with a message, not a hang or an exhausted memory.
TEST(Evaluator, WorkLimits) {
  // The same message ends every limit below.
  const char* tooMuch = "公式计算量过大，已停止（请减小周期参数）";
  FormulaInput rising = inputFromCloses({});
  for (int i = 0; i < 200000; ++i) rising.close.push_back(1 + i * 0.001);
  // The input is rebuilt from the grown closes so that open, high, low, volume and amount have the
  // same length; otherwise the run would be refused as uneven.
  rising = inputFromCloses(rising.close);

  auto start = std::chrono::steady_clock::now();
  RunResult r = runText("X:AVEDEV(C,100000);", rising);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, tooMuch);
  // These passes over all 200000 bars stay within the limit. TOPRANGE on a rising series reaches
  // 200000 at the last bar. SUMBARS never reaches 1E20, because the volume totals only 2e8, so its
  // last value is NA.
  r = runText("X:TOPRANGE(C); Y:SUMBARS(V,1E20); Z:HHVBARS(C,BARSCOUNT(C)); W:LOWRANGE(C);", rising);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.line(0).back(), 200000);
  EXPECT_TRUE(isNoValue(r.line(1).back()));
  // The clock started before the first run, so this bounds all three runs together.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));  // a hang, not a speed test

  // Too many series held at once.
  FormulaInput big = inputFromCloses(Series(2000000, 1));
  std::string many;
  for (int k = 0; k < 40; ++k) many += "X:C;";
  // Forty statements over 2,000,000 bars hold too many series at once.
  r = runText(many, big);
  EXPECT_EQ(r.error, tooMuch);

  // A long text repeated on every bar.
  FormulaInput bars = inputFromCloses(Series(100000, 1));
  // A 60000-character text on each of 100000 bars exceeds the limit.
  r = runText("DRAWTEXT(1,C,'" + std::string(60000, 'A') + "');", bars);
  EXPECT_EQ(r.error, tooMuch);

  // The deepest formula the parser accepts evaluates.
  std::string deep = "X:";
  for (int k = 0; k < 998; ++k) deep += "ABS(";
  deep += "-C";
  for (int k = 0; k < 998; ++k) deep += ")";
  r = runText(deep + ";", inputFromCloses(kClose));
  ASSERT_TRUE(r.ok) << r.error;
  // ABS(-C) returns the closes, and the missing bar stays missing through all 998 levels.
  EXPECT_TRUE(seriesNear(r.line(0), {10, 12, NA, 11, 0, 13}));
}

TEST(Evaluator, InfinitiesInTheInputAreMissing) {
  FormulaInput in = inputFromCloses({1, INFINITY, 3, -INFINITY});
  RunResult r = runText("X:C; Y:MA(C,2);", in);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(seriesNear(r.line(0), {1, NA, 3, NA}));
  // Infinite closes read as missing, and MA averages only the valid values in its window: bar 1
  // averages 1 alone.
  EXPECT_TRUE(seriesNear(r.line(1), {1, 1, 3, 3}));
}

TEST(Evaluator, LibraryNames) {
  for (const char* name : {"MA", "EMA", "STICKLINE", "DRAWTEXT", "DRAWTEXT_FIX", "POLYLINE", "PLOYLINE", "FINANCE",
                           "ZIG", "SARTURN", "CON2STR", "CLOSE", "BARSCOUNT", "ROUND2", "EXPMEMA", "COST", "IFELSE",
                           "ZTPRICE"}) {
    EXPECT_TRUE(isLibraryFunctionName(name)) << name;
  }
  // The check is exact and case-sensitive, so "ma", "MA " and the empty name are refused.
  for (const char* name : {"N", "M", "SHORT", "ma", "FILLRGN", "DRAWXYZ", "COSTS", "", "MA "}) {
    EXPECT_FALSE(isLibraryFunctionName(name)) << name;
  }
}

}  // namespace
}  // namespace zor::test
