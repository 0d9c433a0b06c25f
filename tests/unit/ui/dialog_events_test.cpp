// The events of a dialog's fields as the window reports them: each reaches onChange with its
// field and kind, a radio unchecks its group, a spin steps its edit and stops at its range, and
// a disabled or hidden field takes no focus, clicks or changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/fake_dialog_host.h"
#include "test_ui.h"
#include "ui/dialog.h"
#include "ui/dialog_fields.h"
#include "ui/dialog_update.h"

namespace zor {
namespace {

enum : int {
  kName = 1, kPeriod, kList, kLock, kDaily, kWeekly, kTree, kQty, kQtySpin, kSource, kOk, kPainted, kProgress, kNote
};

// One field of every kind that reports changes; onChange records what reached it.
struct Form {
  TestUi ui;
  FakeDialogHost host;
  DialogEnv env{ui, host};
  Dialog d;
  std::vector<DialogChange> changes;
  int commands = 0;

  Form() {
    FieldBuilder b{Font{"宋体", 12, false}};
    d.fields = {
        b.label(fieldRect(10, 10, 60, 20), "名称", kNote),
        b.edit(kName, fieldRect(70, 10, 120, 22)),
        b.combo(kPeriod, fieldRect(10, 40, 100, 22), {"日线", "周线"}, 0),
        b.list(kList, fieldRect(10, 70, 100, 80), {"MA", "EMA", "MACD"}),
        b.checkBox(kLock, fieldRect(120, 40, 80, 18), "锁定"),
        b.radio(kDaily, 1, fieldRect(120, 60, 60, 18), "日", true),
        b.radio(kWeekly, 1, fieldRect(180, 60, 60, 18), "周"),
        b.tree(kTree, fieldRect(10, 160, 200, 120), {{"技术指标", -1, 0, true}, {"MACD", 0, 7, false}}),
        b.edit(kQty, fieldRect(220, 10, 60, 22), "0"),
        b.spin(kQtySpin, fieldRect(280, 10, 17, 22), kQty, 0, 10, 0, 2),
        b.multiEdit(kSource, fieldRect(220, 40, 200, 100), "MA(C,5);"),
        b.button(kOk, fieldRect(220, 150, 60, 24), "确定", ButtonRole::Submit, true),
        b.button(kPainted, fieldRect(290, 150, 60, 24), "画"),
        b.progress(kProgress, fieldRect(220, 180, 200, 16), 0, 100),
    };
    d.field(kPainted)->painted = true;
    d.field(kQtySpin)->buddyInt = true;
    d.cancelResult = -1;
    d.onChange = [this](Dialog& dlg, int id, DialogEnv&) {
      EXPECT_EQ(dlg.change.field, id);
      changes.push_back(dlg.change);
      return DialogReply{};
    };
    d.onCommand = [this](Dialog&, int, DialogEnv&) {
      ++commands;
      return DialogReply{};
    };
  }
  DialogReply change(int id, ChangeKind kind, int steps = 0) { return changeField(d, id, kind, env, steps); }
};

TEST(DialogEvents, EveryChangeReachesOnChangeWithItsFieldAndKind) {
  struct Case {
    const char* what;
    int id;
    ChangeKind kind;
    int steps;
  } cases[] = {
      {"text typed into an edit", kName, ChangeKind::Text, 0},
      {"text typed into a multi-line edit", kSource, ChangeKind::Text, 0},
      {"combo selection", kPeriod, ChangeKind::Select, 0},
      {"list selection", kList, ChangeKind::Select, 0},
      {"list double click", kList, ChangeKind::Activate, 0},
      {"check box toggled", kLock, ChangeKind::Toggle, 0},
      {"radio chosen", kWeekly, ChangeKind::Toggle, 0},
      {"tree selection", kTree, ChangeKind::Select, 0},
      {"tree double click", kTree, ChangeKind::Activate, 0},
      {"spin stepped up", kQtySpin, ChangeKind::Step, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form f;
    f.change(c.id, c.kind, c.steps);
    ASSERT_EQ(f.changes.size(), 1u);
    EXPECT_EQ(f.changes[0].field, c.id);
    EXPECT_EQ(f.changes[0].kind, c.kind);
  }
}

TEST(DialogEvents, TheFramesOwnPartComesBeforeOnChange) {
  Form f;
  // A radio checks itself and unchecks its group, and the window shows both.
  f.d.onChange = [](Dialog& dlg, int, DialogEnv&) {
    EXPECT_EQ(checkedRadio(dlg, 1), kWeekly);  // already so when the dialog hears of it
    return DialogReply{};
  };
  EXPECT_TRUE(f.change(kWeekly, ChangeKind::Toggle).refresh);
  EXPECT_FALSE(f.d.field(kDaily)->checked);
  // Choosing the checked radio again is still reported: the dialog may act on every click.
  int calls = 0;
  f.d.onChange = [&](Dialog&, int, DialogEnv&) { return ++calls, DialogReply{}; };
  f.change(kWeekly, ChangeKind::Toggle);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(checkedRadio(f.d, 1), kWeekly);
  // The reply of onChange reaches the window, joined with the frame's own.
  f.d.onChange = [](Dialog& dlg, int, DialogEnv&) {
    dlg.setText(kNote, "已改");
    return DialogReply{false, false, true};
  };
  DialogReply r = f.change(kName, ChangeKind::Text);
  EXPECT_TRUE(r.repaint);
  EXPECT_EQ(f.d.text(kNote), "已改");
  // Unknown fields and spin steps of other kinds change nothing.
  EXPECT_FALSE(f.change(99, ChangeKind::Text).refresh);
  EXPECT_FALSE(f.change(kName, ChangeKind::Step, 1).refresh);
}

TEST(DialogEvents, ADisabledOrHiddenFieldRefusesFocusClicksAndChanges) {
  struct Case {
    const char* what;
    int id;
    bool hide;  // hidden rather than disabled
  } cases[] = {
      {"disabled button", kOk, false},       {"hidden button", kOk, true},
      {"disabled painted button", kPainted, false},
      {"disabled edit", kName, false},       {"hidden edit", kName, true},
      {"disabled list", kList, false},       {"disabled check box", kLock, false},
      {"disabled radio", kWeekly, false},    {"disabled tree", kTree, false},
      {"disabled spin", kQtySpin, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form f;
    f.d.focus = c.id;
    if (c.hide)
      setVisible(f.d, c.id, false);
    else
      setEnabled(f.d, c.id, false);
    const DialogField& field = *f.d.field(c.id);
    EXPECT_FALSE(canFocus(field));
    EXPECT_NE(initialFocus(f.d), c.id);
    DialogReply press = pressDialogButton(f.d, c.id, f.env);
    EXPECT_FALSE(press.close);
    EXPECT_EQ(f.commands, 0);
    for (ChangeKind k : {ChangeKind::Text, ChangeKind::Select, ChangeKind::Toggle, ChangeKind::Activate,
                         ChangeKind::Step})
      f.change(c.id, k, 1);
    EXPECT_TRUE(f.changes.empty());
    EXPECT_EQ(f.d.field(kQtySpin)->value, 0);
    EXPECT_EQ(checkedRadio(f.d, 1), kDaily);
  }
  // Enabled again, a field works.
  Form g;
  setEnabled(g.d, kPainted, false);
  setEnabled(g.d, kPainted, true);
  EXPECT_TRUE(canFocus(*g.d.field(kPainted)));
  pressDialogButton(g.d, kPainted, g.env);
  EXPECT_EQ(g.commands, 1);
}

TEST(DialogEvents, TheFirstFieldThatCanTakeTheKeyboardHasIt) {
  Form f;
  EXPECT_EQ(initialFocus(f.d), kName);  // the label before it cannot
  f.d.focus = kSource;
  EXPECT_EQ(initialFocus(f.d), kSource);
  f.d.focus = kProgress;  // a progress bar never takes it
  EXPECT_EQ(initialFocus(f.d), kName);
  setEnabled(f.d, kName, false);
  EXPECT_EQ(initialFocus(f.d), kPeriod);
}

TEST(DialogSpin, StepsItsEditAndStopsAtItsRange) {
  struct Case {
    const char* what;
    int lo, hi, step, value;
    const char* typed;  // the edit's text before the step
    int steps;
    int want;
    const char* wantText;
    bool reported;  // onChange heard of it
  } cases[] = {
      {"a step up", 0, 10, 2, 0, "0", 1, 2, "2", true},
      {"up to the top", 0, 10, 2, 8, "8", 1, 10, "10", true},
      {"past the top: stays", 0, 10, 2, 10, "10", 1, 10, "10", false},
      {"below the bottom: stays", 0, 10, 2, 0, "0", -1, 0, "0", false},
      {"an odd value to the top", 0, 10, 2, 9, "9", 1, 10, "10", true},
      {"from a typed number", 0, 10, 2, 0, "5", 1, 7, "7", true},
      {"from a typed number past the top", 0, 10, 2, 0, "99", 1, 10, "10", true},
      {"typed text that is no number", 0, 10, 2, 4, "abc", 1, 6, "6", true},
      {"an accelerated step", 0, 1000000, 1, 100, "100", 5, 105, "105", true},
      {"a negative range", -5, 5, 1, -5, "-5", -1, -5, "-5", false},
      {"a step that overflows int", 0, 2147483647, 1000, 2147483000, "2147483000", 1000, 2147483647, "2147483647", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form f;
    DialogField& spin = *f.d.field(kQtySpin);
    spin.minValue = c.lo;
    spin.maxValue = c.hi;
    spin.step = c.step;
    spin.value = c.value;
    f.d.setText(kQty, c.typed);
    DialogReply r = f.change(kQtySpin, ChangeKind::Step, c.steps);
    EXPECT_EQ(spin.value, c.want);
    EXPECT_EQ(f.d.text(kQty), c.wantText);
    EXPECT_EQ(f.changes.size(), c.reported ? 1u : 0u);
    EXPECT_EQ(r.refresh, c.reported);
  }
}

TEST(DialogSpin, WithoutWritingItsEditTheDialogShowsTheValue) {
  // A price in cents: the dialog writes the edit itself ("%.2f").
  Form f;
  DialogField& spin = *f.d.field(kQtySpin);
  spin.buddyInt = false;
  spin.maxValue = 1000000;
  spin.step = 1;
  spin.value = 1050;
  f.d.setText(kQty, "10.50");
  f.d.onChange = [](Dialog& dlg, int id, DialogEnv&) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", dlg.field(id)->value / 100.0);
    dlg.setText(kQty, text);
    return DialogReply{false, true, false};
  };
  f.change(kQtySpin, ChangeKind::Step, 1);
  EXPECT_EQ(spin.value, 1051);
  EXPECT_EQ(f.d.text(kQty), "10.51");
}

}  // namespace
}  // namespace zor
