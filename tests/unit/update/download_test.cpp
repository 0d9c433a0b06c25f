// The download of a new version against a table-driven transport, into a real directory: what
// the window shows, and that nothing unverified is ever left under the final file name.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "fake_transport.h"
#include "platform/file_io.h"
#include "platform/ui.h"
#include "temp_dir.h"
#include "update/download.h"

namespace zor {
namespace {

// FakeServer finds replies by the exact URL string, so the download must ask for this address
// unchanged; its last segment is the name downloadTarget builds for version 2.0.0.
constexpr const char* kFileUrl = "https://u.example.cn/r/zor_terminal_v2.0.0.exe";

// Deterministic bytes: i*31 alone would repeat every 256 bytes, and the i>>9 term shifts the
// pattern every 512 bytes, so a piece written twice or out of place changes the digest.
std::string payload(size_t size) {
  std::string s;
  for (size_t i = 0; i < size; ++i) s += char(i * 31 + (i >> 9));
  return s;
}

// An offer of version 2.0.0 whose file is `bytes`, with its digest in upper case and a space
// inside, as a hand-written descriptor might give it.
struct DownloadFixture : ::testing::Test {
  // A directory name with non-ASCII characters makes the part file, the final file and the box
  // text all go through such a path.
  TempDir dir{"zorupd测试"};
  test::FakeServer server;
  std::string bytes = payload(40000);
  UpdateInfo info;
  DownloadServices services;
  DownloadState state;
  std::vector<std::string> statuses;  // every status the window was shown

