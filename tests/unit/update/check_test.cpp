// The update check against a table-driven transport: what is requested, what a descriptor must
// hold, the texts the user gets, and the hand-over from the worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "fake_transport.h"
#include "platform/ui.h"
#include "update/check.h"

namespace zor {
namespace {

// The check requests the descriptor with a t query appended, and the fake has a reply only for
// that exact request, kDescAsked.
constexpr const char* kDesc = "https://u.example.cn/release/version.json";
constexpr const char* kDescAsked = "https://u.example.cn/release/version.json?t=1234";

// A relative url is resolved against the descriptor's directory; an absolute one is kept as
// written. ver and url must be top-level members, so text that looks like a member inside another
// string does not count. A ver containing a colon or backslashes is refused. Bad statuses, an
// empty body and transport failures each give their own message.
TEST(UpdateCheck, DescriptorOutcomes) {
  const std::string hash(64, 'a');
  struct {
    const char* name;
    test::FakeReply reply;
    bool ok;
    const char* error;
    const char* url;  // the resolved download address
  } cases[] = {
      {"relative url", {200, R"({"ver":"8.10.0","url":"zor_terminal_v8.10.0.exe","sha256":"AB","note":"n"})"}, true,
       "", "https://u.example.cn/release/zor_terminal_v8.10.0.exe"},
      {"absolute url", {200, R"({"ver":"8.10.0","url":"https://cdn.example.cn/a.exe?s=1"})"}, true, "",
       "https://cdn.example.cn/a.exe?s=1"},
      {"missing url", {200, R"({"ver":"8.10.0"})"}, false, "version.json 内容不正确（缺少 ver 或 url 字段）", ""},
      {"missing ver", {200, R"({"url":"a.exe"})"}, false, "version.json 内容不正确（缺少 ver 或 url 字段）", ""},
      {"url only in a note", {200, R"({"ver":"2","note":"\"url\":\"a.exe\""})"}, false,
       "version.json 内容不正确（缺少 ver 或 url 字段）", ""},
      {"not JSON", {200, "<html>hello</html>"}, false, "version.json 内容不正确（缺少 ver 或 url 字段）", ""},
      {"ver with a colon", {200, R"({"ver":"9:s","url":"a.exe"})"}, false, "version.json 内容不正确（ver 格式错误）",
       ""},
      {"ver with path characters", {200, R"({"ver":"9\\..\\x","url":"a.exe"})"}, false,
       "version.json 内容不正确（ver 格式错误）", ""},
      {"404", {404, "not found"}, false, "更新服务器返回错误码 404", ""},
      {"500 with no body", {500, ""}, false, "更新服务器返回错误码 500", ""},
      {"empty body", {200, ""}, false, "更新服务器返回内容为空", ""},
      {"broken connection", {200, R"({"ver":"2","url":"a.exe"})", -1, 5}, false,
       "读取服务器数据中断（连接断开或超时）", ""},
      {"unreachable", {200, "", -1, -1, 100000, "无法访问更新服务器（连接超时或地址不可达）"}, false,
       "无法访问更新服务器（连接超时或地址不可达）", ""},
      // A body trickling in for longer than the deadline: given up instead of holding the check.
      {"slow drip", {200, std::string(3000, ' ') + R"({"ver":"2","url":"a.exe"})", -1, -1, 1, "", 20}, false,
       "更新服务器响应超时", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeServer server;
    server.replies[kDescAsked] = c.reply;
    UpdateInfo info = runUpdateCheck(server.transport(), kDesc);
    EXPECT_EQ(info.ok, c.ok);
    EXPECT_EQ(info.error, c.error);
    EXPECT_EQ(info.url, c.url);
    // Every outcome, failures included, costs exactly one request.
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0], kDescAsked);  // the descriptor, with the cache breaker
  }
}

TEST(UpdateCheck, MembersAreKeptAsWritten) {
  test::FakeServer server;
  // Members come back unaltered: sha256 is not checked for form at this stage, and the note keeps
  // its line break.
  server.replies[kDescAsked] = {200, R"({"ver":"2.0.1","url":"a.exe","sha256":"AB cd","note":"修正\n两处"})"};
  UpdateInfo info = runUpdateCheck(server.transport(), kDesc);
  ASSERT_TRUE(info.ok) << info.error;
  EXPECT_EQ(info.ver, "2.0.1");
  EXPECT_EQ(info.sha256, "AB cd");  // checked when the download starts
  EXPECT_EQ(info.note, "修正\n两处");
}

// Reading stops once the limit is passed, so fetchText returns more than 262,144 bytes but, in
// this test, no more than 4,096 beyond. The cut descriptor no longer parses and is reported like
// one missing members.
TEST(UpdateCheck, HugeDescriptorIsReadOnlyUpToTheLimit) {
  // A valid object followed by megabytes: reading stops past 262,144 bytes, so the text is cut
  // and no longer an object.
  test::FakeServer server;
  server.replies[kDescAsked] = {200, R"({"ver":"2","url":"a.exe","note":")" + std::string(3 << 20, 'x') + "\"}", -1,
                                -1, 4096};
  UpdateInfo info = runUpdateCheck(server.transport(), kDesc);
  EXPECT_EQ(info.error, "version.json 内容不正确（缺少 ver 或 url 字段）");

