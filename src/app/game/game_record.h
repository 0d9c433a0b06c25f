// The game history over the whole state: the record of the game now, the file read once, and a
// finished game added to it.
#pragma once

#include <string>

#include "platform/clock.h"
#include "training/game_history.h"

namespace zor {

struct AppState;

// The running game as the score card grades it now (the training account, the game's bars from
// its first to its current one), ended at `now`. Its code and name are the instrument's own:
// the record is made for after the game.
GameRecord gameRecordNow(const AppState& app, const LocalTime& now);

// Reads the history file beside the executable once; lines that are not records are skipped
// with a trace line. Later calls do nothing.
void loadGameHistory(AppState& app);

// Adds the running game to the history, once per game: to the loaded records and to the file.
// Returns the note for the status line when the file could not be written, else "".
std::string recordFinishedGame(AppState& app);

// While the running game is still blind, its record (the newest, made when it ran out of bars)
// must not show its code, name or dates.
bool newestRecordMasked(const AppState& app);

}  // namespace zor
