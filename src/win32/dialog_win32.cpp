// The dialog window: one window class per dialog, one window procedure for all of them. The
// procedure translates messages into the portable calls of ui/dialog.h (button presses, field
// changes, closing, painted input, timers) and carries out their replies.
#include "win32/dialog_win32.h"

#include <objbase.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <set>

#include "platform/gdi_canvas_win32.h"
#include "platform/text.h"
#include "platform/ui_win32.h"
#include "win32/dialog_window_win32.h"
#include "win32/resource.h"

namespace zor {

namespace {

// Windows whose keyboard navigation the message loops provide, innermost last.
std::vector<HWND>& navigationWindows() {
  static std::vector<HWND> windows;
  return windows;
}

FontCache& paintFonts() {
  static FontCache cache;
  return cache;
}

DialogWindow* windowOf(HWND hwnd) { return reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// A window that is only painted: it takes every key itself.
bool paintedOnly(const Dialog& d) { return d.fields.empty() && hasPaint(d); }

void deleteBackground(DialogWindow& w) {
  if (!w.d.systemBackground && w.background) DeleteObject(w.background);
  w.background = nullptr;
}

bool registerClass(HINSTANCE instance, const Dialog& d, WNDPROC proc) {
  static std::set<std::string> registered;
  if (registered.count(d.className)) return true;
  std::wstring name = wideText(d.className);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW | (d.doubleClicks ? CS_DBLCLKS : 0);
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hIcon = HICON(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  wc.hIconSm = HICON(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  wc.hCursor = LoadCursorW(nullptr, d.handCursor ? IDC_HAND : IDC_ARROW);
  wc.hbrBackground = hasPaint(d) ? nullptr : HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = name.c_str();
  if (!RegisterClassExW(&wc)) return false;
  registered.insert(d.className);
  return true;
}

void carryOut(DialogWindow& w, const DialogReply& r) {
  if (r.refresh) writeControls(w);
  if (r.repaint) InvalidateRect(w.hwnd, nullptr, FALSE);
  if (r.capture) SetCapture(w.hwnd);
  if (r.release && GetCapture() == w.hwnd) ReleaseCapture();
  if (r.moveBy.x || r.moveBy.y) {
    RECT rc;
    GetWindowRect(w.hwnd, &rc);
    SetWindowPos(w.hwnd, nullptr, rc.left + r.moveBy.x, rc.top + r.moveBy.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const DialogField* f = r.focus ? w.d.field(r.focus) : nullptr;
  if (HWND c = f && canFocus(*f) ? GetDlgItem(w.hwnd, r.focus) : nullptr) {
    SetFocus(c);
    // A one-line edit's text selected, ready to be corrected; a multi-line edit keeps the
    // selection the dialog gave it (the caret after an insertion, a compile error's place).
    if (f->kind != FieldKind::MultiEdit) SendMessageW(c, EM_SETSEL, 0, -1);
  }
  if (r.after) {
    RedrawWindow(w.hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    r.after(w.env);
  }
  if (!r.close) return;
  w.finished = true;
  // A modeless window ends here; a modal one is taken down by its loop.
  if (!w.modal) DestroyWindow(w.hwnd);
}

void readFields(DialogWindow& w) {
  if (!w.d.fields.empty()) readControls(w);
}

void button(DialogWindow& w, int id) {
  readControls(w);
  carryOut(w, pressDialogButton(w.d, id, w.env));
}

void change(DialogWindow& w, int id, ChangeKind kind, int steps) {
  if (w.finished) return;
  readControls(w);
  carryOut(w, changeField(w.d, id, kind, w.env, steps));
}

void closeRequest(DialogWindow& w) {
  readFields(w);
  carryOut(w, requestDialogClose(w.d, w.env));
}

void timer(DialogWindow& w, int id) {
  if (!w.d.onTimer || w.finished) return;
  readFields(w);
  carryOut(w, w.d.onTimer(w.d, id, w.env));
}

void input(DialogWindow& w, DialogInput in) {
  if (w.finished) return;
  POINT origin{0, 0};
  ClientToScreen(w.hwnd, &origin);
  in.origin = Point{int(origin.x), int(origin.y)};
  readFields(w);
  carryOut(w, dialogInput(w.d, in, w.env));
}

unsigned mouseMods(WPARAM wp) {
  unsigned mods = 0;
  if (GET_KEYSTATE_WPARAM(wp) & MK_CONTROL) mods |= ModControl;
  if (GET_KEYSTATE_WPARAM(wp) & MK_SHIFT) mods |= ModShift;
  return mods;
}

unsigned keyMods() {
  unsigned mods = 0;
  if (GetKeyState(VK_CONTROL) < 0) mods |= ModControl;
  if (GetKeyState(VK_MENU) < 0) mods |= ModAlt;
  if (GetKeyState(VK_SHIFT) < 0) mods |= ModShift;
  return mods;
}

// A mouse message at client point `lp`; the screen point is where the mouse was when the
// message was made, which a drag needs while the window moves under it.
DialogInput mouse(DialogInput::Kind kind, WPARAM wp, LPARAM lp) {
  DialogInput in;
  in.kind = kind;
  in.x = GET_X_LPARAM(lp);
  in.y = GET_Y_LPARAM(lp);
  DWORD pos = GetMessagePos();
  in.screen = Point{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
  in.mods = mouseMods(wp);
  return in;
}

DialogInput wheel(HWND hwnd, WPARAM wp, LPARAM lp) {
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};  // screen coordinates
  DialogInput in;
  in.kind = DialogInput::Wheel;
  in.screen = Point{int(pt.x), int(pt.y)};
  ScreenToClient(hwnd, &pt);
  in.x = pt.x;
  in.y = pt.y;
  in.wheel = GET_WHEEL_DELTA_WPARAM(wp);
  in.mods = mouseMods(wp);
  return in;
}

// A typed character; the halves of one outside the BMP arrive one after the other.
bool typed(DialogWindow& w, WPARAM wp, DialogInput& in) {
  wchar_t ch = wchar_t(wp);
  if (ch >= 0xD800 && ch <= 0xDBFF) {
    w.highSurrogate = ch;
    return false;
  }
  std::wstring text;
  if (ch >= 0xDC00 && ch <= 0xDFFF) {
    if (!w.highSurrogate) return false;
    text = {w.highSurrogate, ch};
  } else {
    text = {ch};
  }
  w.highSurrogate = 0;
  if (ch < 0x20 || ch == 0x7F) return false;  // Enter, Esc, Backspace and the like come as keys
  in.kind = DialogInput::Char;
  in.text = utf8Text(text);
  in.mods = keyMods();
  return true;
}

void paint(DialogWindow& w) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(w.hwnd, &ps);
  RECT rc;
  GetClientRect(w.hwnd, &rc);
  {
    DoubleBuffer buffer(hdc, rc.right, rc.bottom);
    {
      GdiCanvas canvas(buffer.dc, rc.right, rc.bottom, paintFonts(), w.hwnd);
      canvas.fillRect(Rect{0, 0, int(rc.right), int(rc.bottom)}, w.d.background);
      paintDialog(w.d, canvas);
    }
    buffer.flush(hdc);
  }
  EndPaint(w.hwnd, &ps);
}

LRESULT handle(DialogWindow& w, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      const DialogField* f = w.d.field(id);
      if (f && w.writing) return 0;  // the frame's own writing
      if (f && f->kind == FieldKind::Button) {
        if (code == BN_CLICKED || lp == 0) button(w, id);
      } else if (f && (f->kind == FieldKind::CheckBox || f->kind == FieldKind::Radio)) {
        if (code == BN_CLICKED) change(w, id, ChangeKind::Toggle, 0);
      } else if (f && (f->kind == FieldKind::Edit || f->kind == FieldKind::MultiEdit)) {
        if (code == EN_CHANGE) change(w, id, ChangeKind::Text, 0);
      } else if (f && f->kind == FieldKind::Combo) {
        if (code == CBN_SELCHANGE) change(w, id, ChangeKind::Select, 0);
      } else if (f && f->kind == FieldKind::List) {
        if (code == LBN_SELCHANGE) change(w, id, ChangeKind::Select, 0);
        if (code == LBN_DBLCLK) change(w, id, ChangeKind::Activate, 0);
      } else if (!f && id == IDCANCEL) {
        closeRequest(w);  // Esc
      } else if (!f && id == IDOK && defaultButton(w.d)) {
        button(w, defaultButton(w.d));  // Enter with the focus on no button
      }
      return 0;
    }
    case WM_NOTIFY: {
      const auto& nm = *reinterpret_cast<const NMHDR*>(lp);
      ChangeKind kind = ChangeKind::Text;
      int steps = 0;
      if (w.writing || !notifiedChange(w, nm, kind, steps)) break;
      change(w, int(nm.idFrom), kind, steps);
      // A spin's position is the frame's to move (it stops at the range and writes the edit).
      return kind == ChangeKind::Step ? TRUE : 0;
    }
    case WM_DRAWITEM:
      if (reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->CtlType != ODT_BUTTON) break;
      drawButton(w, *reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      return TRUE;
    case WM_TIMER:
      timer(w, int(wp));
      return 0;
    case DM_GETDEFID:
      return defaultButton(w.d) ? MAKELRESULT(defaultButton(w.d), DC_HASDEFID) : 0;
    case WM_CLOSE:
      closeRequest(w);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return LRESULT(controlColours(w, HDC(wp), HWND(lp), msg));
    case WM_ERASEBKGND:
      if (hasPaint(w.d)) return 1;  // painted whole, double-buffered
      break;
    case WM_PAINT:
      if (!hasPaint(w.d)) break;
      paint(w);
      return 0;
    case WM_GETDLGCODE:
      return paintedOnly(w.d) ? DLGC_WANTALLKEYS | DLGC_WANTCHARS : DefWindowProcW(hwnd, msg, wp, lp);
    case WM_MOUSEMOVE:
      if (!w.trackingMouse) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
        w.trackingMouse = TrackMouseEvent(&t);
      }
      input(w, mouse(DialogInput::MouseMove, wp, lp));
      return 0;
    case WM_MOUSELEAVE:
      w.trackingMouse = false;
      input(w, DialogInput{DialogInput::MouseLeave});
      return 0;
    case WM_LBUTTONDOWN:
      if (w.d.frame == DialogFrame::Panel || paintedOnly(w.d)) SetFocus(hwnd);
      input(w, mouse(DialogInput::LeftDown, wp, lp));
      return 0;
    case WM_LBUTTONDBLCLK:
      input(w, mouse(DialogInput::LeftDouble, wp, lp));
      return 0;
    case WM_LBUTTONUP:
      input(w, mouse(DialogInput::LeftUp, wp, lp));
      return 0;
    case WM_RBUTTONDOWN:
      input(w, mouse(DialogInput::RightDown, wp, lp));
      return 0;
    case WM_RBUTTONUP:
      input(w, mouse(DialogInput::RightUp, wp, lp));
      return 0;
    case WM_MOUSEWHEEL:
      if (!hasPaint(w.d)) break;
      input(w, wheel(hwnd, wp, lp));
      return 0;
    case WM_KEYDOWN:
      if (!hasPaint(w.d)) break;
      input(w, DialogInput{DialogInput::Key, 0, 0, int(wp), 0, {}, {}, keyMods()});
      return 0;
    case WM_CHAR: {
      DialogInput in;
      if (!hasPaint(w.d)) break;
      if (typed(w, wp, in)) input(w, in);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (HWND(lp) != hwnd && !w.ending) input(w, DialogInput{DialogInput::CaptureLost});
      return 0;
    case WM_DESTROY:
      w.destroyed = true;
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK dialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(cs->lpCreateParams));
    if (auto* w = static_cast<DialogWindow*>(cs->lpCreateParams)) {
      w->hwnd = hwnd;
      openDialogWindows().push_back(w);
    }
  }
  DialogWindow* w = windowOf(hwnd);
  if (!w) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT r = handle(*w, hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    auto& nav = navigationWindows();
    nav.erase(std::remove(nav.begin(), nav.end(), hwnd), nav.end());
    auto& open = openDialogWindows();
    open.erase(std::remove(open.begin(), open.end(), w), open.end());
    deleteControlFonts(*w);
    deleteBackground(*w);
    // A modeless window owns its state: it ends with the window.
    if (!w->modal) {
      if (w->d.onEnd) w->d.onEnd(w->d);
      delete w;
    }
  }
  return r;
}

SIZE clientSize(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return SIZE{r.right, r.bottom};
}

// What a new window belongs to: the innermost dialog that returns a result (so that it is
// disabled meanwhile), else the main window once it shows. A modeless window belongs to the
// main window, so that it outlives the dialog it was opened from.
HWND ownerFor(const DialogWindow& w, HWND main) {
  if (w.d.frame != DialogFrame::Panel && !w.modeless) {
    const auto& open = openDialogWindows();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
      if ((*it)->modal && !(*it)->finished && (*it)->d.frame != DialogFrame::Panel && IsWindowVisible((*it)->hwnd))
        return (*it)->hwnd;
  }
  return main && IsWindowVisible(main) ? main : nullptr;
}

Rect screenRect(HWND h) {
  RECT r{};
  if (h) GetWindowRect(h, &r);
  return Rect{int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

// The top-left corner of a window of `outer` size as the dialog places it; false for the
// system's default position.
bool placedAt(DialogWindow& w, Size outer, POINT& at) {
  const Dialog& d = w.d;
  if (d.placement == DialogPlacement::At) {
    at = POINT{d.popupRect.left, d.popupRect.top};
    return true;
  }
  if (d.placement == DialogPlacement::Default && d.frame != DialogFrame::Borderless) return false;
  Rect owner = screenRect(w.owner);
  Rect work = owner.empty() ? w.host.workAreaAt(0, 0)
                            : w.host.workAreaAt((owner.left + owner.right) / 2, (owner.top + owner.bottom) / 2);
  Rect r = centredOnOwner(owner, outer, work);
  at = POINT{r.left, r.top};
  return true;
}

// Creates the window of `w.d` (hidden) and its controls.
bool createWindow(DialogWindow& w) {
  Dialog& d = w.d;
  Win32Ui& ui = w.host.ui();
  HWND main = ui.window() && IsWindow(ui.window()) ? ui.window() : nullptr;
  if (!registerClass(w.host.instance(), d, dialogProc)) return false;
  std::wstring title = wideText(d.title), cls = wideText(d.className);
  w.background = d.systemBackground ? GetSysColorBrush(COLOR_BTNFACE) : CreateSolidBrush(toColorRef(d.background));
  if (d.systemBackground) d.background = fromColorRef(GetSysColor(COLOR_BTNFACE));
  DWORD topMost = d.topMost ? WS_EX_TOPMOST : 0;

  switch (d.frame) {
    case DialogFrame::Window: {
      w.owner = ownerFor(w, main);
      DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | (d.minimizeBox ? WS_MINIMIZEBOX : 0);
      DWORD ex = topMost | (d.toolCaption ? WS_EX_TOOLWINDOW : 0);
      // The stated size is the outer one unless it is the client's; the system's caption and
      // borders (larger at a high DPI) must still leave the fields their room.
      Size need = fieldsExtent(d);
      if (d.sizeIsClient) need = Size{std::max(need.cx, d.size.cx), std::max(need.cy, d.size.cy)};
      RECT r{0, 0, need.cx, need.cy};
      AdjustWindowRectEx(&r, style, FALSE, ex);
      int width = int(r.right - r.left), height = int(r.bottom - r.top);
      if (!d.sizeIsClient) {
        width = std::max(d.size.cx, width);
        height = std::max(d.size.cy, height);
      }
      POINT at{CW_USEDEFAULT, CW_USEDEFAULT};
      placedAt(w, Size{width, height}, at);
      CreateWindowExW(ex, cls.c_str(), title.c_str(), style, at.x, at.y, width, height, w.owner, nullptr,
                      w.host.instance(), &w);
      break;
    }
    case DialogFrame::Panel: {
      if (!main) return false;
      w.owner = main;
      SIZE c = clientSize(main);
      Rect r = centredPanel(Size{int(c.cx), int(c.cy)}, d.size);
      CreateWindowExW(0, cls.c_str(), title.c_str(), WS_CHILD | WS_CLIPSIBLINGS, r.left, r.top, r.width(), r.height(),
                      main, nullptr, w.host.instance(), &w);
      break;
    }
    case DialogFrame::Popup: {
      HWND inner = ownerFor(w, nullptr);
      w.owner = inner ? inner : main;
      const Rect& r = d.popupRect;
      CreateWindowExW(WS_EX_TOOLWINDOW | topMost, cls.c_str(), title.c_str(), WS_POPUP, r.left, r.top, r.width(),
                      r.height(), w.owner, nullptr, w.host.instance(), &w);
      break;
    }
    case DialogFrame::Borderless: {
      w.owner = ownerFor(w, main);
      POINT at{0, 0};
      placedAt(w, d.size, at);
      CreateWindowExW(WS_EX_TOOLWINDOW | topMost, cls.c_str(), title.c_str(), WS_POPUP | WS_CLIPCHILDREN, at.x, at.y,
                      d.size.cx, d.size.cy, w.owner, nullptr, w.host.instance(), &w);
      break;
    }
  }
  if (!w.hwnd) return false;
  w.ui.setOwner(w.hwnd);
  if (!d.fields.empty() && !createControls(w)) {
    DestroyWindow(w.hwnd);
    return false;
  }
  return true;
}

void showWindow(DialogWindow& w) {
  ShowWindow(w.hwnd, SW_SHOW);
  HWND first = GetDlgItem(w.hwnd, initialFocus(w.d));
  switch (w.d.frame) {
    case DialogFrame::Window:
    case DialogFrame::Borderless:
      SetForegroundWindow(w.hwnd);
      SetFocus(first ? first : w.hwnd);
      if (w.d.frame == DialogFrame::Window || !w.d.fields.empty()) navigationWindows().push_back(w.hwnd);
      break;
    case DialogFrame::Panel:
      BringWindowToTop(w.hwnd);
      SetFocus(w.hwnd);
      break;
    case DialogFrame::Popup:
      SetForegroundWindow(w.hwnd);
      SetFocus(w.hwnd);
      SetCapture(w.hwnd);
      break;
  }
  UpdateWindow(w.hwnd);
}

void opened(DialogWindow& w) {
  if (!w.d.onOpen || w.finished) return;
  readFields(w);
  carryOut(w, w.d.onOpen(w.d, w.env));
}

}  // namespace

std::vector<DialogWindow*>& openDialogWindows() {
  static std::vector<DialogWindow*> windows;
  return windows;
}

DialogWindow* openWindowOf(const Dialog& d) {
  for (DialogWindow* w : openDialogWindows())
    if (&w->d == &d && !w->destroyed) return w;
  return nullptr;
}

bool hasPaint(const Dialog& d) { return d.paint || d.toolFrame; }

bool routeDialogMessage(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  const auto& nav = navigationWindows();
  for (auto it = nav.rbegin(); it != nav.rend(); ++it) {
    if (*it != msg.hwnd && !IsChild(*it, msg.hwnd)) continue;
    // A painted button with the focus takes Enter, as a push button does.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && msg.hwnd != *it && isPaintedButton(msg.hwnd)) {
      SendMessageW(*it, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(msg.hwnd), BN_CLICKED), LPARAM(msg.hwnd));
      return true;
    }
    return IsDialogMessageW(*it, &msg);
  }
  return false;
}

int Win32DialogHost::run(Dialog& d) {
  static bool comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));  // the folder browser
  (void)comReady;
  DialogWindow w(d, *this, ui_);
  d.result = d.cancelResult;
  if (!createWindow(w)) {
    if (!w.hwnd) deleteBackground(w);
    return d.failResult;
  }
  // A window of its own keeps its owner disabled meanwhile, as a system dialog does; a panel
  // lives inside the main window, whose input the application blocks instead.
  bool disables = d.frame != DialogFrame::Panel && w.owner && IsWindowEnabled(w.owner);
  if (disables) EnableWindow(w.owner, FALSE);
  showWindow(w);
  opened(w);

  bool quit = false;
  WPARAM quitCode = 0;
  MSG msg;
  while (!w.finished && !w.destroyed) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The program is ending: end this loop and let the outer one see the quit too.
      quit = true;
      quitCode = msg.wParam;
      break;
    }
    if (got < 0) break;
    if (routeDialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }

