// File digests through the system's cryptography provider (BCrypt).
#include <windows.h>
#include <bcrypt.h>

#include <vector>

#include "update/file_stream.h"
#include "update/sha256.h"

namespace zor {

namespace {

// The algorithm and hash handles, closed on every path out.
struct BcryptHash {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // The hash object is destroyed before the provider it was created from is closed.
  ~BcryptHash() {
    if (hash) BCryptDestroyHash(hash);
    if (alg) BCryptCloseAlgorithmProvider(alg, 0);
  }
};

// NTSTATUS codes of zero and above are success or information; negative ones are errors.
bool ok(NTSTATUS status) { return status >= 0; }

}  // namespace

bool fileSha256(const std::string& path, std::string& hex) {
  hex.clear();
  ReadStream in;
  if (!in.open(path)) return false;
  BcryptHash h;
  if (!ok(BCryptOpenAlgorithmProvider(&h.alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
      !ok(BCryptCreateHash(h.alg, &h.hash, nullptr, 0, nullptr, 0, 0)))
    return false;
  std::vector<unsigned char> buf(64 * 1024);
  while (true) {
    int64_t n = in.read(buf.data(), buf.size());
    if (n < 0) return false;
    if (n == 0) break;
    // Each read returns at most the 64 KiB of the buffer, so the count fits ULONG.
    if (!ok(BCryptHashData(h.hash, buf.data(), ULONG(n), 0))) return false;
  }
  unsigned char digest[32];
  if (!ok(BCryptFinishHash(h.hash, digest, sizeof digest, 0))) return false;
  // Each byte gives two lower-case digits, high half first: 0xA3 becomes "a3", and the 32 bytes
  // become 64 characters; on any earlier failure hex stays empty.
  static const char kHex[] = "0123456789abcdef";
  for (unsigned char b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return true;
}

}  // namespace zor
