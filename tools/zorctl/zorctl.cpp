// zorctl: drives the running program from outside, as the end-to-end scenarios do. It finds
// the main window (class "ZORWIN"), reads its state through the state-query messages
// (WM_APP + 94 .. 99), posts mouse clicks at hit-area centres, keys and characters, waits for
// conditions, reads and dismisses the program's message boxes, and drives its dialogs (found
// by window class: their edits, buttons, keys and painted surfaces).
//
// Every command prints its result on one line (texts as UTF-8) and exits 0; a missing window,
// a failed condition or a time-out exits 1, a usage error 2. Every exit 1 first prints one line
// on stderr: the command as given, what it did, what it waited for and for how long, and the
// last value it saw, so that a scenario's log says why a step failed.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "app/shell/state_query.h"
#include "dialog_commands.h"
#include "platform/text.h"

namespace {

using zor::QueryHitCentre;
using zor::QueryHitCount;
using zor::QueryText;
using zor::QueryValue;
using zor::QueryMenuItem;
using zor::QueryViewBits;

// Success is plain 0. run() returns these two for a failed step and for arguments that match no
// command.
constexpr int kExitFail = 1;
constexpr int kExitUsage = 2;

// Writes the bytes of s unchanged, then a newline, and flushes at once so a reader of the pipe
// gets each result line before the process ends. stdout is in binary mode (see wmain), so UTF-8
// bytes and '\n' are not turned into "\r\n".
void out(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The command line as given, for the failure messages.
std::string g_command;

// Prefixes the reason with the command as given, e.g. "zorctl wait-window 5: waited 5 s ...". It
// returns kExitFail so that every caller can write `return fail(...)`.
int fail(const std::string& s) {
  std::string line = "zorctl " + g_command + ": " + s + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return kExitFail;
}

// Turns a Win32 error from a send or a post into words. The time-out text matches the 5000 ms that
// query, windowText and set-text pass to SendMessageTimeoutW.
std::string errorText(DWORD e) {
  switch (e) {
    case ERROR_TIMEOUT: return "no answer within 5 s: the program is busy or hung";
    case ERROR_INVALID_WINDOW_HANDLE: return "the window is gone";
    case ERROR_NOT_ENOUGH_QUOTA: return "the program's message queue is full";
    default: return "error " + std::to_string(e);
  }
}

// Converts UTF-16 to UTF-8 through the platform's text helper.
std::string utf8(const std::wstring& w) {
  std::string s;
  zor::wideToUtf8(w, s);
  return s;
}

// The main window counts only while FindWindowW's top-level ZORWIN window is visible, so a window
// still being created or already hidden reads as absent.
HWND mainWindow() {
  HWND h = FindWindowW(L"ZORWIN", nullptr);
  return h && IsWindowVisible(h) ? h : nullptr;
}

// Why no visible main window was found.
std::string mainWindowSeen() {
  return FindWindowW(L"ZORWIN", nullptr) ? "a ZORWIN window exists but is hidden" : "no ZORWIN window exists";
}

// Why the last query or send failed (see errorText); set by query().
std::string g_lastSendError;

// Sends WM_APP + offset and waits up to 5 s for the answer, which is widened to int64_t.
// SMTO_ABORTIFHUNG makes the call give up at once on a target the system deems hung, instead of
// waiting the full 5 s. On failure `result` is left as it was and g_lastSendError says why.
bool query(HWND h, unsigned offset, uint64_t wp, int64_t lp, int64_t& result) {
  DWORD_PTR r = 0;
  // This clears the error so that a failure that sets no code of its own shows up as a zero below.
  SetLastError(0);
  if (!SendMessageTimeoutW(h, WM_APP + offset, WPARAM(wp), LPARAM(lp), SMTO_ABORTIFHUNG, 5000, &r)) {
    DWORD e = GetLastError();
    // A target that is hung, or too busy to answer in time, may fail the call without an
    // error code: both count as no answer in time.
    g_lastSendError = !IsWindow(h) ? errorText(ERROR_INVALID_WINDOW_HANDLE) : errorText(e ? e : ERROR_TIMEOUT);
    return false;
  }
  result = int64_t(r);
  return true;
}

// Describes a query for the failure messages, e.g. queryName(96, 3, 0) gives "query WM_APP+96 (3,
// 0)".
std::string queryName(unsigned offset, int64_t wp, int64_t lp) {
  return "query WM_APP+" + std::to_string(offset) + " (" + std::to_string(wp) + ", " + std::to_string(lp) + ")";
}

// A posted message that could not be queued: the window is gone or its queue is full.
bool post(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // A window that no longer exists is reported as gone, whatever GetLastError says.
  if (PostMessageW(h, msg, wp, lp)) return true;
  g_lastSendError = !IsWindow(h) ? errorText(ERROR_INVALID_WINDOW_HANDLE) : errorText(GetLastError());
  return false;
}

// Reads one of the program's texts 8 bytes per query. Each QueryText answer packs the bytes at off
// .. off+7, low byte first. A zero byte ends the text, and -1 means off is past its end. Example:
// "Hello" comes in one answer, 0x0000006F6C6C6548: 'H' (0x48) is the low byte and the sixth byte,
// zero, ends it. A failed query returns false and leaves the bytes read so far in `text`, which
// the text command prints.
bool readText(HWND h, int which, std::string& text) {
  text.clear();
  for (int64_t off = 0;; off += 8) {
    int64_t v = 0;
    if (!query(h, QueryText, uint64_t(which), off, v)) return false;
    if (v == -1) return true;
    for (int i = 0; i < 8; ++i) {
      char ch = char((uint64_t(v) >> (8 * i)) & 0xFF);
      if (ch == 0) return true;
      text += ch;
    }
  }
}

// Base 0: "0x10" reads as 16 and "010" as octal 8, and text that is not a number reads as 0.
int64_t number(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 0); }

// The texts of the open pop-up menu's items, separators as empty texts; empty when no menu is
// open.
std::vector<std::string> openMenuTexts(HWND h) {
  // For each position this asks QueryMenuItem with lp = off + 1, which returns bytes of the item's
  // text packed as in readText; lp 0 would return the item's centre, as q93 and menu-click use. A
  // failed query or -1 at offset 0 ends the list, while at a later offset it only ends that item's
  // text. At most 200 positions are read.
  std::vector<std::string> items;
  for (int pos = 0; pos < 200; ++pos) {
    std::string text;
    int64_t v = 0;
    for (int64_t off = 0;; off += 8) {
      if (!query(h, QueryMenuItem, uint64_t(pos), off + 1, v) || v == -1) {
        if (off == 0) return items;  // no such item
        break;
      }
      bool end = false;
      for (int i = 0; i < 8 && !end; ++i) {
        char ch = char((uint64_t(v) >> (8 * i)) & 0xFF);
        end = ch == 0;
        if (!end) text += ch;
      }
      if (end) break;
    }
    items.push_back(text);
  }
  return items;
}

// Reads the optional SECONDS argument at index i. atof reads a non-number as 0, which checks only
// once.
double seconds(const std::vector<std::string>& a, size_t i, double def) {
  return i < a.size() ? std::atof(a[i].c_str()) : def;
}

// Polls `done` every 50 ms until it holds or `timeout` seconds have passed.
template <typename F>
bool waitFor(double timeout, F done) {
  // `done` is checked before the deadline, so a timeout of 0 still checks once; msgbox relies on
  // this. The unsigned subtraction of tick counts stays right when GetTickCount wraps. The wait
  // can run over by one 50 ms sleep plus the time `done` takes.
  DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (GetTickCount() - start > DWORD(timeout * 1000)) return false;
    Sleep(50);
  }
}

