/*
 * Carries out the UiServices calls with Win32 on the main window that setWindow gives. Until a
 * window is given, repaints, timers, closing and pop-up menus do nothing, and a menu answers 0.
 * Message boxes translate the MsgBox flags into Win32 styles and translate the answers back. A
 * pop-up menu records its menu and entries only while its loop runs. Tasks from other threads are
 * posted to a message-only window, whose procedure runs them and frees them.
 */
#include "platform/ui_win32.h"

#include <cstring>
#include <memory>

#include "platform/text.h"

namespace zor {

namespace {

std::wstring wide(std::string_view s) {
  std::wstring w;
  utf8ToWide(s, w);
  return w;
}

// A message number in the application's own range; its lParam carries the task pointer that
// postToGui made.
constexpr UINT kRunTask = WM_APP + 1;

// Runs the tasks other threads hand over: each arrives as a heap-allocated function that the
// message owns. Any message loop of the GUI thread (the main one, a dialog's, a message box's
// or a menu's) dispatches it.
LRESULT CALLBACK handOverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != kRunTask) return DefWindowProcW(hwnd, msg, wp, lp);
  // Taking the pointer into a unique_ptr frees the function once it has run, and also frees it
  // when it is empty.
  std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lp));
  if (task && *task) (*task)();
  return 0;
}

HWND makeHandOverWindow() {
  static const wchar_t* kClass = L"ZORHANDOVER";
  static bool registered = false;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = handOverProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    registered = RegisterClassExW(&wc) != 0;
  }
  // HWND_MESSAGE makes a window that is never shown but receives posted messages on the thread
  // that created it. The result is null on failure, after which postToGui refuses every task.
  return CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}

}  // namespace

Win32Ui::Win32Ui() : handOver_(makeHandOverWindow()) {}

bool Win32Ui::postToGui(std::function<void()> task) {
  if (!handOver_ || !task) return false;
  // The copy on the heap outlives this call: handOverProc deletes it after running it, and a
  // failed post deletes it here.
  auto* owned = new std::function<void()>(std::move(task));
  if (PostMessageW(handOver_, kRunTask, 0, reinterpret_cast<LPARAM>(owned))) return true;
  delete owned;
  return false;
}

void Win32Ui::closeMainWindow() {
  // Posted: the caller is usually inside one of the window's own messages.
  if (window_ && IsWindow(window_)) PostMessageW(window_, WM_CLOSE, 0, 0);
}

UINT messageBoxType(unsigned flags) {
  UINT type = MB_OK;
  // A later button set overrides an earlier one, so MsgYesNo | MsgOkCancel gives OK and Cancel,
  // while icons add up. For example, MsgWarning | MsgYesNo | MsgSecondDefault gives MB_YESNO |
  // MB_ICONWARNING | MB_DEFBUTTON2.
  if (flags & MsgYesNo) type = MB_YESNO;
  if (flags & MsgOkCancel) type = MB_OKCANCEL;
  if (flags & MsgInfo) type |= MB_ICONINFORMATION;
  if (flags & MsgWarning) type |= MB_ICONWARNING;
  if (flags & MsgError) type |= MB_ICONERROR;
  if (flags & MsgQuestion) type |= MB_ICONQUESTION;
  if (flags & MsgSecondDefault) type |= MB_DEFBUTTON2;
  if (flags & MsgTopmost) type |= MB_TOPMOST | MB_SETFOREGROUND;
  return type;
}

int messageBoxResult(int r) {
  switch (r) {
    case IDYES: return ResultYes;
    case IDNO: return ResultNo;
    case IDCANCEL: return ResultCancel;
    default: return ResultOk;
  }
}

int Win32Ui::messageBox(std::string_view text, std::string_view caption, unsigned flags) {
  UINT type = messageBoxType(flags);
  if (loading_) type |= MB_TOPMOST | MB_SETFOREGROUND;
  // Owned by the main window once it is shown, which disables it while the box is open.
  HWND owner = window_ && IsWindowVisible(window_) ? window_ : nullptr;
  return messageBoxResult(MessageBoxW(owner, wide(text).c_str(), wide(caption).c_str(), type));
}

