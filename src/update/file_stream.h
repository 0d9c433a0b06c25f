// Files read and written piece by piece (a download as it arrives, a digest of a large file),
// with UTF-8 paths that reach Windows as UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zor {

// A file being written. Nothing is kept open past the object's life.
class WriteStream {
 public:
  WriteStream() = default;
  ~WriteStream() { close(); }
  WriteStream(const WriteStream&) = delete;
  WriteStream& operator=(const WriteStream&) = delete;

  // Creates the file, or empties an existing one.
  bool create(const std::string& path);
  // False when fewer than `size` bytes were written.
  bool write(const void* data, size_t size);
  // Flushes the file to the disk and closes it; false when either failed.
  bool commit();
  // Closes without flushing (the caller discards the file).
  void close();
  bool isOpen() const { return handle_ != -1; }

 private:
  intptr_t handle_ = -1;
};

// A file being read.
class ReadStream {
 public:
  ReadStream() = default;
  ~ReadStream() { close(); }
  ReadStream(const ReadStream&) = delete;
  ReadStream& operator=(const ReadStream&) = delete;

  bool open(const std::string& path);
  // Bytes read into `data` (0 at the end of the file), or -1 when the read failed.
  int64_t read(void* data, size_t size);
  void close();

 private:
  intptr_t handle_ = -1;
};

}  // namespace zor