// A visible window of the dialog class #32770 and its texts. A null hwnd means that none was
// found.
struct Box {
  HWND hwnd = nullptr;
  std::string caption, text;
};

// EnumChildWindows callback. It appends the text of each Static descendant that has text to the
// std::string that p points at, with a newline between texts. Statics with no text, such as icons,
// are skipped. Returning TRUE keeps the enumeration going.
BOOL CALLBACK collectStatic(HWND child, LPARAM p) {
  wchar_t cls[64];
  GetClassNameW(child, cls, 64);
  if (lstrcmpiW(cls, L"Static") != 0) return TRUE;
  int n = GetWindowTextLengthW(child);
  if (n <= 0) return TRUE;
  // One extra character for the terminating null that GetWindowTextW writes; the string is trimmed
  // back to n afterwards.
  std::wstring w(size_t(n) + 1, L'\0');
  GetWindowTextW(child, w.data(), n + 1);
  w.resize(size_t(n));
  auto* text = reinterpret_cast<std::string*>(p);
  if (!text->empty()) *text += "\n";
  *text += utf8(w);
  return TRUE;
}

// EnumWindows callback. It stops at the first visible top-level window of class #32770 on the
// desktop, which is a message box but could be any dialog of that class from any process.
// Returning FALSE ends the enumeration.
BOOL CALLBACK findBox(HWND h, LPARAM p) {
  wchar_t cls[64];
  GetClassNameW(h, cls, 64);
  if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(h)) return TRUE;
  auto* box = reinterpret_cast<Box*>(p);
  box->hwnd = h;
  int n = GetWindowTextLengthW(h);
  std::wstring w(size_t(n) + 1, L'\0');
  GetWindowTextW(h, w.data(), n + 1);
  w.resize(size_t(n));
  box->caption = utf8(w);
  EnumChildWindows(h, collectStatic, LPARAM(&box->text));
  return FALSE;
}

Box messageBox() {
  Box b;
  EnumWindows(findBox, LPARAM(&b));
  return b;
}

// The four names map to the standard IDs. Anything else is read as a number, so "7" is also IDNO
// and an unknown word reads as 0.
int buttonId(const std::string& name) {
  if (name == "ok") return IDOK;
  if (name == "cancel") return IDCANCEL;
  if (name == "yes") return IDYES;
  if (name == "no") return IDNO;
  return int(number(name));
}

struct KeyName {
  const char* name;
  int vk;
};
// The names that key and dlg-key accept besides digits, capital letters and numeric virtual-key
// codes.
constexpr KeyName kKeys[] = {{"enter", VK_RETURN}, {"esc", VK_ESCAPE}, {"space", VK_SPACE}, {"back", VK_BACK},
                             {"tab", VK_TAB},      {"left", VK_LEFT},  {"right", VK_RIGHT}, {"up", VK_UP},
                             {"down", VK_DOWN},    {"home", VK_HOME},  {"end", VK_END},     {"pgup", VK_PRIOR},
                             {"pgdn", VK_NEXT},    {"f5", VK_F5},      {"f8", VK_F8},       {"f9", VK_F9},
                             {"f11", VK_F11},      {"f12", VK_F12}};

