// 测试结果's report: compile failures, no instrument, no bars, the lines' latest values with
// their dates, lines that never have a value, and formulas that only draw.
#include <gtest/gtest.h>

#include <string>

#include "formula/formula_trial.h"

namespace zor {
namespace {

// Date texts are the prefix plus 1, 2 and 3, so the default gives 20240611 to 20240613, and the
// report names the last of these; closes rise 10, 11, 12.
TrialBars threeBars(std::string date = "2024061") {
  TrialBars b;
  b.kind = TrialBars::Bars;
  b.code = "600000";
  b.name = "浦发";
  b.input.open = b.input.high = b.input.low = {10, 11, 12};
  b.input.close = {10, 11, 12};
  b.input.volume = b.input.amount = {100, 100, 100};
  for (int i = 0; i < 3; ++i) b.dateTexts.push_back(date + std::to_string(i + 1));
  return b;
}

TEST(FormulaTrial, Reports) {
  const std::vector<FormulaParam> n = {FormulaParam{"N", 1, 100, 2}};
  const std::string passed = "编译：通过\n参数：N=2\n";
  // `none` is default-constructed and draws the no-instrument text; `empty` keeps the code and
  // name, which the report still prints, but holds no bars.
  TrialBars none, empty = threeBars();
  empty.kind = TrialBars::NoBars;
  TrialBars blind = threeBars();
  blind.code = blind.name = "******";
  blind.dateTexts.assign(3, "****-**-**");
  // With N=2 over closes 10, 11, 12, X ends at (11+12)/2 = 11.5, Y is 0 yet valid on all three
  // bars, Z is never set, W with NODRAW is not listed, and DRAWTEXT fires on 11 and 12 for two
  // commands; a report from a trial that ran is 740 by 520, the others 700 by 420.
  struct Case {
    std::string source;
    TrialBars bars;
    std::string want;
    int width, height;
  } cases[] = {
      {"X:MA(C,N)+?;", threeBars(), "", 700, 420},
      {"X:MA(C,N);", none, passed + "\n数据：当前没有选中的标的，无法试算。", 700, 420},
      {"X:MA(C,N);", empty, passed + "\n数据：(600000 浦发) 没有可用的日线数据，无法试算。\n       —— 公式能不能编译已经验证过了。", 700, 420},
      {"X:MA(C,N);Y:C>100;Z:IF(C>100,C,DRAWNULL);W:C,NODRAW;", threeBars(),
       passed + "数据：(600000 浦发) 日线 3 根，最后一根 20240613\n\n试算：通过\n\n"
                "  X          最新     11.500   有效 3/3 根（20240613）\n"
                "  Y          最新      0.000   有效 3/3 根（20240613）\n"
                "  Z          全程无有效值（条件从没成立 / 数据不足）\n\n绘图指令：0 条（图标 / 文字 / 柱线 / 连线）\n",
       740, 520},
      {"DRAWTEXT(C>10,H,'涨');", blind,
       passed + "数据：(****** ******) 日线 3 根，最后一根 ****-**-**\n\n试算：通过\n\n"
                "  （没有可画线的输出，本公式只有绘图指令）\n\n绘图指令：2 条（图标 / 文字 / 柱线 / 连线）\n",
       740, 520},
  };
  for (const Case& c : cases) {
    TrialReport r = formulaTrialReport(c.source, n, FormulaScope(), c.bars);
    // An empty expectation marks the compile failure, where only the leading failure block is
    // checked.
    if (c.want.empty()) {
      EXPECT_EQ(r.text.rfind("编译：失败\n\n", 0), 0u) << r.text;
    } else {
      EXPECT_EQ(r.text, c.want) << c.source;
    }
    EXPECT_EQ(r.width, c.width) << c.source;
    EXPECT_EQ(r.height, c.height) << c.source;
  }
}

}  // namespace
}  // namespace zor
