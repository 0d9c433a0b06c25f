/*
 * The main window of the program: the class is registered and the window created with the AppState
 * as its creation parameter, the system caption is dropped so that the window draws its own title
 * strip and frame, and each Win32 message is turned into a call to the app shell's handlers. Those
 * handlers return a Repaint or a MouseResult, which invalidate and apply turn into invalidation,
 * mouse capture and posted system commands. Painting has two layers: g_picture keeps the chart
 * without the crosshair, and the overlay is painted on a copy of it, so a crosshair move repaints
 * only the overlay. On WM_DESTROY the timers stop, the normal placement goes to the shell and the
 * message loop is told to quit.
 */
#include "win32/main_window_proc.h"

#include <windowsx.h>

#include <ctime>
#include <memory>

#include "app/dialogs/run_dialog.h"
#include "app/app_state.h"
#include "ui/dialog.h"
#include "app/shell/context_menus.h"
#include "app/shell/keyboard.h"
#include "app/shell/main_window.h"
#include "app/shell/placement.h"
#include "app/shell/state_query.h"
#include "app/shell/timers.h"
#include "platform/trace_log.h"
#include "platform/gdi_canvas_win32.h"
#include "platform/text.h"
#include "platform/ui_win32.h"
#include "win32/owner_menu_win32.h"
#include "win32/resource.h"