// Named keys are looked up first. A single digit or capital letter is its own virtual-key code,
// since those codes equal the ASCII values. Anything else is read as a number, so a lower-case "a"
// gives 0.
int keyCode(const std::string& s) {
  for (const KeyName& k : kKeys)
    if (s == k.name) return k.vk;
  if (s.size() == 1 && ((s[0] >= '0' && s[0] <= '9') || (s[0] >= 'A' && s[0] <= 'Z'))) return s[0];
  return int(number(s));
}

// One message of a gesture, posted as it stands.
struct Posted {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

// Posts the messages of one gesture (a click, a key stroke) in order. The first must be queued;
// a later one may find the window gone, destroyed by an earlier one that the program handled
// at once (a key that closes a panel, a click on a close box), which is no failure.
bool postGesture(HWND h, std::initializer_list<Posted> msgs) {
  bool first = true;
  for (const Posted& m : msgs) {
    // A failure after the first post is forgiven only when the window no longer exists.
    if (!post(h, m.msg, m.wp, m.lp)) return !first && !IsWindow(h);
    first = false;
  }
  return true;
}

// X and Y are in client coordinates. The double click follows the order Windows itself produces:
// down, up, double-click (which stands for the second press), up. Posting it directly delivers
// WM_LBUTTONDBLCLK whatever the window's class style.
bool postClick(HWND h, int x, int y, bool twice) {
  // MAKELPARAM keeps the low 16 bits of each coordinate, so a negative value arrives as a signed
  // short.
  LPARAM at = MAKELPARAM(x, y);
  if (!twice)
    return postGesture(h, {{WM_MOUSEMOVE, 0, at}, {WM_LBUTTONDOWN, MK_LBUTTON, at}, {WM_LBUTTONUP, 0, at}});
  return postGesture(h, {{WM_MOUSEMOVE, 0, at},
                         {WM_LBUTTONDOWN, MK_LBUTTON, at},
                         {WM_LBUTTONUP, 0, at},
                         {WM_LBUTTONDBLCLK, MK_LBUTTON, at},
                         {WM_LBUTTONUP, 0, at}});
}

std::string at(int x, int y) {
  char b[48];
  std::snprintf(b, sizeof b, "(%d, %d)", x, y);
  return b;
}

// A visible dialog window of the class: a top-level window, or a child of the main window
// (the mode panel).
HWND dialogWindow(const std::string& cls) {
  // The class name comes as UTF-8. A top-level window is tried first, then a direct child of the
  // main window; deeper descendants are not searched.
  std::wstring w;
  zor::utf8ToWide(cls, w);
  HWND h = FindWindowW(w.c_str(), nullptr);
  if (h && IsWindowVisible(h)) return h;
  if (HWND main = FindWindowW(L"ZORWIN", nullptr)) {
    h = FindWindowExW(main, nullptr, w.c_str(), nullptr);
    if (h && IsWindowVisible(h)) return h;
  }
  return nullptr;
}

// WM_GETTEXT with a 4096-character buffer, so a longer text comes back cut to 4095 characters. A
// send that fails or times out gives an empty string, the same as an empty title.
std::string windowText(HWND h) {
  wchar_t buf[4096] = {};
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXT, WPARAM(4096), LPARAM(buf), SMTO_ABORTIFHUNG, 5000, &n)) return {};
  return utf8(std::wstring(buf, size_t(n)));
}

// The window of the dialog's thread that has the keyboard focus, when it lies in the dialog.
HWND focusIn(HWND dlg) {
  // GetGUIThreadInfo reads the focus of the dialog's thread, which also works for a window of
  // another process.
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dlg, nullptr), &gi) || !gi.hwndFocus) return nullptr;
  return gi.hwndFocus == dlg || IsChild(dlg, gi.hwndFocus) ? gi.hwndFocus : nullptr;
}

// The key-down's lParam has a repeat count of 1. 0xC0000001 sets bit 30 (the key was down) and bit
// 31 (it is being released), as a real key-up does. No scan code is given.
bool postKey(HWND h, int vk) {
  return postGesture(h, {{WM_KEYDOWN, WPARAM(vk), 1}, {WM_KEYUP, WPARAM(vk), LPARAM(0xC0000001)}});
}

