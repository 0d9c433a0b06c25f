// SHA-256 digests as lower-case hexadecimal text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zor {

// An incremental SHA-256 (FIPS 180-4) in portable C++: the native build's file digests, and the
// cross-check of the platform's digest in the tests.
struct Sha256 {
  uint32_t h[8];
  uint8_t block[64];
  size_t blockLen = 0;
  uint64_t totalBytes = 0;

  Sha256();
  void update(const void* data, size_t size);
  // The digest as 64 lower-case hex digits; the object must not be updated afterwards.
  std::string finishHex();
};

std::string sha256Hex(std::string_view bytes);

// The digest of a file's contents, read in 64 KiB pieces (the platform's hash on Windows).
// False when the file cannot be opened or read.
bool fileSha256(const std::string& path, std::string& hex);

// How the updater hashes files; tests put in their own.
using FileHasher = std::function<bool(const std::string& path, std::string& hex)>;

// The expected digest as a descriptor gives it, with spaces and tabs removed and letters
// lowered. False unless that leaves exactly 64 hexadecimal digits.
bool normaliseSha256(std::string_view text, std::string& hex);

}  // namespace zor