  std::string body;
  std::string error;
  test::FakeServer plain;
  plain.replies["https://h/big"] = {200, std::string(1 << 20, 'x'), -1, -1, 1000};
  ASSERT_TRUE(fetchText(plain.transport(), "https://h/big", body, error));
  EXPECT_GT(body.size(), 262144u);
  EXPECT_LE(body.size(), 262144u + 4096u);
}

// These addresses are rejected before any request: plain http to another host, and a port above
// 65,535. Loopback http is accepted, and the relative url resolves with the port kept.
TEST(UpdateCheck, AddressesRefusedBeforeAnyRequest) {
  struct {
    const char* url;
    const char* error;
  } cases[] = {
      {"http://u.example.cn/version.json", "更新地址必须使用 https://"},
      {"https://u.example.cn:99999/version.json", "更新地址格式不正确"},
  };
  for (const auto& c : cases) {
    test::FakeServer server;
    UpdateInfo info = runUpdateCheck(server.transport(), c.url);
    EXPECT_FALSE(info.ok);
    EXPECT_EQ(info.error, c.error);
    EXPECT_TRUE(server.requests.empty()) << c.url;
  }
  // Plain http to this machine is allowed (the test server).
  test::FakeServer local;
  local.replies["http://127.0.0.1:8080/version.json?t=1234"] = {200, R"({"ver":"2","url":"a.exe"})"};
  UpdateInfo info = runUpdateCheck(local.transport(), "http://127.0.0.1:8080/version.json");
  EXPECT_TRUE(info.ok) << info.error;
  EXPECT_EQ(info.url, "http://127.0.0.1:8080/a.exe");
}

// "8.10" equals "8.10.0" and "8.10.0" is newer than "8.9.5", so versions compare part by part as
// numbers, with missing parts counting as zero. An equal or older offer is UpToDate. Only a newer
// offer asks Yes/No, and a non-empty note goes after the headline.
TEST(UpdateCheck, OutcomeTexts) {
  UpdateInfo failed;
  failed.error = "更新服务器返回错误码 404";
  UpdateInfo newer;
  newer.ok = true, newer.ver = "8.10.0", newer.url = "https://h/a.exe";
  UpdateInfo noted = newer;
  noted.note = "修正两处";
  UpdateInfo same = newer;
  same.ver = "8.10";
  struct {
    const char* name;
    UpdateInfo info;
    const char* local;
    CheckVerdict verdict;
    const char* text;
    const char* caption;
    unsigned flags;
  } cases[] = {
      {"failed", failed, "8.9.5", CheckVerdict::Failed,
       "检查更新失败：\n更新服务器返回错误码 404\n\n请确认网络可用、更新地址填写正确。", "在线更新", MsgWarning},
      {"same version", same, "8.10.0", CheckVerdict::UpToDate, "当前已是最新版本。\n\n当前版本：v8.10.0", "在线更新",
       MsgInfo},
      {"older offer", newer, "9.0", CheckVerdict::UpToDate, "当前已是最新版本。\n\n当前版本：v9.0", "在线更新", MsgInfo},
      {"newer", newer, "8.9.5", CheckVerdict::Newer,
       "发现新版本 v8.10.0（当前 v8.9.5）\n\n是否立即下载？\n\n· 下载到本程序所在目录，文件名带版本号\n"
       "· 不会结束当前程序，也不会覆盖任何现有文件",
       "在线更新 - 发现新版本", MsgQuestion | MsgYesNo},
      {"newer with a note", noted, "8.9.5", CheckVerdict::Newer,
       "发现新版本 v8.10.0（当前 v8.9.5）\n\n更新说明：\n修正两处\n\n是否立即下载？\n\n· "
       "下载到本程序所在目录，文件名带版本号\n· 不会结束当前程序，也不会覆盖任何现有文件",
       "在线更新 - 发现新版本", MsgQuestion | MsgYesNo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckOutcome out = checkOutcome(c.info, c.local);
    EXPECT_EQ(out.verdict, c.verdict);
    EXPECT_EQ(out.box.text, c.text);
    EXPECT_EQ(out.box.caption, c.caption);
    EXPECT_EQ(out.box.flags, c.flags);
  }
  UpdateBox missing = missingUpdateUrlBox();
  EXPECT_EQ(missing.caption, "在线更新");
  EXPECT_EQ(missing.flags, unsigned(MsgInfo));
  // Only the start of the missing-address text is fixed by this check.
  EXPECT_EQ(missing.text.rfind("本机尚未配置更新服务器地址。", 0), 0u);
}

// A worker that waits until the test lets it go.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  // open is set under the lock before notifying, so a waiter cannot miss it; wait's predicate also
  // covers spurious wakeups and a release that came before the wait.
  void release() {
    std::lock_guard<std::mutex> l(m);
    open = true;
    cv.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> l(m);
    cv.wait(l, [&] { return open; });
  }
};

