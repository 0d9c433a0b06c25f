/*
 * Builds the modal windows of the drawing tools and runs them: a one-line text window for
 * annotations, and a property window that edits either one drawing of the shown instrument or the
 * defaults of new drawings. The property window works on a DrawPropEdit owned by the caller. Each
 * list or check-box change stages every choice into e.staged, and only 确定 writes them back: to the
 * defaults when index is -1, otherwise to the drawing after checking that it still exists. 删除画线
 * deletes the drawing and sets result 2. The handlers capture app and e by reference, so both must
 * outlive the dialog's run.
 */
#include "app/drawing/drawing_windows.h"

#include "app/app_state.h"
#include "app/dialogs/run_dialog.h"
#include "app/drawing/drawing_actions.h"
#include "drawing/drawing_properties.h"
#include "ui/dialog_fields.h"

namespace zor {

namespace {

const Font kDialogFont{"宋体", 12, false};

constexpr size_t kTextNoteChars = 127;  // characters the edit takes; the drawing keeps 63 bytes

// Labels 0..n-1 as text; the lists show bare numbers whose position is the stored choice. E.g.
// numbered(3) gives "0", "1", "2".
std::vector<std::string> numbered(int n) {
  std::vector<std::string> items;
  for (int i = 0; i < n; ++i) items.push_back(std::to_string(i));
  return items;
}

// Reads every list and check box at once; a missing list counts as choice 0 and a missing check
// box as unchecked.
PropertyChoices choicesOf(const Dialog& d) {
  auto sel = [&](int id) {
    const DialogField* f = d.field(id);
    return f ? f->selected : 0;
  };
  PropertyChoices c;
  c.color = sel(PropColor);
  c.width = sel(PropWidth);
  c.style = sel(PropStyle);
  c.extend = sel(PropExtend);
  c.arrow = sel(PropArrow);
  c.fill = sel(PropFill);
  c.locked = d.field(PropLocked) && d.field(PropLocked)->checked;
  c.visible = d.field(PropVisible) && d.field(PropVisible)->checked;
  return c;
}

// 确定 on one drawing applies only while the chart still shows the list the window was opened
// for and the drawing is still in it.
bool editTargetValid(const AppState& app, const DrawPropEdit& e) {
  // A default edit (-1), a code other than the one the chart now shows, or an index past the
  // list's end all refuse the change.
  if (e.index < 0 || e.code != drawingCode(app)) return false;
  const DrawingList* l = drawingList(app.drawings, e.code);
  return l && size_t(e.index) < l->size();
}

}  // namespace

// The window's apply sets result 1, so askDrawingText can tell 确定 from closing, which gives 0. The
// edit is limited to kTextNoteChars characters.
Dialog textNoteDialog() {
  FieldBuilder b{kDialogFont};
  Dialog d;
  d.className = "ZORTEXTNOTE";
  d.title = "文字标注";
  d.size = Size{392, 128};
  d.topMost = true;
  d.gbCharset = true;
  d.placement = DialogPlacement::CentredOnOwner;
  DialogField edit = b.edit(TextNoteEdit, fieldRect(24, 18, 330, 26));
  edit.maxChars = kTextNoteChars;
  d.fields = {edit, b.button(TextNoteOk, fieldRect(130, 56, 120, 32), "确定", ButtonRole::Submit, true)};
  d.focus = TextNoteEdit;
  d.apply = [](Dialog& dlg, DialogEnv&) {
    dlg.result = 1;
    return DialogReply{true};
  };
  d.cancelResult = d.failResult = 0;
  return d;
}

bool askDrawingText(AppState& app, std::string& text) {
  Dialog d = textNoteDialog();
  bool confirmed = runDialog(app, d) == 1;
  // An unconfirmed window leaves text empty; a confirmed one returns the edit's text as typed,
  // possibly empty.
  text = confirmed ? d.text(TextNoteEdit) : std::string();
  return confirmed;
}

Dialog drawPropDialog(AppState& app, DrawPropEdit& e) {
  FieldBuilder b{kDialogFont};
  // index >= 0 selects the single-drawing title and adds the delete button.
  const bool one = e.index >= 0;
  const PropertyChoices c = propertyChoices(e.staged);
  Dialog d;
  d.className = "ZORDRAWPROP";
  d.title = one ? "单根画线属性设置" : "默认画线属性";
  d.size = Size{300, 300};
  d.toolCaption = true;
  d.gbCharset = true;
  d.placement = DialogPlacement::CentredOnOwner;
  struct Row {
    const char* label;
    int y;
    int id;
    int entries;
    int selected;
  } rows[] = {
      {"颜色", 10, PropColor, 16, c.color},   {"线宽", 36, PropWidth, 3, c.width},
      {"线型", 62, PropStyle, 4, c.style},    {"延伸", 88, PropExtend, 4, c.extend},
      {"箭头", 114, PropArrow, 3, c.arrow},   {"填充色", 140, PropFill, 17, c.fill},
  };
  // Each row places a label and its numbered list 26 pixels below the last, with entry counts
  // fixed per property: 16 for 颜色, 17 for 填充色.
  for (const Row& r : rows) {
    d.fields.push_back(b.label(fieldRect(12, r.y + 4, 60, 20), r.label));
    d.fields.push_back(b.combo(r.id, fieldRect(76, r.y, 130, 200), numbered(r.entries), r.selected));
  }
  d.fields.push_back(b.checkBox(PropLocked, fieldRect(12, 172, 90, 20), "锁定", c.locked));
  d.fields.push_back(b.checkBox(PropVisible, fieldRect(120, 194, 90, 20), "显示", c.visible));
  if (one) d.fields.push_back(b.button(PropDelete, fieldRect(12, 220, 90, 26), "删除画线"));
  d.fields.push_back(b.button(PropOk, fieldRect(120, 220, 80, 26), "确定", ButtonRole::Submit, true));
  d.fields.push_back(b.button(PropCancel, fieldRect(210, 220, 80, 26), "取消", ButtonRole::Cancel));

  // Any change of a list or check box stages every selection at once.
  d.onChange = [&e](Dialog& dlg, int, DialogEnv&) {
    applyPropertyChoices(e.staged, choicesOf(dlg));
    return DialogReply{};
  };
  d.apply = [&app, &e](Dialog& dlg, DialogEnv&) {
    Drawings& dr = app.drawings;
    if (e.index < 0) {
      // The defaults take only colour, width and style. A single drawing receives the whole staged
      // object, and nothing is written when the target has gone stale. The repaint is requested
      // either way.
      setNewDrawingDefaults(dr, e.staged.color, e.staged.lineWidth, e.staged.lineStyle);
    } else if (editTargetValid(app, e)) {
      std::string message;
      setDrawing(dr, e.code, e.index, e.staged, message);
      reportDrawingSave(app, message);
    }
    app.ui->requestRepaint();
    dlg.result = 1;
    return DialogReply{true};
  };
  d.onCommand = [&app, &e](Dialog& dlg, int id, DialogEnv&) {
    // Only the delete button is handled here; other command ids get an empty reply.
    if (id != PropDelete) return DialogReply{};
    if (editTargetValid(app, e)) {
      std::string message;
      deleteDrawing(app.drawings, e.code, e.index, message);
      reportDrawingSave(app, message);
      app.win.selectedDrawing = -1;
    }
    app.ui->requestRepaint();
    dlg.result = 2;
    return DialogReply{true};
  };
  d.cancelResult = d.failResult = 0;
  return d;
}

// A valid index stages a copy of that drawing. Otherwise the staged object starts blank with the
// current new-drawing colour, width and style, so the window shows the defaults. e lives on this
// frame for the whole runDialog, as the window's handlers require.
void openDrawingProperties(AppState& app, int index) {
  DrawPropEdit e;
  e.code = drawingCode(app);
  const DrawingList* list = e.code.empty() ? nullptr : drawingList(app.drawings, e.code);
  if (list && index >= 0 && size_t(index) < list->size()) {
    e.index = index;
    e.staged = (*list)[size_t(index)];
  } else {
    const Drawings& d = app.drawings;
    e.index = -1;
    e.staged = DrawingObject{};
    e.staged.color = d.newDrawingColor;
    e.staged.lineWidth = d.newDrawingWidth;
    e.staged.lineStyle = d.newDrawingStyle;
  }
  Dialog d = drawPropDialog(app, e);
  runDialog(app, d);
}

void drawingPropertiesCommand(AppState& app) {
  // The menu command insists on a drawing under the last known mouse position and explains
  // otherwise; the Ctrl+D key below opens the defaults instead.
  int index = drawingAt(app, app.win.mouseX, app.win.mouseY);
  if (index < 0) {
    app.ui->messageBox("请先用鼠标点中一条画线，再打开属性设置。", "单根画线属性", MsgInfo);
    return;
  }
  app.win.selectedDrawing = index;
  openDrawingProperties(app, index);
}

void drawingPropertiesKey(AppState& app) {
  // A miss still opens the window with -1, for the defaults, and keeps the earlier selection.
  int index = drawingAt(app, app.win.mouseX, app.win.mouseY);
  if (index >= 0) app.win.selectedDrawing = index;
  openDrawingProperties(app, index);
}

}  // namespace zor
