// The fuzz entry of the update check, shared by the libFuzzer target and the unit test that
// replays its corpus: the bytes arrive as the body of the descriptor response and go through
// the whole check (the read of the body, the JSON reader, the member rules, the address
// resolution), then through the rules the download applies to what the check found.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "update/check.h"
#include "update/descriptor.h"
#include "update/download.h"
#include "update/sha256.h"
#include "update/update_url.h"
#include "update/version.h"

namespace zor::fuzz {

// A response body served from memory in uneven pieces.
class BytesBody : public HttpBody {
 public:
  explicit BytesBody(std::string_view bytes) : bytes_(bytes) {}
  int64_t read(char* data, size_t size) override {
    size_t n = std::min({size, bytes_.size() - pos_, size_t(1000 + pos_ % 3000)});
    std::memcpy(data, bytes_.data() + pos_, n);
    pos_ += n;
    return int64_t(n);
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

inline void fuzzUpdateDescriptor(std::string_view bytes) {
  Transport t;
  t.get = [bytes](const std::string&, HttpResponse& r, std::string&) {
    r.status = 200;
    r.contentLength = bytes.size();
    r.body = std::make_unique<BytesBody>(bytes);
    return true;
  };
  t.nowMs = [] { return uint64_t(42); };
  UpdateInfo info = runUpdateCheck(t, "https://u.example.cn/release/version.json");
  checkOutcome(info, "1.0.0");
  downloadWindowTexts(info, "1.0.0");

  // The members as the download would take them, whatever the check thought of them.
  Descriptor d = parseDescriptor(bytes);
  std::string hex, error;
  normaliseSha256(d.sha256, hex);
  compareVersions(d.ver, "8.10.0");
  if (isValidOfferedVersion(d.ver)) downloadTarget("C:\\zor\\", d.ver);
  std::string url = resolveDownloadUrl("https://u.example.cn/release/version.json", d.url);
  checkUpdateUrl(url, error);
  UpdateUrl parts;
  parseUpdateUrl(d.url, parts, error);
  addCacheBreaker(d.url, 1);
}

}  // namespace zor::fuzz
