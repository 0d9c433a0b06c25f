// The random-pick settings dialog: what it opens with, the refusals of its confirm button, what
// confirming stores and writes, the file browser and the list box's hold on the board boxes,
// and the two ways in (the 设置 menu and the days picker's link).
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/config.h"
#include "app/dialogs/random_pool_dialog.h"
#include "app/dialogs/training_days.h"
#include "app/shell/commands.h"
#include "fake_dialog_host.h"
#include "platform/file_io.h"
#include "recording_canvas.h"
#include "temp_dir.h"
#include "test_ui.h"

namespace zor {
namespace {

constexpr int kBoardBoxes[] = {FieldPoolMain, FieldPoolChiNext, FieldPoolStar, FieldPoolBeijing};

struct PoolDialogFixture {
  TempDir dir;
  TestUi ui;
  FakeDialogHost host;
  DialogEnv env{ui, host};
  Config cfg;
  bool saveFailed = true;
  Dialog d;

  explicit PoolDialogFixture(PoolSettings pool = {}) {
    cfg.exeDir = dir.path();
    cfg.pool = pool;
    d = randomPoolDialogSpec(cfg, saveFailed);
  }
  void check(int id, bool on) {
    d.field(id)->checked = on;  // what the window read back from the click
    changeField(d, id, ChangeKind::Toggle, env);
  }
  DialogReply confirm() { return pressDialogButton(d, FieldPoolOk, env); }
};

TEST(RandomPoolDialog, OpensWithTheStoredPool) {
  PoolDialogFixture f(PoolSettings{boardBit(Board::ChiNext) | boardBit(Board::Beijing), true, false, false, "D:\\池.txt"});
  EXPECT_EQ(f.d.className, "ZORPOOLCLS");
  EXPECT_EQ(f.d.title, "随机选股范围");
  const bool boards[] = {false, true, false, true};
  for (int b = 0; b < kBoardCount; ++b) {
    EXPECT_EQ(f.d.field(kBoardBoxes[b])->checked, boards[b]) << b;
    EXPECT_EQ(f.d.text(kBoardBoxes[b]), boardName(Board(b)));
    EXPECT_TRUE(f.d.field(kBoardBoxes[b])->enabled);
  }
  EXPECT_EQ(f.d.text(FieldPoolNoSt), "剔除ST");
  EXPECT_TRUE(f.d.field(FieldPoolNoSt)->checked);
  EXPECT_FALSE(f.d.field(FieldPoolMinHistory)->checked);
  EXPECT_FALSE(f.d.field(FieldPoolUseList)->checked);
  EXPECT_EQ(f.d.text(FieldPoolListPath), "D:\\池.txt");  // kept while the list is off
  EXPECT_EQ(defaultButton(f.d), FieldPoolOk);
}

TEST(RandomPoolDialog, RefusalsKeepTheDialogAndTheFile) {
  struct Case {
    const char* what;
    bool anyBoard, useList;
    const char* listFile;     // written into the folder when not null
    const char* path;         // the path box
    std::string message;
    int focus;
  };
  TempDir files;
  files.write("empty.txt", "# 只有注释\n\n60000\n");
  const Case cases[] = {
      {"no board and no list", false, false, nullptr, "", kPoolNoBoard, FieldPoolMain},
      {"list without a file", true, true, nullptr, "  ", kPoolNoListFile, FieldPoolListPath},
      // A relative path is looked for beside the program, and the message names where.
      {"list that cannot be read", true, true, nullptr, "missing.txt", "", FieldPoolListPath},
      {"list without a code", true, true, "empty.txt", "", kPoolListHasNoCode, FieldPoolListPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PoolDialogFixture f;
    if (!c.anyBoard)
      for (int id : kBoardBoxes) f.d.field(id)->checked = false;
    f.check(FieldPoolUseList, c.useList);
    f.d.setText(FieldPoolListPath, c.listFile ? files.file(c.listFile) : c.path);
    DialogReply r = f.confirm();
    EXPECT_FALSE(r.close);
    EXPECT_EQ(r.focus, c.focus);
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, c.message.empty() ? "无法读取代码列表文件：" + f.dir.file(c.path) : c.message);
    EXPECT_EQ(f.cfg.pool, PoolSettings{});
    EXPECT_FALSE(fileExists(f.dir.file("zor.cfg")));
  }
}

TEST(RandomPoolDialog, ConfirmStoresAndWritesThePool) {
  PoolDialogFixture f;
  f.dir.write("自选.txt", "sh600000\n");
  f.d.field(FieldPoolMain)->checked = false;
  f.d.field(FieldPoolBeijing)->checked = false;
  f.check(FieldPoolNoSt, true);
  f.check(FieldPoolMinHistory, true);
  DialogReply r = f.confirm();
  ASSERT_TRUE(r.close);
  EXPECT_EQ(f.d.result, 1);
  EXPECT_FALSE(f.saveFailed);
  PoolSettings boards{boardBit(Board::ChiNext) | boardBit(Board::Star), true, true, false, ""};
  EXPECT_EQ(f.cfg.pool, boards);
  Config back;
  back.exeDir = f.dir.path();
  readConfig(back);
  EXPECT_EQ(back.pool, boards);

  // With the list on, no board box is needed; the path is stored without its blanks.
  PoolDialogFixture g;
  g.dir.write("自选.txt", "sh600000\n");
  for (int id : kBoardBoxes) g.d.field(id)->checked = false;
  g.check(FieldPoolUseList, true);
  g.d.setText(FieldPoolListPath, " " + g.dir.file("自选.txt") + " ");
  ASSERT_TRUE(g.confirm().close);
  EXPECT_EQ(g.cfg.pool, (PoolSettings{0, false, false, true, g.dir.file("自选.txt")}));
  EXPECT_TRUE(g.ui.boxes.empty());
}

TEST(RandomPoolDialog, ClosingChangesNothing) {
  PoolDialogFixture f;
  f.d.field(FieldPoolMain)->checked = false;
  EXPECT_TRUE(requestDialogClose(f.d, f.env).close);
  EXPECT_EQ(f.d.result, 0);
  EXPECT_EQ(f.cfg.pool, PoolSettings{});
  EXPECT_FALSE(fileExists(f.dir.file("zor.cfg")));
}

TEST(RandomPoolDialog, ListChoiceHoldsTheBoardBoxes) {
  PoolDialogFixture f;
  f.check(FieldPoolUseList, true);
  for (int id : kBoardBoxes) EXPECT_FALSE(f.d.field(id)->enabled) << id;
  f.check(FieldPoolUseList, false);
  for (int id : kBoardBoxes) EXPECT_TRUE(f.d.field(id)->enabled) << id;

  // The browser opens where the list is; a chosen file turns the list on.
  f.d.setText(FieldPoolListPath, f.dir.file("old.txt"));
  f.host.file = f.dir.file("新.txt");
  DialogReply r = pressDialogButton(f.d, FieldPoolBrowse, f.env);
  EXPECT_TRUE(r.refresh);
  EXPECT_FALSE(r.close);
  ASSERT_EQ(f.host.fileRequests.size(), 1u);
  EXPECT_FALSE(f.host.fileRequests[0].save);
  EXPECT_EQ(f.host.fileRequests[0].fileName, "old.txt");
  // The folder without its closing separator ("/" here, "\\" on Windows).
  EXPECT_EQ(f.host.fileRequests[0].initialFolder, f.dir.path().substr(0, f.dir.path().size() - 1));
  EXPECT_EQ(f.d.text(FieldPoolListPath), f.dir.file("新.txt"));
  EXPECT_TRUE(f.d.field(FieldPoolUseList)->checked);
  EXPECT_FALSE(f.d.field(FieldPoolMain)->enabled);

  // A cancelled browser changes nothing.
  f.host.file.reset();
  f.check(FieldPoolUseList, false);
  EXPECT_FALSE(pressDialogButton(f.d, FieldPoolBrowse, f.env).refresh);
  EXPECT_EQ(f.d.text(FieldPoolListPath), f.dir.file("新.txt"));
  EXPECT_FALSE(f.d.field(FieldPoolUseList)->checked);
}

// Through the 设置 menu; a zor.cfg that cannot be written keeps the pool for this run and says so.
TEST(RandomPoolDialog, SettingsMenuCommand) {
  AppState app;
  TestUi ui;
  FakeDialogHost host;
  TempDir dir;
  app.ui = &ui;
  app.win.dialogs = &host;
  std::vector<MenuEntry> menu = settingsMenu(app);
  auto entry = std::find_if(menu.begin(), menu.end(), [](const MenuEntry& e) { return e.id == 9009; });
  ASSERT_NE(entry, menu.end());
  EXPECT_EQ(entry->text, "随机选股范围...");

  for (bool writable : {true, false}) {
    SCOPED_TRACE(writable);
    app.config.exeDir = writable ? dir.path() : dir.file("missing/folder/");
    app.config.pool = PoolSettings{};
    app.win.statusText.clear();
    host.script = [&](Dialog& d) {
      DialogEnv env{ui, host};
      d.field(FieldPoolStar)->checked = false;
      pressDialogButton(d, FieldPoolOk, env);
      return d.result;
    };
    runCommand(app, int(CommandId::RandomPool));
    EXPECT_EQ(host.opened.back(), "ZORPOOLCLS");
    EXPECT_EQ(app.config.pool.boards, kAllBoardBits & ~boardBit(Board::Star));
    EXPECT_EQ(app.win.statusText, writable ? "" : kConfigSaveFailed);
  }
}

// The days picker's link opens the settings and comes back to the picker.
TEST(RandomPoolDialog, ReachedFromTheDaysPicker) {
  TrainingDaysState s;
  Dialog picker = trainingDaysSpec(s);
  struct Case {
    DialogInput in;
    int want;
  } cases[] = {
      {{DialogInput::Key, 0, 0, 'P'}, kTrainingDaysPool},
      {{DialogInput::LeftDown, 560, 55}, kTrainingDaysPool},
      {{DialogInput::Key, 0, 0, '2'}, 60},  // the cards still answer
  };
  RecordingCanvas canvas(620, 372);
  paintTrainingDays(s, canvas);
  ASSERT_NE(canvas.findText("随机选股范围… (P)"), nullptr);
  EXPECT_EQ(canvas.findText("随机选股范围… (P)")->rect, kTrainingDaysPoolLinkRect);
  for (const Case& c : cases) {
    picker.result = -99;
    DialogReply r = trainingDaysInput(s, picker, c.in);
    EXPECT_TRUE(r.close);
    EXPECT_EQ(picker.result, c.want);
  }

  AppState app;
  TestUi ui;
  FakeDialogHost host;
  TempDir dir;
  app.ui = &ui;
  app.win.dialogs = &host;
  app.config.exeDir = dir.path();
  int pickers = 0;
  host.script = [&](Dialog& d) {
    DialogEnv env{ui, host};
    if (d.className == kRandomPoolClass) {
      d.field(FieldPoolMain)->checked = false;
      pressDialogButton(d, FieldPoolOk, env);
      return d.result;
    }
    // The first picker follows the link, the second chooses 150 days.
    d.onInput(d, DialogInput{DialogInput::Key, 0, 0, ++pickers == 1 ? 'P' : '4'}, env);
    return d.result;
  };
  EXPECT_EQ(pickTrainingDays(app), 150);
  EXPECT_EQ(host.opened, (std::vector<std::string>{"ZORTRAINDAYS", "ZORPOOLCLS", "ZORTRAINDAYS"}));
  EXPECT_EQ(app.config.pool.boards, kAllBoardBits & ~boardBit(Board::Main));
}

}  // namespace
}  // namespace zor
