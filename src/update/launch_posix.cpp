// The native build has no program to start: updates are Windows executables.
#include "update/launch.h"

namespace zor {

bool launchProgram(const std::string&) { return false; }

}  // namespace zor
