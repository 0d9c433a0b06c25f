// The about window: the program's title, version and notes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/dialog.h"

namespace zor {

struct AppState;

constexpr const char* kAboutClass = "ZORABOUTCLS";
constexpr const char* kAboutTitle = "关于 - 澄川K线回放训练软件";
constexpr int kAboutCloseButton = 1102;

// The title line: "澄川K线回放训练软件  v1.0.0", or the title alone without a version.
std::string aboutTitleLine(std::string_view version);
// The about text, one entry per line.
const std::vector<std::string>& aboutLines();
Dialog aboutWindowSpec(std::string_view version);
void aboutWindow(AppState& app);

}  // namespace zor
