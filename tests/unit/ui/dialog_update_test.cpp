// Changing an open dialog: each update shows in the description and tells the window exactly
// what to redo; a tree keeps its payloads and, when asked, the user's expansion and selection
// across a refill; replacing an edit's selection is one undo step, in the description and in
// what the window replays on its control.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/dialog_edit.h"
#include "ui/dialog_fields.h"
#include "ui/dialog_tree.h"
#include "ui/dialog_update.h"

namespace zor {
namespace {

enum : int { kStatus = 1, kName, kList, kDaily, kWeekly, kTree, kProgress, kSource };

Dialog form() {
  FieldBuilder b{Font{"宋体", 12, false}};
  Dialog d;
  d.fields = {
      b.label(fieldRect(10, 10, 200, 20), "状态：未检测", kStatus),
      b.edit(kName, fieldRect(10, 40, 200, 22), "abc"),
      b.list(kList, fieldRect(10, 70, 100, 80), {"MA", "EMA"}, 0),
      b.radio(kDaily, 1, fieldRect(120, 70, 60, 18), "日", true),
      b.radio(kWeekly, 1, fieldRect(120, 90, 60, 18), "周"),
      b.tree(kTree, fieldRect(10, 160, 200, 100), {{"根", -1, 0, true}, {"MA", 0, 1, false}}),
      b.progress(kProgress, fieldRect(10, 270, 200, 16), 0, 30),
      b.multiEdit(kSource, fieldRect(220, 10, 200, 100), "DIF:EMA(C,12);\n"),
  };
  return d;
}

TEST(DialogUpdates, EachUpdateShowsAndTellsTheWindowWhatToRedo) {
  struct Case {
    const char* what;
    std::function<void(Dialog&)> update;
    int id;
    unsigned want;       // on that field
    int otherId = 0;     // a second field that changes with it
    unsigned other = 0;
  } cases[] = {
      {"a label's text", [](Dialog& d) { d.setText(kStatus, "状态：正在检测连接…"); }, kStatus, ChangeText},
      {"an edit's text", [](Dialog& d) { d.setText(kName, "xyz"); }, kName, ChangeText},
      {"an edit's text, caret at its end before", [](Dialog& d) { d.setText(kName, "x"); }, kName,
       ChangeText | ChangeSelection},
      {"a list refilled", [](Dialog& d) { setItems(d, kList, {"MACD", "KDJ", "RSI"}, 2); }, kList,
       ChangeItems | ChangeSelected},
      {"a list refilled, selection out of range", [](Dialog& d) { setItems(d, kList, {"X"}, 5); }, kList,
       ChangeItems | ChangeSelected},
      {"a selection", [](Dialog& d) { selectItem(d, kList, 1); }, kList, ChangeSelected},
      {"disabled", [](Dialog& d) { setEnabled(d, kName, false); }, kName, ChangeEnabled},
      {"hidden", [](Dialog& d) { setVisible(d, kStatus, false); }, kStatus, ChangeVisible},
      {"read-only", [](Dialog& d) { setReadOnly(d, kSource, true); }, kSource, ChangeReadOnly},
      {"a text colour", [](Dialog& d) { setTextColor(d, kStatus, rgb(0, 140, 0)); }, kStatus, ChangeColor},
      {"a progress position", [](Dialog& d) { setValue(d, kProgress, 12); }, kProgress, ChangeValue},
      {"a range that moves the position",
       [](Dialog& d) {
         setValue(d, kProgress, 20);
         setRange(d, kProgress, 0, 10);
       },
       kProgress, ChangeRange | ChangeValue},
      {"a radio checked", [](Dialog& d) { setChecked(d, kWeekly, true); }, kWeekly, ChangeChecked, kDaily,
       ChangeChecked},
      {"a tree refilled", [](Dialog& d) { refillTree(*d.field(kTree), {{"根", -1, 0, true}, {"KDJ", 0, 9}}); },
       kTree, ChangeTree | ChangeSelected},
      {"a tree item expanded", [](Dialog& d) { d.field(kTree)->tree[0].expanded = false; }, kTree, ChangeExpansion},
      {"a replaced selection",
       [](Dialog& d) {
         setSelection(*d.field(kSource), 4, 7);
         replaceSelection(*d.field(kSource), "MA");
       },
       kSource, ChangeText | ChangeSelection | ChangeEdits},
      {"nothing", [](Dialog& d) { d.setText(kName, "abc"); }, kName, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialog d = form();
    if (std::string(c.what).find("caret at its end") != std::string::npos) setSelection(*d.field(kName), 3, 3);
    std::vector<DialogField> shown = d.fields;
    c.update(d);
    for (size_t i = 0; i < d.fields.size(); ++i) {
      int id = d.fields[i].id;
      unsigned want = id == c.id ? c.want : id == c.otherId ? c.other : 0;
      EXPECT_EQ(fieldChanges(shown[i], d.fields[i]), want) << "field " << id;
    }
  }
}

TEST(DialogUpdates, TheNextBuildShowsTheUpdatedDescription) {
  Dialog d = form();
  d.setText(kStatus, "状态：连接成功 ✓");
  setTextColor(d, kStatus, rgb(0, 140, 0));
  setEnabled(d, kName, false);
  setItems(d, kList, {"VOL"}, 0);
  setValue(d, kProgress, 99);  // held in its range
  EXPECT_EQ(d.text(kStatus), "状态：连接成功 ✓");
  EXPECT_EQ(d.field(kStatus)->textColor.value_or(0), rgb(0, 140, 0));
  EXPECT_FALSE(d.field(kName)->enabled);
  EXPECT_EQ(d.field(kList)->items, (std::vector<std::string>{"VOL"}));
  EXPECT_EQ(d.field(kProgress)->value, 30);
  // A window built from it now starts where the updates left it.
  std::vector<DialogField> blank = form().fields;
  EXPECT_NE(fieldChanges(blank[0], d.fields[0]) & (ChangeText | ChangeColor), 0u);
  // Unknown ids change nothing.
  Dialog before = form();
  d = form();
  setEnabled(d, 99, false);
  d.setText(99, "x");
  for (size_t i = 0; i < d.fields.size(); ++i) EXPECT_EQ(fieldChanges(before.fields[i], d.fields[i]), 0u);
}

// A formula tree: root, group 均线型 (expanded) with MA and EMA, group 趋势型 (collapsed) with
// MACD; the payloads are the formulas' positions.
std::vector<TreeItem> formulaTree() {
  return {{"技术指标公式", -1, 0, true}, {"均线型", 0, 0, true}, {"MA", 1, 1},
          {"EMA", 1, 2},                {"趋势型", 0, 0, false}, {"MACD", 4, 3}};
}

TEST(DialogTree, ARefillKeepsPayloadsAndWhatTheUserChoseWhenAsked) {
  // After the refill 趋势型 comes first and holds a new formula; 均线型 lost EMA.
  std::vector<TreeItem> next = {{"技术指标公式", -1, 0, true}, {"趋势型", 0, 0, false}, {"DMI", 1, 4},
                                {"MACD", 1, 3},               {"均线型", 0, 0, false}, {"MA", 4, 1},
                                {"能量型", 0, 0, true}};
  struct Case {
    const char* what;
    unsigned keep;
    std::vector<bool> expanded;  // per item of `next`
    int64_t selectedPayload;     // -1: nothing selected
  } cases[] = {
      {"nothing kept: the new states", KeepNothing, {true, false, false, false, false, false, true}, -1},
      {"the user's expansion kept", KeepExpansion, {true, true, false, false, false, false, true}, -1},
      {"the selection kept by payload", KeepSelection, {true, false, false, false, false, false, true}, 3},
      {"both", KeepExpansion | KeepSelection, {true, true, false, false, false, false, true}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogField f = FieldBuilder{}.tree(kTree, fieldRect(0, 0, 100, 100), formulaTree());
    // In the window the user opened 趋势型, closed 均线型 and chose MACD.
    f.tree[4].expanded = true;
    f.tree[1].expanded = false;
    f.selected = 5;
    refillTree(f, next, c.keep);
    ASSERT_EQ(f.tree.size(), next.size());
    for (size_t i = 0; i < next.size(); ++i) {
      EXPECT_EQ(f.tree[i].payload, next[i].payload) << i;
      EXPECT_EQ(f.tree[i].text, next[i].text) << i;
      EXPECT_EQ(f.tree[i].expanded, c.expanded[i]) << next[i].text;
    }
    EXPECT_EQ(selectedPayload(f, -1), c.selectedPayload);
  }
  // Groups share a payload: a selected group is found again by its path, not by the payload.
  DialogField f = FieldBuilder{}.tree(kTree, fieldRect(0, 0, 100, 100), formulaTree());
  f.selected = 4;
  refillTree(f, next, KeepSelection);
  EXPECT_EQ(f.selected, 1);
}

TEST(DialogTree, ShapeQueriesAndBrokenParents) {
  DialogField f = FieldBuilder{}.tree(kTree, fieldRect(0, 0, 100, 100), formulaTree());
  EXPECT_EQ(treeDepth(f, 5), 2);
  EXPECT_TRUE(treeHasChildren(f, 4));
  EXPECT_FALSE(treeHasChildren(f, 5));
  EXPECT_TRUE(treeItemShown(f, 2));   // under an expanded group
  EXPECT_FALSE(treeItemShown(f, 5));  // under a collapsed one
  EXPECT_EQ(treeItemWithPayload(f, 3), 5);
  EXPECT_EQ(treeItemWithPayload(f, 77), -1);
  EXPECT_EQ(selectedPayload(f, -1), -1);
  // Parents that are not earlier items (itself, a later item, a cycle) make top items.
  refillTree(f, {{"a", 1}, {"b", 1}, {"c", 5}, {"d", -7}});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(treeDepth(f, i), 0) << i;
  // A tree set directly with a cycle still answers.
  f.tree = {{"a", 1}, {"b", 0}};
  EXPECT_EQ(treeDepth(f, 1), 1);
  EXPECT_TRUE(treeItemShown(f, 0));
  EXPECT_EQ(treeDepth(f, 9), 0);
}

TEST(DialogEdit, ReplacingTheSelectionIsOneUndoStep) {
  struct Case {
    const char* what;
    std::string text;
    size_t start, end;
    std::string insert;
    std::string want;
    size_t caret;
  } cases[] = {
      {"a word", "DIF:EMA(C,12);", 4, 7, "SMA", "DIF:SMA(C,12);", 7},
      {"at the caret", "X:C;", 2, 2, "MA(", "X:MA(C;", 5},
      {"Chinese text", "均线:MA(C,5);", 0, 6, "指标", "指标:MA(C,5);", 6},
      {"lines", "A:C;\nB:O;\n", 5, 9, "B:H;\nC:L;", "A:C;\nB:H;\nC:L;\n", 14},
      {"a selection past the end", "abc", 1, 99, "Z", "aZ", 2},
      {"ends inside a character move back", "均线", 1, 4, "x", "x线", 1},
      {"backwards", "abcdef", 4, 1, "-", "a-ef", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogField f = FieldBuilder{}.multiEdit(kSource, fieldRect(0, 0, 100, 100), c.text);
    setSelection(f, c.start, c.end);
    TextSelection before = selection(f);
    std::string selected = selectedText(f);
    replaceSelection(f, c.insert);
    EXPECT_EQ(f.text, c.want);
    EXPECT_EQ(f.sel, (TextSelection{c.caret, c.caret}));
    ASSERT_EQ(f.editOps.size(), 1u);  // one change for the control to replay, so one undo there
    EXPECT_EQ(f.editOps[0].kind, EditOp::Replace);
    EXPECT_EQ(f.editOps[0].range, before);
    // One undo restores the text and selects what it put back.
    EXPECT_TRUE(undoEdit(f));
    EXPECT_EQ(f.text, c.text);
    EXPECT_EQ(f.sel, before);
    EXPECT_EQ(selectedText(f), selected);
    // A second undo takes the undo back, as the platform's edit does.
    EXPECT_TRUE(undoEdit(f));
    EXPECT_EQ(f.text, c.want);
  }
  DialogField fresh = FieldBuilder{}.edit(kName, fieldRect(0, 0, 10, 10), "abc");
  EXPECT_FALSE(undoEdit(fresh));
  EXPECT_TRUE(fresh.editOps.empty());
}

TEST(DialogEdit, TheWindowReplaysTheChangesOnlyOntoTheTextTheyWereMadeOn) {
  Dialog d = form();
  DialogField shown = *d.field(kSource);
  DialogField& f = *d.field(kSource);
  setSelection(f, 4, 7);
  replaceSelection(f, "MA");
  scrollToSelection(f);
  EXPECT_TRUE(replaysOnto(shown, f));
  undoEdit(f);
  EXPECT_TRUE(replaysOnto(shown, f));
  // The whole text set as well: the window writes the text instead.
  d.setText(kSource, "NEW");
  setSelection(f, 0, 1);
  replaceSelection(f, "O");
  EXPECT_FALSE(replaysOnto(shown, f));
  // Text the user typed, read back: an undo takes that change back.
  DialogField typed = FieldBuilder{}.edit(kName, fieldRect(0, 0, 10, 10), "abc");
  readBackEdit(typed, "abXc", TextSelection{3, 3});
  EXPECT_EQ(typed.sel, (TextSelection{3, 3}));
  EXPECT_TRUE(undoEdit(typed));
  EXPECT_EQ(typed.text, "abc");
  EXPECT_EQ(typed.sel, (TextSelection{2, 2}));
}

TEST(DialogEdit, PositionsOfTheControlAndOffsetsOfTheText) {
  struct Case {
    const char* what;
    std::u16string control;
    bool crlf;
    size_t pos, offset;
  } cases[] = {
      {"ASCII", u"abc", false, 2, 2},
      {"Chinese: three bytes a character", u"均线MA", false, 2, 6},
      {"after a character outside the BMP", u"a\U0001D11Eb", false, 3, 5},
      {"a line end counts once", u"a\r\nb", true, 3, 2},
      {"before a line end", u"a\r\nb", true, 1, 1},
      {"a single-line control keeps its CR", u"a\r\nb", false, 3, 3},
      {"the end", u"均", false, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utf8OffsetOfUtf16(c.control, c.pos, c.crlf), c.offset);
    EXPECT_EQ(utf16OffsetOfUtf8(c.control, c.offset, c.crlf), c.pos);
  }
  EXPECT_EQ(utf8OffsetOfUtf16(u"ab", 99, false), 2u);
  EXPECT_EQ(utf16OffsetOfUtf8(u"ab", 99, false), 2u);
  EXPECT_EQ(withCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(withoutCr("a\r\nb\rc\r\n"), "a\nb\rc\n");
}

}  // namespace
}  // namespace zor
