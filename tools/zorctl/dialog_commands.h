// zorctl's commands for the dialogs' controls and for mouse gestures: choosing an item of a
// list, combo or tree by its text, typing and selecting in edits, clicking a control with the
// real mouse, painted input and drags, a right click on a hit area, and answering the system's
// open and save dialogs.
#pragma once

#include <string>
#include <vector>

namespace zorctl {

// Runs `args` when it is one of these commands: true, with the exit code in `rc`.
bool runDialogCommand(const std::vector<std::string>& args, int& rc);
// Their lines of the usage text.
void dialogCommandsUsage();

}  // namespace zorctl