// The handle in hex with a 0x prefix; a null handle prints "0" because %# adds no prefix to zero.
std::string handleText(HWND h) {
  char b[32];
  std::snprintf(b, sizeof b, "%#llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h)));
  return b;
}

// The usage goes to stderr, followed by the dialog commands' lines.
void usage() {
  std::fputs(
      "usage: zorctl COMMAND [ARGS]\n"
      "  wait-window [SECONDS]        wait for the visible main window (default 20 s)\n"
      "  wait-gone [SECONDS]          wait until the main window is gone\n"
      "  q94 WHICH OFFSET | text WHICH   text query (0 name, 1 account, 2 statusText, 3 train.status)\n"
      "  q96 KIND | q97 KIND [INDEX] | q98 CODE [ARG] | q99\n"
      "  click KIND [INDEX] | dblclick KIND [INDEX] | clickxy X Y | rclickxy X Y | wheel X Y DELTA [ctrl]\n"
      "  menu-click POS   (a mouse click on an item of the open pop-up menu)\n"
      "  menu-click-text TEXT | menu-items   (the open pop-up menu's item of that text; its items)\n"
      "  q93 POS   (the screen centre x * 65536 + y of item POS of the open pop-up menu, -1 none)\n"
      "  key VK|NAME|ctrl+KEY|alt+KEY | char TEXT | clipboard (its Unicode text)\n"
      "  wait q98 CODE VALUE [SECONDS] | wait q99 MASK VALUE [SECONDS] | wait text WHICH TEXT [SECONDS]\n"
      "  msgbox | wait-msgbox [SECONDS] | dismiss [ok|cancel|yes|no|ID]\n"
      "  rect | move X Y W H | caption-dblclick | close | post-quit (WM_QUIT to the program's thread)\n"
      "  wait-class CLASS [SECONDS] | gone-class CLASS [SECONDS]   a dialog window by class (prints its title)\n"
      "  get-text CLASS ID | set-text CLASS ID TEXT | press CLASS ID   a dialog's controls\n"
      "  dlg-key CLASS VK|NAME | dlg-click CLASS X Y | dlg-close CLASS | dlg-rect CLASS | focus CLASS\n",
      stderr);
  zorctl::dialogCommandsUsage();
}

// Dispatch order: runDialogCommand first; then the commands that need no main window (wait-window,
// wait-gone, msgbox, dismiss and the class-based commands); then those that need the visible main
// window. A command with too few arguments matches no branch and ends in usage with exit 2, once
// it has passed the main-window check.
int run(const std::vector<std::string>& a) {
  if (a.empty()) {
    usage();
    return kExitUsage;
  }
  // When runDialogCommand claims the command, its rc is the exit code.
  if (int rc = 0; zorctl::runDialogCommand(a, rc)) return rc;
  const std::string& cmd = a[0];
  // need(n) holds when at least n arguments follow the command name.
  auto need = [&](size_t n) { return a.size() >= n + 1; };
  // Formats a time for the messages, e.g. 20 as "20 s" and 0.5 as "0.5 s".
  auto secs = [](double t) {
    char b[32];
    std::snprintf(b, sizeof b, "%g s", t);
    return std::string(b);
  };

  if (cmd == "wait-window") {
    double t = seconds(a, 1, 20);
    if (waitFor(t, [] { return mainWindow() != nullptr; })) return 0;
    return fail("waited " + secs(t) + " for the visible main window (class ZORWIN); last seen: " + mainWindowSeen());
  }
  if (cmd == "wait-gone") {
    double t = seconds(a, 1, 20);
    // A hidden main window still counts as present here, unlike in wait-window.
    if (waitFor(t, [] { return FindWindowW(L"ZORWIN", nullptr) == nullptr; })) return 0;
    return fail("waited " + secs(t) + " for the main window (class ZORWIN) to be destroyed; last seen: it still exists" +
                std::string(mainWindow() ? " and is visible" : ", hidden"));
  }
  if (cmd == "msgbox" || cmd == "wait-msgbox") {
    Box b;
    // msgbox checks once (timeout 0), while wait-msgbox polls.
    double t = cmd == "msgbox" ? 0 : seconds(a, 1, 20);
    // b is assigned inside the check, so it holds the box found by the check that succeeded.
    bool ok = waitFor(t, [&] { return (b = messageBox()).hwnd != nullptr; });
    if (!ok) return fail("waited " + secs(t) + " for a visible message box (class #32770); last seen: none");
    // The caption first, then the static texts, which may span several lines.
    out(b.caption);
    out(b.text);
    return 0;
  }
  if (cmd == "dismiss") {
    Box b = messageBox();
    if (!b.hwnd) return fail("looked for a visible message box (class #32770) to dismiss; there is none");
    // Without a button name, OK is tried and then Yes, which covers OK-only and Yes/No boxes. A
    // named button is never replaced by another.
    int id = need(1) ? buttonId(a[1]) : IDOK;
    HWND button = GetDlgItem(b.hwnd, id);
    if (!button && !need(1)) {
      id = IDYES;
      button = GetDlgItem(b.hwnd, id);
    }
    if (!button)
      return fail("the message box '" + b.caption + "' (" + b.text + ") has no button " + std::to_string(id) +
                  (need(1) ? "" : " (nor OK, nor Yes)"));
    // The same WM_COMMAND that a clicked button sends its dialog, carrying the button's handle. It
    // is posted, so zorctl does not block while the box's owner handles it.
    if (!post(b.hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button)))
      return fail("could not post the click on button " + std::to_string(id) + " of '" + b.caption + "': " +
                  g_lastSendError);
    // The box counts as closed once it is destroyed or hidden.
    if (waitFor(5, [&] { return !IsWindow(b.hwnd) || !IsWindowVisible(b.hwnd); })) return 0;
    // This finds whatever visible box is there now, the same one or one that followed it, for the
    // message.
    Box now = messageBox();
    return fail("clicked button " + std::to_string(id) + " of the message box '" + b.caption +
                "' and waited 5 s for it to close; last seen: it is still open" +
                (now.hwnd ? " (showing '" + now.caption + "': " + now.text + ")" : ""));
  }

  if (cmd == "wait-class" && need(1)) {
    HWND d = nullptr;
    double t = seconds(a, 2, 20);
    // d keeps the window found by the last check.
    if (!waitFor(t, [&] { return (d = dialogWindow(a[1])) != nullptr; })) {
      std::wstring w;
      zor::utf8ToWide(a[1], w);
      // Only top-level windows are looked at here, so a hidden child of the main window is
      // reported as none.
      bool hidden = FindWindowW(w.c_str(), nullptr) != nullptr;
      return fail("waited " + secs(t) + " for a visible window of class " + a[1] + "; last seen: " +
                  (hidden ? "one exists but is hidden" : "none"));
    }
    out(windowText(d));
    return 0;
  }
  if (cmd == "gone-class" && need(1)) {
    double t = seconds(a, 2, 20);
    HWND d = nullptr;
    // After a time-out, d holds the window still seen, whose title goes into the message.
    if (waitFor(t, [&] { return (d = dialogWindow(a[1])) == nullptr; })) return 0;
    return fail("waited " + secs(t) + " for the window of class " + a[1] + " to go; last seen: still visible, titled '" +
                windowText(d) + "'");
  }
  // Every class-based command takes the window class as its first argument.
  if (cmd.rfind("dlg-", 0) == 0 || cmd == "get-text" || cmd == "set-text" || cmd == "press" || cmd == "focus") {
    if (!need(1)) {
      usage();
      return kExitUsage;
    }
    HWND d = dialogWindow(a[1]);
    if (!d) return fail("looked for a visible window of class " + a[1] + " (top-level or a child of the main window); there is none");
    if ((cmd == "get-text" || cmd == "set-text" || cmd == "press") && need(2)) {
      // GetDlgItem finds a child by control id; the id is read with base 0.
      HWND c = GetDlgItem(d, int(number(a[2])));
      if (!c) return fail("the window of class " + a[1] + " has no control with id " + a[2]);
      if (cmd == "get-text") {
        out(windowText(c));
      } else if (cmd == "set-text" && need(3)) {
        std::wstring w;
        if (!zor::utf8ToWide(a[3], w)) return fail("the text is not valid UTF-8");
        DWORD_PTR r = 0;
        SetLastError(0);
        // WM_SETTEXT is sent, not posted, because its lParam points into zorctl's memory, and the
        // system copies the string to another process only for a sent message.
        if (!SendMessageTimeoutW(c, WM_SETTEXT, 0, LPARAM(w.c_str()), SMTO_ABORTIFHUNG, 5000, &r)) {
          DWORD e = GetLastError();
          return fail("sent WM_SETTEXT to control " + a[2] + " of " + a[1] + " and waited up to 5 s for it: " +
                      errorText(e ? e : ERROR_TIMEOUT));
        }
      } else if (cmd == "press") {
        // BM_CLICK makes the button behave as if clicked, so its parent gets BN_CLICKED. It is
        // posted, so zorctl returns without waiting for the handler.
        if (!post(c, BM_CLICK, 0, 0))
          return fail("could not post BM_CLICK to control " + a[2] + " of " + a[1] + ": " + g_lastSendError);
      }
      return 0;
    }
    if (cmd == "dlg-key" && need(2)) {
      HWND f = focusIn(d);
      // The key goes to the focused control inside the dialog, or to the dialog itself when the
      // focus lies elsewhere.
      HWND to = f ? f : d;
      if (!postKey(to, keyCode(a[2]))) {
        // This looks the dialog up again to report whether it was replaced or closed.
        HWND now = dialogWindow(a[1]);
        return fail("could not post key " + a[2] + " to window " + handleText(to) + (f && f != d ? " (the focus)" : "") +
                    " of the " + a[1] + " window " + handleText(d) + ": " + g_lastSendError + "; now " +
                    (now ? "a visible " + a[1] + " window is " + handleText(now) : "no " + a[1] + " window is visible") +
                    (IsWindow(d) ? "" : ", the one found is destroyed"));
      }
      return 0;
    }
    if (cmd == "dlg-click" && need(3)) {
      // X and Y are in the dialog's client coordinates.
      int x = int(number(a[2])), y = int(number(a[3]));
      if (!postClick(d, x, y, false))
        return fail("could not post a click at " + at(x, y) + " to " + a[1] + ": " + g_lastSendError);
      return 0;
    }
    if (cmd == "dlg-close") {
      if (!post(d, WM_CLOSE, 0, 0)) return fail("could not post WM_CLOSE to " + a[1] + ": " + g_lastSendError);
      return 0;
    }
    if (cmd == "dlg-rect") {
      RECT r, c;
      GetWindowRect(d, &r);
      GetClientRect(d, &c);
      // The window's screen position and outer size, then its client width and height; a client
      // rect's left and top are 0.
      out(std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
          std::to_string(r.bottom - r.top) + " client " + std::to_string(c.right) + " " + std::to_string(c.bottom));
      return 0;
    }
    if (cmd == "focus") {
      HWND f = focusIn(d);
      // This prints 0 when the dialog itself has the focus, the control id of a focused child, and
      // -1 when the focus is outside the dialog.
      out(std::to_string(f ? (f == d ? 0 : GetDlgCtrlID(f)) : -1));
      return 0;
    }
    usage();
    return kExitUsage;
  }

  // Every command from here on needs the visible main window.
  HWND h = mainWindow();
  if (!h) return fail("needs the visible main window (class ZORWIN); last seen: " + mainWindowSeen());
  int64_t v = 0;
  // A query that got no answer: which one, and why.
  auto noAnswer = [&](unsigned offset, int64_t wp, int64_t lp) {
    return fail("sent " + queryName(offset, wp, lp) + " to the main window: " + g_lastSendError);
  };
  auto notPosted = [&](const std::string& what) {
    return fail("could not post " + what + " to the main window: " + g_lastSendError);
  };

  if (cmd == "q94" && need(2)) {
    // This prints the raw packed answer for one offset; see readText for how to read it.
    if (!query(h, QueryText, uint64_t(number(a[1])), number(a[2]), v)) return noAnswer(QueryText, number(a[1]), number(a[2]));
    out(std::to_string(v));
    return 0;
  }
  if (cmd == "clipboard") {
    // The clipboard's Unicode text, as the program's copy commands leave it.
    if (!OpenClipboard(nullptr)) return fail("clipboard: cannot open the clipboard");
    std::wstring w;
    // With no Unicode text on the clipboard, GetClipboardData gives null and an empty line is
    // printed.
    if (HANDLE mem = GetClipboardData(CF_UNICODETEXT)) {
      if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(mem))) {
        w = p;
        GlobalUnlock(mem);
      }
    }
    // The clipboard is closed straight after the copy so that the program can open it again.
    CloseClipboard();
    out(utf8(w));
    return 0;
  }
  if (cmd == "text" && need(1)) {
    std::string t;
    if (!readText(h, int(number(a[1])), t))
      return fail("read text " + a[1] + " through WM_APP+94, 8 bytes a query: " + g_lastSendError + " after '" + t + "'");
    out(t);
    return 0;
  }
  if (cmd == "q93" && need(1)) {
    if (!query(h, QueryMenuItem, uint64_t(number(a[1])), 0, v)) return noAnswer(QueryMenuItem, number(a[1]), 0);
    out(std::to_string(v));
    return 0;
  }
  if (cmd == "q96" && need(1)) {
    if (!query(h, QueryHitCount, uint64_t(number(a[1])), 0, v)) return noAnswer(QueryHitCount, number(a[1]), 0);
    out(std::to_string(v));
    return 0;
  }
  if ((cmd == "q97" || cmd == "click" || cmd == "dblclick") && need(1)) {
    // The kind goes in the low 16 bits of wParam and the index in the bits from 16 up, with lp 1
    // marking that an index is given. Example: "click 3 2" sends wp 0x20003 and lp 1.
    uint64_t kind = uint64_t(number(a[1])) & 0xFFFF;
    bool indexed = need(2);
    uint64_t wp = kind | (indexed ? uint64_t(number(a[2])) << 16 : 0);
    if (!query(h, QueryHitCentre, wp, indexed ? 1 : 0, v)) return noAnswer(QueryHitCentre, int64_t(wp), indexed ? 1 : 0);
    if (cmd == "q97") {
      out(std::to_string(v));
      return 0;
    }
    std::string area = "hit area of kind " + std::to_string(kind) + (indexed ? " index " + a[2] : std::string());
    if (v < 0) return fail("asked for the centre of the " + area + ": the last paint has no such area");
    // The answer is x * 65536 + y. Example: 6553700 = 100 * 65536 + 100 gives (100, 100). A
    // negative answer has already been rejected above.
    int x = int(v / 65536), y = int(v % 65536);
    if (!postClick(h, x, y, cmd == "dblclick")) return notPosted("a click at " + at(x, y) + " (" + area + ")");
    return 0;
  }
  if (cmd == "clickxy" && need(2)) {
    int x = int(number(a[1])), y = int(number(a[2]));
    if (!postClick(h, x, y, false)) return notPosted("a click at " + at(x, y));
    return 0;
  }
  if (cmd == "menu-items") {
    std::vector<std::string> items;
    double t = seconds(a, 1, 5);
    // waitFor's result is not needed: whether any items were read decides.
    waitFor(t, [&] { return !(items = openMenuTexts(h)).empty(); });
    if (items.empty()) return fail("waited " + secs(t) + " for an open pop-up menu (query WM_APP+93); last seen: none");
    for (const std::string& t : items) out(t);
    return 0;
  }
  if ((cmd == "menu-click" || cmd == "menu-click-text") && need(1)) {
    // A real click (input as from the mouse) on item POS of the open pop-up menu: the menu's
    // own loop reads hardware input only.
    int64_t pos = -1;
    if (cmd == "menu-click") {
      pos = number(a[1]);
    } else {
      std::vector<std::string> items;
      waitFor(5, [&] { return !(items = openMenuTexts(h)).empty(); });
      if (items.empty()) return fail("waited 5 s for an open pop-up menu (query WM_APP+93); last seen: none");
      for (size_t i = 0; i < items.size() && pos < 0; ++i)
        if (items[i] == a[1]) pos = int64_t(i);
      if (pos < 0) {
        std::string all;
        for (const std::string& t : items) all += (all.empty() ? "'" : ", '") + t + "'";
        return fail("the open menu has no item '" + a[1] + "'; its items: " + all);
      }
    }
    // lp 0 asks for the item's centre, in screen coordinates, packed as x * 65536 + y.
    if (!query(h, QueryMenuItem, uint64_t(pos), 0, v)) return noAnswer(QueryMenuItem, pos, 0);
    if (v < 0) return fail("asked for the centre of item " + std::to_string(pos) + " of the open pop-up menu: " +
                           (openMenuTexts(h).empty() ? "no pop-up menu is open" : "the menu has no such item"));
    int x = int(v / 65536), y = int(v % 65536);
    // SendInput's button events below carry no coordinates, so the click lands wherever the cursor
    // is; the cursor is moved first, and there are 100 ms between the move and the press.
    if (!SetCursorPos(x, y)) return fail("could not move the cursor to " + at(x, y) + ": error " + std::to_string(GetLastError()));
    Sleep(100);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // SendInput returns how many events it inserted, so fewer than 2 means the click did not go in
    // whole.
    if (SendInput(2, in, sizeof(INPUT)) != 2)
      return fail("could not send the mouse click at " + at(x, y) + ": error " + std::to_string(GetLastError()));
    return 0;
  }
  if (cmd == "rclickxy" && need(2)) {
    int x = int(number(a[1])), y = int(number(a[2]));
    LPARAM p = MAKELPARAM(x, y);
    // This is posted like postClick's single click, with the right button.
    if (!postGesture(h, {{WM_MOUSEMOVE, 0, p}, {WM_RBUTTONDOWN, MK_RBUTTON, p}, {WM_RBUTTONUP, 0, p}}))
      return notPosted("a right click at " + at(x, y));
    return 0;
  }
  if (cmd == "wheel" && need(3)) {
    // The wheel's point is in screen coordinates.
    POINT pt{int(number(a[1])), int(number(a[2]))};
    // X and Y are given in client coordinates, as for clickxy, and converted to screen
    // coordinates. In wParam, the high word is the signed delta (120 is one notch away from the
    // user) and the low word the key state.
    ClientToScreen(h, &pt);
    WPARAM keys = need(4) && a[4] == "ctrl" ? MK_CONTROL : 0;
    if (!post(h, WM_MOUSEWHEEL, MAKEWPARAM(keys, short(number(a[3]))), MAKELPARAM(pt.x, pt.y)))
      return notPosted("a wheel turn at " + at(int(number(a[1])), int(number(a[2]))));
    return 0;
  }
  if (cmd == "q98" && need(1)) {
    // ARG defaults to 0.
    int64_t arg = need(2) ? number(a[2]) : 0;
    if (!query(h, QueryValue, uint64_t(number(a[1])), arg, v)) return noAnswer(QueryValue, number(a[1]), arg);
    out(std::to_string(v));
    return 0;
  }
  if (cmd == "q99") {
    if (!query(h, QueryViewBits, 0, 0, v)) return noAnswer(QueryViewBits, 0, 0);
    out(std::to_string(v));
    return 0;
  }
  if (cmd == "key" && need(1)) {
    // "ctrl+D", "alt+f12": real key strokes with the modifier held, since the program reads
    // the modifiers' state, which posted messages do not set. The window takes the keyboard first.
    const std::string& k = a[1];
    const bool ctrl = k.rfind("ctrl+", 0) == 0, alt = k.rfind("alt+", 0) == 0;
    if (ctrl || alt) {
      WORD mod = ctrl ? VK_CONTROL : VK_MENU;
      // The rest of the argument goes through keyCode, so a letter must be a capital: "ctrl+D"
      // works, while "ctrl+d" reads as 0.
      WORD vk = WORD(keyCode(k.substr(ctrl ? 5 : 4)));
      SetForegroundWindow(h);
      Sleep(100);
      INPUT in[4] = {};
      for (INPUT& i : in) i.type = INPUT_KEYBOARD;
      // The order of events: modifier down, key down, key up, modifier up.
      in[0].ki.wVk = in[3].ki.wVk = mod;
      in[1].ki.wVk = in[2].ki.wVk = vk;
      in[2].ki.dwFlags = in[3].ki.dwFlags = KEYEVENTF_KEYUP;
      if (SendInput(4, in, sizeof(INPUT)) != 4) return fail("could not send the keys " + k);
      return 0;
    }
    // A key without a modifier is posted, so the program's modifier state stays as it is.
    if (!postKey(h, keyCode(a[1]))) return notPosted("key " + a[1]);
    return 0;
  }
  if (cmd == "char" && need(1)) {
    std::wstring w;
    if (!zor::utf8ToWide(a[1], w)) return fail("the text is not valid UTF-8");
    // Each UTF-16 unit is posted as one WM_CHAR, so a character outside the BMP goes as two
    // surrogates. The message gives the unit in decimal, e.g. "U+233" for é (0xE9).
    for (wchar_t ch : w)
      if (!post(h, WM_CHAR, WPARAM(ch), 1)) return notPosted("character U+" + std::to_string(unsigned(ch)));
    return 0;
  }
  if (cmd == "wait" && need(3)) {
    const std::string& what = a[1];
    std::string want = a[3];
    // The default time-out here is 10 s, not the 20 s of the window waits.
    double timeout = seconds(a, 4, 10);
    std::string last;
    int asked = 0, unanswered = 0;
    bool gone = false;
    bool ok = waitFor(timeout, [&] {
      // A destroyed window ends the wait at once, and that is reported as a failure below.
      if (!IsWindow(h)) {
        gone = true;
        return true;  // nothing more to wait for
      }
      int64_t r = 0;
      ++asked;
      if (what == "text") {
        std::string t;
        // The comma expression counts the unanswered query and returns false, so polling goes on.
        if (!readText(h, int(number(a[2])), t)) return ++unanswered, false;
        last = "'" + t + "'";
        return t == want;
      }
      // Any WHAT other than text or q99 is treated as q98.
      bool got = what == "q99" ? query(h, QueryViewBits, 0, 0, r) : query(h, QueryValue, uint64_t(number(a[2])), 0, r);
      if (!got) return ++unanswered, false;
      // The masked bits are compared with VALUE. Example: MASK 4 VALUE 4 waits for bit 2 to be
      // set, and MASK 4 VALUE 0 for it to be clear.
      if (what == "q99") r &= number(a[2]);
      last = std::to_string(r);
      return r == number(want);
    });
    std::string target = what == "q99" ? "view bits & " + a[2] : what == "text" ? "text " + a[2] : "q98 code " + a[2];
    std::string shown = what == "text" ? "'" + want + "'" : want;
    if (gone) return fail("waited for " + target + " = " + shown + "; the main window was destroyed while waiting (last seen " +
                          (last.empty() ? "nothing" : last) + ")");
    if (!ok) {
      std::string seen = last.empty() ? "no answer" : last;
      std::string why = unanswered ? "; " + std::to_string(unanswered) + " of " + std::to_string(asked) +
                                         " queries got no answer (" + g_lastSendError + ")"
                                   : "";
      return fail("waited " + secs(timeout) + " for " + target + " = " + shown + "; last seen " + seen + why);
    }
    // On success `last` holds the text in quotes, so the bare text is printed instead.
    if (what == "text") last = want;
    out(last);
    return 0;
  }
  if (cmd == "rect") {
    RECT r;
    GetWindowRect(h, &r);
    // The screen position and outer size, with " max" when the window is maximized.
    out(std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
        std::to_string(r.bottom - r.top) + (IsZoomed(h) ? " max" : ""));
    return 0;
  }
  if (cmd == "move" && need(4)) {
    // The Z order and the activation stay as they were.
    if (!SetWindowPos(h, nullptr, int(number(a[1])), int(number(a[2])), int(number(a[3])), int(number(a[4])),
                      SWP_NOZORDER | SWP_NOACTIVATE))
      return fail("could not move the main window: error " + std::to_string(GetLastError()));
    return 0;
  }
  if (cmd == "caption-dblclick") {
    // A caption double click as the non-client message, which DefWindowProc answers by maximizing
    // or restoring the window.
    if (!post(h, WM_NCLBUTTONDBLCLK, HTCAPTION, 0)) return notPosted("a double click on the caption");
    return 0;
  }
  if (cmd == "close") {
    if (!post(h, WM_CLOSE, 0, 0)) return notPosted("WM_CLOSE");
    return 0;
  }
  if (cmd == "post-quit") {
    // WM_QUIT to the thread ends its message loop without WM_CLOSE or WM_DESTROY reaching the
    // window.
    if (!PostThreadMessageW(GetWindowThreadProcessId(h, nullptr), WM_QUIT, 0, 0))
      return fail("could not post WM_QUIT to the program's thread: error " + std::to_string(GetLastError()));
    return 0;
  }
  usage();
  return kExitUsage;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Binary mode, so results reach the pipe byte for byte with '\n' endings.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  // The arguments are converted from the wide argv to UTF-8, so non-ASCII texts survive.
  for (int i = 1; i < argc; ++i) args.push_back(utf8(argv[i]));
  // The arguments are joined with single spaces for the failure messages; their quoting is lost.
  for (const std::string& arg : args) g_command += (g_command.empty() ? "" : " ") + arg;
  // ZORCTL_STATUS names a file that tells the scenarios' `zc` how far this run got: "started"
  // once the arguments are read, then "exit N". Wine has been seen to end a run with exit
  // code 1 and no word from zorctl; with this file `zc` can tell a run that never started
  // (safe to repeat) and one whose exit code Wine lost from a real failure.
  wchar_t statusPath[1024];
  // The result is 0 when the variable is unset, and at least the buffer size when the value does
  // not fit; neither case gives a status file.
  DWORD len = GetEnvironmentVariableW(L"ZORCTL_STATUS", statusPath, DWORD(std::size(statusPath)));
  const bool status = len > 0 && len < std::size(statusPath);
  auto note = [&](const char* text) {
    // Each note rewrites the file, so it holds only the latest state. A file that cannot be opened
    // is skipped, and the run goes on.
    if (FILE* f = _wfopen(statusPath, L"wb")) {
      std::fputs(text, f);
      std::fclose(f);
    }
  };
  if (status) note("started\n");
  const int rc = run(args);
  // The exit code noted is the one wmain returns.
  if (status) note(("exit " + std::to_string(rc) + "\n").c_str());
  return rc;
}
