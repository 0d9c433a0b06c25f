// UiServices on Win32: message boxes, repaint requests and timers of the main window, the
// clipboard, and pop-up menus.
#pragma once

#include <windows.h>

#include "platform/ui.h"

namespace zor {

// Message-box style of the program's MsgBox flags, and the MsgResult of a box's answer.
UINT messageBoxType(unsigned flags);
int messageBoxResult(int r);

class Win32Ui : public UiServices {
 public:
  // Made on the GUI thread: tasks handed over by postToGui run on the thread that made it.
  Win32Ui();
  Win32Ui(const Win32Ui&) = delete;
  Win32Ui& operator=(const Win32Ui&) = delete;

  void setWindow(HWND w) { window_ = w; }
  HWND window() const { return window_; }
  // While the instrument table loads behind the topmost splash window, every box is shown
  // topmost too, so that none can hide behind it.
  void setLoadingPhase(bool on) { loading_ = on; }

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
  void closeMainWindow() override;
  // The screen centre of item `pos` (separators counted) of the pop-up menu open now, as
  // x * 65536 + y; -1 when no menu is open or it has no such item. Answered from inside the
  // menu's own loop, for the drivers that click menu items as a user would.
  int64_t openMenuItemCentre(int pos) const;
  // Eight bytes of the text of item `pos` of the open pop-up menu from byte `offset`, little
  // endian (0 past the end); -1 when no menu is open, no such item or an offset outside the text.
  int64_t openMenuItemText(int pos, int64_t offset) const;
  // Entry `index` of the pop-up menu open now; null when none is open or it has no such entry.
  const MenuEntry* openEntry(size_t index) const { return openMenu_ && index < openEntries_.size() ? &openEntries_[index] : nullptr; }

 private:
  HMENU openMenu_ = nullptr;
  std::vector<MenuEntry> openEntries_;
  HWND window_ = nullptr;
  HWND handOver_ = nullptr;  // a message-only window of the GUI thread that runs handed-over tasks
  bool loading_ = false;
};

}  // namespace zor
