// The commands of dialog_commands.h. Controls are reached as the user reaches them: a choice
// goes through the control and is announced to the dialog the way the control announces a
// click; clicks on controls and drags are real mouse input (SendInput), so that a disabled or
// covered control does not respond; painted input is posted to the window. Structures that
// the tree control reads or fills live in the program's memory (VirtualAllocEx), as the
// control cannot reach zorctl's. Every failure says what it was waiting for or missing.
#include "dialog_commands.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "app/shell/state_query.h"
#include "platform/text.h"

namespace zorctl {

namespace {

constexpr int kExitFail = 1;
constexpr int kExitUsage = 2;
// A file dialog's file name box: the combo box of the explorer style, or Wine's edit.
constexpr int kFileNameIds[] = {0x47C, 0x480};

// Writes one line to stdout and flushes at once, so a caller reading the pipe sees each answer as
// soon as it is printed.
void out(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Prints "zorctl: text" to stderr and returns kExitFail, so callers can write `return fail(...)`
// or `rc = fail(...)`.
int fail(const std::string& s) {
  std::string line = "zorctl: " + s + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return kExitFail;
}

std::string utf8(const std::wstring& w) {
  std::string s;
  zor::wideToUtf8(w, s);
  return s;
}

std::wstring wide(const std::string& s) {
  std::wstring w;
  zor::utf8ToWide(s, w);
  return w;
}

using zor::strPrintf;

// Base 0 lets strtoll take decimal, 0x hexadecimal or leading-0 octal; text that is not a number
// gives 0.
long long number(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 0); }

// Polls `done` every 50 ms until it holds or `seconds` pass. It is checked before the clock, so a
// zero or negative timeout still tests once. The unsigned tick difference stays right when
// GetTickCount wraps.
bool waitFor(double seconds, const std::function<bool()>& done) {
  DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (GetTickCount() - start > DWORD(seconds * 1000)) return false;
    Sleep(50);
  }
}

std::wstring className(HWND h) {
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, 64);
  return cls;
}

// Compares class names without regard to case; GetClassNameW keeps at most 63 characters.
bool isClass(HWND h, const wchar_t* cls) { return lstrcmpiW(className(h).c_str(), cls) == 0; }

// A visible dialog window of the class: a top-level window, or a child of the main window.
HWND dialogWindow(const std::string& cls) {
  // The top-level search comes first, and only visible windows count, so a hidden dialog of the
  // same class is passed over.
  std::wstring w = wide(cls);
  HWND h = FindWindowW(w.c_str(), nullptr);
  if (h && IsWindowVisible(h)) return h;
  if (HWND main = FindWindowW(L"ZORWIN", nullptr)) {
    h = FindWindowExW(main, nullptr, w.c_str(), nullptr);
    if (h && IsWindowVisible(h)) return h;
  }
  return nullptr;
}

// The timeout with SMTO_ABORTIFHUNG keeps a hung program from blocking zorctl; on failure or
// timeout the text is empty. `n` is the count copied, so at most 4095 characters are kept.
std::wstring controlText(HWND h) {
  wchar_t buf[4096] = {};
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXT, WPARAM(4096), LPARAM(buf), SMTO_ABORTIFHUNG, 5000, &n)) return {};
  return std::wstring(buf, size_t(n));
}

// `lenMsg` gives the item's length without its terminator, and an error (negative) gives empty
// text. The buffer has one extra character so `textMsg` can write the terminator, which resize
// then drops.
std::string itemText(HWND c, UINT lenMsg, UINT textMsg, int i) {
  LRESULT n = SendMessageW(c, lenMsg, WPARAM(i), 0);
  if (n < 0) return {};
  std::wstring w(size_t(n) + 1, L'\0');
  SendMessageW(c, textMsg, WPARAM(i), LPARAM(w.data()));
  w.resize(size_t(n));
  return utf8(w);
}

// ---- the tree control, through memory of the program's process ----

