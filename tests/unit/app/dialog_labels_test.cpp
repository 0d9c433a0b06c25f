// Every label, check box and radio of the program's dialogs holds its text: a one-line label is
// as wide as its text in its font, a taller one has the lines its text wraps to. A label too narrow wraps its end
// onto a line below its box, where the next control covers it (the funds dialog's "（元）:"
// did). Widths as the dialogs' CJK fonts set them: a Chinese or full-width character the
// font's height, a digit or letter up to 7/12 of it (the fonts that stand in for SimSun are
// wider than its half), other ASCII a third.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/dialogs/about_window.h"
#include "app/dialogs/data_dir_dialog.h"
#include "app/dialogs/random_pool_dialog.h"
#include "app/drawing/drawing_windows.h"
#include "app/formulas/formula_editor.h"
#include "app/indicators/indicator_choice.h"
#include "app/indicators/indicator_picker.h"
#include "app/indicators/parameter_window.h"
#include "app/formulas/small_windows.h"
#include "app/live/connect_dialog.h"
#include "app/ticket/customer_dialog.h"
#include "app/ticket/funds_dialog.h"
#include "app/ticket/quick_order.h"
#include "app/update/update_windows.h"
#include "platform/text.h"
#include "ui/dialog.h"
#include "fake_dialog_host.h"
#include "test_ui.h"

namespace zor {
namespace {

// The text's width in pixels, line by line; the widest line.
int textWidth(const std::string& text, int height) {
  int widest = 0, width = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (c == '\n') {
      width = 0;
    } else {
      width += c >= 0x80 ? height : std::isalnum(c) ? (7 * height + 6) / 12 : (height + 2) / 3;
    }
    widest = std::max(widest, width);
    i += len;
  }
  return widest;
}

// Lines the label's text takes in `width` pixels (its own line ends, and a wrap where a line
// is wider).
int linesNeeded(const std::string& text, int height, int width) {
  int lines = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const int w = textWidth(text.substr(start, end - start), height);
    lines += std::max(1, (w + width - 1) / std::max(1, width));
    start = end + 1;
  }
  return lines;
}

void expectLabelsFit(const Dialog& d, const char* which) {
  int labels = 0;
  for (const DialogField& f : d.fields) {
    const bool box = f.kind == FieldKind::CheckBox || f.kind == FieldKind::Radio;
    if ((f.kind != FieldKind::Label && !box) || !f.visible || f.label.empty()) continue;
    ++labels;
    const int h = f.font.height;
    // A check box's or radio's text follows its 13-pixel box and a gap.
    const int width = f.rect.right - f.rect.left - (box ? 16 : 0), height = f.rect.bottom - f.rect.top;
    const int room = std::max(1, height / h);  // lines the label's box shows
    EXPECT_LE(linesNeeded(f.label, h, width), room)
        << which << ": \"" << f.label << "\" needs " << textWidth(f.label, h) << " pixels, its box is " << width
        << " x " << height;
  }
  EXPECT_GT(labels, 0) << which;
}

TEST(DialogLabels, EveryLabelHoldsItsText) {
  AppState app;
  bool failed = false;
  expectLabelsFit(fundsDialogSpec(app.trading, failed), "资金设置");
  expectLabelsFit(connectDialogSpec(app), "连接配置");
  Config cfg;
  expectLabelsFit(customerDialogSpec(cfg, failed), "客户信息");
  expectLabelsFit(randomPoolDialogSpec(cfg, failed), "随机股票池");
  expectLabelsFit(dataDirDialogSpec(cfg, DataDirOrigin::Menu), "数据目录");
  expectLabelsFit(aboutWindowSpec("1.5.0"), "关于");
  expectLabelsFit(checkWindowSpec(Rect{0, 0, 1920, 1040}), "检查更新");
  expectLabelsFit(inputBoxSpec("查找", "关键字：", false), "输入框");
  DrawPropEdit edit;
  expectLabelsFit(drawPropDialog(app, edit), "画线属性");
}

// The windows that read the program's formulas and instruments.
TEST(DialogLabels, FormulaAndTicketWindowsHoldTheirTexts) {
  TestUi ui;
  FakeDialogHost host;
  AppState app;
  app.ui = &ui;
  app.win.dialogs = &host;
  app.formulas.loaded = true;
  expectLabelsFit(formulaEditorSpec(std::make_shared<FormulaEditorState>(), findFormula(app.formulas, "KDJ")), "公式编辑");
  expectLabelsFit(parameterWindowSpec(app, SlotSub, *findFormula(app.formulas, "KDJ"), 0), "指标参数 KDJ");
  StockRecord s;
  s.code = "600000";
  s.name = "浦发银行";
  s.market = 1;
  s.dayLoaded = s.minLoaded = true;
  DayBar b;
  b.setDate(20240105);
  b.open = b.high = b.low = b.close = 10.0;
  s.k.push_back(b);
  barsChanged(s);
  app.market.stocks.push_back(s);
  app.view.curIdx = 0;
  for (int side : {0, 1}) {
    QuickOrder q = newQuickOrder(app, side);
    expectLabelsFit(quickOrderSpec(app, q, Point{}), side ? "闪电卖出" : "闪电买入");
  }
}

}  // namespace
}  // namespace zor
