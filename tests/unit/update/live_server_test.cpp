// The platform's HTTP client and hash against the stand-in update server
// (tools/update_server), in both its plain-HTTP and HTTPS forms and with each of its faults.
// Runs only where the server was started for it: scripts/update-wine-check.sh sets
// ZOR_UPDATE_TEST_BASES to its base addresses (separated by blanks) and serves a release of
// version 2.0.0; elsewhere the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "platform/file_io.h"
#include "temp_dir.h"
#include "update/check.h"
#include "update/download.h"
#include "update/update_url.h"

namespace zor {
namespace {

std::vector<std::string> liveBases() {
  std::vector<std::string> bases;
  const char* env = std::getenv("ZOR_UPDATE_TEST_BASES");
  std::istringstream in(env ? env : "");
  for (std::string b; in >> b;) bases.push_back(b);
  return bases;
}

TEST(LiveServer, CheckAndDownloadThroughEachFault) {
  std::vector<std::string> bases = liveBases();
  if (bases.empty()) GTEST_SKIP() << "no stand-in update server (scripts/update-wine-check.sh starts one)";
  struct {
    const char* fault;       // "" for the release as it is
    const char* checkError;  // "" when the check succeeds
    DownloadEnd end;         // when it does
    const char* error;
  } cases[] = {
      {"", "", DownloadEnd::Downloaded, ""},
      {"404", "更新服务器返回错误码 404", DownloadEnd::None, ""},
      {"huge-descriptor", "version.json 内容不正确（缺少 ver 或 url 字段）", DownloadEnd::None, ""},
      {"bad-ver", "version.json 内容不正确（ver 格式错误）", DownloadEnd::None, ""},
      {"wrong-hash", "", DownloadEnd::ChecksumMismatch, ""},
      {"no-sha256", "", DownloadEnd::Failed, "version.json 缺少有效的 sha256 校验值，已拒绝下载。"},
      {"http-url", "", DownloadEnd::Failed, "更新地址必须使用 https://"},
      {"short-body", "", DownloadEnd::Failed, nullptr},  // the client's read error or the length check
      {"long-body", "", DownloadEnd::ChecksumMismatch, nullptr},  // may also fail: never kept
      {"no-length", "", DownloadEnd::Downloaded, ""},
      {"slow", "", DownloadEnd::Downloaded, ""},
  };
  for (const std::string& base : bases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(base + " " + c.fault);
      std::string url = descriptorUrlFor(*c.fault ? base + "fault/" + c.fault + "/" : base);
      UpdateInfo info = runUpdateCheck(Transport{}, url);
      EXPECT_EQ(info.error, c.checkError);
      if (!info.ok) continue;
      EXPECT_EQ(info.ver, "2.0.0");
      TempDir dir("zorlive测试");
      DownloadState state;
      int progress = 0;
      DownloadServices sv;
      sv.onProgress = [&](const DownloadState&) { ++progress; };
      DownloadOutcome out = runDownload(state, info, dir.path(), sv);
      std::string target = downloadTarget(dir.path(), "2.0.0");
      if (c.error) {
        EXPECT_EQ(out.end, c.end);
        EXPECT_EQ(out.error, c.error);
      } else {
        EXPECT_TRUE(out.end == c.end || out.end == DownloadEnd::Failed || out.end == DownloadEnd::ChecksumMismatch);
      }
      if (out.end == DownloadEnd::Downloaded) {
        std::string hex;
        ASSERT_TRUE(fileSha256(target, hex));
        std::string want;
        ASSERT_TRUE(normaliseSha256(info.sha256, want));
        EXPECT_EQ(hex, want);
        EXPECT_GT(progress, 2);
        EXPECT_EQ(listDirectory(dir.path()).size(), 1u);
      } else {
        EXPECT_TRUE(listDirectory(dir.path()).empty()) << out.error;
      }
    }
  }
}

}  // namespace
}  // namespace zor