class Remote {
 public:
  // Opens the window's process and commits `size` bytes there. ok() is true only when both steps
  // worked; the destructor frees the memory and the handle, which is why copying is deleted.
  Remote(HWND h, size_t size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) mem_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~Remote() {
    if (mem_) VirtualFreeEx(process_, mem_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  Remote(const Remote&) = delete;
  Remote& operator=(const Remote&) = delete;
  bool ok() const { return mem_ != nullptr; }
  // An address in the other process, to hand to the control in a message; zorctl itself must only
  // reach it through read and write.
  char* at(size_t offset) const { return static_cast<char*>(mem_) + offset; }
  // Both transfers refuse any range past the allocated size before touching the other process.
  bool write(size_t offset, const void* data, size_t n) const {
    return offset + n <= size_ && WriteProcessMemory(process_, at(offset), data, n, nullptr);
  }
  bool read(size_t offset, void* data, size_t n) const {
    return offset + n <= size_ && ReadProcessMemory(process_, at(offset), data, n, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  void* mem_ = nullptr;
  size_t size_;
};

struct TreeNode {
  HTREEITEM item;
  int depth;
  std::string text;
};

constexpr size_t kTextChars = 512;

// The remote block holds the TVITEMW at offset 0 and the text buffer right after it, where pszText
// points. An empty string is written first, so a failed TVM_GETITEMW reads back as "". The text is
// cut at its first null within kTextChars characters.
std::string treeItemText(HWND tree, const Remote& r, HTREEITEM item) {
  TVITEMW tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = reinterpret_cast<wchar_t*>(r.at(sizeof tv));
  tv.cchTextMax = int(kTextChars);
  wchar_t none = 0;
  if (!r.write(0, &tv, sizeof tv) || !r.write(sizeof tv, &none, sizeof none)) return {};
  SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(r.at(0)));
  std::wstring w(kTextChars, L'\0');
  if (!r.read(sizeof tv, w.data(), kTextChars * sizeof(wchar_t))) return {};
  w.resize(wcsnlen(w.c_str(), kTextChars));
  return utf8(w);
}

// Every item in the order shown, with its depth.
std::vector<TreeNode> treeNodes(HWND tree, const Remote& r) {
  std::vector<TreeNode> nodes;
  std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
    for (; item && nodes.size() < 100000;
         item = HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)))) {
      nodes.push_back({item, depth, treeItemText(tree, r, item)});
      walk(HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(item))), depth + 1);
    }
  };
  walk(HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0);
  return nodes;
}

// With wParam TRUE the rectangle is that of the item's text only. The message fails when the item
// is not visible, and false is returned then.
bool treeItemRect(HWND tree, const Remote& r, HTREEITEM item, RECT& rect) {
  // The item goes in where the rectangle comes out.
  RECT in{};
  std::memcpy(&in, &item, sizeof item);
  if (!r.write(0, &in, sizeof in) || !SendMessageW(tree, TVM_GETITEMRECT, TRUE, LPARAM(r.at(0)))) return false;
  return r.read(0, &rect, sizeof rect);
}

// ---- input ----

void postDoubleClick(HWND h, int x, int y) {
  LPARAM at = MAKELPARAM(x, y);
  PostMessageW(h, WM_MOUSEMOVE, 0, at);
  PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(h, WM_LBUTTONUP, 0, at);
  PostMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(h, WM_LBUTTONUP, 0, at);
}

// The real mouse at a screen point: a move there, then the button flags given.
void realMouse(int x, int y, DWORD buttons) {
  SetCursorPos(x, y);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | buttons;  // a move of nothing: the event happens where the cursor is
  SendInput(1, &in, sizeof in);
  Sleep(30);
}

void realClick(int x, int y) {
  realMouse(x, y, 0);
  realMouse(x, y, MOUSEEVENTF_LEFTDOWN);
  realMouse(x, y, MOUSEEVENTF_LEFTUP);
}

