// The online update's windows and flow over the portable dialog frame: the check window that
// the worker closes and the user cannot, the outcome boxes, the download window's buttons and
// refused close while a download runs, the update command that cannot start twice, and the
// start of a chosen version only after this program has saved, closed its log and freed its lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../update/fake_transport.h"
#include "app/app_state.h"
#include "app/shell/commands.h"
#include "app/shell/startup.h"
#include "app/update/update_windows.h"
#include "fake_dialog_host.h"
#include "fake_startup_host.h"
#include "platform/file_io.h"
#include "platform/trace_log.h"
#include "temp_dir.h"
#include "test_ui.h"
#include "update/sha256.h"
#include "update/update_url.h"

namespace zor {
namespace {

using test::FakeReply;
using test::FakeServer;

constexpr const char* kBase = "http://127.0.0.1:8080/rel/";
constexpr const char* kDescriptor = "http://127.0.0.1:8080/rel/version.json?t=1234";
constexpr const char* kFileUrl = "http://127.0.0.1:8080/rel/zor_terminal_v2.0.0.exe";
const std::string kNewExe(40000, 'N');

std::string descriptorFor(const std::string& body, const std::string& note = "修复若干问题") {
  return "{\"ver\":\"2.0.0\",\"url\":\"zor_terminal_v2.0.0.exe\",\"sha256\":\"" + sha256Hex(body) +
         "\",\"note\":\"" + note + "\"}";
}

// A dialog host whose windows are driven by one script per window class, and whose message
// pumping (between the pieces of a download) runs what the user does meanwhile.
class UpdateHost : public FakeDialogHost {
 public:
  std::map<std::string, std::function<int(Dialog&)>> scripts;
  std::function<void(Dialog&)> duringDownload;
  Dialog* current = nullptr;

  UpdateHost() {
    script = [this](Dialog& d) {
      Dialog* outer = current;
      current = &d;
      auto it = scripts.find(d.className);
      int r = it != scripts.end() ? it->second(d) : d.cancelResult;
      current = outer;
      return r;
    };
  }
  void processPendingMessages() override {
    ++pumps;
    if (duringDownload && current) duringDownload(*current);
  }
  int pumps = 0;
};

// A program folder, the update address configured, and the update's services over the fake
// server.
struct Fixture {
  TempDir dir;
  AppState app;
  TestUi ui;
  UpdateHost host;
  FakeServer server;
  UpdateServices services;
  DialogEnv env{ui, host};

