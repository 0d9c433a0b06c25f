// The mode selection panel (cards, keys, close mark, hover, picture), the about window, and the
// menu-bar items that open them.
#include <gtest/gtest.h>

#include "app/dialogs/run_dialog.h"
#include "app/app_state.h"
#include "app/shell/main_window.h"
#include "app/dialogs/about_window.h"
#include "app/dialogs/mode_panel.h"
#include "fake_dialog_host.h"
#include "recording_canvas.h"
#include "test_ui.h"

namespace zor {
namespace {

// Holds one mode panel under test. The member order matters: s comes before d, so modePanelSpec
// reads an already built state, and ui and host come before env, which holds them. Each Panel
// starts with no hover and a result of 0.
struct Panel {
  ModePanelState s;
  Dialog d = modePanelSpec(s);
  TestUi ui;
  FakeDialogHost host;
  DialogEnv env{ui, host};

  // Builds a single input from the kind, the point and the key, and passes it through the dialog's
  // own handler. The fields left out default to 0.
  DialogReply in(DialogInput::Kind kind, int x = 0, int y = 0, int key = 0) {
    return d.onInput(d, DialogInput{kind, x, y, key}, env);
  }
};

// Each case pairs one input with whether the panel closes and which result it leaves. Result 0
// means no mode was chosen, whether the panel stays open or was closed by the close mark or Esc.
TEST(ModePanel, ClicksAndKeysChoose) {
  struct Case {
    const char* what;
    DialogInput input;
    bool closes;
    int result;
  } cases[] = {
      {"card 1, top-left pixel", {DialogInput::LeftDown, 22, 58}, true, 1},
      {"card 2, centre", {DialogInput::LeftDown, 302, 140}, true, 2},
      {"card 3, bottom-right pixel", {DialogInput::LeftDown, 581, 221}, true, 3},
      {"below the cards", {DialogInput::LeftDown, 302, 222}, false, 0},
      {"between cards 1 and 2", {DialogInput::LeftDown, 200, 140}, false, 0},
      {"the close mark", {DialogInput::LeftDown, 600, 10}, true, 0},
      {"above the close mark's click area", {DialogInput::LeftDown, 600, 5}, false, 0},
      {"key 1", {DialogInput::Key, 0, 0, '1'}, true, 1},
      {"key 3", {DialogInput::Key, 0, 0, '3'}, true, 3},
      {"numeric pad 2", {DialogInput::Key, 0, 0, 0x62}, true, 2},
      {"key 4", {DialogInput::Key, 0, 0, '4'}, false, 0},
      {"Esc", {DialogInput::Key, 0, 0, KeyEscape}, true, 0},
      {"a release does not choose", {DialogInput::LeftUp, 302, 140}, false, 0},
  };
  // Each case gets a fresh Panel, so a result set by an earlier case cannot leak into a later one.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Panel p;
    DialogReply r = p.d.onInput(p.d, k.input, p.env);
    EXPECT_EQ(r.close, k.closes);
    EXPECT_EQ(p.d.result, k.result);
  }
}

TEST(ModePanel, HoverRepaintsOnlyWhenItChanges) {
  Panel p;
  // Hover starts at -1, so the first move onto card 0 is a change and asks for a repaint.
  EXPECT_TRUE(p.in(DialogInput::MouseMove, 100, 100).repaint);
  EXPECT_EQ(p.s.hover, 0);
  EXPECT_FALSE(p.in(DialogInput::MouseMove, 110, 120).repaint);  // same card
  EXPECT_TRUE(p.in(DialogInput::MouseMove, 420, 120).repaint);
  EXPECT_EQ(p.s.hover, 2);
  EXPECT_TRUE(p.in(DialogInput::MouseLeave).repaint);
  EXPECT_EQ(p.s.hover, -1);
  // After the leave, hover is already -1. A point outside every card keeps it at -1, so nothing
  // changed and there is no repaint.
  EXPECT_FALSE(p.in(DialogInput::MouseMove, 5, 5).repaint);  // outside every card, as before
}

// Paints with card 1 hovered and checks the texts, a font, a rectangle and a colour, then counts
// the fills and outlines by their colours.
TEST(ModePanel, Picture) {
  ModePanelState s;
  s.hover = 1;
  RecordingCanvas c(620, 300);
  paintModePanel(s, c);
  for (const char* t : {"请选择模式", "×", "① 历史交易", "分时图逐帧回放", "② K线训练", "独立训练账户", "③ 实时交易",
                        "填 IP 与端口", "按 1 键", "按 3 键", "点击卡片选择 · 按 1 / 2 / 3 键 · ESC 默认历史交易"})
    EXPECT_NE(c.findText(t), nullptr) << t;
  EXPECT_EQ(c.findText("请选择模式")->font, (Font{"Microsoft YaHei", 22, true}));
  EXPECT_EQ(c.findText("② K线训练")->rect, (Rect{216, 86, 388, 116}));
  EXPECT_EQ(c.findText("分时图逐帧回放")->color, rgb(24, 95, 165));

  // Exactly one card gets the hovered fill and the other two get the plain fill. Only one 2-pixel
  // frame carries the accent colour.
  int hoveredFills = 0, plainFills = 0, accentOutlines = 0;
  for (const Primitive& pr : c.primitives()) {
    if (pr.kind == Primitive::FillRect && pr.color == rgb(240, 246, 255)) ++hoveredFills;
    if (pr.kind == Primitive::FillRect && pr.color == rgb(252, 252, 252)) ++plainFills;
    if (pr.kind == Primitive::FrameRect && pr.color == rgb(186, 117, 23) && pr.width == 2) ++accentOutlines;
  }
  EXPECT_EQ(hoveredFills, 1);
  EXPECT_EQ(plainFills, 2);
  EXPECT_EQ(accentOutlines, 1);
}

// With no ui or dialog host set, modeDialog still returns 1 rather than failing.
TEST(ModePanel, WithoutAWindowTheProgramStartsInHistoryTrading) {
  AppState app;
  EXPECT_EQ(modeDialog(app), 1);
}

TEST(AboutWindow, TitleTextAndClose) {
  EXPECT_EQ(aboutTitleLine("1.0.0"), "澄川K线回放训练软件  v1.0.0");
  EXPECT_EQ(aboutTitleLine(""), "澄川K线回放训练软件");

  Dialog d = aboutWindowSpec("2.3.4");
  EXPECT_EQ(d.className, "ZORABOUTCLS");
  EXPECT_EQ(d.title, "关于 - 澄川K线回放训练软件");
  ASSERT_EQ(d.fields.size(), 3u);
  EXPECT_EQ(d.fields[0].label, "澄川K线回放训练软件  v2.3.4");
  const DialogField& text = d.fields[1];
  EXPECT_EQ(text.kind, FieldKind::TextBox);
  EXPECT_EQ(text.rect, (Rect{20, 48, 620, 458}));
  ASSERT_EQ(aboutLines().size(), 19u);
  // Takes the box's text up to its first CRLF, which is its first line.
  EXPECT_EQ(text.text.substr(0, text.text.find("\r\n")), "【软件功能】");
  EXPECT_NE(text.text.find("按“现状”提供"), std::string::npos);
  EXPECT_NE(text.text.find("\r\n\r\n【使用说明】\r\n"), std::string::npos);  // empty lines stay

  TestUi ui;
  FakeDialogHost host;
  DialogEnv env{ui, host};
  EXPECT_EQ(defaultButton(d), kAboutCloseButton);
  EXPECT_TRUE(pressDialogButton(d, kAboutCloseButton, env).close);
}

TEST(MenuBar, ModeAndAboutItemsOpenTheirWindows) {
  AppState app;
  TestUi ui;
  FakeDialogHost host;
  app.ui = &ui;
  app.win.dialogs = &host;
  std::vector<bool> blocked;
  // The script records whether main-window input is blocked while each dialog is up. It answers
  // the mode panel with 2 and cancels every other dialog.
  host.script = [&](Dialog& d) {
    blocked.push_back(mainInputBlocked(app.win));
    return d.className == kModePanelClass ? 2 : d.cancelResult;
  };
  openMenuBarItem(app, MenuMode, 300);
  openMenuBarItem(app, MenuAbout, 500);
  // K-line training asks for the game's length before the game starts.
  EXPECT_EQ(host.opened, (std::vector<std::string>{"ZORMODESEL", "ZORTRAINDAYS", "ZORABOUTCLS"}));
  // Input is blocked during all three dialogs, including the training-days dialog that the mode
  // panel opens.
  EXPECT_EQ(blocked, (std::vector<bool>{true, true, true}));
  // Once the last dialog has returned, main-window input is free again.
  EXPECT_FALSE(mainInputBlocked(app.win));
}

}  // namespace
}  // namespace zor