void Win32Ui::requestRepaint() {
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void Win32Ui::repaintNow() {
  if (!window_) return;
  InvalidateRect(window_, nullptr, FALSE);
  // UpdateWindow sends WM_PAINT at once when the update region is not empty, instead of waiting
  // for the queue.
  UpdateWindow(window_);
}

void Win32Ui::setTimer(TimerId id, unsigned intervalMs) {
  if (window_) SetTimer(window_, UINT_PTR(id), intervalMs, nullptr);
}

void Win32Ui::killTimer(TimerId id) {
  if (window_) KillTimer(window_, UINT_PTR(id));
}

bool Win32Ui::setClipboardText(std::string_view text) {
  std::wstring w = wide(text);
  if (!OpenClipboard(window_)) return false;
  EmptyClipboard();
  bool ok = false;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (w.size() + 1) * sizeof(wchar_t));
  if (mem) {
    void* p = GlobalLock(mem);
    std::memcpy(p, w.c_str(), (w.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(mem);
    ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
    if (!ok) GlobalFree(mem);
  }
  CloseClipboard();
  return ok;
}

std::string Win32Ui::clipboardText() {
  std::string out;
  if (!OpenClipboard(window_)) return out;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(h))) {
      wideToUtf8(p, out);
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return out;
}

int Win32Ui::popupMenu(const std::vector<MenuEntry>& entries, int x, int y) {
  if (!window_) return 0;
  HMENU menu = CreatePopupMenu();
  // An owner-drawn entry carries its position in `entries` as its item data: the window's
  // WM_MEASUREITEM and WM_DRAWITEM find it through openEntry.
  bool drawn = !entries.empty() && entries[0].ownerDrawn;
  // Owner-draw is decided by the first entry alone and applies to every item, separators included.
  for (size_t i = 0; i < entries.size(); ++i) {
    const MenuEntry& e = entries[i];
    UINT state = (e.checked ? MF_CHECKED : MF_UNCHECKED) | (e.enabled ? MF_ENABLED : MF_GRAYED);
    if (drawn)
      AppendMenuW(menu, MF_OWNERDRAW | (e.id == 0 ? MF_SEPARATOR : state), UINT_PTR(e.id),
                  reinterpret_cast<LPCWSTR>(i));
    else if (e.id == 0)
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    else
      AppendMenuW(menu, MF_STRING | state, UINT_PTR(e.id), wide(e.text).c_str());
  }
  // Show the opened menu-bar item before the menu's own loop takes over.
  UpdateWindow(window_);
  POINT pt{x, y};
  ClientToScreen(window_, &pt);
  // Set only while TrackPopupMenu runs its loop, so openEntry and the two openMenuItem queries
  // answer during that loop and see nothing afterwards.
  openMenu_ = menu;
  openEntries_ = entries;
  // TPM_RETURNCMD returns the chosen id (0 when dismissed) instead of posting WM_COMMAND, and
  // TPM_NONOTIFY keeps the window from being notified of the choice.
  int id = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, pt.x, pt.y, 0, window_,
                          nullptr);
  openMenu_ = nullptr;
  openEntries_.clear();
  DestroyMenu(menu);
  return id;
}

int64_t Win32Ui::openMenuItemCentre(int pos) const {
  RECT r{};
  if (!openMenu_ || pos < 0 || !GetMenuItemRect(nullptr, openMenu_, UINT(pos), &r)) return -1;
  // Computed in 64 bits; a centre at (300, 120) gives 300 × 65536 + 120 = 19660920.
  return int64_t((r.left + r.right) / 2) * 65536 + (r.top + r.bottom) / 2;
}

int64_t Win32Ui::openMenuItemText(int pos, int64_t offset) const {
  if (!openMenu_ || pos < 0 || size_t(pos) >= openEntries_.size()) return -1;
  const std::string& t = openEntries_[size_t(pos)].text;
  if (offset < 0 || uint64_t(offset) > t.size()) return -1;
  uint64_t v = 0;
  // Byte offset+i fills bits 8i to 8i+7. "Ab" from offset 0 gives 0x41 | 0x62 << 8 = 0x6241, and
  // bytes past the end stay 0.
  for (size_t i = 0; i < 8 && size_t(offset) + i < t.size(); ++i) v |= uint64_t(uint8_t(t[size_t(offset) + i])) << (8 * i);
  return int64_t(v);
}

void Win32Ui::clientToScreen(int& x, int& y) {
  POINT pt{x, y};
  if (window_) ClientToScreen(window_, &pt);
  x = pt.x;
  y = pt.y;
}

}  // namespace zor
