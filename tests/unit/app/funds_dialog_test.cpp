// The funds dialog: which texts a box accepts, the refusal of the first bad box, what
// confirming changes (cash and baseline of each account, nothing else) and writes, and what a
// failed write shows.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/game/training_ops.h"
#include "app/shell/commands.h"
#include "app/ticket/funds_dialog.h"
#include "fake_dialog_host.h"
#include "platform/file_io.h"
#include "temp_dir.h"
#include "test_ui.h"
#include "training/scoring.h"

namespace zor {
namespace {

TEST(FundsDialog, BoxTexts) {
  struct Case {
    const char* text;
    int64_t cents;  // -1: refused
  } cases[] = {
      {"0", -1},
      {"5e5", 50000000},
      {"2000000  ", 200000000},
      {"2000000\t", 200000000},
      {"abc", -1},
      {"", -1},
      {"   ", -1},
      {" 100", -1},          // blanks may only follow the number
      {"12.5", 1250},
      {"100000000", 10000000000},
      {"100000000.01", -1},  // above 100 million
      {"-5", -1},
      {"0x10", -1},          // not a decimal number
      {"inf", -1},
      {"nan", -1},
      {"12abc", -1},
      {"1,000", -1},
  };
  for (const Case& c : cases) {
    std::optional<int64_t> v = parseFundsText(c.text);
    if (c.cents < 0)
      EXPECT_FALSE(v) << c.text;
    else
      EXPECT_EQ(v.value_or(-1), c.cents) << c.text;
  }
}

struct FundsFixture {
  TempDir dir;
  TestUi ui;
  FakeDialogHost host;
  DialogEnv env{ui, host};
  TradingState s;
  bool saveFailed = true;
  Dialog d;

