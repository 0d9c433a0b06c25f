// What the dialogs use besides their window: message boxes above the dialog, the folder
// browser, the open and save dialogs, the executable's version and the monitors' work areas.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "platform/ui_win32.h"
#include "win32/dialog_win32.h"
#include "win32/dialog_window_win32.h"

namespace zor {

std::wstring wideText(std::string_view s) {
  std::wstring w;
  utf8ToWide(s, w);
  return w;
}

std::string utf8Text(const std::wstring& w) {
  std::string s;
  wideToUtf8(w, s);
  return s;
}

// ---- DialogUi ----

int DialogUi::messageBox(std::string_view text, std::string_view caption, unsigned flags) {
  HWND owner = owner_ && IsWindow(owner_) ? owner_ : app_.window();
  return messageBoxResult(MessageBoxW(owner, wideText(text).c_str(), wideText(caption).c_str(), messageBoxType(flags)));
}

void DialogUi::requestRepaint() { app_.requestRepaint(); }
void DialogUi::repaintNow() { app_.repaintNow(); }
void DialogUi::setTimer(TimerId id, unsigned intervalMs) { app_.setTimer(id, intervalMs); }
void DialogUi::killTimer(TimerId id) { app_.killTimer(id); }
bool DialogUi::setClipboardText(std::string_view text) { return app_.setClipboardText(text); }
std::string DialogUi::clipboardText() { return app_.clipboardText(); }
int DialogUi::popupMenu(const std::vector<MenuEntry>& entries, int x, int y) { return app_.popupMenu(entries, x, y); }
// The menus above take the main window's client pixels: so do the points converted here.
void DialogUi::clientToScreen(int& x, int& y) { app_.clientToScreen(x, y); }
bool DialogUi::postToGui(std::function<void()> task) { return app_.postToGui(std::move(task)); }

// ---- Win32DialogHost services ----

namespace {

// Opens the browser on the directory the edit already names.
int CALLBACK browseCallback(HWND hwnd, UINT msg, LPARAM, LPARAM start) {
  if (msg == BFFM_INITIALIZED && start && *reinterpret_cast<const wchar_t*>(start))
    SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

// The filter list of the common dialogs: label and pattern pairs, each ending in a NUL, the
// whole list in a second one.
std::wstring filterList(const std::vector<FileFilter>& filters) {
  std::wstring list;
  for (const FileFilter& f : filters) {
    list += wideText(f.label);
    list += L'\0';
    list += wideText(f.pattern);
    list += L'\0';
  }
  list += L'\0';
  return list;
}

}  // namespace

bool Win32DialogHost::chooseFile(const FileDialogRequest& request, std::string& path) {
  // Room for a long path: a cut one would name another file.
  std::vector<wchar_t> file(32768, L'\0');
  std::wstring name = wideText(request.fileName);
  std::copy_n(name.begin(), std::min(name.size(), file.size() - 1), file.begin());
  std::wstring filters = filterList(request.filters), title = wideText(request.title),
               folder = wideText(request.initialFolder), ext = wideText(request.defaultExtension);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = request.filters.empty() ? nullptr : filters.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = DWORD(file.size());
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
  // The program's files are found beside the executable, never through the current directory,
  // which the dialog would otherwise move.
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (request.save && request.askOverwrite) ofn.Flags |= OFN_OVERWRITEPROMPT;
  if (!request.save) ofn.Flags |= OFN_FILEMUSTEXIST;
  BOOL ok = request.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  if (!ok || !file[0]) return false;
  path = utf8Text(file.data());
  return true;
}

bool Win32DialogHost::browseFolder(std::string_view title, std::string& path) {
  std::wstring caption = wideText(title), start = wideText(path);
  BROWSEINFOW bi{};
  bi.hwndOwner = GetActiveWindow();
  bi.lpszTitle = caption.c_str();
  bi.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_RETURNONLYFSDIRS;
  bi.lpfn = browseCallback;
  bi.lParam = LPARAM(start.c_str());
  PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
  if (!pidl) return false;
  // Long paths too: a cut path would name another directory.
  std::vector<wchar_t> buf(32768, L'\0');
  bool ok = SHGetPathFromIDListEx(pidl, buf.data(), DWORD(buf.size()), GPFIDL_DEFAULT) && buf[0];
  CoTaskMemFree(pidl);
  if (!ok) return false;
  path = utf8Text(buf.data());
  return true;
}

std::string Win32DialogHost::programVersion() {
  std::vector<wchar_t> exe(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size()));
  if (n == 0 || n >= exe.size()) return {};
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(exe.data(), &handle);
  if (size == 0) return {};
  std::vector<char> info(size);
  if (!GetFileVersionInfoW(exe.data(), 0, size, info.data())) return {};
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len) || !fixed || len < sizeof *fixed)
    return {};
  return strPrintf("%u.%u.%u", unsigned(HIWORD(fixed->dwFileVersionMS)), unsigned(LOWORD(fixed->dwFileVersionMS)),
                   unsigned(HIWORD(fixed->dwFileVersionLS)));
}

Rect Win32DialogHost::workAreaAt(int x, int y) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoW(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &mi) && !IsRectEmpty(&mi.rcWork))
    return Rect{int(mi.rcWork.left), int(mi.rcWork.top), int(mi.rcWork.right), int(mi.rcWork.bottom)};
  return Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

Point Win32DialogHost::cursorPos() {
  POINT p{};
  GetCursorPos(&p);
  return Point{int(p.x), int(p.y)};
}

}  // namespace zor
