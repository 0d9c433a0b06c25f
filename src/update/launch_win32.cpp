#include <windows.h>
#include <shellapi.h>

#include "platform/text.h"
#include "update/launch.h"

namespace zor {

bool launchProgram(const std::string& path) {
  std::wstring file;
  if (!utf8ToWide(path, file)) return false;
  // Its own directory as the working directory, where it finds zor.cfg and its files anyway.
  std::wstring dir = file.substr(0, file.find_last_of(L"\\/") + 1);
  HINSTANCE r = ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, dir.empty() ? nullptr : dir.c_str(),
                              SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(r) > 32;
}

}  // namespace zor
