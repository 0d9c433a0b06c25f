// POSIX files for the native build. A backslash in a path is a separator, as everywhere in
// the native build.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "update/file_stream.h"

namespace zor {

namespace {

// A backslash becomes "/" before every open, so "dir\app.exe" and "dir/app.exe" name the same
// file; nothing else is rewritten.
std::string nativePath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

}  // namespace

bool WriteStream::create(const std::string& path) {
  close();
  // O_TRUNC empties a file already there, so an older file leaves no tail; O_CLOEXEC keeps the
  // descriptor out of programs started later.
  int fd = ::open(nativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
}

bool WriteStream::write(const void* data, size_t size) {
  if (handle_ == -1) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(int(handle_), p, size);
    // A write interrupted by a signal is retried and a short one advances and loops, so only an
    // error or a zero-byte write returns false.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n, size -= size_t(n);
  }
  return true;
}

bool WriteStream::commit() {
  if (handle_ == -1) return false;
  // close runs even when fsync failed, and the handle is reset either way, so the destructor does
  // not close it again.
  bool ok = ::fsync(int(handle_)) == 0;
  ok = ::close(int(handle_)) == 0 && ok;
  handle_ = -1;
  return ok;
}

void WriteStream::close() {
  if (handle_ != -1) ::close(int(handle_));
  handle_ = -1;
}

bool ReadStream::open(const std::string& path) {
  close();
  int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
}

int64_t ReadStream::read(void* data, size_t size) {
  if (handle_ == -1) return -1;
  while (true) {
    ssize_t n = ::read(int(handle_), data, size);
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? -1 : int64_t(n);
  }
}

void ReadStream::close() {
  if (handle_ != -1) ::close(int(handle_));
  handle_ = -1;
}

}  // namespace zor
