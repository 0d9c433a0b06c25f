// The dialog frame: every window of the program that is not the main window is described by a
// `Dialog` (its frame, title, size, fields and the functions that validate and apply them, or
// its paint and input functions, or both) and built by the platform's one implementation of
// `DialogHost`. The rules of a dialog live here and in the dialog's own file, so that they are
// tested without a window: what a button does, when validation refuses, what apply changes,
// what closing does, what a change of a field does.
//
// A window that returns a result runs its own message loop and returns synchronously; while
// it is open the main window takes no keyboard or mouse input (painting and timers go on).
//
// While a window is open the description is its state: before every event the platform reads
// the controls back into the fields (texts, selections, check marks, the tree's selection and
// expansion, spin positions); the dialog's functions change the fields (ui/dialog_update.h,
// ui/dialog_edit.h, ui/dialog_tree.h) and ask for a refresh, and the platform then shows what
// changed since it last showed the fields, and nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/keys.h"
#include "platform/ui.h"
#include "ui/tool_frame.h"

namespace zor {

class DialogHost;
struct Dialog;

// The standard controls a dialog is built from.
enum class FieldKind {
  Label,      // static text; "\r\n" breaks lines, long lines wrap
  Edit,       // single-line text entry
  TextBox,    // read-only multi-line text with a vertical scroll bar
  Button,     // push button; its `role` says what pressing it does
  CheckBox,
  Combo,      // drop-down list of `items`
  List,       // list box of `items`
  Radio,      // one choice of a radio group (`group`)
  Spin,       // up and down arrows stepping `value`, bound to the edit `buddy`
  Tree,       // items of `tree`, with lines and expand buttons
  Progress,   // a bar filled from `minValue` to `value` of `maxValue`
  MultiEdit,  // editable multi-line text, both scroll bars, the platform's undo
};

enum class ButtonRole {
  Submit,   // check the limits, validate, apply; the dialog closes unless apply keeps it open
  Cancel,   // the same as closing the window
  Command,  // runs the dialog's onCommand (a folder browser, say); the dialog stays open
};

// One item of a tree field. Items are listed parents first: `parent` is the index of an
// earlier item, -1 for an item at the top.
struct TreeItem {
  std::string text;
  int parent = -1;
  int64_t payload = 0;    // what the dialog keeps with the item (a formula's position, say)
  bool expanded = false;  // its children show; meaningful for an item that has children
  friend bool operator==(const TreeItem&, const TreeItem&) = default;
};

// A selection in an edit, or the caret when empty: byte offsets into the field's UTF-8 text,
// start <= end, on character boundaries.
struct TextSelection {
  size_t start = 0, end = 0;
  friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// A change the dialog made to an edit's text while the window is open, which the platform
// replays on its control so that the control's own undo takes it back in one step.
struct EditOp {
  enum Kind { Replace, Undo, ScrollToCaret } kind = Replace;
  TextSelection range;  // Replace: the bytes replaced, in the text before the change
  std::string text;     // Replace: what replaces them
};

// What an undo of the edit restores: the text and selection before its last change.
struct EditUndo {
  bool can = false;
  std::string text;
  TextSelection sel;
};

// While its window is open a field's kind, id, rectangle, font, limits, digitsOnly, masked,
// painted, group and buddy stay as the window was built with them; everything else can change.
struct DialogField {
  int id = 0;  // control id; 0 for a label nobody reads
  FieldKind kind = FieldKind::Label;
  Rect rect;   // in client pixels
  std::string label;  // the text of a label, button, check box or radio
  std::string text;   // the text of an edit, text box or multi-line edit (UTF-8; a multi-line
                      // edit's lines end in "\n")
  // Most UTF-8 bytes an edit accepts (0: no limit). A longer text is refused when the dialog
  // is submitted, with `limitMessage` (or a message naming the field), and the dialog stays.
  size_t limit = 0;
  std::string limitMessage;
  std::vector<std::string> items;  // combo and list entries
  int selected = -1;               // combo, list and tree selection (an index), -1 none
  bool checked = false;            // check box, radio
  ButtonRole role = ButtonRole::Command;
  bool isDefault = false;          // the button Enter presses
  Font font;