  w.ending = true;
  // Closed from outside: the fields take what the window shows now, as at an event.
  if (w.closedOutside && !w.destroyed) readFields(w);
  // The owner comes back before the window goes, so that it, and no other program, is activated.
  if (disables && IsWindow(w.owner)) EnableWindow(w.owner, TRUE);
  if (!w.destroyed) {
    if (GetCapture() == w.hwnd) ReleaseCapture();
    DestroyWindow(w.hwnd);
  }
  // The keyboard goes back to the owner: a destroyed child leaves the focus nowhere.
  if (w.owner && IsWindow(w.owner)) {
    if (d.frame == DialogFrame::Panel)
      SetFocus(w.owner);
    else if (!GetActiveWindow())
      SetActiveWindow(w.owner);
  }
  if (!w.finished) d.result = d.cancelResult;
  if (quit) PostQuitMessage(int(quitCode));
  return d.result;
}

bool Win32DialogHost::open(Dialog& d) {
  auto w = std::make_unique<DialogWindow>(d, *this, ui_);
  w->modeless = true;
  d.result = d.cancelResult;
  if (!createWindow(*w)) {
    if (!w->hwnd) deleteBackground(*w);
    return false;
  }
  w->modal = false;  // from now on the window procedure ends it
  DialogWindow* raw = w.release();  // the window procedure deletes it with the window
  showWindow(*raw);
  opened(*raw);
  return true;
}

void Win32DialogHost::refresh(Dialog& d) {
  DialogWindow* w = openWindowOf(d);
  if (!w) return;
  writeControls(*w);
  if (hasPaint(d)) InvalidateRect(w->hwnd, nullptr, FALSE);
}

void Win32DialogHost::updateNow(Dialog& d) {
  refresh(d);
  if (DialogWindow* w = openWindowOf(d)) RedrawWindow(w->hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool Win32DialogHost::close(Dialog& d) {
  DialogWindow* w = openWindowOf(d);
  if (!w || w->finished) return false;
  w->finished = true;
  w->closedOutside = true;
  if (w->modal)
    PostMessageW(w->hwnd, WM_NULL, 0, 0);  // wakes its loop
  else
    DestroyWindow(w->hwnd);
  return true;
}

bool Win32DialogHost::bringForward(Dialog& d) {
  DialogWindow* w = openWindowOf(d);
  if (!w) return false;
  if (IsIconic(w->hwnd)) ShowWindow(w->hwnd, SW_RESTORE);
  SetWindowPos(w->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(w->hwnd);
  return true;
}

bool Win32DialogHost::isOpen(const Dialog& d) const { return openWindowOf(d) != nullptr; }

bool Win32DialogHost::startTimer(Dialog& d, int timer, unsigned ms) {
  DialogWindow* w = openWindowOf(d);
  return w && SetTimer(w->hwnd, UINT_PTR(timer), ms, nullptr) != 0;
}

void Win32DialogHost::stopTimer(Dialog& d, int timer) {
  if (DialogWindow* w = openWindowOf(d)) KillTimer(w->hwnd, UINT_PTR(timer));
}

void Win32DialogHost::processPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Left for the loop that runs the program: it ends once the work here has finished.
      PostQuitMessage(int(msg.wParam));
      return;
    }
    if (routeDialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace zor
