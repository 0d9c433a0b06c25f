// The three small modal windows of the formula windows, all in the tool-window look: an input
// box (ZORINWND), a list picker (ZORLSTWND) and a text window (ZORTEXTWND).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/dialog.h"

namespace zor {

struct AppState;

constexpr size_t kInputBoxMaxChars = 511;

enum SmallWindowField : int {
  InputPrompt = 4601,
  InputEdit = 4602,
  SmallOk = 4603,
  SmallCancel = 4604,
  ListItems = 4605,
  TextBody = 4606,
};

// An input box of 460 × 158: the prompt, a one-line edit (bullets when masked) and 确 定 / 取 消.
Dialog inputBoxSpec(std::string_view title, std::string_view prompt, bool masked);
// True on 确 定, with `text` receiving what was typed (at most 511 characters).
bool inputBox(AppState& app, std::string_view title, std::string_view prompt, bool masked, std::string& text);

// A list picker of width × height: `initial` is held within the items and selected; 确 定 or a
// double click chooses the selected item.
Dialog pickFromListSpec(std::string_view title, const std::vector<std::string>& items, int initial, int width, int height);
// The chosen index, or -1.
int pickFromList(AppState& app, std::string_view title, const std::vector<std::string>& items, int initial, int width,
                 int height);

// A text window of width × height: a multi-line edit, read-only with 关 闭, or editable with
// 确 定 / 取 消. The platform shows the lines with CR LF; the text collected on 确 定 has LF only.
Dialog textWindowSpec(std::string_view title, std::string_view text, bool readOnly, int width, int height);
// True on 确 定 of an editable window, with `text` receiving the edited text.
bool showTextWindow(AppState& app, std::string_view title, std::string& text, bool readOnly, int width, int height);

// A text with its carriage returns dropped: line ends as LF only.
std::string fromBoxText(std::string_view text);

}  // namespace zor
