// The mode selection panel: three cards inside the main window, chosen by a click or the keys
// 1, 2 and 3; Esc and the close mark leave it without a choice.
#include "app/dialogs/mode_panel.h"

#include "app/dialogs/card_panel.h"
#include "app/dialogs/run_dialog.h"

namespace zor {

namespace {

constexpr const char* kTitle = "请选择模式";
constexpr Color kBackground = rgb(250, 250, 250);
constexpr Color kCardHoverFill = rgb(240, 246, 255);
constexpr unsigned kCentred = AlignCenter | AlignVCenter;

constexpr PanelText kHeader[] = {
    {.text = kTitle, .top = 14, .bottom = 46, .height = 22, .bold = true, .color = kCardTitleText, .align = kCentred},
};

constexpr int kColumns[] = {22, 216, 410};
constexpr int kRows[] = {58};

// Keep in the order of the results 1, 2, 3.
constexpr Card kCards[] = {
    {1, rgb(24, 95, 165), {"① 历史交易", "分时图逐帧回放", "读取本地历史记录", "与你现在用的一致"}},
    {2, rgb(186, 117, 23), {"② K线训练", "双盲逐根K线", "隐藏代码与日期", "独立训练账户"}},
    {3, rgb(29, 158, 117), {"③ 实时交易", "需自填行情接口", "本机模拟撮合", "填 IP 与端口"}},
};

// The title, a line in the card's accent colour, two grey lines and the card's key.
constexpr CardLine kLines[] = {
    {.top = 28, .bottom = 58, .height = 17, .bold = true, .color = kCardTitleText, .align = kCentred},
    {.top = 66, .bottom = 88, .height = 14, .accent = true, .align = kCentred},
    {.top = 92, .bottom = 114, .height = 14, .align = kCentred},
    {.top = 114, .bottom = 136, .height = 14, .align = kCentred},
    {.top = 140, .bottom = 160, .align = kCentred, .keyHint = true},
};

constexpr CardPanel kPanel{
    .className = kModePanelClass,
    .title = kTitle,
    .size = {620, 300},
    .background = kBackground,
    .header = kHeader,
    .footer = {.text = "点击卡片选择 · 按 1 / 2 / 3 键 · ESC 默认历史交易", .top = 34, .bottom = 12, .fromBottom = true,
               .align = kCentred},
    .closeClickTop = 6,
    .columnLeft = kColumns,
    .rowTop = kRows,
    .cardSize = {172, 164},
    .cards = kCards,
    .lines = kLines,
    .plain = {.strip = true},
    .hovered = {.fill = kCardHoverFill, .fillLow = kCardHoverFill, .accentOutline = true, .outlineWidth = 2, .strip = true},
    .cancelResult = 0,
    // Without the panel the program still has to start in some mode: history trading.
    .failResult = 1,
};

}  // namespace

void paintModePanel(const ModePanelState& s, Canvas& c) { paintCardPanel(kPanel, s.hover, -1, c); }

Dialog modePanelSpec(ModePanelState& s) { return cardPanelDialog(kPanel, s.hover, -1); }

int modeDialog(AppState& app) {
  ModePanelState s;
  Dialog d = modePanelSpec(s);
  return runDialog(app, d);
}

}  // namespace zor