  DownloadFixture() {
    std::string hex = sha256Hex(bytes);
    // Upper case plus the space added below check that the download normalises the digest rather
    // than comparing text.
    for (char& c : hex) c = char(std::toupper((unsigned char)c));
    info.ok = true, info.ver = "2.0.0", info.url = kFileUrl, info.sha256 = hex.substr(0, 20) + " " + hex.substr(20);
    // Status 200, the whole body, Content-Length taken from the body (-1), no read failure (-1),
    // and at most 16384 bytes per read, so 40000 bytes arrive as 16384, 16384 and 7232.
    server.replies[kFileUrl] = {200, bytes, -1, -1, 16384};
    services.transport = server.transport();
    // Each progress callback appends the status it was given, which lets tests compare the full
    // sequence the window showed.
    services.onProgress = [this](const DownloadState& s) { statuses.push_back(s.status); };
  }
  std::string target() const { return dir.file("zor_terminal_v2.0.0.exe"); }
  // Uses the fixture's own state, so tests can inspect busy, progress and status after the run.
  DownloadOutcome run() { return runDownload(state, info, dir.path(), services); }
};

TEST_F(DownloadFixture, DownloadsVerifiesAndOffersToRun) {
  DownloadOutcome out = run();
  ASSERT_EQ(out.end, DownloadEnd::Downloaded) << out.error;
  EXPECT_EQ(dir.read("zor_terminal_v2.0.0.exe"), bytes);
  // The body is written under a ".part" name first; after success only the final name may remain.
  EXPECT_FALSE(fileExists(target() + ".part"));
  EXPECT_EQ(out.target, target());
  EXPECT_TRUE(out.offerRun);
  EXPECT_EQ(out.box.text, "新版本已下载完成：\n\n" + target() +
                              "\n\n新版本与当前程序共用同一份数据（账户、画线、配置），以后也可以直接双击该文件启动。"
                              "\n\n是否立即运行新版本？（将先保存并退出当前程序）");
  EXPECT_EQ(out.box.caption, "在线更新");
  EXPECT_EQ(out.box.flags, unsigned(MsgInfo | MsgYesNo));
  EXPECT_FALSE(state.busy);
  EXPECT_EQ(state.progress, 100);
  EXPECT_EQ(state.status, "下载完成");
  // Worked numbers: 16384/40000 is 40.96, shown as 40%; 32768/40000 is 81.92, shown as 81%; 16384
  // bytes is 16.0 KB and 40000 bytes is 39.06, shown as 39.1 KB.
  std::vector<std::string> want = {"正在下载…", "正在下载… 40%（16.0 KB / 39.1 KB）", "正在下载… 81%（32.0 KB / 39.1 KB）",
                                   "正在下载… 100%（39.1 KB / 39.1 KB）", "正在校验文件完整性…"};
  EXPECT_EQ(statuses, want);
  EXPECT_EQ(server.requests, std::vector<std::string>{kFileUrl});  // no cache breaker on the file
}

TEST_F(DownloadFixture, UnknownLengthShowsTheSizeAlone) {
  // 0 makes FakeServer report no Content-Length, so the percentage cannot be computed and each
  // status shows only the bytes received.
  server.replies[kFileUrl].contentLength = 0;
  services.transport = server.transport();
  ASSERT_EQ(run().end, DownloadEnd::Downloaded);
  std::vector<std::string> want = {"正在下载…", "正在下载… 16.0 KB", "正在下载… 32.0 KB", "正在下载… 39.1 KB",
                                   "正在校验文件完整性…"};
  EXPECT_EQ(statuses, want);
}

TEST_F(DownloadFixture, EveryFailureLeavesNothingUnderTheFinalName) {
  const std::string hex = sha256Hex(bytes);
  struct {
    const char* name;
    test::FakeReply reply;
    std::string sha256;  // empty: the fixture's
    const char* url;     // null: the fixture's
    const char* ver;     // null: the fixture's
    DownloadEnd end;
    const char* error;
    bool requested;  // the file was asked for
  } cases[] = {
      {"404", {404, "nope"}, "", nullptr, nullptr, DownloadEnd::Failed, "下载失败，服务器返回错误码 404", true},
      {"unreachable", {200, "", -1, -1, 1, "无法连接更新服务器：u.example.cn"}, "", nullptr, nullptr,
       DownloadEnd::Failed, "无法连接更新服务器：u.example.cn", true},
      {"short body", {200, bytes.substr(0, 30000), 40000, -1, 16384}, "", nullptr, nullptr, DownloadEnd::Failed,
       "下载不完整（文件大小与服务器不一致），已丢弃", true},
      {"body longer than announced", {200, bytes, 30000, -1, 16384}, "", nullptr, nullptr, DownloadEnd::Failed,
       "下载不完整（文件大小与服务器不一致），已丢弃", true},
      {"connection breaks", {200, bytes, -1, 20000, 16384}, "", nullptr, nullptr, DownloadEnd::Failed,
       "读取服务器数据中断（连接断开或超时）", true},
      {"announced too large", {200, bytes, int64_t(kMaxDownloadBytes) + 1}, "", nullptr, nullptr, DownloadEnd::Failed,
       "下载文件过大，已放弃", true},
      {"wrong hash", {200, bytes}, std::string(64, 'a'), nullptr, nullptr, DownloadEnd::ChecksumMismatch, "", true},
      {"no sha256", {200, bytes}, " ", nullptr, nullptr, DownloadEnd::Failed,
       "version.json 缺少有效的 sha256 校验值，已拒绝下载。", false},
      {"sha256 one digit short", {200, bytes}, hex.substr(1), nullptr, nullptr, DownloadEnd::Failed,
       "version.json 缺少有效的 sha256 校验值，已拒绝下载。", false},
      {"http to another host", {200, bytes}, "", "http://mirror.example.cn/zor_terminal_v2.0.0.exe", nullptr,
       DownloadEnd::Failed, "更新地址必须使用 https://", false},
      {"ver with path characters", {200, bytes}, "", nullptr, "2\\..\\..\\x", DownloadEnd::Failed,
       "version.json 内容不正确（ver 格式错误）", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory per case, so listDirectory sees only what this case left behind.
    TempDir exe("zorupdcase");
    test::FakeServer srv;
    UpdateInfo offer = info;
    if (!c.sha256.empty()) offer.sha256 = c.sha256;
    if (c.url) offer.url = c.url;
    if (c.ver) offer.ver = c.ver;
    // The reply is registered under whatever URL the case uses, so for the refused cases a request
    // would succeed; zero requests therefore shows the refusal happens before contacting the
    // server.
    srv.replies[offer.url] = c.reply;
    // Copied services keep the fixture's onProgress and hash; only the transport points at this
    // case's server.
    DownloadServices sv = services;
    sv.transport = srv.transport();
    DownloadState st;
    DownloadOutcome out = runDownload(st, offer, exe.path(), sv);
    EXPECT_EQ(out.end, c.end);
    EXPECT_EQ(out.error, c.error);
    EXPECT_FALSE(out.offerRun);
    EXPECT_EQ(srv.requests.size(), c.requested ? 1u : 0u);
    EXPECT_FALSE(st.busy);
    // Nothing at all remains: no final file, no part file.
    EXPECT_TRUE(listDirectory(exe.path()).empty());
    // Failed and ChecksumMismatch differ in the status prefix, the box text and the icon; both use
    // the same caption.
    if (c.end == DownloadEnd::Failed) {
      EXPECT_EQ(st.status, std::string("下载失败：") + c.error);
      EXPECT_EQ(out.box.text, std::string("下载失败：\n") + c.error);
      EXPECT_EQ(out.box.flags, unsigned(MsgWarning));
    } else {
      EXPECT_EQ(st.status, "校验失败，文件已丢弃");
      EXPECT_EQ(out.box.text,
                "下载到的文件与服务器登记的校验值不一致，已自动丢弃。\n\n可能是下载过程中被篡改或网络中断，请稍后重试。");
      EXPECT_EQ(out.box.flags, unsigned(MsgError));
    }
    EXPECT_EQ(out.box.caption, "在线更新");
  }
}

TEST_F(DownloadFixture, SizeCapAlsoHoldsWithoutALength) {
  // The body is 40000 bytes and no length is announced, so the cap can only be enforced while
  // reading, once more than 20000 bytes have arrived.
  services.maxBytes = 20000;
  server.replies[kFileUrl].contentLength = 0;
  services.transport = server.transport();
  DownloadOutcome out = run();
  EXPECT_EQ(out.error, "下载文件过大，已放弃");
  EXPECT_TRUE(listDirectory(dir.path()).empty());
}

TEST_F(DownloadFixture, DigestThatCannotBeComputedDiscardsTheFile) {
  // A hash service that fails counts as a mismatch, so a file that could not be checked is
  // discarded rather than kept.
  services.hash = [](const std::string&, std::string&) { return false; };
  EXPECT_EQ(run().end, DownloadEnd::ChecksumMismatch);
  EXPECT_TRUE(listDirectory(dir.path()).empty());
}

TEST_F(DownloadFixture, UnwritableDirectory) {
  // A folder that does not exist: the part file cannot be created, so the download stops before
  // reading a body.
  DownloadOutcome out = runDownload(state, info, dir.file("no such folder/"), services);
  EXPECT_EQ(out.error, "无法写入目标文件（目录可能不可写）");
}

#ifndef _WIN32
TEST_F(DownloadFixture, FullDiskRemovesThePartFile) {
  // Writes to /dev/full fail with no space left; the empty directory afterwards shows the symlink
  // itself is removed as well.
  std::filesystem::create_symlink("/dev/full", target() + ".part");
  DownloadOutcome out = run();
  EXPECT_EQ(out.error, "写入本地文件失败（磁盘空间不足？）");
  EXPECT_TRUE(listDirectory(dir.path()).empty());
}
#endif

TEST_F(DownloadFixture, LeftoverPartFileIsOverwritten) {
  // Longer than the real file, so only a part file truncated on open ends up equal to bytes.
  dir.write("zor_terminal_v2.0.0.exe.part", std::string(100000, 'z'));  // a download killed earlier
  ASSERT_EQ(run().end, DownloadEnd::Downloaded);
  EXPECT_EQ(dir.read("zor_terminal_v2.0.0.exe"), bytes);
  EXPECT_FALSE(fileExists(target() + ".part"));
}

// The final name is checked against the digest first: a matching file is offered without a
// request, anything else is downloaded again and replaced.
TEST_F(DownloadFixture, ExistingFileIsVerifiedFirst) {
  struct {
    const char* name;
    std::string existing;
    DownloadEnd end;
    bool requested;
  } cases[] = {
      {"the same file", bytes, DownloadEnd::AlreadyPresent, false},
      {"a truncated copy", bytes.substr(0, 1000), DownloadEnd::Downloaded, true},
      {"another file", std::string(40000, 'x'), DownloadEnd::Downloaded, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("zor_terminal_v2.0.0.exe", c.existing);
    // Server and statuses are shared by the fixture across cases, so they are reset before each
    // one.
    server.requests.clear();
    statuses.clear();
    DownloadState st;
    DownloadOutcome out = runDownload(st, info, dir.path(), services);
    EXPECT_EQ(out.end, c.end);
    EXPECT_EQ(server.requests.size(), c.requested ? 1u : 0u);
    EXPECT_EQ(dir.read("zor_terminal_v2.0.0.exe"), bytes);
    // Whether kept or freshly downloaded, a verified file is always offered to run.
    EXPECT_TRUE(out.offerRun);
    EXPECT_FALSE(st.busy);
    if (c.end == DownloadEnd::AlreadyPresent) {
      EXPECT_EQ(st.status, "该版本已存在于本地");
      EXPECT_EQ(st.progress, 100);
      EXPECT_EQ(out.box.text, "本地已存在该版本：\n\n" + target() + "\n\n是否立即运行？（将先保存并退出当前程序）");
      EXPECT_EQ(out.box.caption, "在线更新");
      EXPECT_EQ(out.box.flags, unsigned(MsgQuestion | MsgYesNo));
    }
  }
}

TEST_F(DownloadFixture, SameVersionTwiceOffersTheFileInsteadOfDownloading) {
  ASSERT_EQ(run().end, DownloadEnd::Downloaded);
  DownloadState again;
  DownloadOutcome out = runDownload(again, info, dir.path(), services);
  // The first run left a verified file under the final name, so the second finds it and makes no
  // further request.
  EXPECT_EQ(out.end, DownloadEnd::AlreadyPresent);
  EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(DownloadFixture, NothingHappensWhileBusyOrWithoutAnAddress) {
  // The window's messages are handled between pieces: a second press must not start anything.
  std::vector<DownloadEnd> nested;
  // Called between pieces while the outer run is busy: the nested call must return None and leave
  // the shared state exactly as it was.
  services.onProgress = [&](const DownloadState&) {
    DownloadState copy = state;
    nested.push_back(runDownload(state, info, dir.path(), services).end);
    EXPECT_EQ(state.status, copy.status);
    EXPECT_TRUE(state.busy);
  };
  ASSERT_EQ(run().end, DownloadEnd::Downloaded);
  EXPECT_FALSE(nested.empty());
  for (DownloadEnd e : nested) EXPECT_EQ(e, DownloadEnd::None);
  EXPECT_EQ(server.requests.size(), 1u);

  // An offer without a URL starts nothing and leaves the status untouched.
  UpdateInfo none = info;
  none.url.clear();
  DownloadState idle;
  EXPECT_EQ(runDownload(idle, none, dir.path(), services).end, DownloadEnd::None);
  EXPECT_EQ(idle.status, "");
}

TEST(DownloadTexts, SizesAndPercentages) {
  struct {
    uint64_t bytes;
    const char* text;
  } sizes[] = {
      {0, "0 B"},           {1023, "1023 B"},         {1024, "1.0 KB"},           {1536, "1.5 KB"},
      {1048575, "1024.0 KB"}, {1048576, "1.00 MB"}, {536870912, "512.00 MB"},
  };
  for (const auto& c : sizes) EXPECT_EQ(formatByteSize(c.bytes), c.text) << c.bytes;
  struct {
    uint64_t done, total;
    int percent;
  } percents[] = {{0, 0, 0}, {500, 0, 0}, {0, 200, 0}, {50, 200, 25}, {199, 200, 99}, {300, 200, 100},
                  {kMaxDownloadBytes - 1, kMaxDownloadBytes, 99}};
  for (const auto& c : percents) EXPECT_EQ(downloadPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
  EXPECT_EQ(downloadProgressText(512, 2048), "正在下载… 25%（512 B / 2.0 KB）");
  // 3 << 20 is 3145728 bytes, 3.00 MB; with a zero total only the size is shown.
  EXPECT_EQ(downloadProgressText(3 << 20, 0), "正在下载… 3.00 MB");
}

TEST(DownloadTexts, WindowTexts) {
  UpdateInfo info;
  info.ver = "2.1.0";
  DownloadWindowTexts t = downloadWindowTexts(info, "2.0.0");
  EXPECT_EQ(t.currentVersion, "2.0.0");
  EXPECT_EQ(t.latestLine, "最新版本：2.1.0");
  EXPECT_EQ(t.note, "（本次更新无说明）");
  info.ver.clear();
  info.note = "修正";
  t = downloadWindowTexts(info, "2.0.0");
  // An empty version is shown as a dash, and an empty note as a placeholder sentence.
  EXPECT_EQ(t.latestLine, "最新版本：—");
  EXPECT_EQ(t.note, "修正");
  // The directory is used with its trailing separator as given; the name adds the version.
  EXPECT_EQ(downloadTarget("C:\\zor\\", "2.1.0"), "C:\\zor\\zor_terminal_v2.1.0.exe");
}

}  // namespace
}  // namespace zor
