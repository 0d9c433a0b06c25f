// The mode selection panel: three cards inside the main window, chosen by a click or the keys
// 1, 2 and 3; Esc and the close mark leave it without a choice.
#include "app/dialogs/mode_panel.h"

#include "app/dialogs/card_panel.h"
#include "app/dialogs/run_dialog.h"

namespace zor {

namespace {

constexpr Color kBackground = rgb(250, 250, 250);
constexpr Color kCardFill = rgb(252, 252, 252);
constexpr Color kCardHoverFill = rgb(240, 246, 255);
constexpr Color kCardOutline = rgb(196, 196, 200);
constexpr Color kTitleText = rgb(32, 32, 32);
constexpr Color kGreyText = rgb(112, 112, 112);
constexpr unsigned kCentred = AlignCenter | AlignVCenter;

constexpr PanelText kHeader[] = {{kModePanelTitle, 14, 46, false, 22, true, kTitleText, kCentred}};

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
    {28, 58, 0, 17, true, kTitleText, false, kCentred, false},
    {66, 88, 0, 14, false, kGreyText, true, kCentred, false},
    {92, 114, 0, 14, false, kGreyText, false, kCentred, false},
    {114, 136, 0, 14, false, kGreyText, false, kCentred, false},
    {140, 160, 0, 13, false, kGreyText, false, kCentred, true},
};

constexpr CardLook kPlain{false, kCardFill, kCardFill, false, kCardOutline, 1, true};
constexpr CardLook kHovered{false, kCardHoverFill, kCardHoverFill, true, kCardOutline, 2, true};

constexpr CardPanel kPanel{
    kModePanelClass,
    kModePanelTitle,
    Size{620, 300},
    "Microsoft YaHei",
    kBackground,
    kBackground,
    kHeader,
    {"点击卡片选择 · 按 1 / 2 / 3 键 · ESC 默认历史交易", 34, 12, true, 13, false, kGreyText, kCentred},
    6,
    kColumns,
    kRows,
    Size{172, 164},
    kCards,
    kLines,
    kPlain,
    kHovered,
    kHovered,  // no card is the current choice
    0,
    // Without the panel the program still has to start in some mode: history trading.
    1,
};

}  // namespace

void paintModePanel(const ModePanelState& s, Canvas& c) { paintCardPanel(kPanel, s.hover, -1, c); }

DialogReply modePanelInput(ModePanelState& s, Dialog& d, const DialogInput& in) {
  return cardPanelInput(kPanel, s.hover, d, in);
}

Dialog modePanelSpec(ModePanelState& s) { return cardPanelDialog(kPanel, s.hover, -1); }

int modeDialog(AppState& app) {
  ModePanelState s;
  Dialog d = modePanelSpec(s);
  return runDialog(app, d);
}

}  // namespace zor
