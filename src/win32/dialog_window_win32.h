// Inside the Win32 dialog frame: the state of one open dialog window, shared by its window
// procedure (dialog_win32.cpp), its controls (dialog_controls_win32.cpp) and the host's
// services (dialog_services_win32.cpp).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "ui/dialog.h"
#include "win32/dialog_win32.h"

namespace zor {

class Win32Ui;

// The program's UI services as seen from inside a dialog: message boxes belong to the dialog
// (shown above it, and it takes no input meanwhile); everything else is the main window's.
class DialogUi : public UiServices {
 public:
  DialogUi(Win32Ui& app, HWND owner) : app_(app), owner_(owner) {}
  void setOwner(HWND owner) { owner_ = owner; }
  int messageBox(std::string_view text, std::string_view caption, unsigned flags) override;
  void requestRepaint() override;
  void repaintNow() override;
  void setTimer(TimerId id, unsigned intervalMs) override;
  void killTimer(TimerId id) override;
  bool setClipboardText(std::string_view text) override;
  std::string clipboardText() override;
  int popupMenu(const std::vector<MenuEntry>& entries, int x, int y) override;
  void clientToScreen(int& x, int& y) override;
  bool postToGui(std::function<void()> task) override;

 private:
  Win32Ui& app_;
  HWND owner_;
};

struct DialogWindow {
  DialogWindow(Dialog& dialog, Win32DialogHost& host, Win32Ui& appUi)
      : d(dialog), host(host), ui(appUi, nullptr), env{ui, host} {}
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  Dialog& d;
  Win32DialogHost& host;
  DialogUi ui;
  DialogEnv env;
  HWND hwnd = nullptr;
  HWND owner = nullptr;       // the window it belongs to: the innermost dialog or the main window
  bool modal = true;          // runs a nested loop; otherwise destroys itself when closed
  bool modeless = false;      // opened without waiting: it belongs to the main window
  bool finished = false;      // an event closed the dialog (its result is set)
  bool closedOutside = false; // DialogHost::close ended it, between the window's own events
  bool destroyed = false;     // the window is gone, closed or taken down with its owner
  bool ending = false;        // the window is being taken down: capture loss means nothing
  bool trackingMouse = false;
  int writing = 0;            // the frame is writing its controls: their notifications are its own
  wchar_t highSurrogate = 0;  // the first half of a typed character outside the BMP
  std::vector<HFONT> fonts;   // of the controls, deleted with the window
  HBRUSH background = nullptr;
  // The fields as the controls last showed them (written or read back): a refresh redoes
  // only what differs.
  std::vector<DialogField> shown;
  std::map<int, std::vector<HTREEITEM>> treeItems;  // a tree field's items, by field id
};

// The dialog windows open now, in the order they opened.
std::vector<DialogWindow*>& openDialogWindows();
DialogWindow* openWindowOf(const Dialog& d);
// A window the dialog paints itself (besides any controls).
bool hasPaint(const Dialog& d);

// Controls of a dialog (dialog_controls_win32.cpp).
bool createControls(DialogWindow& w);
// Reads the controls into the fields (texts, selections, marks, the tree's state).
void readControls(DialogWindow& w);
// Shows what changed in the fields since the controls last showed them.
void writeControls(DialogWindow& w);
void deleteControlFonts(DialogWindow& w);
// The brush and colours for WM_CTLCOLOR* of a control.
HBRUSH controlColours(DialogWindow& w, HDC dc, HWND control, UINT msg);
// WM_NOTIFY of a tree or a spin: the change it is, or false when it is none.
bool notifiedChange(DialogWindow& w, const NMHDR& nm, ChangeKind& kind, int& steps);
// A painted button (WM_DRAWITEM).
void drawButton(DialogWindow& w, const DRAWITEMSTRUCT& di);
// True for an owner-drawn button: Enter presses it while it has the focus.
bool isPaintedButton(HWND control);

std::wstring wideText(std::string_view s);
std::string utf8Text(const std::wstring& w);

}  // namespace zor