// Points are client coordinates of `h`, turned into screen coordinates. The button goes down at
// the start, the cursor moves through `steps` evenly spaced points, and the button comes up at the
// end. For example, (0,0) to (100,50) in 5 steps passes (20,10), (40,20) … (100,50), using integer
// division.
void realDrag(HWND h, int x0, int y0, int x1, int y1, int steps) {
  POINT a{x0, y0}, b{x1, y1};
  ClientToScreen(h, &a);
  ClientToScreen(h, &b);
  realMouse(a.x, a.y, 0);
  realMouse(a.x, a.y, MOUSEEVENTF_LEFTDOWN);
  for (int i = 1; i <= steps; ++i)
    realMouse(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps, 0);
  realMouse(b.x, b.y, MOUSEEVENTF_LEFTUP);
}

// Names accepted by key-to, matched exactly and in lower case.
struct KeyName {
  const char* name;
  int vk;
};
constexpr KeyName kKeys[] = {{"enter", VK_RETURN}, {"esc", VK_ESCAPE}, {"space", VK_SPACE}, {"back", VK_BACK},
                             {"tab", VK_TAB},      {"left", VK_LEFT},  {"right", VK_RIGHT}, {"up", VK_UP},
                             {"down", VK_DOWN},    {"home", VK_HOME},  {"end", VK_END},     {"pgup", VK_PRIOR},
                             {"pgdn", VK_NEXT}};

// ---- the system's open and save dialogs ----

struct FileDialog {
  HWND hwnd = nullptr;
  HWND name = nullptr;
};

// EnumWindows callback: it takes the first visible "#32770" dialog that has one of the file-name
// controls, stores it in the FileDialog at `p`, and returns FALSE to end the enumeration.
BOOL CALLBACK findFileDialog(HWND h, LPARAM p) {
  if (!IsWindowVisible(h) || !isClass(h, L"#32770")) return TRUE;
  for (int id : kFileNameIds)
    if (HWND name = GetDlgItem(h, id)) {
      *reinterpret_cast<FileDialog*>(p) = FileDialog{h, name};
      return FALSE;
    }
  return TRUE;
}

std::string windowTitle(HWND h) {
  wchar_t buf[512] = {};
  GetWindowTextW(h, buf, 512);
  return utf8(buf);
}

// ---- the commands ----

struct Control {
  HWND dialog = nullptr;
  HWND hwnd = nullptr;
};

// The dialog CLASS and its control ID, or the failure that says which is missing.
bool control(const std::vector<std::string>& a, const std::string& cmd, Control& c, int& rc) {
  c.dialog = dialogWindow(a[1]);
  if (!c.dialog) {
    rc = fail(cmd + ": no visible window of class " + a[1]);
    return false;
  }
  c.hwnd = GetDlgItem(c.dialog, int(number(a[2])));
  if (!c.hwnd) {
    rc = fail(cmd + ": " + a[1] + " has no control " + a[2]);
    return false;
  }
  return true;
}

// For {"A","B"} this gives "'A', 'B'"; an empty list gives "none", for error messages.
std::string joined(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& t : items) s += (s.empty() ? "'" : ", '") + t + "'";
  return s.empty() ? "none" : s;
}