// Sets a flag when destroyed: tells when the worker has let go of its work and result block.
struct Released {
  std::shared_ptr<std::atomic<bool>> flag;
  // The task holds this object through a shared_ptr, so the flag flips when the task's captures
  // are destroyed.
  ~Released() { *flag = true; }
};

// finishCheckWorker joins the thread, returns the task's result and drops the shared result block;
// the notice callback runs exactly once.
TEST(UpdateCheck, WorkerHandsItsResultOver) {
  CheckWorker worker;
  std::atomic<int> notices{0};
  ASSERT_TRUE(startCheckWorker(
      worker,
      [] {
        UpdateInfo info;
        info.ok = true, info.ver = "3.0.0";
        return info;
      },
      [&] { ++notices; }));
  UpdateInfo info = finishCheckWorker(worker);
  EXPECT_TRUE(info.ok);
  EXPECT_EQ(info.ver, "3.0.0");
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(worker.thread.joinable());
  EXPECT_FALSE(worker.block);
}

// finishCheckWorker gives up after 50 ms with a timeout failure while the task still waits at the
// gate. Once released, the task completes on its own. The Released flag shows its captures were
// destroyed, and the notice is not called after the owner gave up.
TEST(UpdateCheck, HeldWorkerTimesOutAndFreesItsOwnBlock) {
  auto gate = std::make_shared<Gate>();
  auto released = std::make_shared<std::atomic<bool>>(false);
  std::atomic<int> notices{0};
  CheckWorker worker;
  ASSERT_TRUE(startCheckWorker(
      worker,
      [gate, r = std::shared_ptr<Released>(new Released{released})] {
        gate->wait();
        UpdateInfo info;
        info.ok = true, info.ver = "9.9.9";
        return info;
      },
      [&] { ++notices; }));
  EXPECT_FALSE(checkWorkerDone(worker));
  UpdateInfo info = finishCheckWorker(worker, 50);
  EXPECT_FALSE(info.ok);
  EXPECT_EQ(info.error, "等待检查结果超时");
  EXPECT_EQ(checkOutcome(info, "1.0.0").box.text,
            "检查更新失败：\n等待检查结果超时\n\n请确认网络可用、更新地址填写正确。");
  // Let the worker finish: it drops its result into its own block and frees it; no notice.
  gate->release();
  // Polls up to 500 times at 10 ms each, about five seconds, for the task's captures to be
  // destroyed.
  for (int i = 0; i < 500 && !*released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(*released);
  EXPECT_EQ(notices, 0);
}

// A worker that was never started still gives a failure with a non-empty message instead of a
// result.
TEST(UpdateCheck, UnstartedWorkerReportsAFailure) {
  CheckWorker worker;
  UpdateInfo info = finishCheckWorker(worker, 10);
  EXPECT_FALSE(info.ok);
  EXPECT_FALSE(info.error.empty());
}

}  // namespace
}  // namespace zor
