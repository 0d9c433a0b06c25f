// File digests in the native build, with the portable SHA-256.
#include <vector>

#include "update/file_stream.h"
#include "update/sha256.h"

namespace zor {

bool fileSha256(const std::string& path, std::string& hex) {
  hex.clear();
  ReadStream in;
  if (!in.open(path)) return false;
  std::vector<char> buf(64 * 1024);
  Sha256 sha;
  while (true) {
    int64_t n = in.read(buf.data(), buf.size());
    if (n < 0) return false;
    if (n == 0) break;
    sha.update(buf.data(), size_t(n));
  }
  hex = sha.finishHex();
  return true;
}

}  // namespace zor
