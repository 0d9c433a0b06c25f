/*
 * Builds the training-days picker on the shared card panel and adds a link to the random-pick
 * settings. currentCard maps the day count in force to the card that is highlighted.
 * trainingDaysSpec replaces the panel's paint and input with versions that draw the link and catch
 * a click on it or the key P; either one ends the dialog with kTrainingDaysPool. pickTrainingDays
 * loops on that result: it runs the pool dialog, then builds a fresh state and shows the picker
 * again. It therefore returns only a day count or -1.
 */
#include "app/dialogs/training_days.h"

#include <iterator>

#include "app/app_state.h"
#include "app/dialogs/card_panel.h"
#include "app/dialogs/random_pool_dialog.h"
#include "app/dialogs/run_dialog.h"
#include "platform/trace_log.h"

namespace zor {

namespace {

constexpr const char* kTitle = "请选择训练天数";
constexpr Color kHighlight = rgb(236, 244, 255);
constexpr Color kHighlightLow = rgb(220, 234, 252);
constexpr Color kAccent = rgb(70, 130, 180);

constexpr PanelText kHeader[] = {
    {.text = kTitle, .top = 15, .bottom = 40, .height = 21, .bold = true, .color = kCardTitleText},
    {.text = "决定本局从哪一天开始训练", .top = 46, .bottom = 64},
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
    {.top = 26, .bottom = 60, .height = 30, .bold = true, .color = kCardTitleText},
    {.top = 64, .bottom = 84, .rightInset = 16, .height = 14, .align = AlignRight},
    {.top = 90, .bottom = 104},
    {.top = 104, .bottom = 120, .keyHint = true},
};

constexpr CardPanel kPanel{
    .className = kTrainingDaysClass,
    .title = kTitle,
    .size = {620, 372},
    .background = rgb(246, 247, 250),
    .backgroundLow = rgb(232, 236, 244),
    .header = kHeader,
    .footer = {.text = "点击卡片选择 · 按 1 ~ 6 键 · ESC 保持当前设置", .top = 30, .bottom = 12, .fromBottom = true},
    .columnLeft = kColumns,
    .rowTop = kRows,
    .cardSize = {172, 126},
    .cards = kCards,
    .lines = kLines,
    .hovered = {.gradient = true, .fill = kHighlight, .fillLow = kHighlightLow, .accentOutline = true, .outlineWidth = 2},
    .current = {.gradient = true, .fill = kHighlight, .fillLow = kHighlightLow, .accentOutline = true, .outlineWidth = 2,
                .strip = true},
    .cancelResult = -1,
    .failResult = -1,
};

// The card of the length in force; no length (0 or less) is the whole history.
int currentCard(int days) {
  // For example, 150 days gives card 3, and 0 or any negative count gives the last card, whose
  // result is 0. A count that has no card, such as 45, gives -1, and then no card is highlighted.
  for (int i = 0; i < int(std::size(kCards)); ++i)
    if (kCards[i].result == days || (kCards[i].result == 0 && days < 0)) return i;
  return -1;
}

}  // namespace

void paintTrainingDays(const TrainingDaysState& s, Canvas& c) {
  paintCardPanel(kPanel, s.hover, currentCard(s.current), c);
  c.setFont(Font{kPanel.face, 13, false});
  c.textInRect(kTrainingDaysPoolLinkRect, kTrainingDaysPoolLink, kAccent, AlignRight | AlignVCenter);
}

DialogReply trainingDaysInput(TrainingDaysState& s, Dialog& d, const DialogInput& in) {
  // The link is checked before the cards, so a click on it or P is never passed to cardPanelInput.
  bool link = (in.kind == DialogInput::LeftDown && kTrainingDaysPoolLinkRect.contains(in.x, in.y)) ||
              (in.kind == DialogInput::Key && in.key == 'P');
  if (link) {
    d.result = kTrainingDaysPool;
    return DialogReply{true, false, false};
  }
  return cardPanelInput(kPanel, s.hover, d, in);
}

Dialog trainingDaysSpec(TrainingDaysState& s) {
  Dialog d = cardPanelDialog(kPanel, s.hover, currentCard(s.current));
  // Both handlers capture `s` by reference, so the state must outlive the dialog's run; in
  // pickTrainingDays it is the state local to each pass of the loop.
  d.paint = [&s](const Dialog&, Canvas& c) { paintTrainingDays(s, c); };
  d.onInput = [&s](Dialog& dlg, const DialogInput& in, DialogEnv&) { return trainingDaysInput(s, dlg, in); };
  return d;
}

int pickTrainingDays(AppState& app) {
  for (;;) {
    TrainingDaysState s;
    // A stored length of 0 or less shows as 0, which highlights the whole-history card.
    s.current = app.train.days <= 0 ? 0 : app.train.days;
    Dialog d = trainingDaysSpec(s);
    int days = runDialog(app, d);
    // The pool result is consumed here and the loop goes round again, so callers never see -10.
    if (days == kTrainingDaysPool) {
      traceLine("TRAINDAYS pool");
      randomPoolDialog(app);
      continue;
    }
    // Logs cancel=1 only for a negative result, which is -1 from Esc, the close mark or a failed
    // run.
    traceLine("TRAINDAYS pick=%d cancel=%d", days, int(days < 0));
    return days;
  }
}

}  // namespace zor
