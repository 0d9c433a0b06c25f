// The running executable's file version from its version resource.
#include <windows.h>

#include <vector>

#include "update/version.h"

namespace zor {

// GetModuleFileNameW returns the buffer's size when the path was cut, so a result equal to the
// size counts as unreadable, as a result of 0 does.
std::string localVersion() {
  std::vector<wchar_t> exe(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size()));
  if (n == 0 || n >= exe.size()) return formatLocalVersion(false, 0, 0, 0);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(exe.data(), &handle);
  if (size == 0) return formatLocalVersion(false, 0, 0, 0);
  std::vector<char> info(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  if (!GetFileVersionInfoW(exe.data(), 0, size, info.data()) ||
      !VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len) || !fixed || len < sizeof *fixed)
    return formatLocalVersion(false, 0, 0, 0);
  // Major and minor are the high and low words of dwFileVersionMS, and build is the high word of
  // dwFileVersionLS; the low word of dwFileVersionLS is not used.
  return formatLocalVersion(true, HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                            HIWORD(fixed->dwFileVersionLS));
}

}  // namespace zor
