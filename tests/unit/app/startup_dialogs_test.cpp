// Start-up through the setup dialogs (the first start without a data directory, quitting from
// it) and the saves of shutdown with their failures reported together.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/shell/placement.h"
#include "app/dialogs/data_dir_dialog.h"
#include "app/shell/startup.h"
#include "fake_startup_host.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "platform/trace_log.h"
#include "sample_index.h"
#include "temp_dir.h"
#include "test_ui.h"

namespace zor {
namespace {

TEST(FirstStart, TheDataDialogSavesAndStartUpGoesOn) {
  TempDir dir;
  writeSampleIndex(dir, "行情", 12);
  AppState app;
  TestUi ui;
  app.ui = &ui;
  FakeHost host(dir.path());
  host.use(app);
  std::string shown;
  host.answer = [&](Dialog& d) {
    if (d.className != kDataDirClass) return d.cancelResult;
    // Read before the field is overwritten, so `shown` holds the directory the dialog proposed,
    // not the one typed in.
    shown = d.text(FieldDatDir);
    DialogEnv env{ui, host.dialogs};
    // A path relative to the program folder, matching the 行情/index.dat that writeSampleIndex
    // wrote, so the twelve instruments it lists can be loaded after the dialog closes.
    d.setText(FieldDatDir, "行情");
    pressDialogButton(d, FieldSaveDirs, env);
    return d.result;
  };
  EXPECT_EQ(runStartup(app, host), 0);
  closeTraceLog();
  // The data dialog runs after the lock, crash and atexit steps and before the splash, so the
  // directory chosen in it is in place when the market is loaded.
  EXPECT_EQ(joined(host.calls), "dpi lock crash atexit datadialog splash nosplash create show mode loop");
  EXPECT_EQ(shown, dir.file("data"));  // without zor.cfg the dialog offers the folder beside the program
  EXPECT_EQ(app.market.stocks.size(), 12u);
  std::string cfg = dir.read("zor.cfg");
  // The three lines must appear together and in this order: the data mode, an empty LC1 directory,
  // and the DAT directory exactly as typed.
  EXPECT_NE(cfg.find("DATAMODE=2\nLC1_DIR=\nDAT_DIR=行情\n"), std::string::npos);
  EXPECT_TRUE(ui.boxes.empty());
}

// Closing the dialog asks whether to quit; the queued Yes ends start-up with code 0 right after
// the dialog, so no step past "datadialog" runs and zor.cfg is never written.
TEST(FirstStart, QuittingFromTheDataDialogEndsBeforeLoading) {
  TempDir dir;
  AppState app;
  TestUi ui;
  app.ui = &ui;
  ui.answers.push_back(ResultYes);
  FakeHost host(dir.path());
  host.use(app);
  host.answer = [&](Dialog& d) {
    DialogEnv env{ui, host.dialogs};
    requestDialogClose(d, env);
    return d.result;
  };
  EXPECT_EQ(runStartup(app, host), 0);
  closeTraceLog();
  EXPECT_EQ(joined(host.calls), "dpi lock crash atexit datadialog");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "尚未配置数据目录，是否退出程序？");
  EXPECT_FALSE(fileExists(dir.file("zor.cfg")));
}

// No and then Yes are queued: the first close request leaves the dialog open and the second closes
// it. Each request asks the same question, so there are two boxes, and start-up still stops after
// the dialog.
TEST(FirstStart, DecliningToQuitGoesBackToTheDialog) {
  TempDir dir;
  AppState app;
  TestUi ui;
  app.ui = &ui;
  ui.answers = {ResultNo, ResultYes};
  FakeHost host(dir.path());
  host.use(app);
  host.answer = [&](Dialog& d) {
    DialogEnv env{ui, host.dialogs};
    EXPECT_FALSE(requestDialogClose(d, env).close) << "No keeps the dialog open";
    EXPECT_TRUE(requestDialogClose(d, env).close);
    return d.result;
  };
  EXPECT_EQ(runStartup(app, host), 0);
  closeTraceLog();
  EXPECT_EQ(joined(host.calls), "dpi lock crash atexit datadialog");
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, "尚未配置数据目录，是否退出程序？");
  EXPECT_FALSE(fileExists(dir.file("zor.cfg")));
}

// onMainWindowDestroyed saves zor.cfg into exeDir. The first call succeeds and shows nothing;
// pointing exeDir at a folder that does not exist then makes that write fail.
TEST(Shutdown, FailedSavesAreReportedInOneBox) {
  TempDir dir;
  AppState app;
  TestUi ui;
  app.ui = &ui;
  app.config.exeDir = dir.path();
  app.trading.dir = dir.path();  // the accounts too, never beside the test program
  onMainWindowDestroyed(app, Rect{10, 20, 810, 620}, false);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_NE(dir.read("zor.cfg").find("WIN_X=10\n"), std::string::npos);

  // The trailing slash makes "missing/" a directory path, and nothing ever creates it.
  app.config.exeDir = dir.file("missing/");
  onMainWindowDestroyed(app, Rect{10, 20, 810, 620}, false);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "配置保存失败：无法写入 zor.cfg。");
  EXPECT_EQ(ui.boxes[0].caption, "提示");
  EXPECT_EQ(ui.boxes[0].flags & MsgWarning, unsigned(MsgWarning));
  EXPECT_TRUE(app.win.statusText.empty());  // no window is left to show a status line

  // reportFileProblems joins its messages with newlines into a single box carrying the given
  // flags; an empty list shows no box at all.
  reportFileProblems(app, {"账户文件 account_hist.dat 保存失败。", "委托记录 trade_orders.dat 保存失败。"}, MsgTopmost);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, "账户文件 account_hist.dat 保存失败。\n委托记录 trade_orders.dat 保存失败。");
  EXPECT_EQ(ui.boxes[1].flags & MsgTopmost, unsigned(MsgTopmost));
  reportFileProblems(app, {});
  EXPECT_EQ(ui.boxes.size(), 2u);
}

}  // namespace
}  // namespace zor
