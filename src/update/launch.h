// Starting another program, as a double click in the file manager would.
#pragma once

#include <string>

namespace zor {

// Opens `path` with the shell's "open" verb. False when it could not be started; the native
// build starts nothing.
bool launchProgram(const std::string& path);

}  // namespace zor
