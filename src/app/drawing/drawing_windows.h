// The drawing tools' windows that return a result: the 文字标注 text window of a text
// annotation, and the property window of one drawing (单根画线属性设置) or of the defaults of new
// drawings (默认画线属性). Both are modal: while open, the chart cannot change under them.
#pragma once

#include <string>

#include "drawing/drawing_object.h"
#include "ui/dialog.h"

namespace zor {

struct AppState;

// ---- the text window ----

enum TextNoteField { TextNoteEdit = 1, TextNoteOk = 2 };

Dialog textNoteDialog();
// Asks for an annotation's text; true when confirmed (the text may still be empty).
bool askDrawingText(AppState& app, std::string& text);

// ---- the property window ----

enum DrawPropField {
  PropColor = 101, PropWidth, PropStyle, PropExtend, PropArrow, PropFill,  // the six lists
  PropLocked = 110, PropVisible = 111,
  PropDelete = 120, PropOk = 121, PropCancel = 122,
};

// What the window edits: drawing `index` of `code`'s list, or the defaults (index -1). Nothing
// reaches the list or the defaults before 确定.
struct DrawPropEdit {
  std::string code;
  int index = -1;
  DrawingObject staged;
};

// The window for `e` (its lists and check boxes from e.staged). Its events change `e` and,
// at 确定 and 删除画线, `app`.
Dialog drawPropDialog(AppState& app, DrawPropEdit& e);

// Opens the property window for drawing `index` of the shown instrument (the defaults for -1
// or without an instrument) and runs it to its end.
void openDrawingProperties(AppState& app, int index);
// "单根画线属性设置(Ctrl+D)…": the drawing under the mouse, else a message.
void drawingPropertiesCommand(AppState& app);
// Ctrl+D: the drawing under the mouse, else the defaults.
void drawingPropertiesKey(AppState& app);

}  // namespace zor
