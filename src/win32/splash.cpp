/*
 * Registers the splash window class on the first successful show, then creates a centred, topmost,
 * uncaptioned popup that paints one centred line of text and paints it at once through
 * UpdateWindow. The text font is held in a file-scope handle shared by show, the window procedure
 * and hide: show creates it, the paint selects it, and hide deletes it along with the window.
 */
#include "win32/splash.h"

namespace zor {

namespace {

constexpr int kSplashWidth = 460;
constexpr int kSplashHeight = 110;
constexpr const wchar_t* kSplashClass = L"ZORSPLASH";
constexpr const wchar_t* kSplashText = L"正在加载行情数据，请稍候…";

HFONT g_font = nullptr;

// The class has no background brush, so the default erase paints nothing; WM_PAINT fills the whole
// client area itself before drawing the text.
LRESULT CALLBACK splashProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ old = SelectObject(dc, g_font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // DT_VCENTER only centres vertically together with DT_SINGLELINE; DT_NOPREFIX keeps any
    // ampersand as literal text.
    DrawTextW(dc, kSplashText, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The previous font goes back into the DC before EndPaint, so g_font is never left selected
    // when hide deletes it.
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void SplashWindow::show(HINSTANCE instance) {
  // If RegisterClassW fails, registered stays false and the next show tries to register again.
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = splashProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_WAIT);
    wc.lpszClassName = kSplashClass;
    registered = RegisterClassW(&wc) != 0;
  }
  // 20 pixels of character height (a negative height), normal weight, ClearType.
  g_font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Microsoft YaHei");
  // Centred on the primary screen: on a 1920 by 1080 screen, x = (1920 - 460) / 2 = 730 and y =
  // (1080 - 110) / 2 = 485.
  int x = (GetSystemMetrics(SM_CXSCREEN) - kSplashWidth) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - kSplashHeight) / 2;
  // WS_EX_TOOLWINDOW keeps the splash off the taskbar; WS_POPUP with WS_BORDER gives a thin frame
  // and no caption.
  hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kSplashClass, L"", WS_POPUP | WS_BORDER, x, y, kSplashWidth,
                          kSplashHeight, nullptr, nullptr, instance, nullptr);
  if (!hwnd_) return;
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
}

// Handles are nulled after release, so a second call, such as the destructor's after an explicit
// hide, does nothing.
void SplashWindow::hide() {
  if (hwnd_) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  if (g_font) DeleteObject(g_font);
  g_font = nullptr;
}

}  // namespace zor
