// Running a dialog from the application: the main window takes no keyboard or mouse input while
// a window that returns a result is open.
#pragma once

#include "ui/dialog.h"

namespace zor {

struct AppState;
struct WindowState;

// Runs `d` through the platform (app.win.dialogs) with the main window's input blocked until it
// returns. Without a platform (tools, tests without a host) returns `d.failResult`.
int runDialog(AppState& app, Dialog& d);

// True while a window that returns a result is open: the main window then ignores keyboard
// and mouse input.
bool mainInputBlocked(const WindowState& win);

}  // namespace zor
