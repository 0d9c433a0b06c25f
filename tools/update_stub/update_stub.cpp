// A stand-in for a downloaded new version: writes "update_stub.txt" beside itself with
//   lock=free|held      whether the folder's single-instance lock could be taken
//   trace=closed|open   whether zor_trace.log ends with the old program's end line
// and exits. The lock is kept until the file is written, as the real program would keep it.
#include <windows.h>

#include <string>

#include "app/shell/startup.h"
#include "platform/file_io.h"
#include "platform/text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::string dir = zor::executableDirectory();
  std::wstring name;
  zor::utf8ToWide(zor::instanceLockName(dir), name);
  HANDLE lock = CreateMutexW(nullptr, FALSE, name.c_str());
  const bool free = lock && GetLastError() != ERROR_ALREADY_EXISTS;
  std::string log;
  zor::readFile(zor::joinPath(dir, "zor_trace.log"), log);
  const bool closed = log.rfind("==== TRACE END (graceful) ====") != std::string::npos &&
                      log.find("\n", log.rfind("==== TRACE END (graceful) ====")) + 1 == log.size();
  zor::writeFileAtomic(zor::joinPath(dir, "update_stub.txt"),
                       std::string("lock=") + (free ? "free" : "held") + "\ntrace=" + (closed ? "closed" : "open") + "\n");
  if (lock) CloseHandle(lock);
  return 0;
}
