// The drawing tools in the main window: placing drawings with the mouse, the draft in the
// overlay, Esc, the text window, moving and reshaping a drawing, the drawing's context menu,
// the commands and keys, the property and defaults windows, the drawing toolbar, the reading
// of stored drawings before a change, a failed save, and the marks of a blind game.
#include <gtest/gtest.h>

#include <algorithm>

#include "../chart/chart_fixture.h"
#include "app/app_state.h"
#include "app/drawing/draw_panel.h"
#include "app/drawing/drawing_actions.h"
#include "app/drawing/drawing_windows.h"
#include "app/shell/commands.h"
#include "app/shell/context_menus.h"
#include "app/shell/keyboard.h"
#include "app/shell/main_window.h"
#include "app/shell/state_query.h"
#include "drawing/drawing_properties.h"
#include "drawing/tool_catalogue.h"
#include "fake_dialog_host.h"
#include "platform/file_io.h"
#include "temp_dir.h"
#include "test_ui.h"

namespace zor {
namespace {

constexpr int kW = 1200, kH = 740;

struct DrawFixture {
  TempDir dir{"zordraw"};
  AppState app;
  TestUi ui;
  FakeDialogHost host;
  RecordingCanvas canvas{kW, kH};

  explicit DrawFixture(bool withFile = false, std::string_view fileBody = {}) {
    app.ui = &ui;
    app.win.dialogs = &host;
    app.config.exeDir = app.drawings.exeDir = dir.path();
    if (withFile) dir.write("drawings/600001.txt", fileBody);
    for (const char* code : {"600001", "600002"}) {
      StockRecord s;
      s.code = code;
      s.name = "测试";
      s.k = wanderingDays(20230102, 200);
      s.dayLoaded = s.minLoaded = true;
      barsChanged(s);
      app.market.stocks.push_back(std::move(s));
    }
    openStock(app, 0);
    paint();
  }
  void paint() {
    canvas.clear();
    onPaint(app, canvas);
  }
  const ChartGeometry& chart() const { return app.win.painted.chart; }
  // A point of the price plot: fractions of its width and height from the top left.
  Point at(double fx, double fy) const {
    const Rect& pr = chart().pr;
    return Point{pr.left + int(fx * (pr.right - pr.left)), pr.top + int(fy * (pr.bottom - pr.top))};
  }
  int64_t query(int code) const { return queryState(app, QueryValue, uint64_t(code), 0); }
  const DrawingList& list() {
    static const DrawingList none;
    const DrawingList* l = drawingList(app.drawings, "600001");
    return l ? *l : none;
  }
  std::string file() const { return dir.read("drawings/600001.txt"); }
  void click(Point p) {
    onLeftButtonDown(app, p.x, p.y, 0);
    onLeftButtonUp(app, p.x, p.y);
  }
  MouseResult drag(Point a, Point b) {
    onLeftButtonDown(app, a.x, a.y, 0);
    MouseResult moved = onMouseMove(app, (a.x + b.x) / 2, (a.y + b.y) / 2);
    onMouseMove(app, b.x, b.y);
    onLeftButtonUp(app, b.x, b.y);
    return moved;
  }
  // A trend line placed by the menu and a drag; it is drawing `list().size() - 1`.
  void trendLine(Point a, Point b) {
    runCommand(app, int(CommandId::ToolTrendLine));
    drag(a, b);
    paint();
  }
};

int lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

TEST(DrawingInput, ToolsArePlacedClickByClick) {
  // Each tool from the menu, with the draft state after every step and what the file holds.
  struct Case {
    CommandId command;
    int tool;
    int afterPress, afterRelease;  // query 84
    bool third;                    // a third click ends it
  } cases[] = {
      {CommandId::ToolTrendLine, 1, 1, 0, false},
      {CommandId::ToolHorizontalLine, 5, 0, 0, false},
      {CommandId::ToolUpArrow, 62, 0, 0, false},
      {CommandId::ToolParallelChannel, 7, 1, 2, true},
      {CommandId::ToolArc, 53, 1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    DrawFixture f;
    runCommand(f.app, int(c.command));
    EXPECT_EQ(f.query(QDrawingTool), c.tool);
    Point a = f.at(0.3, 0.3), b = f.at(0.6, 0.5);
    MouseResult down = onLeftButtonDown(f.app, a.x, a.y, 0);
    EXPECT_EQ(f.query(QDraftState), c.afterPress);
    if (c.afterPress == 1) {
      EXPECT_TRUE(down.capture);
      // The draft follows the mouse in the overlay; the picture stays.
      EXPECT_EQ(onMouseMove(f.app, b.x, b.y).repaint, Repaint::Overlay);
      EXPECT_NEAR(f.app.drawings.draftDrawing.x2, mouseToDrawingPoint(paintedDrawingView(f.app), b.x, b.y)->x, 1e-9);
    }
    onLeftButtonUp(f.app, b.x, b.y);
    EXPECT_EQ(f.query(QDraftState), c.afterRelease);
    if (c.third) {
      EXPECT_EQ(f.list().size(), 0u);
      f.click(f.at(0.5, 0.7));
    }
    ASSERT_EQ(f.list().size(), 1u);
    EXPECT_EQ(f.list()[0].type, c.tool);
    EXPECT_EQ(f.query(QDrawingCount), 1);
    EXPECT_EQ(f.query(QDrawingTool), 0);  // every tool draws once
    EXPECT_EQ(f.query(QDraftState), 0);
    EXPECT_EQ(lines(f.file()), 1);
    EXPECT_EQ(f.file().substr(0, std::to_string(c.tool).size() + 1), std::to_string(c.tool) + " ");
  }
}

TEST(DrawingInput, EscapeAnotherInstrumentAndPressesOutsideDropTheDraft) {
  DrawFixture f;
  // Esc before the third point: nothing is added, the tool goes.
  runCommand(f.app, int(CommandId::ToolParallelChannel));
  f.drag(f.at(0.2, 0.2), f.at(0.4, 0.4));
  ASSERT_EQ(f.query(QDraftState), 2);
  EXPECT_TRUE(onKeyDown(f.app, KeyEscape, 0));
  EXPECT_EQ(f.query(QDraftState), 0);
  EXPECT_EQ(f.query(QDrawingTool), 0);
  EXPECT_EQ(f.list().size(), 0u);
  // Esc with nothing in progress is the chart's again.
  EXPECT_FALSE(drawingEscape(f.app));

  // Choosing the same tool twice leaves none; the menu shows the chosen one checked.
  runCommand(f.app, int(CommandId::ToolTrendLine));
  std::vector<MenuEntry> menu = drawingMenu(f.app);
  EXPECT_TRUE(std::any_of(menu.begin(), menu.end(), [](const MenuEntry& e) { return e.text == "直线/趋势线" && e.checked; }));
  runCommand(f.app, int(CommandId::ToolTrendLine));
  EXPECT_EQ(f.query(QDrawingTool), 0);

  // Another instrument drops a draft half placed; the tool stays.
  runCommand(f.app, int(CommandId::ToolParallelChannel));
  f.drag(f.at(0.2, 0.2), f.at(0.4, 0.4));
  ASSERT_EQ(f.query(QDraftState), 2);
  ASSERT_TRUE(selectStock(f.app, 1));
  EXPECT_EQ(f.query(QDraftState), 0);
  EXPECT_EQ(f.list().size(), 0u);
}

TEST(DrawingInput, NoDrawingInputWithoutRoomForBars) {
  // A window too small for bars: the press places nothing and nothing is saved.
  DrawFixture f;
  RecordingCanvas tiny(230, 200);
  onPaint(f.app, tiny);
  runCommand(f.app, int(CommandId::ToolHorizontalLine));
  const ChartGeometry& g = f.chart();
  if (g.valid) {
    onLeftButtonDown(f.app, g.chartArea.left + 1, g.chartArea.top + 1, 0);
    onLeftButtonUp(f.app, g.chartArea.left + 1, g.chartArea.top + 1);
  }
  EXPECT_EQ(f.list().size(), 0u);
  EXPECT_FALSE(fileExists(f.dir.file("drawings/600001.txt")));
}

TEST(DrawingInput, TextAnnotationAsksInAModalWindow) {
  struct Case {
    const char* typed;
    bool confirm;
    size_t added;
  } cases[] = {{"突破", true, 1}, {"", true, 0}, {"突破", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    DrawFixture f;
    int depthWhileOpen = -1;
    f.host.script = [&](Dialog& d) {
      depthWhileOpen = f.app.win.modalDepth;
      EXPECT_EQ(d.title, "文字标注");
      d.setText(TextNoteEdit, c.typed);
      DialogEnv env{f.ui, f.host};
      if (c.confirm) return pressDialogButton(d, TextNoteOk, env), d.result;
      return requestDialogClose(d, env), d.result;
    };
    runCommand(f.app, int(CommandId::ToolTextNote));
    f.click(f.at(0.5, 0.5));
    EXPECT_EQ(depthWhileOpen, 1);  // the main window takes no input meanwhile
    ASSERT_EQ(f.list().size(), c.added);
    if (c.added) {
      EXPECT_EQ(f.list()[0].text, c.typed);
      EXPECT_EQ(f.list()[0].color, packedRgb(255, 255, 255));
    }
    EXPECT_EQ(f.query(QDrawingTool), 0);
  }
}

TEST(DrawingInput, DraggingMovesOrReshapesAndUndoTakesItBack) {
  DrawFixture f;
  Point a = f.at(0.2, 0.6), b = f.at(0.5, 0.3);
  f.trendLine(a, b);
  ASSERT_EQ(f.list().size(), 1u);
  const DrawingObject placed = f.list()[0];
  const DrawingView v = paintedDrawingView(f.app);

  // By the body: both points move by the same amount; only the overlay repaints meanwhile.
  Point mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  onLeftButtonDown(f.app, mid.x, mid.y, 0);
  EXPECT_FALSE(f.list()[0].visible);  // the picture leaves it to the overlay
  EXPECT_EQ(onMouseMove(f.app, mid.x + 40, mid.y + 20).repaint, Repaint::Overlay);
  onLeftButtonUp(f.app, mid.x + 40, mid.y + 20);
  const DrawingObject moved = f.list()[0];
  EXPECT_TRUE(moved.visible);
  EXPECT_NEAR(moved.x1 - placed.x1, 40 / v.slot, 1e-9);
  EXPECT_NEAR(moved.x2 - placed.x2, 40 / v.slot, 1e-9);
  EXPECT_NEAR(moved.p1 - placed.p1, moved.p2 - placed.p2, 1e-9);
  EXPECT_LT(moved.p1, placed.p1);

  // By point 2: point 1 stays.
  f.paint();
  Point p2{v.xOf(moved.x2), v.yOf(moved.p2)};
  onLeftButtonDown(f.app, p2.x, p2.y, 0);
  onLeftButtonUp(f.app, p2.x + 30, p2.y);
  EXPECT_EQ(f.list()[0].x1, moved.x1);
  EXPECT_EQ(f.list()[0].p1, moved.p1);
  EXPECT_NEAR(f.list()[0].x2 - moved.x2, 30 / v.slot, 0.5 / v.slot + 1e-9);  // the press was on its pixel
  const DrawingObject reshaped = f.list()[0];

  // A lost capture puts a held drawing back.
  f.paint();
  onLeftButtonDown(f.app, p2.x + 30, p2.y, 0);
  onMouseMove(f.app, p2.x + 90, p2.y);
  onCaptureLost(f.app);
  EXPECT_EQ(f.list()[0], reshaped);

  // Ctrl+Z twice: the move, then the reshape are undone; the file follows.
  onKeyDown(f.app, 'Z', ModControl);
  EXPECT_EQ(f.list()[0], moved);
  onKeyDown(f.app, 'Z', ModControl);
  EXPECT_EQ(f.list()[0], placed);
  EXPECT_EQ(lines(f.file()), 1);
}

TEST(DrawingInput, RightClickOpensTheDrawingMenuOverAnUnlockedDrawing) {
  DrawFixture f;
  Point a = f.at(0.2, 0.6), b = f.at(0.5, 0.3);
  f.trendLine(a, b);
  Point mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  struct Case {
    const char* choice;
    bool locked, visible;
    size_t count;
  } cases[] = {
      {"锁定画线", true, true, 1},
      {"", true, true, 1},  // now locked: the ordinary menu, nothing changes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    f.ui.menuChoice = c.choice;
    onRightButtonUp(f.app, mid.x, mid.y);
    EXPECT_EQ(f.list()[0].locked, c.locked);
    EXPECT_EQ(f.list().size(), c.count);
  }
  ASSERT_EQ(f.ui.menus.size(), 2u);
  std::vector<std::string> texts;
  for (const MenuEntry& e : f.ui.menus[0]) texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"修改属性(Ctrl+D)...", "", "锁定画线", "隐藏本条", "", "删除此画线", "",
                                             "清空本股全部画线"}));
  ASSERT_FALSE(f.ui.menus[1].empty());
  EXPECT_EQ(f.ui.menus[1].size(), periodMenu(f.app).size());
  EXPECT_EQ(f.ui.menus[1][0].text, periodMenu(f.app)[0].text);