// Chooses the item of `text`; for `activate` double-clicks it too.
int choose(const Control& c, const std::string& what, const std::string& text, bool activate) {
  int id = GetDlgCtrlID(c.hwnd);
  if (isClass(c.hwnd, WC_TREEVIEWW)) {
    // The remote block has room for one TVITEMW plus kTextChars wide characters, the layout
    // treeItemText writes.
    Remote r(c.hwnd, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
    if (!r.ok()) return fail(what + ": cannot reach the tree's process");
    std::vector<TreeNode> nodes = treeNodes(c.hwnd, r);
    std::vector<std::string> texts;
    for (const TreeNode& n : nodes) {
      texts.push_back(n.text);
      if (n.text != text) continue;
      // Scrolls and expands parents first, so that the item has a rectangle when `activate` asks
      // for it.
      SendMessageW(c.hwnd, TVM_ENSUREVISIBLE, 0, LPARAM(n.item));
      SendMessageW(c.hwnd, TVM_SELECTITEM, TVGN_CARET, LPARAM(n.item));
      if (activate) {
        RECT rect;
        if (!treeItemRect(c.hwnd, r, n.item, rect)) return fail(what + ": the tree item '" + text + "' is not shown");
        postDoubleClick(c.hwnd, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
      }
      return 0;
    }
    return fail(what + ": the tree has no item '" + text + "' (items: " + joined(texts) + ")");
  }
  bool combo = isClass(c.hwnd, L"ComboBox");
  if (!combo && !isClass(c.hwnd, L"ListBox")) return fail(what + ": control " + std::to_string(id) + " is no list, combo or tree");
  UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT, len = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN,
       get = combo ? CB_GETLBTEXT : LB_GETTEXT;
  std::vector<std::string> texts;
  int n = int(SendMessageW(c.hwnd, count, 0, 0));
  for (int i = 0; i < n; ++i) texts.push_back(itemText(c.hwnd, len, get, i));
  for (int i = 0; i < n; ++i) {
    if (texts[size_t(i)] != text) continue;
    if (activate && !combo) {
      // The list selects the item and reports both the selection and the double click itself.
      SendMessageW(c.hwnd, LB_SETTOPINDEX, WPARAM(i), 0);
      RECT rect{};
      SendMessageW(c.hwnd, LB_GETITEMRECT, WPARAM(i), LPARAM(&rect));
      postDoubleClick(c.hwnd, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
      return 0;
    }
    SendMessageW(c.hwnd, combo ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(i), 0);
    // A choice made through the control is announced to the dialog as the control announces a click.
    SendMessageW(c.dialog, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE), LPARAM(c.hwnd));
    return 0;
  }
  return fail(what + ": control " + std::to_string(id) + " has no item '" + text + "' (items: " + joined(texts) + ")");
}

// Prints the selected item's text, or an empty line when nothing is selected. Any control that is
// not a tree or combo box is asked with list-box messages.
int selectionText(const Control& c) {
  if (isClass(c.hwnd, WC_TREEVIEWW)) {
    Remote r(c.hwnd, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
    if (!r.ok()) return fail("get-selection: cannot reach the tree's process");
    auto item = HTREEITEM(SendMessageW(c.hwnd, TVM_GETNEXTITEM, TVGN_CARET, 0));
    out(item ? treeItemText(c.hwnd, r, item) : "");
    return 0;
  }
  bool combo = isClass(c.hwnd, L"ComboBox");
  int i = int(SendMessageW(c.hwnd, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
  out(i < 0 ? "" : itemText(c.hwnd, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, combo ? CB_GETLBTEXT : LB_GETTEXT, i));
  return 0;
}

// Prints the position for a progress bar or spin control, the check state for a button (0, 1, or 2
// for indeterminate), or the selected index for a list or combo box (-1 for none).
int value(const Control& c) {
  LRESULT v = -1;
  if (isClass(c.hwnd, PROGRESS_CLASSW))
    v = SendMessageW(c.hwnd, PBM_GETPOS, 0, 0);
  else if (isClass(c.hwnd, UPDOWN_CLASSW))
    v = SendMessageW(c.hwnd, UDM_GETPOS32, 0, 0);
  else if (isClass(c.hwnd, L"Button"))
    v = SendMessageW(c.hwnd, BM_GETCHECK, 0, 0);
  else if (isClass(c.hwnd, L"ListBox"))
    v = SendMessageW(c.hwnd, LB_GETCURSEL, 0, 0);
  else if (isClass(c.hwnd, L"ComboBox"))
    v = SendMessageW(c.hwnd, CB_GETCURSEL, 0, 0);
  else
    return fail("get-value: control " + std::to_string(GetDlgCtrlID(c.hwnd)) + " has no value");
  out(std::to_string(int(v)));
  return 0;
}

// A key pressed in a control; "ctrl+z" is the character the keyboard makes of it.
int keyTo(HWND h, const std::string& key) {
  // Only "ctrl+" followed by one lower-case letter takes this path; the character posted is its
  // control code, so "ctrl+z" gives 26.
  if (key.size() == 6 && key.rfind("ctrl+", 0) == 0 && key[5] >= 'a' && key[5] <= 'z') {
    PostMessageW(h, WM_CHAR, WPARAM(key[5] - 'a' + 1), 1);
    return 0;
  }
  int vk = 0;
  for (const KeyName& k : kKeys)
    if (key == k.name) vk = k.vk;
  if (!vk) return fail("key-to: unknown key '" + key + "'");
  // The lParam values carry a repeat count of 1; the key-up one also sets the previous-state and
  // transition bits, as a real key release does.
  PostMessageW(h, WM_KEYDOWN, WPARAM(vk), 1);
  PostMessageW(h, WM_KEYUP, WPARAM(vk), LPARAM(0xC0000001));
  return 0;
}

// Waits up to `seconds` for any visible system file dialog, not one of a given owner. It writes
// PATH into the name box, prints the dialog's title, posts an OK click, then waits the same time
// again.
int fileDialog(const std::string& path, double seconds) {
  FileDialog f;
  if (!waitFor(seconds, [&] {
        f = FileDialog{};
        EnumWindows(findFileDialog, LPARAM(&f));
        return f.hwnd != nullptr;
      }))
    return fail("file-dialog: no open or save dialog after " + std::to_string(int(seconds)) + " s");
  std::wstring w = wide(path);
  SendMessageW(f.name, WM_SETTEXT, 0, LPARAM(w.c_str()));
  out(windowTitle(f.hwnd));
  PostMessageW(f.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(f.hwnd, IDOK)));
  // The dialog ends, or asks first (whether to replace an existing file, say): that box is
  // then answered like the program's own (wait-msgbox, dismiss).
  auto asks = [&] {
    // Walks every top-level window for a visible dialog owned by the file dialog, which is how a
    // confirmation box appears.
    HWND top = GetWindow(f.hwnd, GW_HWNDFIRST);
    for (HWND h = top; h; h = GetWindow(h, GW_HWNDNEXT))
      if (h != f.hwnd && IsWindowVisible(h) && isClass(h, L"#32770") && GetWindow(h, GW_OWNER) == f.hwnd) return true;
    return false;
  };
  if (!waitFor(seconds, [&] { return !IsWindow(f.hwnd) || !IsWindowVisible(f.hwnd) || asks(); }))
    return fail("file-dialog: the dialog neither closed nor asked anything after the path " + path + " was entered");
  return 0;
}

}  // namespace

void dialogCommandsUsage() {
  std::fputs(
      "  choose CLASS ID TEXT | activate CLASS ID TEXT   choose (double-click) a list, combo or tree item by text\n"
      "  tree-items CLASS ID | get-selection CLASS ID    a tree's items (two spaces a level); the chosen item\n"
      "  type CLASS ID TEXT | key-to CLASS ID KEY|ctrl+LETTER   typing into a control\n"
      "  wait-text CLASS ID TEXT [SECONDS]                wait until a control reads TEXT (default 10 s)\n"
      "  get-sel CLASS ID | set-sel CLASS ID START END   an edit's selection, in characters\n"
      "  get-value CLASS ID | enabled CLASS ID            a progress, spin, check, list or combo value; 1 if enabled\n"
      "  click-id CLASS ID [X Y]                          a real mouse click on a control (centre, or X,Y in it)\n"
      "  dlg-mouse CLASS dblclick|rclick|wheel X Y [DELTA] | dlg-char CLASS TEXT   a dialog's painted input\n"
      "  drag X0 Y0 X1 Y1 [STEPS] | dlg-drag CLASS X0 Y0 X1 Y1 [STEPS]   a real mouse drag (client points)\n"
      "  rclick KIND [INDEX]                              a right click on a hit area of the main window\n"
      "  file-dialog PATH [SECONDS]                       answer the open or save dialog with PATH\n",
      stderr);
}

// Returns false when `cmd` is none of these commands, so the caller can try others; otherwise `rc`
// holds the exit status. need(n) is true when at least n arguments follow the command name;
// usage() prints the message and returns kExitUsage.
bool runDialogCommand(const std::vector<std::string>& a, int& rc) {
  const std::string& cmd = a[0];
  auto need = [&](size_t n) { return a.size() >= n + 1; };
  auto done = [&](int code) {
    rc = code;
    return true;
  };
  auto usage = [&] {
    fail(cmd + ": missing arguments (see zorctl without arguments)");
    return done(kExitUsage);
  };
  Control c;

  if (cmd == "choose" || cmd == "activate") {
    if (!need(3)) return usage();
    if (control(a, cmd, c, rc)) rc = choose(c, cmd, a[3], cmd == "activate");
    return true;
  }
  if (cmd == "tree-items" || cmd == "get-selection" || cmd == "get-value" || cmd == "enabled" || cmd == "get-sel") {
    if (!need(2)) return usage();
    if (!control(a, cmd, c, rc)) return true;
    if (cmd == "get-selection") {
      rc = selectionText(c);
    } else if (cmd == "get-value") {
      rc = value(c);
    } else if (cmd == "enabled") {
      out(IsWindowEnabled(c.hwnd) ? "1" : "0");
      rc = 0;
    } else if (cmd == "get-sel") {
      LRESULT sel = SendMessageW(c.hwnd, EM_GETSEL, 0, 0);
      // EM_GETSEL packs the start in the low word and the end in the high word of its result.
      out(std::to_string(LOWORD(sel)) + " " + std::to_string(HIWORD(sel)));
      rc = 0;
    } else {
      if (!isClass(c.hwnd, WC_TREEVIEWW)) return done(fail("tree-items: control " + a[2] + " is no tree"));
      Remote r(c.hwnd, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
      if (!r.ok()) return done(fail("tree-items: cannot reach the tree's process"));
      for (const TreeNode& n : treeNodes(c.hwnd, r)) out(std::string(size_t(n.depth) * 2, ' ') + n.text);
      rc = 0;
    }
    return true;
  }
  if (cmd == "wait-text") {
    if (!need(3)) return usage();
    if (!control(a, cmd, c, rc)) return true;
    double seconds = need(4) ? std::atof(a[4].c_str()) : 10;
    std::string last;
    // `last` keeps the text from the final poll, so the failure message shows what the control
    // read when time ran out.
    if (waitFor(seconds, [&] { return (last = utf8(controlText(c.hwnd))) == a[3]; })) return done(0);
    return done(fail("wait-text: control " + a[2] + " of " + a[1] + " still reads '" + last + "' after " +
                     strPrintf("%g", seconds) + " s, waiting for '" + a[3] + "'"));
  }
  if (cmd == "type" || cmd == "key-to") {
    if (!need(3)) return usage();
    if (!control(a, cmd, c, rc)) return true;
    if (cmd == "key-to") return done(keyTo(c.hwnd, a[3]));
    // Each UTF-16 unit is posted as its own WM_CHAR, so a character outside the basic plane
    // arrives as two surrogates.
    for (wchar_t ch : wide(a[3])) PostMessageW(c.hwnd, WM_CHAR, WPARAM(ch), 1);
    rc = 0;
    return true;
  }
  if (cmd == "set-sel") {
    if (!need(4)) return usage();
    if (!control(a, cmd, c, rc)) return true;
    SendMessageW(c.hwnd, EM_SETSEL, WPARAM(number(a[3])), LPARAM(number(a[4])));
    rc = 0;
    return true;
  }
  if (cmd == "click-id") {
    if (!need(2)) return usage();
    if (!control(a, cmd, c, rc)) return true;
    RECT r;
    // The window rectangle is in screen coordinates, as realClick needs; X and Y are offsets from
    // its top-left corner.
    GetWindowRect(c.hwnd, &r);
    int x = need(4) ? int(r.left + number(a[3])) : int(r.left + r.right) / 2;
    int y = need(4) ? int(r.top + number(a[4])) : int(r.top + r.bottom) / 2;
    realClick(x, y);
    rc = 0;
    return true;
  }
  if (cmd == "dlg-mouse" || cmd == "dlg-char" || cmd == "dlg-drag") {
    // Argument counts after the command: dlg-char needs CLASS TEXT (2), dlg-drag needs CLASS and
    // four coordinates (5), dlg-mouse needs CLASS GESTURE X Y (4).
    if (!need(cmd == "dlg-char" ? 2 : cmd == "dlg-drag" ? 5 : 4)) return usage();
    HWND d = dialogWindow(a[1]);
    if (!d) return done(fail(cmd + ": no visible window of class " + a[1]));
    rc = 0;
    if (cmd == "dlg-char") {
      for (wchar_t ch : wide(a[2])) PostMessageW(d, WM_CHAR, WPARAM(ch), 1);
    } else if (cmd == "dlg-drag") {
      realDrag(d, int(number(a[2])), int(number(a[3])), int(number(a[4])), int(number(a[5])),
               need(6) ? std::max(1, int(number(a[6]))) : 5);
    } else {
      int x = int(number(a[3])), y = int(number(a[4]));
      LPARAM at = MAKELPARAM(x, y);
      if (a[2] == "dblclick") {
        postDoubleClick(d, x, y);
      } else if (a[2] == "rclick") {
        PostMessageW(d, WM_RBUTTONDOWN, MK_RBUTTON, at);
        PostMessageW(d, WM_RBUTTONUP, 0, at);
      } else if (a[2] == "wheel") {
        POINT pt{x, y};  // the wheel's point is in screen coordinates
        ClientToScreen(d, &pt);
        // The default delta of -120 is one wheel notch toward the user.
        PostMessageW(d, WM_MOUSEWHEEL, MAKEWPARAM(0, short(need(5) ? number(a[5]) : -120)), MAKELPARAM(pt.x, pt.y));
      } else {
        // An unknown gesture still returns true, since the command was recognised; only `rc`
        // reports the failure.
        rc = fail("dlg-mouse: unknown gesture '" + a[2] + "' (dblclick, rclick or wheel)");
      }
    }
    return true;
  }
  if (cmd == "drag" || cmd == "rclick") {
    if (!need(cmd == "drag" ? 4 : 1)) return usage();
    HWND main = FindWindowW(L"ZORWIN", nullptr);
    if (!main || !IsWindowVisible(main)) return done(fail(cmd + ": no visible main window"));
    rc = 0;
    if (cmd == "drag") {
      realDrag(main, int(number(a[1])), int(number(a[2])), int(number(a[3])), int(number(a[4])),
               need(5) ? std::max(1, int(number(a[5]))) : 5);
      return true;
    }
    // The kind goes in the low 16 bits and the index in the bits above; kind 3 with index 2 gives
    // wParam 0x20003. lParam 1 tells the window that an index was given.
    uint64_t kind = uint64_t(number(a[1])) & 0xFFFF;
    uint64_t wp = kind | (need(2) ? uint64_t(number(a[2])) << 16 : 0);
    DWORD_PTR v = 0;
    if (!SendMessageTimeoutW(main, WM_APP + zor::QueryHitCentre, WPARAM(wp), LPARAM(need(2) ? 1 : 0),
                             SMTO_ABORTIFHUNG, 5000, &v))
      return done(fail("rclick: the main window did not answer the hit-area query within 5 s"));
    if (int64_t(v) < 0) return done(fail("rclick: no hit area of kind " + a[1] + (need(2) ? " index " + a[2] : "")));
    // The reply carries x above and y below a 16-bit split: 6553650 gives x = 100, y = 50. A
    // negative reply meant no such hit area and was rejected above.
    LPARAM at = MAKELPARAM(int(int64_t(v) / 65536), int(int64_t(v) % 65536));
    PostMessageW(main, WM_MOUSEMOVE, 0, at);
    PostMessageW(main, WM_RBUTTONDOWN, MK_RBUTTON, at);
    PostMessageW(main, WM_RBUTTONUP, 0, at);
    return true;
  }
  if (cmd == "file-dialog") {
    if (!need(1)) return usage();
    // The default wait is 10 seconds, used both for the dialog to appear and for it to close or
    // ask.
    rc = fileDialog(a[1], need(2) ? std::atof(a[2].c_str()) : 10);
    return true;
  }
  return false;
}

}  // namespace zorctl