  Fixture() {
    app.ui = &ui;
    app.win.dialogs = &host;
    app.config.exeDir = dir.path();
    app.config.updateUrl = kBase;
    host.version = "1.5.0";
    services.transport = server.transport();
    // The check window as its worker ends it: opened, then waited on until the notice closes it.
    host.scripts[kCheckWindowClass] = [this](Dialog& d) {
      DialogReply r = d.onOpen(d, env);
      EXPECT_FALSE(requestDialogClose(d, env).close) << "the user cannot close the check window";
      if (r.close) return d.result;
      for (int i = 0; i < 5000 && host.isOpen(d); ++i) {
        static_cast<TestUi*>(app.ui)->runPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_FALSE(host.isOpen(d)) << "the worker's notice closed the window";
      return d.result;
    };
    // The download window: it starts the download as it opens.
    host.scripts[kDownloadWindowClass] = [this](Dialog& d) {
      if (d.onOpen(d, env).close) return d.result;
      return d.result;
    };
  }
  void serve(const std::string& body, const std::string& descriptor) {
    server.replies[kDescriptor] = FakeReply(200, descriptor);
    server.replies[kFileUrl] = FakeReply(200, body, -1, -1, 4096);
  }
};

class ClosingUi : public TestUi {
 public:
  void closeMainWindow() override { ++closes; }
  int closes = 0;
};

TEST(UpdateWindows, LayoutAndTexts) {
  Dialog check = checkWindowSpec(Rect{0, 0, 1920, 1040});
  EXPECT_EQ(check.className, "ZORCHKCLS");
  EXPECT_EQ(check.title, "在线更新");
  EXPECT_EQ(check.popupRect, (Rect{760, 445, 1160, 595}));  // 400 × 150, centred
  EXPECT_EQ(check.text(kCheckText), "正在检查更新，请稍候…");
  EXPECT_EQ(check.field(kCheckProgress)->rect, (Rect{22, 52, 362, 68}));
  EXPECT_EQ(check.field(kCheckProgress)->minValue, 1);
  EXPECT_EQ(check.field(kCheckProgress)->maxValue, 30);

  struct Case {
    const char* note;
    const char* shown;
  } notes[] = {{"", "（本次更新无说明）"}, {"第一行\n第二行", "第一行\n第二行"}};
  for (const Case& c : notes) {
    UpdateInfo info;
    info.ver = "2.0.0";
    info.note = c.note;
    Dialog d = downloadWindowSpec(downloadWindowTexts(info, "1.5.0"));
    EXPECT_EQ(d.className, "ZORUPDCLS");
    EXPECT_EQ(d.title, "在线更新 - 下载新版本");
    EXPECT_EQ(d.size.cx, 524);
    EXPECT_EQ(d.size.cy, 340);
    EXPECT_EQ(d.text(kDlNote), c.shown);
    struct Field {
      int id;
      FieldKind kind;
      Rect rect;
      const char* text;
    } fields[] = {
        {kDlCurrentLabel, FieldKind::Label, {24, 18, 104, 38}, "当前版本："},
        {kDlCurrentVersion, FieldKind::Label, {104, 18, 484, 38}, "1.5.0"},
        {kDlLatest, FieldKind::Label, {24, 42, 484, 62}, "最新版本：2.0.0"},
        {kDlNoteLabel, FieldKind::Label, {24, 70, 104, 90}, "更新说明："},
        {kDlNote, FieldKind::TextBox, {24, 92, 484, 188}, c.shown},
        {kDlProgress, FieldKind::Progress, {24, 200, 484, 220}, ""},
        {kDlStatus, FieldKind::Label, {24, 226, 484, 246}, "正在下载…"},
        {kDlDownload, FieldKind::Button, {24, 258, 134, 290}, "下载更新"},
        {kDlClose, FieldKind::Button, {374, 258, 484, 290}, "关闭"},
    };
    for (const Field& f : fields) {
      SCOPED_TRACE(f.id);
      ASSERT_NE(d.field(f.id), nullptr);
      EXPECT_EQ(d.field(f.id)->kind, f.kind);
      EXPECT_EQ(d.field(f.id)->rect, f.rect);
      EXPECT_EQ(d.text(f.id), f.text);
    }
    EXPECT_EQ(d.field(kDlProgress)->maxValue, 100);
  }
}

// While a download runs both buttons are grey and closing is refused; afterwards both work.
TEST(UpdateWindows, BusyDownloadRefusesCloseAndDisablesButtons) {
  struct Case {
    const char* what;
    FakeReply file;
    const char* status;
    int boxes;  // check outcome + download outcome
  } cases[] = {
      {"downloaded", FakeReply(200, kNewExe, -1, -1, 4096), "下载完成", 2},
      {"read fails", FakeReply(200, kNewExe, -1, 8192, 4096), "下载失败：读取服务器数据中断（连接断开或超时）", 2},
      {"short body", FakeReply(200, kNewExe.substr(0, 9000), 40000, -1, 4096),
       "下载失败：下载不完整（文件大小与服务器不一致），已丢弃", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.serve(kNewExe, descriptorFor(kNewExe));
    f.server.replies[kFileUrl] = c.file;
    f.ui.answers = {ResultYes, ResultNo};
    int duringChecks = 0;
    f.host.duringDownload = [&](Dialog& d) {
      ++duringChecks;
      EXPECT_FALSE(d.field(kDlDownload)->enabled);
      EXPECT_FALSE(d.field(kDlClose)->enabled);
      EXPECT_FALSE(requestDialogClose(d, f.env).close);
      // A second start (the button pressed anyway, or the menu command) does nothing.
      size_t requests = f.server.requests.size();
      d.onCommand(d, kDlDownload, f.env);
      runCommand(f.app, int(CommandId::UpdateCheck));
      EXPECT_EQ(f.server.requests.size(), requests);
    };
    f.host.scripts[kDownloadWindowClass] = [&](Dialog& d) {
      d.onOpen(d, f.env);
      EXPECT_EQ(d.text(kDlStatus), c.status);
      EXPECT_TRUE(d.field(kDlDownload)->enabled);
      EXPECT_TRUE(d.field(kDlClose)->enabled);
      EXPECT_TRUE(requestDialogClose(d, f.env).close);
      return d.cancelResult;
    };
    checkForUpdate(f.app, f.services);
    EXPECT_GT(duringChecks, 0);
    EXPECT_EQ(f.host.opened, (std::vector<std::string>{"ZORCHKCLS", "ZORUPDCLS"}));
    EXPECT_EQ(int(f.ui.boxes.size()), c.boxes);
    EXPECT_TRUE(f.app.win.launchAtExit.empty());
    // Nothing unverified ever carries a name in the folder.
    EXPECT_FALSE(fileExists(f.dir.file("zor_terminal_v2.0.0.exe.part")));
    EXPECT_EQ(fileExists(f.dir.file("zor_terminal_v2.0.0.exe")), std::string(c.status) == "下载完成");
  }
}

// The outcome of the check as the user sees it, and what Yes and No lead to.
TEST(UpdateWindows, CheckOutcomes) {
  const std::string newer = "发现新版本 v2.0.0（当前 v1.5.0）\n\n更新说明：\n修复若干问题\n\n是否立即下载？\n\n"
                            "· 下载到本程序所在目录，文件名带版本号\n· 不会结束当前程序，也不会覆盖任何现有文件";
  struct Case {
    const char* what;
    const char* base;
    std::string descriptor;  // empty: 404
    std::vector<int> answers;
    std::vector<std::string> opened;
    std::string firstBox;
    bool restart;
  } cases[] = {
      {"no address", "", "", {}, {}, missingUpdateUrlMessage(), false},
      {"404", kBase, "", {}, {"ZORCHKCLS"},
       "检查更新失败：\n更新服务器返回错误码 404\n\n请确认网络可用、更新地址填写正确。", false},
      {"same version", kBase, "{\"ver\":\"1.5\",\"url\":\"a.exe\"}", {}, {"ZORCHKCLS"},
       "当前已是最新版本。\n\n当前版本：v1.5.0", false},
      {"newer, No", kBase, descriptorFor(kNewExe), {ResultNo}, {"ZORCHKCLS"}, newer, false},
      {"newer, Yes, run No", kBase, descriptorFor(kNewExe), {ResultYes, ResultNo}, {"ZORCHKCLS", "ZORUPDCLS"}, newer,
       false},
      {"newer, Yes, run Yes", kBase, descriptorFor(kNewExe), {ResultYes, ResultYes},
       {"ZORCHKCLS", "ZORUPDCLS"}, newer, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    ClosingUi ui;
    f.app.ui = &ui;
    f.app.config.updateUrl = c.base;
    if (c.descriptor.empty())
      f.server.replies[kDescriptor] = FakeReply(404, "");
    else
      f.serve(kNewExe, c.descriptor);
    ui.answers.assign(c.answers.begin(), c.answers.end());
    DialogEnv env{ui, f.host};
    f.host.scripts[kDownloadWindowClass] = [&](Dialog& d) {
      d.onOpen(d, env);
      return d.result;
    };
    checkForUpdate(f.app, f.services);
    EXPECT_EQ(f.host.opened, c.opened);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes[0].text, c.firstBox);
    EXPECT_EQ(ui.boxes[0].caption, std::string(c.what).starts_with("newer") ? "在线更新 - 发现新版本" : "在线更新");
    if (c.opened.size() == 2) {
      ASSERT_EQ(ui.boxes.size(), 2u);
      const std::string target = joinPath(f.dir.path(), "zor_terminal_v2.0.0.exe");
      EXPECT_EQ(ui.boxes[1].text, "新版本已下载完成：\n\n" + target +
                                      "\n\n新版本与当前程序共用同一份数据（账户、画线、配置），以后也可以直接双击该文件启动。"
                                      "\n\n是否立即运行新版本？（将先保存并退出当前程序）");
      EXPECT_EQ(f.dir.read("zor_terminal_v2.0.0.exe"), kNewExe);
    }
    EXPECT_EQ(f.app.win.launchAtExit.empty(), !c.restart);
    EXPECT_EQ(ui.closes, c.restart ? 1 : 0);
  }
}

// A file of the offered name is hashed first: a good copy is offered to run at once, a bad one
// is downloaded again.
TEST(UpdateWindows, ExistingFileIsVerifiedFirst) {
  struct Case {
    const char* what;
    std::string existing;
    size_t requests;  // descriptor + file
    const char* status;
  } cases[] = {
      {"same bytes", kNewExe, 1, "该版本已存在于本地"},
      {"truncated", kNewExe.substr(0, 100), 2, "下载完成"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.serve(kNewExe, descriptorFor(kNewExe));
    ASSERT_TRUE(writeFileAtomic(f.dir.file("zor_terminal_v2.0.0.exe"), c.existing));
    f.ui.answers = {ResultYes, ResultNo};
    std::string status;
    f.host.scripts[kDownloadWindowClass] = [&](Dialog& d) {
      d.onOpen(d, f.env);
      status = d.text(kDlStatus);
      return d.result;
    };
    checkForUpdate(f.app, f.services);
    EXPECT_EQ(f.server.requests.size(), c.requests);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(f.dir.read("zor_terminal_v2.0.0.exe"), kNewExe);
    EXPECT_NE(f.ui.boxes.back().text.find("（将先保存并退出当前程序）"), std::string::npos);
  }
}

TEST(UpdateWindows, NoWindowMeansNoCheck) {
  Fixture f;
  f.serve(kNewExe, descriptorFor(kNewExe));
  f.host.scripts.clear();
  f.host.script = [](Dialog& d) { return d.failResult; };
  checkForUpdate(f.app, f.services);
  EXPECT_TRUE(f.server.requests.empty());
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "检查更新失败：\n无法创建检查窗口\n\n请确认网络可用、更新地址填写正确。");
}

TEST(UpdateWindows, CommandDoesNothingWhileAWindowIsOpen) {
  Fixture f;
  f.serve(kNewExe, descriptorFor(kNewExe));
  f.app.win.modalDepth = 1;
  runCommand(f.app, int(CommandId::UpdateCheck));
  EXPECT_TRUE(f.host.opened.empty());
  EXPECT_TRUE(f.ui.boxes.empty());
  f.app.win.modalDepth = 0;
  f.ui.answers = {ResultNo};
  runCommand(f.app, int(CommandId::UpdateCheck));
  EXPECT_EQ(f.host.opened, std::vector<std::string>{"ZORCHKCLS"});
}

// A worker held past the wait (the window went away without its notice): the check fails with
// the time-out, and the worker, once it ends, frees its own result.
TEST(UpdateWindows, HeldWorkerTimesOut) {
  Fixture f;
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto ended = std::make_shared<std::atomic<bool>>(false);
  f.services.transport.get = [release, ended](const std::string&, HttpResponse&, std::string& error) {
    while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    error = "无法连接更新服务器：127.0.0.1";
    *ended = true;
    return false;
  };
  f.services.waitMs = 30;
  f.host.scripts[kCheckWindowClass] = [&](Dialog& d) {
    EXPECT_FALSE(d.onOpen(d, f.env).close);
    return d.result;  // the window ends (a quit message, say) before the worker
  };
  checkForUpdate(f.app, f.services);
  *release = true;
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "检查更新失败：\n等待检查结果超时\n\n请确认网络可用、更新地址填写正确。");
  for (int i = 0; i < 2000 && !*ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(*ended);
  EXPECT_EQ(f.ui.runPosted(), 0);  // no notice after the GUI thread gave up
}

// The chosen version starts after the message loop, with the trace log closed and the lock
// released first.
TEST(UpdateRestart, StartsAfterSavingWithLogClosedAndLockFree) {
  struct Case {
    const char* what;
    bool chosen, startOk;
    const char* tail;
    size_t boxes;
  } cases[] = {
      {"nothing chosen", false, true, "loop", 0},
      {"started", true, true, "loop unlock start ", 0},
      {"cannot start", true, false, "loop unlock start ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.mkdir("data");
    AppState app;
    TestUi ui;
    app.ui = &ui;
    FakeHost host(dir.path());
    host.use(app);
    host.startOk = c.startOk;
    const std::string target = dir.file("zor_terminal_v2.0.0.exe");
    if (c.chosen) app.win.launchAtExit = target;
    bool logOpenAtStart = true;
    host.onStart = [&] { logOpenAtStart = traceLogOpen(); };
    EXPECT_EQ(runStartup(app, host), 0);
    std::string calls = joined(host.calls);
    std::string tail = std::string(c.tail) + (c.chosen ? target : "");
    EXPECT_EQ(calls.substr(calls.size() - tail.size()), tail);
    if (c.chosen) {
      EXPECT_FALSE(logOpenAtStart);
      std::string log = dir.read("zor_trace.log");
      size_t start = log.find("UPDATE start " + target);
      ASSERT_NE(start, std::string::npos);
      EXPECT_LT(start, log.find("==== TRACE END (graceful) ===="));
    }
    closeTraceLog();
    size_t updateBoxes = 0;
    for (const ShownBox& b : ui.boxes) updateBoxes += b.caption == "在线更新" ? 1 : 0;
    EXPECT_EQ(updateBoxes, c.boxes);
  }
}

}  // namespace
}  // namespace zor