  // What the user can do with it.
  bool enabled = true;     // a disabled field is grey and takes no focus, clicks or typing
  bool visible = true;
  bool readOnly = false;   // edits: selectable, not changed by typing
  bool digitsOnly = false; // edits: typing enters digits only
  bool masked = false;     // edits: bullets in place of the characters (passwords)
  bool rightAligned = false;  // edits: the text sits against the right edge (amounts)
  std::optional<Color> textColor;  // labels, check boxes, radios, edits; none: the system's
  size_t maxChars = 0;     // edits: the characters typing can enter (0: no limit)
  bool painted = false;    // Button: drawn by the dialog (Dialog::paintButton); still takes
                           // the focus, and Enter presses it while it has the focus

  int group = 0;           // Radio: its group; checking one radio unchecks the others
  // Spin and Progress: the position within its range. A spin steps by `step` and stops at
  // the ends of the range (it does not wrap).
  int value = 0, minValue = 0, maxValue = 100, step = 1;
  int buddy = 0;           // Spin: the edit it belongs to (its arrow keys step it)
  bool buddyInt = false;   // Spin: the edit shows the value as a whole number, and a number
                           // typed there is where the next step starts

  std::vector<TreeItem> tree;   // Tree
  TextSelection sel;            // Edit, MultiEdit
  EditUndo undo;                // Edit, MultiEdit
  std::vector<EditOp> editOps;  // Edit, MultiEdit: changes for the open window to replay
};

// How the window sits on the screen.
enum class DialogFrame {
  Window,      // caption and system menu, owned by the innermost open dialog or the main window
  Panel,       // a child of the main window, centred in its client area, painting its own border
  Popup,       // no caption, a thin border, no task-bar button, at `popupRect`; captures the mouse
  Borderless,  // no caption or border of the system's and no task-bar button: the dialog
               // paints them (`toolFrame`); `size` is its client size
};

// Where a Window or Borderless frame opens.
enum class DialogPlacement {
  Default,         // the system's default position (Borderless: as CentredOnOwner)
  CentredOnOwner,  // centredOnOwner() over the owner's rectangle, or the screen's
  At,              // at `popupRect`'s top-left corner (screen pixels)
};

// The answer of validate: success, or one message (shown in a box) and the field to focus.
struct DialogCheck {
  bool ok = true;
  std::string message;
  std::string caption = "提示";
  int focus = 0;
  static DialogCheck pass() { return {}; }
  static DialogCheck refuse(std::string message, int focus = 0) { return DialogCheck{false, std::move(message), "提示", focus}; }
};

// What an event asks of the window.
struct DialogEnv;

struct DialogReply {
  bool close = false;    // end the dialog with `Dialog::result`
  bool refresh = false;  // fields changed: show them again
  bool repaint = false;  // what the dialog paints changed
  int focus = 0;         // the field to put the keyboard focus on (a refused entry), 0 none
  bool capture = false;  // take the mouse until `release` (a drag)
  bool release = false;
  Point moveBy{};        // move the window by this many pixels
  // Runs once the window shows the rest of the reply: a message that speaks of what the
  // reply puts on screen (an inserted text) comes after it is drawn, not before.
  std::function<void(DialogEnv&)> after{};
};

// Keys the dialogs read (platform/keys.h).
using DialogKey = Key;

// Mouse and keyboard input of what a dialog paints, in client pixels.
struct DialogInput {
  enum Kind {
    MouseMove, MouseLeave, LeftDown, LeftUp, Key, CaptureLost,
    LeftDouble,  // the second press of a double click (only with Dialog::doubleClicks)
    RightDown, RightUp,
    Wheel,       // `wheel`: 120 per notch, positive away from the user
    Char,        // a typed character, `text`
  } kind = MouseMove;
  int x = 0, y = 0;
  int key = 0;  // DialogKey, or '0'..'9', 'A'..'Z'
  int wheel = 0;
  std::string text{};  // Char: the character, UTF-8
  Point screen{};      // the mouse in screen pixels (a drag follows it while the window moves)
  Point origin{};      // the client area's top-left corner in screen pixels, as the input arrives
  unsigned mods = 0;   // KeyModifier flags held
};

// Which change of a field onChange answers.
enum class ChangeKind {
  Text,      // an edit's text changed (typed, pasted, undone)
  Select,    // a combo, list or tree selection changed
  Toggle,    // a check box or radio was clicked
  Activate,  // a list or tree item was double-clicked
  Step,      // a spin stepped (its `value` is the new position)
};

struct DialogChange {
  int field = 0;
  ChangeKind kind = ChangeKind::Text;
};

// How a painted button is to be drawn now.
struct ButtonFace {
  bool pressed = false;
  bool focused = false;
  bool disabled = false;
};

// What the dialog's functions may use while it is open: message boxes (shown above the dialog)
// and the platform's other dialog services.
struct DialogEnv {
  UiServices& ui;
  DialogHost& host;
};

struct Dialog {
  std::string className;  // the window class, registered once per process
  std::string title;
  DialogFrame frame = DialogFrame::Window;
  // Window: the outer size (grown when the system's caption and borders leave the fields too
  // little room), or the client size with `sizeIsClient`; Panel, Popup and Borderless: the
  // window's size.
  Size size;
  bool sizeIsClient = false;
  Rect popupRect;          // Popup and DialogPlacement::At: where the window goes, screen pixels
  DialogPlacement placement = DialogPlacement::Default;
  bool topMost = false;      // above every window that is not top-most
  bool toolCaption = false;  // Window: the small caption of a tool window, no task-bar button
  bool minimizeBox = false;  // Window
  bool systemBackground = true;  // the button-face colour; otherwise `background`
  Color background = rgb(255, 255, 255);
  bool gbCharset = false;  // fonts of the controls ask for the GB2312 character set
  bool handCursor = false;
  bool doubleClicks = false;  // painted input: a quick second press arrives as LeftDouble
  // The tool-window look (Borderless): strip, close box, border and dragging, painted below
  // `paint` and handled before `onInput`.
  std::optional<ToolFrame> toolFrame;
  ToolDrag drag;
  int focus = 0;  // the field with the keyboard at opening; 0: the first that takes it