  // Unlocked again by the property window's check box, then deleted from the menu.
  f.host.script = [&](Dialog& d) {
    DialogEnv env{f.ui, f.host};
    d.field(PropLocked)->checked = false;
    changeField(d, PropLocked, ChangeKind::Toggle, env);
    pressDialogButton(d, PropOk, env);
    return d.result;
  };
  openDrawingProperties(f.app, 0);
  EXPECT_FALSE(f.list()[0].locked);
  f.ui.menuChoice = "删除此画线";
  onRightButtonUp(f.app, mid.x, mid.y);
  EXPECT_EQ(f.list().size(), 0u);
  EXPECT_EQ(f.file(), "");
}

TEST(DrawingWindows, PropertyWindowStagesUntilOkAndStaysBoundToItsDrawing) {
  DrawFixture f;
  Point a = f.at(0.2, 0.6), b = f.at(0.5, 0.3);
  f.trendLine(a, b);
  f.trendLine(f.at(0.2, 0.2), f.at(0.4, 0.2));
  Point mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  onMouseMove(f.app, mid.x, mid.y);
  struct Case {
    const char* name;
    int colorEntry;        // -1 leaves the list alone
    bool ok;
    bool removeMeanwhile;  // the drawing is gone when 确定 is pressed
    int32_t expected;      // the colour of drawing 0 afterwards
  } cases[] = {
      {"ok unchanged", -1, true, false, creationColor(1)},
      {"cancel", 5, false, false, creationColor(1)},
      {"red", 5, true, false, drawPalette[5]},
      {"list changed", 6, true, true, drawPalette[5]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string title;
    f.host.script = [&](Dialog& d) {
      title = d.title;
      DialogEnv env{f.ui, f.host};
      if (c.colorEntry >= 0) {
        d.field(PropColor)->selected = c.colorEntry;
        changeField(d, PropColor, ChangeKind::Select, env);
      }
      if (c.removeMeanwhile) f.app.drawings.drawings["600001"].pop_back(), f.app.drawings.drawings["600001"].pop_back();
      if (c.ok) pressDialogButton(d, PropOk, env);
      else requestDialogClose(d, env);
      return d.result;
    };
    size_t before = f.list().size();
    onKeyDown(f.app, 'D', ModControl);
    EXPECT_EQ(title, "单根画线属性设置");
    if (!c.removeMeanwhile) {
      ASSERT_EQ(f.list().size(), before);
      EXPECT_EQ(f.list()[0].color, c.expected);
    }
  }
  EXPECT_EQ(f.list().size(), 0u);  // removed behind the window; 确定 added nothing back

  // Ctrl+D over no drawing edits the defaults; the menu item asks for a drawing instead.
  onMouseMove(f.app, f.at(0.9, 0.95).x, f.at(0.9, 0.95).y);
  std::string title;
  f.host.script = [&](Dialog& d) {
    title = d.title;
    DialogEnv env{f.ui, f.host};
    EXPECT_EQ(d.field(PropDelete), nullptr);
    d.field(PropWidth)->selected = 2;
    changeField(d, PropWidth, ChangeKind::Select, env);
    pressDialogButton(d, PropOk, env);
    return d.result;
  };
  onKeyDown(f.app, 'D', ModControl);
  EXPECT_EQ(title, "默认画线属性");
  EXPECT_EQ(f.app.drawings.newDrawingWidth, 3);
  runCommand(f.app, int(CommandId::DrawingProperties));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "请先用鼠标点中一条画线，再打开属性设置。");
  EXPECT_EQ(f.ui.boxes[0].caption, "单根画线属性");
  // The new default width reaches the next drawing.
  f.trendLine(f.at(0.2, 0.6), f.at(0.5, 0.3));
  EXPECT_EQ(f.list().back().lineWidth, 3);
}

TEST(DrawingWindows, PropertyWindowDeletes) {
  DrawFixture f;
  f.trendLine(f.at(0.2, 0.6), f.at(0.5, 0.3));
  f.host.script = [&](Dialog& d) {
    DialogEnv env{f.ui, f.host};
    pressDialogButton(d, PropDelete, env);
    return d.result;
  };
  openDrawingProperties(f.app, 0);
  EXPECT_EQ(f.list().size(), 0u);
  EXPECT_EQ(f.host.opened, std::vector<std::string>{"ZORDRAWPROP"});
}

TEST(DrawingCommands, StoredDrawingsAreReadBeforeAnyChange) {
  // A stored file under the sh name: read with the chart, and a change writes both lines back.
  const std::string stored = "1 10.500000 12.000000 20.500000 13.000000 0.000000 0.000000 65535 1 0 0 0 -1 0 1 0 0.000000 |\r\n";
  TempDir dir{"zordraw"};
  dir.write("drawings/sh600001.txt", stored);
  AppState app;
  TestUi ui;
  app.ui = &ui;
  app.config.exeDir = app.drawings.exeDir = dir.path();
  app.mode.tradeMode = TradeMode::RealTime;  // the minutes are not read here; the drawings are
  StockRecord s;
  s.code = "600001";
  s.k = wanderingDays(20230102, 100);
  s.dayLoaded = true;
  barsChanged(s);
  app.market.stocks.push_back(std::move(s));
  loadStockOnDemand(app, 0);
  EXPECT_EQ(queryState(app, QueryValue, QDrawingCount, 0), 1);
  // A horizontal line placed on the chart afterwards.
  app.mode.tradeMode = TradeMode::History;
  app.market.stocks[0].minLoaded = true;
  runCommand(app, int(CommandId::ToolHorizontalLine));
  RecordingCanvas canvas(kW, kH);
  app.view.listView = false;
  onPaint(app, canvas);
  const Rect& pr = app.win.painted.chart.pr;
  onLeftButtonDown(app, (pr.left + pr.right) / 2, (pr.top + pr.bottom) / 2, 0);
  std::string body = dir.read("drawings/sh600001.txt");
  EXPECT_EQ(body.substr(0, stored.size()), stored);
  EXPECT_EQ(lines(body), 2);
  EXPECT_FALSE(fileExists(dir.file("drawings/600001.txt")));
}

TEST(DrawingCommands, ClearUndoHideAndAFailedSave) {
  DrawFixture f;
  f.trendLine(f.at(0.2, 0.6), f.at(0.5, 0.3));
  f.trendLine(f.at(0.2, 0.2), f.at(0.4, 0.2));
  runCommand(f.app, int(CommandId::ClearDrawings));
  EXPECT_EQ(f.list().size(), 0u);
  EXPECT_EQ(f.file(), "");
  runCommand(f.app, int(CommandId::UndoDrawing));
  EXPECT_EQ(f.list().size(), 2u);
  EXPECT_EQ(lines(f.file()), 2);

  // Alt+F11 hides the layer: no drawing is painted and none is hit.
  onKeyDown(f.app, KeyF11, ModAlt);
  EXPECT_EQ(f.query(QDrawingsHidden), 1);
  EXPECT_TRUE(findCommand(int(CommandId::ToggleDrawings))->checked(f.app));
  f.paint();
  Point a = f.at(0.2, 0.6), b = f.at(0.5, 0.3);
  // What is not shown cannot be clicked either.
  EXPECT_EQ(drawingAt(f.app, (a.x + b.x) / 2, (a.y + b.y) / 2), -1);
  runCommand(f.app, int(CommandId::ToggleDrawings));
  EXPECT_EQ(f.query(QDrawingsHidden), 0);
  EXPECT_EQ(drawingAt(f.app, (a.x + b.x) / 2, (a.y + b.y) / 2), 0);

  // A folder that cannot be written: the change stays, the status line says so, the old file stays.
  const std::string before = f.file();
  removeFile(f.dir.file("drawings/600001.txt"));
  f.dir.mkdir("drawings/600001.txt.tmp/x");  // the temporary file cannot be created
  f.dir.write("drawings/600001.txt", before);
  runCommand(f.app, int(CommandId::ClearDrawings));
  EXPECT_EQ(f.list().size(), 0u);
  EXPECT_EQ(f.file(), before);
  EXPECT_EQ(f.app.win.statusText.rfind("画线保存失败：无法写入 ", 0), 0u) << f.app.win.statusText;
}

TEST(DrawingCommands, DrawingsBeforeABlindGameStayHiddenUntilTheReveal) {
  DrawFixture f;
  Point a = f.at(0.2, 0.6), b = f.at(0.5, 0.3);
  f.trendLine(a, b);
  markDrawingsForGame(f.app, 0);
  f.app.train.active = f.app.train.hidden = true;
  f.app.train.stockIdx = 0;
  f.app.train.start = f.app.train.cur = 199;
  ASSERT_TRUE(trnBlind(f.app.train));
  f.paint();
  const DrawingView v = paintedDrawingView(f.app);
  const DrawingObject& o = f.list()[0];
  Point mid{(v.xOf(o.x1) + v.xOf(o.x2)) / 2, (v.yOf(o.p1) + v.yOf(o.p2)) / 2};
  EXPECT_EQ(drawingAt(f.app, mid.x, mid.y), -1);
  runCommand(f.app, int(CommandId::ClearDrawings));
  EXPECT_EQ(f.list().size(), 1u);  // the clear leaves what the player cannot see
  // A drawing made during the game shows and is hit.
  f.trendLine(f.at(0.2, 0.2), f.at(0.4, 0.2));
  EXPECT_EQ(f.list().size(), 2u);
  f.app.train.revealed = true;
  f.paint();
  EXPECT_EQ(drawingAt(f.app, mid.x, mid.y), 0);
}

TEST(DrawPanel, LayoutSizeAndPlacement) {
  Size s = drawPanelClientSize();
  EXPECT_EQ(s.cx, 218);
  int rows = 0;
  for (int c = 0; c < kToolCategoryCount; ++c) rows = std::max(rows, int(toolsInCategory(c).size() + 1) / 2);
  EXPECT_EQ(s.cy, std::max(24 * rows + 24, 244) + 132);

  std::vector<PanelElement> e = drawPanelLayout(0, s);
  auto rectOf = [&](int id) {
    for (const PanelElement& p : e)
      if (p.id == id) return p.rect;
    return Rect{};
  };
  struct Case {
    int id;
    Rect r;
  } cases[] = {
      {kPanelCategory + 0, {2, 24, 58, 44}},
      {kPanelCategory + 9, {2, 213, 58, 233}},
      {kPanelTool + toolsInCategory(0)[1].id, {137, 26, 209, 48}},
      {kPanelSwatch + 9, {18, s.cy - 114, 30, s.cy - 102}},
      {kPanelWidth + 3, {60, s.cy - 94, 86, s.cy - 76}},
      {kPanelStyle + 3, {178, s.cy - 94, 204, s.cy - 76}},
      {kPanelAction + PanelUndo, {139, s.cy - 72, 181, s.cy - 54}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Rect r = rectOf(c.id);
    EXPECT_EQ(r.left, c.r.left);
    EXPECT_EQ(r.top, c.r.top);
    EXPECT_EQ(r.right, c.r.right);
    EXPECT_EQ(r.bottom, c.r.bottom);
    EXPECT_EQ(drawPanelElementAt(e, (r.left + r.right) / 2, (r.top + r.bottom) / 2), c.id);
  }

  struct Place {
    Point corner;
    Point expected;
  } places[] = {
      {{100, 50}, {104, 80}},
      {{1900, 50}, {1920 - 222, 80}},                // past the right edge
      {{100, 1000}, {104, 1040 - s.cy - 4}},         // past the bottom
      {{-300, -300}, {0, 0}},                        // never negative
  };
  for (const Place& p : places) {
    Point o = drawPanelOrigin(p.corner, s, Rect{0, 0, 1920, 1040});
    EXPECT_EQ(o.x, p.expected.x);
    EXPECT_EQ(o.y, p.expected.y);
  }
  EXPECT_EQ(drawPanelHint(0), "选工具后点图绘制");
  EXPECT_EQ(drawPanelHint(1), "直线：点两点");
  EXPECT_EQ(drawPanelHint(7), std::string(toolInfo(7)->name) + "：点三点");
}

TEST(DrawPanel, KeysOpenAndCloseIt) {
  DrawFixture f;
  EXPECT_EQ(f.query(QDrawBarShown), 0);
  onKeyDown(f.app, KeyF9, 0);
  EXPECT_EQ(f.query(QDrawBarShown), 1);
  EXPECT_EQ(f.host.opened, std::vector<std::string>{"ZORDRAWBAR"});
  runCommand(f.app, int(CommandId::DrawingToolbar));  // the menu only brings it forward
  EXPECT_EQ(f.host.forwards, 1);
  onKeyDown(f.app, KeyF12, ModAlt);
  EXPECT_EQ(f.query(QDrawBarShown), 0);
  onKeyDown(f.app, KeyF12, ModAlt);
  EXPECT_EQ(f.query(QDrawBarShown), 1);
  // Esc inside it closes it.
  DialogInput esc;
  esc.kind = DialogInput::Key;
  esc.key = KeyEscape;
  EXPECT_TRUE(drawPanelInput(f.app, esc).close);
}

TEST(DrawPanel, ClicksActAtTheRelease) {
  DrawFixture f;
  f.trendLine(f.at(0.2, 0.6), f.at(0.5, 0.3));
  const std::vector<PanelElement> e = drawPanelLayout(f.app.win.drawPanel.cat, drawPanelClientSize());
  auto centre = [&](int id) {
    for (const PanelElement& p : e)
      if (p.id == id) return Point{(p.rect.left + p.rect.right) / 2, (p.rect.top + p.rect.bottom) / 2};
    return Point{-1, -1};
  };
  auto input = [&](DialogInput::Kind k, int id) {
    DialogInput in;
    in.kind = k;
    in.x = centre(id).x;
    in.y = centre(id).y;
    return drawPanelInput(f.app, in);
  };
  auto click = [&](int id) {
    input(DialogInput::LeftDown, id);
    input(DialogInput::LeftUp, id);
  };
  const int line = kPanelTool + toolsInCategory(0)[0].id;
  // A press alone does nothing; the release picks the tool with its catalogue colour.
  input(DialogInput::LeftDown, line);
  EXPECT_EQ(f.query(QDrawingTool), 0);
  input(DialogInput::LeftUp, line);
  EXPECT_EQ(f.query(QDrawingTool), line - kPanelTool);
  EXPECT_EQ(f.app.drawings.newDrawingColor, toolInfo(line - kPanelTool)->color);
  // Again: deselected, while the toolbar keeps showing it.
  click(line);
  EXPECT_EQ(f.query(QDrawingTool), 0);
  EXPECT_EQ(f.app.win.drawPanel.tool, line - kPanelTool);
  // A double click chooses without toggling, the release that ends it included: the window
  // reports press, release, the second press and a release.
  for (bool chosenBefore : {false, true}) {
    if (chosenBefore != (f.query(QDrawingTool) == line - kPanelTool)) click(line);
    click(line);
    input(DialogInput::LeftDouble, line);
    input(DialogInput::LeftUp, line);
    EXPECT_EQ(f.query(QDrawingTool), line - kPanelTool) << chosenBefore;
  }
  // A release over another element than the one pressed does nothing.
  input(DialogInput::LeftDown, kPanelCategory + 2);
  input(DialogInput::LeftUp, line);
  EXPECT_EQ(f.query(QDrawingTool), line - kPanelTool);
  EXPECT_EQ(f.app.win.drawPanel.cat, 0);
  // A category tab shows its tools and deselects.
  click(kPanelCategory + 3);
  EXPECT_EQ(f.app.win.drawPanel.cat, 3);
  EXPECT_EQ(f.query(QDrawingTool), 0);
  EXPECT_EQ(f.app.win.drawPanel.tool, 0);
  // Swatch, width, style, lock, hide.
  click(kPanelSwatch + 5);
  click(kPanelWidth + 2);
  click(kPanelStyle + 1);
  click(kPanelAction + PanelLock);
  click(kPanelAction + PanelHide);
  EXPECT_EQ(f.app.drawings.newDrawingColor, drawPalette[5]);
  EXPECT_EQ(f.app.drawings.newDrawingWidth, 2);
  EXPECT_EQ(f.app.drawings.newDrawingStyle, 1);
  EXPECT_EQ(f.query(QDrawingsLocked), 1);
  EXPECT_EQ(f.query(QDrawingsHidden), 1);
  // 全清 then 撤销: the list and its file come back.
  const std::string before = f.file();
  click(kPanelAction + PanelClearAll);
  EXPECT_EQ(f.list().size(), 0u);
  click(kPanelAction + PanelUndo);
  EXPECT_EQ(f.list().size(), 1u);
  EXPECT_EQ(f.file(), before);
  // Hover repaints the toolbar only when the element under the mouse changes.
  EXPECT_TRUE(input(DialogInput::MouseMove, kPanelAction + PanelUndo).repaint);
  EXPECT_FALSE(input(DialogInput::MouseMove, kPanelAction + PanelUndo).repaint);
  EXPECT_GT(f.ui.repaints, 0);
}

}  // namespace
}  // namespace zor
