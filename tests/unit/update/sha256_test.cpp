// SHA-256 against the published test vectors, fed whole and in uneven pieces, and the file
// digest the updater checks downloads with.
#include <gtest/gtest.h>

#include "temp_dir.h"
#include "update/sha256.h"

namespace zor {
namespace {

TEST(Sha256, KnownVectors) {
  struct {
    std::string input;
    const char* want;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // Lengths around the padding boundary: 55 bytes fit one block, 56 need two.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sha256Hex(c.input), c.want) << c.input.size();
    // The same bytes in pieces of 1, 63 and 100 bytes.
    for (size_t piece : {size_t(1), size_t(63), size_t(100)}) {
      if (c.input.size() > 100000 && piece == 1) continue;
      Sha256 s;
      for (size_t i = 0; i < c.input.size(); i += piece) s.update(c.input.data() + i, std::min(piece, c.input.size() - i));
      EXPECT_EQ(s.finishHex(), c.want) << c.input.size() << " in pieces of " << piece;
    }
  }
}

TEST(Sha256, FileDigest) {
  TempDir dir("zorsha测试");
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += char(i * 7 + (i >> 8));
  dir.write("大文件.bin", bytes);  // larger than one 64 KiB read
  dir.write("empty", "");
  std::string hex;
  ASSERT_TRUE(fileSha256(dir.file("大文件.bin"), hex));
  EXPECT_EQ(hex, sha256Hex(bytes));  // on Windows the system's hash against the portable one
  ASSERT_TRUE(fileSha256(dir.file("empty"), hex));
  EXPECT_EQ(hex, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_FALSE(fileSha256(dir.file("missing"), hex));
  EXPECT_EQ(hex, "");
}

}  // namespace
}  // namespace zor
