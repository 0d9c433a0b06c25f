// The training-days picker: six cards (30, 60, 90, 150, 180 days and the whole history)
// inside the main window, chosen by a click or the keys 1 to 6; Esc, the close mark and
// closing the window keep the current setting. A link (or the key P) opens the random-pick
// settings and comes back to the picker.
#pragma once

#include "platform/canvas.h"
#include "ui/dialog.h"

namespace zor {

struct AppState;

constexpr const char* kTrainingDaysClass = "ZORTRAINDAYS";
// The picker's result when its link to the random-pick settings was chosen; pickTrainingDays
// never returns it.
constexpr int kTrainingDaysPool = -10;
constexpr const char* kTrainingDaysPoolLink = "随机选股范围… (P)";
// Where the link sits in the panel, panel pixels.
constexpr Rect kTrainingDaysPoolLinkRect{448, 44, 600, 66};

struct TrainingDaysState {
  int current = 90;  // the game length in force, its card highlighted (0 the whole history)
  int hover = -1;    // the card under the mouse, -1 none
};

void paintTrainingDays(const TrainingDaysState& s, Canvas& c);
// Result: the chosen number of days (0 = all), -1 when cancelled, kTrainingDaysPool for the link.
DialogReply trainingDaysInput(TrainingDaysState& s, Dialog& d, const DialogInput& in);
Dialog trainingDaysSpec(TrainingDaysState& s);

// Shows the picker: the chosen days (0 = all) or -1 when it was left without a choice. The
// link runs the random-pick settings in between and shows the picker again.
int pickTrainingDays(AppState& app);

}  // namespace zor
