#include "app/dialogs/training_days.h"

#include <iterator>

#include "app/app_state.h"
#include "app/dialogs/card_panel.h"
#include "app/dialogs/run_dialog.h"
#include "platform/trace_log.h"

namespace zor {

namespace {

constexpr Color kBackground = rgb(246, 247, 250);
constexpr Color kBackgroundLow = rgb(232, 236, 244);
constexpr Color kCardFill = rgb(252, 252, 252);
constexpr Color kCardHighlight = rgb(236, 244, 255);
constexpr Color kCardHighlightLow = rgb(220, 234, 252);
constexpr Color kCardOutline = rgb(196, 196, 200);
constexpr Color kAccent = rgb(70, 130, 180);
constexpr Color kTitleText = rgb(32, 32, 32);
constexpr Color kGreyText = rgb(112, 112, 112);

constexpr PanelText kHeader[] = {
    {kTrainingDaysTitle, 15, 40, false, 21, true, kTitleText, AlignCenter},
    {"决定本局从哪一天开始训练", 46, 64, false, 13, false, kGreyText, AlignCenter},
};

constexpr int kColumns[] = {22, 224, 426};
constexpr int kRows[] = {78, 216};

// Keep in the order of the keys 1 to 6. The whole history has no "天" after its label.
constexpr Card kCards[] = {
    {30, kAccent, {"30", "天", "最近 30 个交易日"}},    {60, kAccent, {"60", "天", "最近 60 个交易日"}},
    {90, kAccent, {"90", "天", "最近 90 个交易日"}},    {150, kAccent, {"150", "天", "最近 150 个交易日"}},
    {180, kAccent, {"180", "天", "最近 180 个交易日"}}, {0, kAccent, {"全部", "", "从最前面开始 · 全长"}},
};

// The big label, "天" beside it, the sub label and the card's key.
constexpr CardLine kLines[] = {
    {26, 60, 0, 30, true, kTitleText, false, AlignCenter, false},
    {64, 84, 16, 14, false, kGreyText, false, AlignRight, false},
    {90, 104, 0, 13, false, kGreyText, false, AlignCenter, false},
    {104, 120, 0, 13, false, kGreyText, false, AlignCenter, true},
};

constexpr CardLook kPlain{false, kCardFill, kCardFill, false, kCardOutline, 1, false};
constexpr CardLook kHovered{true, kCardHighlight, kCardHighlightLow, true, kCardOutline, 2, false};
constexpr CardLook kCurrent{true, kCardHighlight, kCardHighlightLow, true, kCardOutline, 2, true};

constexpr CardPanel kPanel{
    kTrainingDaysClass,
    kTrainingDaysTitle,
    Size{620, 372},
    "Microsoft YaHei",
    kBackground,
    kBackgroundLow,
    kHeader,
    {"点击卡片选择 · 按 1 ~ 6 键 · ESC 保持当前设置", 30, 12, true, 13, false, kGreyText, AlignCenter},
    4,
    kColumns,
    kRows,
    Size{172, 126},
    kCards,
    kLines,
    kPlain,
    kHovered,
    kCurrent,
    -1,
    -1,
};

// The card of the length in force; no length (0 or less) is the whole history.
int currentCard(int days) {
  for (int i = 0; i < int(std::size(kCards)); ++i)
    if (kCards[i].result == days || (kCards[i].result == 0 && days < 0)) return i;
  return -1;
}

}  // namespace

void paintTrainingDays(const TrainingDaysState& s, Canvas& c) { paintCardPanel(kPanel, s.hover, currentCard(s.current), c); }

DialogReply trainingDaysInput(TrainingDaysState& s, Dialog& d, const DialogInput& in) {
  return cardPanelInput(kPanel, s.hover, d, in);
}

Dialog trainingDaysSpec(TrainingDaysState& s) { return cardPanelDialog(kPanel, s.hover, currentCard(s.current)); }

int pickTrainingDays(AppState& app) {
  TrainingDaysState s;
  s.current = app.train.days <= 0 ? 0 : app.train.days;
  Dialog d = trainingDaysSpec(s);
  int days = runDialog(app, d);
  traceLine("TRAINDAYS pick=%d cancel=%d", days, int(days < 0));
  return days;
}

}  // namespace zor