  std::vector<DialogField> fields;

  // Control dialogs. validate may refuse; apply returns the reply (close, or stay open after a
  // failure it has reported). A Submit button without apply closes with result 1.
  std::function<DialogCheck(const Dialog&)> validate;
  std::function<DialogReply(Dialog&, DialogEnv&)> apply;
  std::function<DialogReply(Dialog&, int id, DialogEnv&)> onCommand;
  // A field changed (the user typed, chose, clicked, stepped); `change` says how.
  std::function<DialogReply(Dialog&, int id, DialogEnv&)> onChange;
  DialogChange change;
  // Closing the window (close box, Esc, a Cancel button). Without onClose the dialog closes
  // with `cancelResult`.
  std::function<DialogReply(Dialog&, DialogEnv&)> onClose;
  // The window has been shown (start timers or a worker here).
  std::function<DialogReply(Dialog&, DialogEnv&)> onOpen;
  // A timer started with DialogHost::startTimer fired.
  std::function<DialogReply(Dialog&, int timer, DialogEnv&)> onTimer;

  // What the dialog paints (below its controls) and its input there.
  std::function<void(const Dialog&, Canvas&)> paint;
  std::function<DialogReply(Dialog&, const DialogInput&, DialogEnv&)> onInput;
  // Painted buttons; without it paintDialogButton draws them.
  std::function<void(const Dialog&, const DialogField&, const ButtonFace&, Canvas&)> paintButton;

  std::function<void(Dialog&)> onEnd;  // a modeless window has closed

  int result = 0;         // what the dialog returns
  int cancelResult = 0;   // the result of closing without a choice
  int failResult = 0;     // the result when the window cannot be created

  DialogField* field(int id);
  const DialogField* field(int id) const;
  // The text of an edit, or the label of a label, button, check box or radio (empty for an
  // unknown id).
  const std::string& text(int id) const;
  // Sets what text() reads. An edit's caret goes to its start and its undo is forgotten, as
  // when the platform's control is given a new text.
  void setText(int id, std::string_view text);
};

// A file type of the open and save dialogs: "公式文件 (*.txt)" with "*.txt".
struct FileFilter {
  std::string label;
  std::string pattern;  // one or more patterns joined by ';'
};

struct FileDialogRequest {
  bool save = false;
  std::string title;              // empty: the system's
  std::vector<FileFilter> filters;
  std::string defaultExtension;   // added to a name typed without one ("txt")
  std::string initialFolder;      // UTF-8; empty: the system's choice
  std::string fileName;           // the name offered first
  bool askOverwrite = true;       // save: ask before an existing file is replaced
};

// The platform's dialog services: one implementation builds every Dialog.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Builds the window, runs until it closes and returns `d.result`; `d.failResult` when the
  // window cannot be created. The fields then hold what the window showed at its last event
  // (or when it was closed from outside).
  virtual int run(Dialog& d) = 0;
  // Opens `d` without waiting (a modeless window: the main window keeps its input). The window
  // lives until it is closed, then `d.onEnd` runs; the caller keeps `d` alive until then.
  // False when the window cannot be created.
  virtual bool open(Dialog& d) = 0;

