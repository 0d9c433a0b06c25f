// The frame the formula windows and the indicator dialogs share: a borderless pop-up that
// paints its own title strip, close box and border (ui/tool_frame.h), is centred on its owner,
// drags by its strip, closes as a cancel from its close box, and keeps the owner's input
// blocked while it is open. Every control uses 12-pixel 宋体 with the GB2312 character set.
#pragma once

#include <string>

#include "ui/dialog.h"
#include "ui/dialog_fields.h"

namespace zor {

// The controls' font of every tool window.
inline const FieldBuilder kToolFields{Font{"宋体", 12, false}};

// An empty tool window of the given client size, titled `title`, of window class `className`.
Dialog toolWindowDialog(std::string className, std::string title, Size client);

}  // namespace zor
