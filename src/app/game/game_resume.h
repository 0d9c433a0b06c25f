// A K-line game that outlives the program: written to train_game.dat (beside the training
// account, in the trading files' directory) after every step that changes it, removed when the
// game ends, and offered again when the user next enters K-line training.
//
// Order of writes: every operation writes the training account first and the game file after
// it, and the game file names the account's last deal. So after a kill between the two writes
// the account can only be ahead; the game then moves to the bar of the account's newest deal.
// A game file whose deals the account lacks is not continued (see reconcileWithAccount).
//
// A game reaching the last bar stays unfinished until the user ends it: resuming it shows its
// card at the last bar, where 结束训练 ends it.
#pragma once

#include <string>

#include "training/game_file.h"

namespace zor {

struct AppState;

// The game file's path; empty without a program directory (nothing is then read or written).
std::string savedGamePath(const AppState& app);

// Writes the training account, then the running game's file (only when the account was
// written); true when both were written or when no game runs.
bool writeSavedGame(AppState& app);
// writeSavedGame, a failure noted in train.status ("（训练进度保存失败）").
void saveGame(AppState& app);
// Removes the game file (the game ended, or the user declined to continue it).
void discardSavedGame(AppState& app);

// What the running game's file holds.
SavedGame savedGameOf(const AppState& app);

struct SavedGameOffer {
  bool resumed = false;  // the saved game runs again
  // Why a saved game could not be continued, for the status line; empty when there was none,
  // or it was declined.
  std::string note;
};

// Entering K-line training while no game runs: a saved game is checked (file, instrument and
// bars, the training account) and, when it can go on, the user is asked
// "发现未结束的训练（第 %d/%d 根），是否继续？" (caption "继续训练"). Yes resumes it; No removes the
// file. A damaged or foreign file is renamed "<name>.bad-YYYYMMDD-HHMMSS" first, with a warning
// box; a game whose instrument, bars or account no longer fit is removed, with the note.
SavedGameOffer offerSavedGame(AppState& app);

// Puts a checked saved game back in place on instrument `stockIdx`, as the steps leave it:
// the training tab and trading view, the chart on the game's period, the date box, quote and
// positions following the current bar, blind when it was. `accountAhead`: the account held
// deals the file did not name yet, and the equity curve takes the sample their step took.
void resumeGame(AppState& app, const SavedGame& game, int stockIdx, bool accountAhead);

}  // namespace zor
