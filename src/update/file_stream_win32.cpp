// Win32 files opened by their UTF-16 names.
#include <windows.h>

#include <algorithm>

#include "platform/text.h"
#include "update/file_stream.h"

namespace zor {

namespace {

HANDLE asHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// A path that is not valid UTF-8 fails like an unopened file, with -1, before the system is asked;
// INVALID_HANDLE_VALUE is mapped to -1 as well, the value isOpen tests.
intptr_t openFile(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  std::wstring w;
  if (!utf8ToWide(path, w)) return -1;
  HANDLE h = CreateFileW(w.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(h);
}

}  // namespace

bool WriteStream::create(const std::string& path) {
  close();
  // Share mode 0 keeps any other opener out while the file is written; CREATE_ALWAYS empties one
  // already there.
  handle_ = openFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
  return handle_ != -1;
}

bool WriteStream::write(const void* data, size_t size) {
  if (handle_ == -1) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // WriteFile counts in 32 bits, so the data goes out in pieces of at most 1 GiB; a short write
    // fails at once rather than retrying.
    DWORD chunk = DWORD(std::min<size_t>(size, 1u << 30)), n = 0;
    if (!WriteFile(asHandle(handle_), p, chunk, &n, nullptr) || n != chunk) return false;
    p += n, size -= n;
  }
  return true;
}

bool WriteStream::commit() {
  if (handle_ == -1) return false;
  bool ok = FlushFileBuffers(asHandle(handle_)) != 0;
  ok = CloseHandle(asHandle(handle_)) && ok;
  handle_ = -1;
  return ok;
}

void WriteStream::close() {
  if (handle_ != -1) CloseHandle(asHandle(handle_));
  handle_ = -1;
}

bool ReadStream::open(const std::string& path) {
  close();
  handle_ = openFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  return handle_ != -1;
}

int64_t ReadStream::read(void* data, size_t size) {
  if (handle_ == -1) return -1;
  DWORD n = 0;
  // The same 1 GiB cap applies; a successful read of 0 bytes is the end of the file.
  if (!ReadFile(asHandle(handle_), data, DWORD(std::min<size_t>(size, 1u << 30)), &n, nullptr)) return -1;
  return int64_t(n);
}

void ReadStream::close() {
  if (handle_ != -1) CloseHandle(asHandle(handle_));
  handle_ = -1;
}

}  // namespace zor