namespace zor {

namespace {

// One cache shared by every canvas in this file (picture, overlay, owner-drawn menu items), built
// on first use and kept until the process ends.
FontCache& fonts() {
  static FontCache cache;
  return cache;
}

// The pointer stored at WM_NCCREATE; it is null for any message that arrives before that.
AppState* appOf(HWND hwnd) { return reinterpret_cast<AppState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

RECT windowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

SIZE clientSize(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void paintCrosshairLayer(HWND hwnd, AppState& app);

// Overlay paints at once through paintCrosshairLayer without waiting for WM_PAINT; All invalidates
// the whole client area; TitleStrip only the top kTitleStripHeight rows. No erase is asked for,
// since WM_ERASEBKGND paints nothing.
void invalidate(HWND hwnd, Repaint what) {
  if (what == Repaint::Overlay) {
    if (AppState* app = appOf(hwnd)) paintCrosshairLayer(hwnd, *app);
  } else if (what == Repaint::All) {
    InvalidateRect(hwnd, nullptr, FALSE);
  } else if (what == Repaint::TitleStrip) {
    RECT strip{0, 0, clientSize(hwnd).cx, kTitleStripHeight};
    InvalidateRect(hwnd, &strip, FALSE);
  }
}

// The repaint comes first, then the capture. Window actions are posted, not performed, so the
// system command runs only after the current handler has returned.
void apply(HWND hwnd, const MouseResult& r) {
  invalidate(hwnd, r.repaint);
  if (r.capture) SetCapture(hwnd);
  switch (r.action) {
    case WindowAction::Minimize: PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case WindowAction::MaximizeOrRestore:
      PostMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
      break;
    case WindowAction::Close: PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case WindowAction::None: break;
  }
}

// The frame around the client area: the top edge in the menu colour so that it continues
// the title strip, the other edges black.
void paintFrame(HWND hwnd) {
  // cl and ct are the client area's offset inside the window rectangle: a window at left 100 whose
  // client origin is at screen x 108 gives cl 8. With the client excluded, only the frame is
  // filled: black everywhere, then the top ct rows in the menu colour.
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  RECT win = windowRect(hwnd);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  SIZE cs = clientSize(hwnd);
  int w = win.right - win.left, h = win.bottom - win.top;
  int cl = origin.x - win.left, ct = origin.y - win.top;
  ExcludeClipRect(dc, cl, ct, cl + cs.cx, ct + cs.cy);
  RECT all{0, 0, w, h};
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  RECT top{0, 0, w, ct};
  FillRect(dc, &top, GetSysColorBrush(COLOR_MENU));
  ReleaseDC(hwnd, dc);
}

// The last picture of the client area without the crosshair layer. A mouse move over the
// chart copies it and paints the crosshair on top, so the chart is not painted again.
std::unique_ptr<DoubleBuffer> g_picture;

void paintClient(HWND hwnd, AppState& app) {
  LARGE_INTEGER t0, t1, freq;
  QueryPerformanceCounter(&t0);
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  SIZE cs = clientSize(hwnd);
  // The picture is rebuilt only when the client size changes. The size is compared clamped to at
  // least 1 pixel each way, the same test that paintCrosshairLayer uses.
  if (!g_picture || g_picture->width != std::max(1L, cs.cx) || g_picture->height != std::max(1L, cs.cy))
    g_picture = std::make_unique<DoubleBuffer>(hdc, cs.cx, cs.cy);
  {
    // The chart goes into g_picture; this canvas is closed by the end of its scope, before the
    // picture is copied.
    GdiCanvas canvas(g_picture->dc, cs.cx, cs.cy, fonts(), hwnd);
    onPaintPicture(app, canvas);
  }
  {
    // A second buffer takes a copy of the picture plus the overlay and reaches the screen in one
    // flush, so g_picture stays free of the crosshair.
    DoubleBuffer buffer(hdc, cs.cx, cs.cy);
    g_picture->flush(buffer.dc);
    {
      GdiCanvas canvas(buffer.dc, cs.cx, cs.cy, fonts(), hwnd);
      paintOverlay(app, canvas);
    }
    buffer.flush(hdc);
  }
  EndPaint(hwnd, &ps);
  QueryPerformanceCounter(&t1);
  QueryPerformanceFrequency(&freq);
  // Milliseconds from performance counter ticks: 30000 ticks at a frequency of 10,000,000 give 3
  // ms; the frequency is clamped to at least 1 so that the division cannot be by zero.
  if (msgTraceOn())
    traceLine("PAINT done dt=%lums", (unsigned long)((t1.QuadPart - t0.QuadPart) * 1000 / std::max<LONGLONG>(1, freq.QuadPart)));
}

// Draws outside WM_PAINT, through GetDC, by copying the cached picture and painting only the
// overlay over it.
void paintCrosshairLayer(HWND hwnd, AppState& app) {
  SIZE cs = clientSize(hwnd);
  RECT pending;
  // A paint already due (or a picture of another size) repaints everything anyway.
  if (!g_picture || g_picture->width != std::max(1L, cs.cx) || g_picture->height != std::max(1L, cs.cy) ||
      GetUpdateRect(hwnd, &pending, FALSE)) {
    // Falls back to a full repaint, which paints the overlay as well.
    InvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  // If no DC can be had, this overlay update is simply skipped.
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  {
    DoubleBuffer buffer(hdc, cs.cx, cs.cy);
    g_picture->flush(buffer.dc);
    {
      GdiCanvas canvas(buffer.dc, cs.cx, cs.cy, fonts(), hwnd);
      paintOverlay(app, canvas);
    }
    buffer.flush(hdc);
  }
  ReleaseDC(hwnd, hdc);
}

// The window's normal rectangle in screen coordinates. GetWindowPlacement reports it in
// workspace coordinates, which are offset by the task bar when it sits left or on top.
RECT normalRect(HWND hwnd, bool& maximized) {
  // maximized is also true for a window minimised from the maximised state, so that it is restored
  // maximised.
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(hwnd, &wp);
  maximized = IsZoomed(hwnd) || (IsIconic(hwnd) && (wp.flags & WPF_RESTORETOMAXIMIZED));
  // A normal visible window's actual rectangle is already its normal rectangle; rcNormalPosition
  // is needed only when the window is zoomed or minimised.
  if (!IsZoomed(hwnd) && !IsIconic(hwnd)) return windowRect(hwnd);
  RECT r = wp.rcNormalPosition;
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  // A task bar 40 pixels wide on the left gives rcWork.left − rcMonitor.left = 40, which moves the
  // rectangle 40 pixels right into screen coordinates.
  if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi))
    OffsetRect(&r, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
  return r;
}

// Logs only the listed messages, with the window and client size read at that moment; any other
// message is ignored.
void traceMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  RECT w = windowRect(hwnd);
  SIZE c = clientSize(hwnd);
  switch (msg) {
    case WM_ACTIVATE: traceLine("MSG ACTIVATE state=%d", int(LOWORD(wp))); break;
    case WM_ERASEBKGND: traceLine("MSG ERASEBKGND"); break;
    case WM_SETCURSOR: traceLine("MSG SETCURSOR hit=%d", int(short(LOWORD(lp)))); break;
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* p = reinterpret_cast<const WINDOWPOS*>(lp);
      traceLine("MSG WINDOWPOSCHANGED x=%d y=%d cx=%d cy=%d flags=%#x win=(%d,%d,%d,%d)", p->x, p->y, p->cx, p->cy,
                p->flags, int(w.left), int(w.top), int(w.right), int(w.bottom));
      break;
    }
    case WM_NCCALCSIZE: {
      const RECT* in = reinterpret_cast<const RECT*>(lp);
      traceLine("MSG NCCALCSIZE wp=%d in=(%d,%d,%d,%d) win=(%d,%d,%d,%d) client=%dx%d", int(wp), int(in->left),
                int(in->top), int(in->right), int(in->bottom), int(w.left), int(w.top), int(w.right), int(w.bottom),
                int(c.cx), int(c.cy));
      break;
    }
    case WM_NCPAINT:
      traceLine("MSG NCPAINT wp=%d win=(%d,%d,%d,%d) client=%dx%d", int(wp), int(w.left), int(w.top), int(w.right),
                int(w.bottom), int(c.cx), int(c.cy));
      break;
    case WM_NCACTIVATE: traceLine("MSG NCACTIVATE active=%d", int(wp != 0)); break;
    case WM_NCMOUSEMOVE:
      traceLine("MSG NCMOUSEMOVE x=%d y=%d win=(%d,%d) client=%dx%d", GET_X_LPARAM(lp), GET_Y_LPARAM(lp), int(w.left),
                int(w.top), int(c.cx), int(c.cy));
      break;
    case WM_NCMOUSELEAVE: traceLine("MSG NCMOUSELEAVE"); break;
    case WM_MOUSELEAVE: traceLine("MSG MOUSELEAVE client=%dx%d", int(c.cx), int(c.cy)); break;
    default: break;
  }
}

// Keyboard and mouse input, in the client area and on the frame.
bool isUserInput(UINT msg) {
  // These ranges are the messages dropped while mainInputBlocked holds; painting, timers and the
  // queries fall outside them.
  return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
         (msg >= WM_NCLBUTTONDOWN && msg <= WM_NCXBUTTONDBLCLK) || msg == WM_CONTEXTMENU;
}

LRESULT handle(HWND hwnd, AppState& app, UINT msg, WPARAM wp, LPARAM lp) {
  // lp > 0 asks for the text of item lp − 1 of open menu wp (lp 3 gives item 2); lp 0 asks for
  // that menu's centre. The result is −1 when the UI is not a Win32Ui.
  if (msg == WM_APP + QueryMenuItem) {
    auto* ui = dynamic_cast<Win32Ui*>(app.ui);
    if (!ui) return -1;
    return LRESULT(lp > 0 ? ui->openMenuItemText(int(wp), int64_t(lp) - 1) : ui->openMenuItemCentre(int(wp)));
  }
  // The state queries are answered before the input block, so they still work while a dialog that
  // returns a result is open.
  if (msg >= WM_APP + QueryText && msg <= WM_APP + QueryViewBits)
    return LRESULT(queryState(app, msg - WM_APP, uint64_t(wp), int64_t(lp)));
  // While a window that returns a result is open the main window takes no input; it still
  // paints, runs its timers and answers the state queries.
  if (mainInputBlocked(app.win) && isUserInput(msg)) return 0;

  switch (msg) {
    case WM_CREATE:
      // Stored here because CreateWindowEx has not returned the handle yet.
      app.win.mainWnd = hwnd;
      // The creation handler already sets timers, before CreateWindowEx has returned.
      if (auto* ui = dynamic_cast<Win32Ui*>(app.ui)) ui->setWindow(hwnd);
      app.win.screenW = GetSystemMetrics(SM_CXSCREEN);
      // The seed mixes the current time with the window handle's value.
      onCreate(app, uint32_t(std::time(nullptr)) ^ uint32_t(uintptr_t(hwnd)));
      return 0;

    case WM_NCCALCSIZE: {
      // Whenever wp is set, and for a window that is not maximised, the client takes everything
      // but the frame: the top edge shrinks only by the frame plus padding, so no caption height
      // is reserved. For a maximised window the padding is added at the sides too; with fx 4 and
      // pad 4, a normal window's left edge is 4 pixels and a maximised one's is 8. A maximised
      // window with wp 0 goes to the default handler.
      RECT* r = reinterpret_cast<RECT*>(lp);  // rgrc[0] of NCCALCSIZE_PARAMS is first too
      bool zoomed = IsZoomed(hwnd);
      if (!zoomed || wp) {
        int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
        int pad = GetSystemMetrics(SM_CXPADDEDBORDER);
        r->left += fx + (zoomed ? pad : 0);
        r->right -= fx + (zoomed ? pad : 0);
        r->top += fy + pad;
        r->bottom -= fy + pad;
        return 0;
      }
      break;
    }
    case WM_NCPAINT:
      paintFrame(hwnd);
      return 0;
    case WM_NCACTIVATE: {
      // lParam -1 keeps the default handler from drawing a caption of its own.
      LRESULT r = DefWindowProcW(hwnd, msg, wp, -1);
      // Painted after the default handler, which draws an active or inactive frame of its own.
      paintFrame(hwnd);
      invalidate(hwnd, Repaint::TitleStrip);
      return r;
    }
    case WM_ACTIVATE:
      invalidate(hwnd, Repaint::TitleStrip);
      break;
    case WM_NCHITTEST: {
      // Resize edges and other non-client hits pass through unchanged; only client points are
      // checked, and those isCaptionPoint accepts become HTCAPTION, so the system drags the window
      // by the painted strip.
      LRESULT hit = DefWindowProcW(hwnd, msg, wp, lp);
      if (hit != HTCLIENT) return hit;
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(hwnd, &p);
      return isCaptionPoint(app, p.x, p.y) ? HTCAPTION : HTCLIENT;
    }
    case WM_NCLBUTTONDBLCLK:
      // Because HTCAPTION points lie in the painted strip, the double click toggles maximise here
      // explicitly.
      if (wp == HTCAPTION) {
        PostMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // everything is painted double-buffered
    case WM_PAINT:
      paintClient(hwnd, app);
      return 0;
    case WM_MEASUREITEM:
      if (auto* ui = dynamic_cast<Win32Ui*>(app.ui); ui && measureOwnerMenuItem(*ui, *reinterpret_cast<MEASUREITEMSTRUCT*>(lp)))
        return TRUE;
      break;
    case WM_DRAWITEM:
      if (auto* ui = dynamic_cast<Win32Ui*>(app.ui); ui && drawOwnerMenuItem(*ui, *reinterpret_cast<DRAWITEMSTRUCT*>(lp), fonts()))
        return TRUE;
      break;

    case WM_MOUSEMOVE: {
      // Tracking is asked for once per entry into the window; WM_MOUSELEAVE clears the flag so
      // that the next move asks again.
      if (!app.win.trackingMouse) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
        app.win.trackingMouse = TrackMouseEvent(&t);
      }
      apply(hwnd, onMouseMove(app, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
      return 0;
    }
    case WM_MOUSELEAVE:
      app.win.trackingMouse = false;
      invalidate(hwnd, onMouseLeave(app));
      return 0;
    case WM_LBUTTONDOWN:
      apply(hwnd, onLeftButtonDown(app, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), unsigned(wp)));
      return 0;
    case WM_LBUTTONDBLCLK:
      apply(hwnd, onLeftDoubleClick(app, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), unsigned(wp)));
      return 0;
    case WM_LBUTTONUP: {
      // The button-up handler runs before ReleaseCapture, so the WM_CAPTURECHANGED that follows
      // reaches onCaptureLost only after the drag has ended.
      MouseResult r = onLeftButtonUp(app, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      if (GetCapture() == hwnd) ReleaseCapture();
      apply(hwnd, r);
      return 0;
    }
    case WM_MOUSEWHEEL:
      invalidate(hwnd, onMouseWheel(app, GET_WHEEL_DELTA_WPARAM(wp), GET_KEYSTATE_WPARAM(wp)));
      return 0;
    case WM_RBUTTONUP:
      if (onRightButtonUp(app, GET_X_LPARAM(lp), GET_Y_LPARAM(lp))) invalidate(hwnd, Repaint::All);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // GetKeyState gives the key state as of this message; a negative value means the key is
      // down.
      unsigned mods = (GetKeyState(VK_CONTROL) < 0 ? ModControl : 0u) | (GetKeyState(VK_MENU) < 0 ? ModAlt : 0u) |
                      (GetKeyState(VK_SHIFT) < 0 ? ModShift : 0u);
      if (onKeyDown(app, int(wp), mods)) {
        invalidate(hwnd, Repaint::All);
        return 0;
      }
      break;  // unhandled: the system keys (Alt+F4 and the like) keep working
    }
    case WM_CHAR:
      if (onChar(app, char32_t(wp))) invalidate(hwnd, Repaint::All);
      return 0;
    case WM_CAPTURECHANGED:
      // lp is the window gaining the capture; capture taken again by this same window is no loss.
      if (HWND(lp) != hwnd) invalidate(hwnd, onCaptureLost(app));
      return 0;

    case WM_TIMER:
      onTimer(app, int(wp));  // re-arms through the UI services when the timer asks
      return 0;

    case WM_ENTERSIZEMOVE:
      onEnterSizeMove(app);
      return 0;
    case WM_EXITSIZEMOVE:
      onExitSizeMove(app);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      // The default handler runs first so that WM_SIZE and WM_MOVE arrive before the shell hears
      // of the position.
      LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);  // sends WM_SIZE and WM_MOVE
      // Start-up moves the window while it is still hidden; only what the user sees counts.
      if (IsWindowVisible(hwnd)) {
        RECT w = windowRect(hwnd);
        WindowPos pos{int(w.left), int(w.top), int(w.right - w.left), int(w.bottom - w.top), bool(IsZoomed(hwnd)),
                      bool(IsIconic(hwnd))};
        onWindowPosChanged(app, pos);
      }
      const WINDOWPOS* p = reinterpret_cast<const WINDOWPOS*>(lp);
      // The frame is custom-painted, so after a resize or a frame change it is redrawn at once.
      if (!(p->flags & SWP_NOSIZE) || (p->flags & SWP_FRAMECHANGED))
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
      return r;
    }
    case WM_DPICHANGED: {
      const RECT* r = reinterpret_cast<const RECT*>(lp);
      // The system's suggested rectangle for the new DPI is applied as it stands.
      SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DISPLAYCHANGE:
      app.win.screenW = GetSystemMetrics(SM_CXSCREEN);
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_THEMECHANGED:
    case WM_SETTINGCHANGE:
      InvalidateRect(hwnd, nullptr, FALSE);
      break;

    case WM_DESTROY: {
      bool maximized = false;
      // The placement is read before anything is taken down.
      RECT n = normalRect(hwnd, maximized);
      // No tick may change the state once the shutdown saves have begun.
      stopAllTimers(app);
      onMainWindowDestroyed(app, Rect{int(n.left), int(n.top), int(n.right), int(n.bottom)}, maximized);
      // The picture is released and mainWnd cleared; the quit message ends runMessageLoop.
      g_picture.reset();
      app.win.mainWnd = nullptr;
      PostQuitMessage(0);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK mainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The environment is read once, at the first message that reaches this procedure.
  static bool traceDecided = false;
  if (!traceDecided) {
    traceDecided = true;
    setMsgTrace(msgTraceFromEnvironment());
  }
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    // lpCreateParams is the AppState passed by createMainWindow; every later message finds it in
    // GWLP_USERDATA.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(cs->lpCreateParams));
  }
  AppState* app = appOf(hwnd);
  if (!app) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msgTraceOn()) traceMessage(hwnd, msg, wp, lp);
  return handle(hwnd, *app, msg, wp, lp);
}

}  // namespace

HWND createMainWindow(AppState& app, HINSTANCE instance) {
  // The class is registered once per process; after a failure registered stays false, so the next
  // call tries again.
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = mainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = HICON(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    wc.hIconSm = HICON(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kMainWindowClass;
    registered = RegisterClassExW(&wc) != 0;
    if (!registered) return nullptr;
  }
  std::wstring title;
  utf8ToWide(kProgramTitle, title);
  // Children (the mode panel) paint themselves: the window's own paint leaves them out.
  HWND hwnd = CreateWindowExW(0, kMainWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                              1200, 740, nullptr, nullptr, instance, &app);
  if (!hwnd) return nullptr;
  // The window paints its own 24-pixel title strip: drop the system caption, keep the frame
  // and the minimise and maximise boxes (the system commands need them).
  LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, so the frame without a caption
  // takes effect at once.
  SetWindowLongPtrW(hwnd, GWL_STYLE, style & ~LONG_PTR(WS_CAPTION));
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return hwnd;
}

}  // namespace zor