  // ---- an open window, driven from outside its own events (timers, a worker's result) ----
  // Shows what changed in the fields and repaints what the dialog paints.
  virtual void refresh(Dialog& d) = 0;
  // refresh, and paint it now: for a text to show before a blocking step ("正在检测连接…").
  virtual void updateNow(Dialog& d) = 0;
  // Ends the window as if an event had closed it (d.result stays as set). False when `d` has
  // no open window.
  virtual bool close(Dialog& d) = 0;
  // Shows the window (restored if minimised) in front of the others.
  virtual bool bringForward(Dialog& d) = 0;
  virtual bool isOpen(const Dialog& d) const = 0;
  // A timer of the open window: `d.onTimer` every `ms` until stopped or the window closes.
  virtual bool startTimer(Dialog& d, int timer, unsigned ms) = 0;
  virtual void stopTimer(Dialog& d, int timer) = 0;
  // Handles the messages waiting for the program's windows now and returns: for work that
  // runs on the GUI thread inside an event (a download piece by piece), so that the windows
  // keep painting and answering meanwhile. A quit message ends it and is posted again.
  virtual void processPendingMessages() {}

  // ---- the system's dialogs; paths are UTF-8 ----
  // The folder browser; false when cancelled (then `path` is unchanged).
  virtual bool browseFolder(std::string_view title, std::string& path) = 0;
  // The open-file or save-file dialog; false when cancelled (then `path` is unchanged).
  virtual bool chooseFile(const FileDialogRequest& request, std::string& path) = 0;
  // The running executable's version "major.minor.build", empty when it cannot be read.
  virtual std::string programVersion() = 0;
  // The work area of the monitor nearest to the screen point (x, y).
  virtual Rect workAreaAt(int x, int y) = 0;
  // Where the mouse is now, in screen pixels (a window that opens beside the mouse).
  virtual Point cursorPos() { return Point{}; }
};

// ---- what the platform's window calls on events; the rules of every dialog ----

// A button of a control dialog was pressed (a disabled or hidden button does nothing).
DialogReply pressDialogButton(Dialog& d, int id, DialogEnv& env);
// The user asked to close the window.
DialogReply requestDialogClose(Dialog& d, DialogEnv& env);
// A field changed in the window (its new state already read back into `d`): the frame's own
// part (a radio unchecks its group, a spin steps by `steps` × its step and stops at its range,
// writing its edit) and then onChange. Nothing happens for a disabled or hidden field, nor
// for a spin step that cannot move.
DialogReply changeField(Dialog& d, int id, ChangeKind kind, DialogEnv& env, int steps = 0);
// Input on what the dialog paints: the tool frame's close box and strip first, then onInput.
DialogReply dialogInput(Dialog& d, const DialogInput& in, DialogEnv& env);
// Paints the tool frame (when there is one) and then what the dialog paints.
void paintDialog(const Dialog& d, Canvas& c);
// A painted button: the dialog's paintButton or paintDialogButton.
void paintDialogField(const Dialog& d, const DialogField& f, const ButtonFace& face, Canvas& c);
// The default look of a painted button: a flat fill with a light vertical gradient, the label
// centred, moved one pixel right and down while pressed.
void paintDialogButton(const DialogField& f, const ButtonFace& face, Canvas& c);

// A field the keyboard can go to: enabled, visible and not a label, progress bar or spin.
bool canFocus(const DialogField& f);
// The field that gets the keyboard at opening: `d.focus` when it can take it, else the first
// field that can; 0 for none.
int initialFocus(const Dialog& d);
// The field Enter presses (the default button), 0 for none.
int defaultButton(const Dialog& d);
// The client size the fields need, with a margin right and below.
Size fieldsExtent(const Dialog& d);
// Where a panel of `panel` size goes in a client area of `client` size: centred, never above
// or left of it.
Rect centredPanel(Size client, Size panel);
// Where a window of `size` goes over its owner (screen pixels): centred on `owner`; when the
// owner is narrower or lower than 200 pixels, centred on the work area instead; when that too
// is smaller, on a 1024 × 768 area at the origin. Then moved left and up so that it does not
// pass that area's right or bottom edge, and never to a negative position.
Rect centredOnOwner(const Rect& owner, Size size, const Rect& work);

}  // namespace zor