  FundsFixture() {
    s.dir = dir.path();
    s.accounts[ModeHistory].positions.push_back(Position{0, "600000", "浦发银行", 100, 10.0});
    s.accounts[ModeTraining].cashCents = 12345678;  // 123,456.78 yuan
    d = fundsDialogSpec(s, saveFailed);
  }
  DialogReply confirm(const char* hist, const char* train, const char* live) {
    d.setText(FieldFundsHistory, hist);
    d.setText(FieldFundsTraining, train);
    d.setText(FieldFundsLive, live);
    return pressDialogButton(d, FieldFundsOk, env);
  }
};

TEST(FundsDialog, OpensWithTheCashOfTheThreeAccounts) {
  FundsFixture f;
  EXPECT_EQ(f.d.className, "ZORFUNDCLS");
  EXPECT_EQ(f.d.title, "资金设置（三模式独立）");
  EXPECT_EQ(f.d.size.cx, 510);
  EXPECT_EQ(f.d.size.cy, 162);
  EXPECT_TRUE(f.d.topMost);
  EXPECT_TRUE(f.d.minimizeBox);
  EXPECT_EQ(f.d.text(FieldFundsHistory), "1000000");
  EXPECT_EQ(f.d.text(FieldFundsTraining), "123457");
  EXPECT_EQ(f.d.text(FieldFundsLive), "1000000");
  EXPECT_EQ(initialFocus(f.d), FieldFundsHistory);
  EXPECT_EQ(f.d.field(FieldFundsHistory)->sel, (TextSelection{0, 7}));
  EXPECT_EQ(defaultButton(f.d), FieldFundsOk);
}

TEST(FundsDialog, TheFirstBadBoxIsRefusedAndNothingChanges) {
  struct Case {
    const char *hist, *train, *live;
    const char* message;
    int focus;
  } cases[] = {
      {"0", "abc", "1", "历史训练资金必须是 0~1 亿元之间的金额。", FieldFundsHistory},
      {"5e5", "", "1", "日K练习资金必须是 0~1 亿元之间的金额。", FieldFundsTraining},
      {"1 ", "2", "abc", "实时交易资金必须是 0~1 亿元之间的金额。", FieldFundsLive},
      {"1", "2", "100000001", "实时交易资金必须是 0~1 亿元之间的金额。", FieldFundsLive},
  };
  for (const Case& c : cases) {
    FundsFixture f;
    DialogReply r = f.confirm(c.hist, c.train, c.live);
    EXPECT_FALSE(r.close) << c.message;
    EXPECT_EQ(r.focus, c.focus) << c.message;
    ASSERT_EQ(f.ui.boxes.size(), 1u) << c.message;
    EXPECT_EQ(f.ui.boxes[0].text, c.message);
    EXPECT_EQ(f.ui.boxes[0].caption, "资金设置");
    const DialogField* box = f.d.field(c.focus);
    EXPECT_EQ(box->sel, (TextSelection{0, box->text.size()})) << c.message;
    EXPECT_EQ(f.s.accounts[ModeHistory].cashCents, kInitialCashCents) << c.message;
    EXPECT_FALSE(fileExists(f.dir.file("account_hist.dat"))) << c.message;
  }
}

TEST(FundsDialog, ConfirmSetsCashAndBaselineAndWritesTheFiles) {
  FundsFixture f;
  f.s.accounts[ModeHistory].cashCents = 50000000;  // 500,000 spent on holdings
  DialogReply r = f.confirm("2000000", "5e5", "300000.5 ");
  EXPECT_TRUE(r.close);
  EXPECT_EQ(f.d.result, 1);
  EXPECT_TRUE(f.ui.boxes.empty());
  const Account& hist = f.s.accounts[ModeHistory];
  EXPECT_EQ(hist.cashCents, 200000000);
  // The baseline moves by the deposit (1.5 million): the holdings keep their profit.
  EXPECT_EQ(hist.baselineCents, kInitialCashCents + 150000000);
  EXPECT_EQ(hist.positions.size(), 1u);
  EXPECT_EQ(f.s.accounts[ModeTraining].cashCents, 50000000);
  EXPECT_EQ(f.s.accounts[ModeTraining].baselineCents, kInitialCashCents + 50000000 - 12345678);
  EXPECT_EQ(f.s.accounts[ModeLive].cashCents, 30000050);
  for (const char* name : {"account_hist.dat", "account_live.dat", "train_account.dat"})
    EXPECT_TRUE(fileExists(f.dir.file(name))) << name;
  EXPECT_FALSE(f.saveFailed);
}

TEST(FundsDialog, ClosingChangesNothing) {
  FundsFixture f;
  f.d.setText(FieldFundsHistory, "2000000");
  DialogReply r = requestDialogClose(f.d, f.env);
  EXPECT_TRUE(r.close);
  EXPECT_EQ(f.d.result, 0);
  EXPECT_EQ(f.s.accounts[ModeHistory].cashCents, kInitialCashCents);
}

// The command through the main window: a folder that cannot be written keeps the new cash for
// this run and says the files were not saved.
TEST(FundsDialog, CommandReportsAFailedWrite) {
  AppState app;
  TestUi ui;
  FakeDialogHost host;
  TempDir dir;
  app.ui = &ui;
  app.win.dialogs = &host;
  app.trading.dir = dir.file("missing/folder/");
  host.script = [&](Dialog& d) {
    DialogEnv env{ui, host};
    d.setText(FieldFundsHistory, "2000000");
    pressDialogButton(d, FieldFundsOk, env);
    return d.result;
  };
  runCommand(app, int(CommandId::Funds));
  ASSERT_EQ(host.opened, std::vector<std::string>{"ZORFUNDCLS"});
  EXPECT_EQ(app.trading.accounts[ModeHistory].cashCents, 200000000);
  EXPECT_EQ(app.win.statusText, "资金已设置（账户文件保存失败）");
  EXPECT_FALSE(fileExists(dir.file("missing/folder/account_hist.dat")));
}

// A deposit is no profit: with the history account's deals scored, setting its cash to 2,000,000
// keeps the profit as it was, measured against the moved baseline (counted as profit it would be
// a return of about 100 % and the best score).
TEST(FundsDialog, ADepositIsNoProfit) {
  AppState app;
  TestUi ui;
  FakeDialogHost host;
  TempDir dir;
  app.ui = &ui;
  app.win.dialogs = &host;
  app.trading.dir = dir.path();
  app.view.curIdx = -1;
  Account& hist = app.trading.accounts[ModeHistory];
  int day = 20240102;
  for (int i = 0; i < 6; ++i, ++day) {
    Deal d{"600000", "浦发银行", i % 2, 10.0 + i, 1000, int64_t(1000 * (10.0 + i) * 100), 500, day, 600};
    hist.deals.push_back(d);
    hist.cashCents += (d.side ? 1 : -1) * d.amountCents - d.feeCents;
  }
  ScoreInput before, after;
  ASSERT_TRUE(scoreInput(app, before));
  ScoreResult gradedBefore = gradeScore(before);
  ASSERT_TRUE(gradedBefore.scored);
  host.script = [&](Dialog& d) {
    DialogEnv env{ui, host};
    d.setText(FieldFundsHistory, "2000000");
    pressDialogButton(d, FieldFundsOk, env);
    return d.result;
  };
  runCommand(app, int(CommandId::Funds));
  ASSERT_EQ(hist.cashCents, 200000000);
  ASSERT_TRUE(scoreInput(app, after));
  EXPECT_NEAR(after.equity - after.initial, before.equity - before.initial, 1e-6);
  ScoreResult graded = gradeScore(after);
  EXPECT_NEAR(graded.cumulativePct, (after.equity - after.initial) / after.initial * 100, 1e-9);
  EXPECT_LE(graded.score, gradedBefore.score);
}

}  // namespace
}  // namespace zor
