// The window around the fields: the tool-window look (its close box cancels, its strip drags
// the window, the rest of the input goes to the dialog), centring on the owner, painted
// buttons, timers and closing from outside, and a worker thread handing its result to the
// window through the GUI thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "../app/fake_dialog_host.h"
#include "recording_canvas.h"
#include "test_ui.h"
#include "ui/dialog.h"
#include "ui/dialog_fields.h"
#include "ui/dialog_update.h"
#include "ui/tool_frame.h"

namespace zor {
namespace {

// A 472-pixel tool window that records the input reaching the dialog itself.
struct ToolDialog {
  TestUi ui;
  FakeDialogHost host;
  DialogEnv env{ui, host};
  Dialog d;
  // Each input that reaches the dialog's onInput. The tests count these to tell whether the frame
  // kept a press or move for itself.
  std::vector<DialogInput> own;

  // With a tool frame set on a borderless dialog, dialogInput checks the strip and close box
  // before handing input on. cancelResult is what the close box stores in d.result, so closing
  // there reads as a cancel.
  ToolDialog() {
    d.frame = DialogFrame::Borderless;
    d.size = Size{472, 565};
    d.toolFrame = toolWindowFrame("公式管理器V6.06");
    d.cancelResult = -1;
    d.onInput = [this](Dialog&, const DialogInput& in, DialogEnv&) {
      own.push_back(in);
      return DialogReply{};
    };
  }
  // A left press at client x, y. `screen` is the pointer's screen position, from which a drag
  // measures its moves; presses that start no drag can leave it at the origin.
  DialogReply press(int x, int y, Point screen = {}) {
    DialogInput in{DialogInput::LeftDown, x, y};
    in.screen = screen;
    return dialogInput(d, in, env);
  }
};

TEST(ToolFrame, TheCloseBoxCancelsTheStripDragsTheRestIsTheDialogs) {
  struct Case {
    const char* what;
    int x, y;
    int dragRight;
    ToolFrameHit hit;
  } cases[] = {
      {"close box, top-left corner", 450, 2, 0, ToolFrameHit::Close},
      {"close box, bottom-right corner", 468, 20, 0, ToolFrameHit::Close},
      {"strip left of the box", 449, 10, 0, ToolFrameHit::Drag},
      {"strip, last row", 10, 21, 0, ToolFrameHit::Drag},
      {"strip right of the box", 470, 10, 0, ToolFrameHit::Drag},
      {"below the strip", 10, 22, 0, ToolFrameHit::None},
      {"a strip that drags left of x 200 only", 210, 5, 200, ToolFrameHit::None},
      {"... and left of it", 199, 5, 200, ToolFrameHit::Drag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolDialog t;
    // A dragRight of 0 leaves the whole strip draggable. With 200, x 210 falls to the dialog and x
    // 199 still drags, as the last two cases show.
    t.d.toolFrame->dragRight = c.dragRight;
    EXPECT_EQ(toolFrameHit(*t.d.toolFrame, 472, c.x, c.y), c.hit);
    DialogReply r = t.press(c.x, c.y);
    EXPECT_EQ(r.close, c.hit == ToolFrameHit::Close);
    EXPECT_EQ(t.d.result, c.hit == ToolFrameHit::Close ? -1 : 0);  // closing there cancels
    EXPECT_EQ(r.capture, c.hit == ToolFrameHit::Drag);
    // Only a press the frame does not claim reaches onInput: the close box and the strip swallow
    // theirs.
    EXPECT_EQ(t.own.size(), c.hit == ToolFrameHit::None ? 1u : 0u);
  }
}

TEST(ToolFrame, DraggingTheStripMovesTheWindowWithTheMouse) {
  ToolDialog t;
  EXPECT_TRUE(t.press(100, 10, Point{300, 200}).capture);
  struct Step {
    Point screen;
    Point move;
  } steps[] = {{{330, 190}, {30, -10}}, {{331, 190}, {1, 0}}, {{331, 190}, {0, 0}}, {{250, 260}, {-81, 70}}};
  Point total;
  for (const Step& s : steps) {
    DialogInput in{DialogInput::MouseMove, 0, 0};
    in.screen = s.screen;
    DialogReply r = dialogInput(t.d, in, t.env);
    EXPECT_EQ(r.moveBy.x, s.move.x);
    EXPECT_EQ(r.moveBy.y, s.move.y);
    total.x += r.moveBy.x;
    total.y += r.moveBy.y;
  }
  EXPECT_EQ(total.x, 250 - 300);  // the window followed the mouse all the way
  EXPECT_EQ(total.y, 260 - 200);
  EXPECT_TRUE(t.own.empty());
  // The button release ends the drag, and the reply tells the window to let the mouse capture go.
  EXPECT_TRUE(dialogInput(t.d, DialogInput{DialogInput::LeftUp, 0, 0}, t.env).release);
  // The drag is over: moves are the dialog's again.
  dialogInput(t.d, DialogInput{DialogInput::MouseMove, 5, 40}, t.env);
  EXPECT_EQ(t.own.size(), 1u);
  // A lost capture ends a drag too.
  t.press(10, 10);
  dialogInput(t.d, DialogInput{DialogInput::CaptureLost}, t.env);
  EXPECT_FALSE(t.d.drag.active);
}

TEST(ToolFrame, PaintedInputBelowTheStripReachesTheDialog) {
  DialogInput typed{DialogInput::Char, 30, 40};
  typed.text = "测";
  DialogInput wheel{DialogInput::Wheel, 30, 40};
  wheel.wheel = -120;
  DialogInput inputs[] = {{DialogInput::LeftDouble, 30, 40}, {DialogInput::RightDown, 30, 40},
                          {DialogInput::RightUp, 30, 40},    wheel,
                          typed,                             {DialogInput::Key, 0, 0, KeyEscape}};
  ToolDialog t;
  for (const DialogInput& in : inputs) dialogInput(t.d, in, t.env);
  // All six inputs land below the strip at y 40, so each reaches onInput in order, with its wheel
  // delta and typed text intact; Escape is not taken as a cancel here.
  ASSERT_EQ(t.own.size(), std::size(inputs));
  for (size_t i = 0; i < t.own.size(); ++i) {
    EXPECT_EQ(t.own[i].kind, inputs[i].kind);
    EXPECT_EQ(t.own[i].wheel, inputs[i].wheel);
    EXPECT_EQ(t.own[i].text, inputs[i].text);
  }
}

TEST(ToolFrame, ThePaintedFrame) {
  RecordingCanvas c(472, 565);
  ToolDialog t;
  bool ownPaint = false;
  t.d.paint = [&](const Dialog&, Canvas&) { ownPaint = true; };
  paintDialog(t.d, c);
  EXPECT_TRUE(ownPaint);
  const auto& p = c.primitives();
  auto has = [&](Primitive::Kind k, Rect r, Color col) {
    for (const Primitive& x : p)
      if (x.kind == k && x.rect == r && x.color == col) return true;
    return false;
  };
  // The strip is filled 22 pixels high, matching the rows 0 to 21 that drag.
  EXPECT_TRUE(has(Primitive::FillRect, Rect{0, 0, 472, 22}, rgb(194, 189, 178)));
  EXPECT_TRUE(has(Primitive::FrameRect, Rect{0, 0, 472, 565}, rgb(0, 0, 0)));
  EXPECT_TRUE(has(Primitive::FrameRect, Rect{450, 2, 469, 21}, rgb(0, 0, 0)));  // the close box, edges inclusive
  ASSERT_NE(c.findText("公式管理器V6.06"), nullptr);
  // The title is drawn 8 pixels in from the left edge.
  EXPECT_EQ(c.findText("公式管理器V6.06")->rect.left, 8);
}

TEST(DialogPlacement, CentredOnTheOwnerOrTheScreen) {
  Rect work{0, 0, 1920, 1040};
  struct Case {
    const char* what;
    Rect owner, work;
    Size size;
    Rect want;
  } cases[] = {
      {"centred on the owner", {100, 100, 1100, 800}, work, {472, 565}, {364, 167, 836, 732}},
      {"an owner narrower than 200: the work area", {100, 100, 299, 800}, work, {400, 200}, {760, 420, 1160, 620}},
      {"an owner lower than 200: the work area", {100, 100, 900, 299}, work, {400, 200}, {760, 420, 1160, 620}},
      {"no owner, a tiny work area: 1024 x 768", {}, {0, 0, 150, 150}, {400, 200}, {312, 284, 712, 484}},
      {"larger than the owner: kept inside its right and bottom edges", {0, 0, 600, 400}, work, {800, 500},
       {0, 0, 800, 500}},
      {"a window wider than its owner: kept inside the owner's right edge", {1700, 700, 1920, 1000}, work, {300, 300},
       {1620, 700, 1920, 1000}},
      {"an owner left of the screen: never negative", {-900, -50, -300, 500}, work, {400, 300}, {0, 75, 400, 375}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With an owner at least 200 wide and high, the window centres on it: 100 + (1000 - 472) / 2 =
    // 364 and 100 + (700 - 565) / 2 = 167. Otherwise it centres on the work area, or on 1024 x 768
    // when that is too small: (1024 - 400) / 2 = 312.
    EXPECT_EQ(centredOnOwner(c.owner, c.size, c.work), c.want);
  }
}

TEST(PaintedButton, DrawnByTheDialogOrTheFrameLabelMovedWhilePressed) {
  DialogField b = FieldBuilder{Font{"Microsoft YaHei", 12, true}}.button(7, fieldRect(0, 0, 74, 23), "买 入");
  b.painted = true;
  b.textColor = rgb(255, 0, 0);
  Dialog d;
  for (bool pressed : {false, true}) {
    RecordingCanvas c(74, 23);
    paintDialogField(d, b, ButtonFace{pressed, false, false}, c);
    const Primitive* label = c.findText("买 入");
    ASSERT_NE(label, nullptr);
    // While pressed, the label shifts one pixel right and down, in the button's own text colour.
    EXPECT_EQ(label->rect.left, pressed ? 1 : 0);
    EXPECT_EQ(label->rect.top, pressed ? 1 : 0);
    EXPECT_EQ(label->color, rgb(255, 0, 0));
  }
  int own = 0;
  // `own` sums the ids passed in, so 7 shows exactly one call for this button. Once paintButton is
  // set, the frame draws nothing itself and the canvas stays empty.
  d.paintButton = [&](const Dialog&, const DialogField& f, const ButtonFace&, Canvas&) { own += f.id; };
  RecordingCanvas c(74, 23);
  paintDialogField(d, b, ButtonFace{}, c);
  EXPECT_EQ(own, 7);
  EXPECT_TRUE(c.primitives().empty());
}

TEST(DialogHostServices, TimersRefreshesAndClosingFromOutside) {
  TestUi ui;
  FakeDialogHost host;
  DialogEnv env{ui, host};
  FieldBuilder b;
  Dialog d;
  d.fields = {b.label(fieldRect(0, 0, 100, 20), "计时：0", 1)};
  int ticks = 0;
  d.onOpen = [](Dialog& dlg, DialogEnv& e) {
    e.host.startTimer(dlg, 5, 250);
    return DialogReply{};
  };
  d.onTimer = [&](Dialog& dlg, int timer, DialogEnv&) {
    EXPECT_EQ(timer, 5);
    dlg.setText(1, "计时：" + std::to_string(++ticks));
    return DialogReply{false, true, false};
  };
  bool ended = false;
  d.onEnd = [&](Dialog&) { ended = true; };
  // A timer can only start on an open dialog.
  EXPECT_FALSE(host.startTimer(d, 5, 250));  // not open
  ASSERT_TRUE(host.open(d));
  // The test calls onOpen itself, so the timer starts only after host.open succeeds.
  d.onOpen(d, env);
  EXPECT_EQ(host.timers.at(5), 250u);
  host.tick(d, 5, env);
  // The second tick brings the count to 2, and onTimer's refresh comes back through host.tick.
  EXPECT_TRUE(host.tick(d, 5, env).refresh);
  EXPECT_EQ(d.text(1), "计时：2");
  EXPECT_TRUE(host.bringForward(d));
  // Closing runs onEnd and leaves the dialog closed, so a second close returns false.
  EXPECT_TRUE(host.close(d));
  EXPECT_TRUE(ended);
  EXPECT_FALSE(host.isOpen(d));
  EXPECT_FALSE(host.close(d));
}

TEST(DialogHostServices, AWorkerHandsItsProgressToTheWindowThroughTheGuiThread) {
  TestUi ui;
  FakeDialogHost host;
  Dialog d;
  d.fields = {FieldBuilder{}.progress(1, fieldRect(0, 0, 100, 16), 0, 30)};
  host.open(d);
  // The worker never touches the dialog: each step goes to the GUI thread as a task.
  std::thread worker([&] {
    for (int step = 1; step <= 30; ++step)
      ui.postToGui([&d, &host, step] {
        setValue(d, 1, step);
        host.refresh(d);
      });
  });
  worker.join();
  // Posted tasks wait in the queue until runPosted runs them on the calling thread, which returns
  // how many it ran.
  EXPECT_EQ(d.field(1)->value, 0);  // nothing ran on the worker
  EXPECT_EQ(ui.runPosted(), 30);
  EXPECT_EQ(d.field(1)->value, 30);
  // Each of the 30 tasks asked the host for one refresh.
  EXPECT_EQ(host.refreshes, 30);
}

}  // namespace
}  // namespace zor
