// Texts pasted from other terminals: the small differences of their formula dialects that are
// accepted (with the values they compute), and those refused (with their messages).
#include "formula/library.h"
#include "platform/text.h"
#include "formula_test_support.h"

namespace zor::test {
namespace {

// Closes chosen for the limit prices: 10.05 x 1.1 is 11.055, which binary arithmetic puts a
// hair below the half step.
const Series kCloses = {10.05, 10.00, 9.99, 10.21, 1.234, 12.35};

struct Pasted {
  const char* text;
  const char* same;        // a text in this program's own form giving the same first line, or nullptr
  Series want;             // the first line's values when `same` is nullptr
  int32_t colour = -1;     // the first line's attributes
  int32_t style = StyleLine;
  int32_t thickness = 1;
  const char* params = "";  // the parameters the text declares: "N=9(1..60)"
};

std::string paramsOf(const std::vector<FormulaParam>& params) {
  std::string out;
  for (const FormulaParam& p : params)
    out += strPrintf("%s%s=%g(%g..%g)", out.empty() ? "" : " ", p.name.c_str(), p.defaultValue, p.minimum, p.maximum);
  return out;
}

TEST(Dialects, AcceptedTexts) {
  const FormulaInput in = inputFromCloses(kCloses);
  FormulaEnvironment env = dailyEnvironment();
  const Pasted cases[] = {
      // attributes after the expression, separated by blanks
      {"X:MA(C,2) COLORRED DOTLINE;", "X:MA(C,2);", {}, 0xFF0000, StyleDotLine},
      {"X:C,COLORRED LINETHICK2 POINTDOT;", "X:C;", {}, 0xFF0000, StylePointDot, 2},
      {"X:C NOTEXT DRAWABOVE ALIGN1;", "X:C;", {}},
      {"MA5:MA(C,5) COLORRED MA10:MA(C,3);", "X:MA(C,5);", {}, 0xFF0000},
      // attributes on assignments: no line, the value as written
      {"A:=MA(C,2),COLORRED; X:A;", "X:MA(C,2);", {}},
      {"A:=MA(C,2) COLORRED; X:A+1;", "X:MA(C,2)+1;", {}},
      // parameters declared in the text: INPUT (default, minimum, maximum), a first line of pairs
      {"INPUT:N(3,1,60),M(2,1,30);\nX:MA(C,N)-MA(C,M);", "X:MA(C,3)-MA(C,2);", {}, -1, StyleLine, 1,
       "N=3(1..60) M=2(1..30)"},
      {"input:n(3,1,60);X:MA(C,N);", "X:MA(C,3);", {}, -1, StyleLine, 1, "N=3(1..60)"},
      {"M1:2, M2:4\nX:MA(C,M1)-MA(C,M2);", "X:MA(C,2)-MA(C,4);", {}, -1, StyleLine, 1, "M1=2(1..250) M2=4(1..250)"},
      {"M1:2,M2:300;X:M1+M2;", nullptr, Series(6, 302), -1, StyleLine, 1, "M1=2(1..250) M2=300(1..300)"},
      // one pair alone is an ordinary statement
      {"M1:2\nX:C;", nullptr, Series(6, 2)},
      // IFELSE is IF; IFN is IF with the condition negated
      {"X:IFELSE(C>O,H,L);", "X:IF(C>O,H,L);", {}},
      {"X:IFN(C>REF(C,1),1,2);", "X:IF(NOT(C>REF(C,1)),1,2);", {}},
      // limit prices rounded to the price step, half a step up
      {"X:ZTPRICE(C,0.1);", nullptr, {11.06, 11.00, 10.99, 11.23, 1.36, 13.59}},
      {"X:DTPRICE(C,0.1);", nullptr, {9.05, 9.00, 8.99, 9.19, 1.11, 11.12}},
      {"X:ZTPRICE(REF(C,1),0.2);", nullptr, {NA, 12.06, 12.00, 11.99, 12.25, 1.48}},
      // periods: lower case, the full-width mark, attributes after them
      {"X:c#day COLORRED;", "X:C;", {}, 0xFF0000},
      {"X:MA(C,2)＃DAY;", "X:MA(C,2);", {}},
  };
  for (const Pasted& c : cases) {
    CompiledFormula compiled;
    std::string error;
    ASSERT_TRUE(compileFormula(c.text, {}, compiled, error)) << c.text << ": " << error;
    EXPECT_EQ(paramsOf(compiled.params), c.params) << c.text;
    std::vector<OutputLine> lines;
    std::vector<DrawingItem> drawings;
    ASSERT_TRUE(runFormula(compiled, in, {}, env, lines, drawings, error)) << c.text << ": " << error;
    const Series want = c.same ? runLine(c.same, in) : c.want;
    EXPECT_TRUE(seriesNear(lines[0].values, want, 1e-12)) << c.text;
    EXPECT_EQ(lines[0].colour, c.colour) << c.text;
    EXPECT_EQ(lines[0].style, c.style) << c.text;
    EXPECT_EQ(lines[0].thickness, c.thickness) << c.text;
  }
  // A fund's price step is a tenth of a cent.
  env.priceTick = 0.001;
  CompiledFormula compiled;
  std::string error;
  ASSERT_TRUE(compileFormula("X:ZTPRICE(C,0.1);", {}, compiled, error));
  std::vector<OutputLine> lines;
  std::vector<DrawingItem> drawings;
  ASSERT_TRUE(runFormula(compiled, in, {}, env, lines, drawings, error));
  EXPECT_NEAR(lines[0].values[4], 1.357, 1e-12);
  // The parameter table takes precedence over the text's declaration of the same name.
  ASSERT_TRUE(compileFormula("INPUT:N(3,1,60);X:MA(C,N);", {{"N", 1, 10, 2}}, compiled, error));
  EXPECT_EQ(paramsOf(compiled.params), "N=2(1..10)");
}

TEST(Dialects, RefusedTexts) {
  const FormulaInput in = inputFromCloses(kCloses);
  const std::string chips = "筹码分布数据（要用到每一笔成交和持仓成本，本程序只有K线行情）";
  auto missing = [](const char* name, const std::string& reason) {
    return std::string("公式里的 ") + name + "() 需要" + reason + "，本程序没有该数据。请删掉依赖它的语句后重试。";
  };
  struct {
    const char* text;
    std::string message;
  } cases[] = {
      // a word after an expression that is no attribute is still a missing semicolon
      {"X:C FOO;", "语句之间需要用分号 ';' 分隔（位置 4）"},
      {"INPUT:N(9,1);", "参数声明 INPUT 的写法应为 INPUT:名称(缺省值,最小值,最大值),...;（位置 11）"},
      {"INPUT:N(9,1,60) C;", "语句之间需要用分号 ';' 分隔（位置 16）"},
      // data this program does not have
      {"X:WINNER(C);", missing("WINNER", chips)},
      {"X:COST(90);", missing("COST", chips)},
      {"X:FINVALUE(1);", missing("FINVALUE", "财务数据（本程序只做本地历史行情回放，不含财报）")},
      {"X:INDEXC();", missing("INDEXC", "大盘指数序列（需要指数数据）")},
      {"X:BUYVOL(1);", missing("BUYVOL", "盘口和逐笔成交数据（本程序只有K线行情）")},
      {"X:HYBLOCK;", "未定义的标识符 'HYBLOCK'"},
      {"X:HYBLOCK();", missing("HYBLOCK", "板块归属数据（需要板块库）")},
  };
  for (const auto& c : cases) {
    RunResult r = runText(c.text, in);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.error, c.message) << c.text;
  }
}

}  // namespace
}  // namespace zor::test
