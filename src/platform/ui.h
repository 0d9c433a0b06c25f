// Services the portable core needs from the user-interface platform. The Windows program
// implements them with Win32; tests install a recording implementation.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

// Message-box style flags (combine one icon with one button set).
enum MsgBox : unsigned {
  MsgInfo = 0x01,
  MsgWarning = 0x02,
  MsgError = 0x04,
  MsgQuestion = 0x08,
  MsgOk = 0x00,
  MsgYesNo = 0x10,
  MsgOkCancel = 0x20,
  MsgSecondDefault = 0x40,  // the second button (No, Cancel) is the one Enter presses
  MsgTopmost = 0x100,  // shown above every window (boxes of the loading phase)
};

// Message-box answers.
enum MsgResult { ResultOk = 1, ResultCancel = 2, ResultYes = 6, ResultNo = 7 };

// The main window's timers. The ids are pinned: they are the platform timer ids, and the
// message trace prints them.
enum class TimerId : int {
  Blink = 1,      // 700 ms: caret blink, quote-list refresh, order matching
  Replay = 2,     // history replay frames
  LiveFetch = 3,  // real-time fetch, re-armed with a random interval
  Autoplay = 4,   // K-line training autoplay
};

// The colour an owner-drawn menu entry's text takes.
enum class MenuTone : int { Plain, Red, Green };

// One entry of a pop-up menu; id 0 is a separator. A text may carry a hint after a tab (the
// key that runs the entry), shown right-aligned.
struct MenuEntry {
  std::string text;
  int id = 0;
  bool checked = false;
  bool enabled = true;  // a disabled entry is shown grey and cannot be chosen
  // Drawn by the program (ui/owner_menu.h) rather than the system; a menu is owner-drawn when
  // its first entry is.
  bool ownerDrawn = false;
  MenuTone tone = MenuTone::Plain;
};

class UiServices {
 public:
  virtual ~UiServices() = default;
  // Shows a modal message box (UTF-8 texts) and returns the answer.
  virtual int messageBox(std::string_view text, std::string_view caption, unsigned flags) = 0;
  // Asks for the main window to be repainted soon.
  virtual void requestRepaint() = 0;
  // Repaints the main window before returning: for a text that must show before a step that
  // blocks the GUI thread ("正在连接…").
  virtual void repaintNow() { requestRepaint(); }
  // Starts (or restarts) a timer of the main window; its ticks arrive through the window.
  virtual void setTimer(TimerId id, unsigned intervalMs) = 0;
  virtual void killTimer(TimerId id) = 0;
  virtual bool setClipboardText(std::string_view text) = 0;
  virtual std::string clipboardText() = 0;
  // Shows a pop-up menu with its top-left corner at client point (x, y) of the main window and
  // returns the chosen id, 0 when it was dismissed.
  virtual int popupMenu(const std::vector<MenuEntry>& entries, int x, int y) { return 0; }
  // A client point of the main window in screen pixels (pop-ups anchored at a painted box).
  virtual void clientToScreen(int& x, int& y) {}
  // popupMenu with its corner at a screen point (a point in another window than the main one).
  int popupMenuAtScreen(const std::vector<MenuEntry>& entries, int screenX, int screenY) {
    int originX = 0, originY = 0;
    clientToScreen(originX, originY);
    return popupMenu(entries, screenX - originX, screenY - originY);
  }
  // Runs `task` on the GUI thread soon; callable from any thread, so that a worker hands its
  // result to the windows. False when it cannot be delivered: the task is dropped unrun.
  virtual bool postToGui(std::function<void()> task) { return false; }
  // Closes the main window as its close button does: the shutdown saves follow and the
  // message loop ends.
  virtual void closeMainWindow() {}
};

// Used until the platform installs its own: answers every box with its default button
// (Ok, Yes) and ignores the rest. Command-line tools run with it.
class HeadlessUi : public UiServices {
 public:
  int messageBox(std::string_view text, std::string_view caption, unsigned flags) override;
  void requestRepaint() override {}
  void setTimer(TimerId, unsigned) override {}
  void killTimer(TimerId) override {}
  bool setClipboardText(std::string_view) override { return false; }
  std::string clipboardText() override { return {}; }
};

}  // namespace zor
