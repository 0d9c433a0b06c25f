// The Drawings part: undo, placing drawings click by click, choosing tools and the colours new
// drawings get, reading a file before the first change, and the drawings hidden in a blind game.
#include <gtest/gtest.h>

#include "drawing/drawing_file.h"
#include "drawing/drawing_properties.h"
#include "drawing_fixture.h"
#include "temp_dir.h"

namespace zor {
namespace {

struct DrawingsFixture {
  TempDir exe{"zordrawings"};
  Drawings d;
  std::string message;
  DrawingsFixture() { d.exeDir = exe.path(); }
  const DrawingList& list(const char* code = "600000") {
    static const DrawingList none;
    const DrawingList* l = drawingList(d, code);
    return l ? *l : none;
  }
  // Places a drawing of `tool`, chosen from the menu, with its clicks.
  DraftStep place(int tool, std::initializer_list<DrawingPoint> pts, const char* code = "600000") {
    chooseTool(d, tool, ToolPick::Menu);
    return draw(pts, code);
  }
  // Places a drawing of the chosen tool: press at the first point, drag and release at the
  // second (on the first for a single point), press at the third.
  DraftStep draw(std::initializer_list<DrawingPoint> pts, const char* code = "600000") {
    auto it = pts.begin();
    DraftStep s = pressDrawing(d, code, *it, message);
    if (s != DraftStep::Started) return s;
    if (++it == pts.end()) return releaseDrawing(d, code, *(it - 1), message);
    dragDrawing(d, *it);
    s = releaseDrawing(d, code, *it, message);
    if (s != DraftStep::AwaitingThird || ++it == pts.end()) return s;
    return pressDrawing(d, code, *it, message);
  }
};

TEST(Drawings, UndoKeepsTheLast100States) {
  DrawingsFixture f;
  // 101 states pushed (without writing a file each time), the list growing by one each.
  DrawingList& list = f.d.drawings["600000"];
  for (int i = 1; i <= 101; ++i) {
    pushDrawingUndo(f.d, "600000");
    list.push_back(drawing(5, i, 10 + i * 0.01));
  }
  EXPECT_EQ(f.d.drawUndo["600000"].size(), kDrawingUndoDepth);
  const std::string exeDir = f.d.exeDir;
  f.d.exeDir.clear();  // the undos' saves fail quickly
  for (int i = 100; i >= 2; --i) {
    ASSERT_TRUE(undoDrawing(f.d, "600000", f.message));
    ASSERT_EQ(f.list().size(), size_t(i));
  }
  EXPECT_EQ(f.message, "画线保存失败：无法写入 600000.txt。");
  f.d.exeDir = exeDir;
  f.message.clear();
  ASSERT_TRUE(undoDrawing(f.d, "600000", f.message));
  EXPECT_EQ(f.list().size(), 1u);
  // The oldest state, the empty list, went with the 101st push.
  EXPECT_FALSE(undoDrawing(f.d, "600000", f.message));
  EXPECT_EQ(f.list().size(), 1u);
  EXPECT_EQ(decodeDrawings(f.exe.read("drawings/600000.txt")).size(), 1u);  // the undo was saved
  EXPECT_EQ(f.message, "");
}

TEST(Drawings, PlacingClickByClick) {
  struct Case {
    const char* what;
    int tool;
    std::vector<DraftStep> steps;  // after press, (drag), release, third press
    size_t drawings;
  } cases[] = {
      {"trend line", 1, {DraftStep::Started, DraftStep::Committed}, 1},
      {"parallel lines", 7, {DraftStep::Started, DraftStep::AwaitingThird, DraftStep::Committed}, 1},
      {"horizontal line", 5, {DraftStep::Committed}, 1},
      {"down arrow", 63, {DraftStep::Committed}, 1},
      {"text", 60, {DraftStep::NeedsText}, 0},
  };
  const DrawingPoint p1{10, 11}, p2{20, 12}, p3{30, 13};
  for (const Case& c : cases) {
    DrawingsFixture f;
    chooseTool(f.d, c.tool, ToolPick::Menu);
    std::vector<DraftStep> got{pressDrawing(f.d, "600000", p1, f.message)};
    if (got.back() == DraftStep::Started) {
      EXPECT_EQ(draftState(f.d), 1);
      EXPECT_TRUE(dragDrawing(f.d, DrawingPoint{15, 15}));
      EXPECT_EQ(f.d.draftDrawing.x2, 15);
      got.push_back(releaseDrawing(f.d, "600000", p2, f.message));
    }
    if (got.back() == DraftStep::AwaitingThird) {
      EXPECT_EQ(draftState(f.d), 2);
      EXPECT_FALSE(dragDrawing(f.d, DrawingPoint{99, 99}));  // point 3 does not follow the mouse
      EXPECT_EQ(f.d.draftDrawing.x3, 0);
      got.push_back(pressDrawing(f.d, "600000", p3, f.message));
    }
    EXPECT_EQ(got, c.steps) << c.what;
    ASSERT_EQ(f.list().size(), c.drawings) << c.what;
    if (c.drawings) {
      const DrawingObject& o = f.list()[0];
      EXPECT_EQ(o.type, c.tool);
      EXPECT_EQ((DrawingPoint{o.x1, o.p1}), p1);
      if (toolPoints(c.tool) >= 2) {
        EXPECT_EQ((DrawingPoint{o.x2, o.p2}), p2);
      }
      if (toolPoints(c.tool) == 3) {
        EXPECT_EQ((DrawingPoint{o.x3, o.p3}), p3);
      }
      EXPECT_EQ(f.d.tool, 0) << c.what;  // a tool is used for one drawing
      EXPECT_EQ(draftState(f.d), 0);
    }
  }
}

TEST(Drawings, TextAnnotation) {
  struct Case {
    const char* text;
    bool confirmed;
    const char* stored;  // nullptr: nothing added
  } cases[] = {
      {"突破", true, "突破"},
      {"", true, nullptr},
      {"突破", false, nullptr},
      {"line one\r\nline two", true, "line one"},
  };
  for (const Case& c : cases) {
    DrawingsFixture f;
    chooseTool(f.d, 60, ToolPick::Menu);
    ASSERT_EQ(pressDrawing(f.d, "600000", DrawingPoint{5, 10}, f.message), DraftStep::NeedsText);
    EXPECT_EQ(commitTextDrawing(f.d, "600000", c.text, c.confirmed, f.message), c.stored != nullptr) << c.text;
    ASSERT_EQ(f.list().size(), c.stored ? 1u : 0u);
    if (c.stored) {
      EXPECT_EQ(f.list()[0].text, c.stored);
      EXPECT_EQ(f.list()[0].color, packedRgb(255, 255, 255));
    }
    EXPECT_EQ(f.d.tool, 0);
  }
  // The text is cut to 63 bytes.
  DrawingsFixture f;
  chooseTool(f.d, 60, ToolPick::Menu);
  pressDrawing(f.d, "600000", DrawingPoint{5, 10}, f.message);
  commitTextDrawing(f.d, "600000", std::string(127, 'x'), true, f.message);
  EXPECT_EQ(f.list()[0].text, std::string(63, 'x'));
}

TEST(Drawings, EscAndChoosingATool) {
  DrawingsFixture f;
  // Esc while the third point of parallel lines is awaited discards it and clears the tool.
  chooseTool(f.d, 7, ToolPick::Menu);
  pressDrawing(f.d, "600000", DrawingPoint{1, 10}, f.message);
  releaseDrawing(f.d, "600000", DrawingPoint{5, 11}, f.message);
  ASSERT_TRUE(f.d.draftAwaitP3);
  EXPECT_TRUE(cancelDrawing(f.d));
  EXPECT_EQ(f.d.tool, 0);
  EXPECT_EQ(draftState(f.d), 0);
  EXPECT_EQ(f.d.draftDrawing.type, 0);
  EXPECT_TRUE(f.list().empty());
  EXPECT_FALSE(cancelDrawing(f.d));  // nothing left to cancel
  EXPECT_EQ(pressDrawing(f.d, "600000", DrawingPoint{1, 10}, f.message), DraftStep::Ignored);

  struct Case {
    std::vector<std::pair<int, ToolPick>> picks;
    int tool;
  } cases[] = {
      {{{1, ToolPick::Menu}, {1, ToolPick::Menu}}, 0},  // chosen twice: none
      {{{1, ToolPick::Menu}, {5, ToolPick::Menu}}, 5},
      {{{51, ToolPick::Toolbar}, {51, ToolPick::Toolbar}}, 0},
      {{{51, ToolPick::Toolbar}, {51, ToolPick::ToolbarDoubleClick}}, 51},  // a double click never deselects
      {{{51, ToolPick::ToolbarDoubleClick}, {51, ToolPick::ToolbarDoubleClick}}, 51},
      {{{51, ToolPick::Toolbar}, {0, ToolPick::Toolbar}}, 0},  // a category tab
      {{{99, ToolPick::Menu}}, 0},
  };
  for (const Case& c : cases) {
    Drawings d;
    for (auto [tool, how] : c.picks) chooseTool(d, tool, how);
    EXPECT_EQ(d.tool, c.tool);
  }

  // Choosing a tool drops a drawing in progress; so does showing another instrument, which
  // keeps the tool.
  chooseTool(f.d, 1, ToolPick::Menu);
  pressDrawing(f.d, "600000", DrawingPoint{1, 10}, f.message);
  discardDraft(f.d);
  EXPECT_EQ(draftState(f.d), 0);
  EXPECT_EQ(f.d.tool, 1);
  pressDrawing(f.d, "600000", DrawingPoint{1, 10}, f.message);
  EXPECT_EQ(releaseDrawing(f.d, "000001", DrawingPoint{2, 11}, f.message), DraftStep::Ignored);
  EXPECT_TRUE(f.list().empty());
  EXPECT_TRUE(f.list("000001").empty());
}

// The colour, width and style of new drawings: width and style always from the defaults; the
// colour from them when the tool came from the toolbar or the user set the colour last, else
// the tool's creation colour.
TEST(Drawings, NewDrawingsTakeTheDefaults) {
  const int32_t red = packedRgb(255, 0, 0);
  struct Case {
    const char* what;
    void (*pick)(Drawings&);  // sets defaults and chooses the tool
    int32_t color;
    int width, style;
  } cases[] = {
      {"nothing set", [](Drawings& d) { chooseTool(d, 1, ToolPick::Menu); }, creationColor(1), 1, 0},
      {"default width 3 and dash-dot",
       [](Drawings& d) {
         setNewDrawingDefaults(d, kDrawingYellow, 3, 3);
         chooseTool(d, 46, ToolPick::Menu);
       },
       kDrawingYellow, 3, 3},
      {"a swatch, then a menu tool",
       [](Drawings& d) {
         setNewDrawingColor(d, packedRgb(255, 0, 0));
         chooseTool(d, 1, ToolPick::Menu);
       },
       red, 1, 0},
      {"a toolbar tool", [](Drawings& d) { chooseTool(d, 51, ToolPick::Toolbar); }, toolInfo(51)->color, 1, 0},
      {"a menu tool after a toolbar tool",
       [](Drawings& d) {
         chooseTool(d, 51, ToolPick::Toolbar);
         chooseTool(d, 1, ToolPick::Menu);
       },
       creationColor(1), 1, 0},
      {"a swatch after a toolbar tool",
       [](Drawings& d) {
         chooseTool(d, 51, ToolPick::Toolbar);
         setNewDrawingColor(d, packedRgb(255, 0, 0));
         chooseTool(d, 1, ToolPick::Menu);
       },
       red, 1, 0},
      {"out-of-range defaults",
       [](Drawings& d) {
         setNewDrawingDefaults(d, -5, 9, 7);
         chooseTool(d, 6, ToolPick::Menu);
       },
       0, 3, 0},
  };
  for (const Case& c : cases) {
    DrawingsFixture f;
    c.pick(f.d);
    f.draw({{1, 10}, {2, 11}});
    ASSERT_EQ(f.list().size(), 1u) << c.what;
    EXPECT_EQ(f.list()[0].color, c.color) << c.what;
    EXPECT_EQ(f.list()[0].lineWidth, c.width) << c.what;
    EXPECT_EQ(f.list()[0].lineStyle, c.style) << c.what;
  }
}

// Stored drawings that were not read yet are read before the first change, so the change never
// writes over them.
TEST(Drawings, FileIsReadBeforeTheFirstChange) {
  DrawingsFixture f;
  f.exe.write("drawings/600000.txt", "5 1 10 0 0 0 0 1 |a\r\n6 2 11 0 0 0 0 2 |b\r\n");
  f.place(5, {{3, 12}});
  ASSERT_EQ(f.list().size(), 3u);
  EXPECT_EQ(f.list()[0].text, "a");
  EXPECT_EQ(decodeDrawings(f.exe.read("drawings/600000.txt")).size(), 3u);

  DrawingsFixture g;
  g.exe.write("drawings/600000.txt", "5 1 10 0 0 0 0 1 |a\r\n");
  EXPECT_EQ(clearDrawings(g.d, "600000", false, g.message), 1);
  EXPECT_TRUE(undoDrawing(g.d, "600000", g.message));
  EXPECT_EQ(g.list().size(), 1u);
  EXPECT_EQ(decodeDrawings(g.exe.read("drawings/600000.txt")).size(), 1u);
}

TEST(Drawings, ChangesOfOneDrawing) {
  DrawingsFixture f;
  f.place(5, {{1, 10}});
  f.place(6, {{2, 11}});
  EXPECT_TRUE(toggleDrawingLocked(f.d, "600000", 0, f.message));
  EXPECT_TRUE(f.list()[0].locked);
  EXPECT_TRUE(toggleDrawingVisible(f.d, "600000", 1, f.message));
  EXPECT_FALSE(f.list()[1].visible);
  DrawingObject edited = f.list()[1];
  edited.lineWidth = 2;
  edited.text = "a\nb";
  EXPECT_TRUE(setDrawing(f.d, "600000", 1, edited, f.message));
  EXPECT_EQ(f.list()[1].lineWidth, 2);
  EXPECT_EQ(f.list()[1].text, "a");
  EXPECT_TRUE(deleteDrawing(f.d, "600000", 0, f.message));
  EXPECT_EQ(f.list()[0].type, 6);  // later drawings move up
  EXPECT_FALSE(deleteDrawing(f.d, "600000", 5, f.message));
  EXPECT_FALSE(setDrawing(f.d, "600000", -1, edited, f.message));
  edited.p1 = std::nan("");
  EXPECT_FALSE(setDrawing(f.d, "600000", 0, edited, f.message));
  EXPECT_EQ(f.d.drawUndo["600000"].size(), 6u);  // two placements and four changes
  const DrawingList saved = decodeDrawings(f.exe.read("drawings/600000.txt"));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_FALSE(saved[0].visible);
}

// Drawings made before a blind game could give its instrument away: while it stays blind they
// are neither painted nor hit, and clearing leaves them; undo brings back none of them; after
// the reveal they show again. The mark is never stored.
TEST(Drawings, BlindGameHidesEarlierDrawings) {
  DrawingsFixture f;
  const DrawingView v = handView();
  f.place(5, {{1, 12}});  // y 400
  f.place(5, {{1, 13}});  // y 300
  markGameDrawings(f.d, "600000");
  f.place(5, {{1, 14}});  // y 200, made during the game
  for (const DrawingList& copy : f.d.drawUndo["600000"])
    for (size_t i = 0; i < copy.size() && i < 2; ++i) EXPECT_TRUE(copy[i].gameMark);

  auto paintedRows = [&](bool blind) {
    RecordingCanvas c(1200, 700);
    paintDrawingLayer(c, f.list(), v, blind);
    std::vector<int> rows;
    for (const Segment& s : paintedSegments(c)) rows.push_back(s.a.y);
    return rows;
  };
  EXPECT_EQ(paintedRows(true), (std::vector<int>{200}));
  EXPECT_EQ(paintedRows(false), (std::vector<int>{400, 300, 200}));
  EXPECT_EQ(hitTestDrawing(f.d, "600000", v, 500, 400, true), -1);
  EXPECT_EQ(hitTestDrawing(f.d, "600000", v, 500, 400, false), 0);
  EXPECT_EQ(hitTestDrawing(f.d, "600000", v, 500, 202, true), 2);

  EXPECT_EQ(clearDrawings(f.d, "600000", true, f.message), 1);
  EXPECT_EQ(f.list().size(), 2u);
  EXPECT_EQ(paintedRows(true), std::vector<int>{});
  EXPECT_TRUE(undoDrawing(f.d, "600000", f.message));
  EXPECT_EQ(paintedRows(true), (std::vector<int>{200}));
  EXPECT_EQ(paintedRows(false), (std::vector<int>{400, 300, 200}));

  // Not stored: the file reads back unmarked, and saving writes no trace of it.
  for (const DrawingObject& o : decodeDrawings(f.exe.read("drawings/600000.txt"))) EXPECT_FALSE(o.gameMark);
  EXPECT_EQ(clearDrawings(f.d, "600000", false, f.message), 3);
}

// The property window opens on the palette entries of a drawing's colours and hands them back
// only when something was changed.
TEST(Drawings, PropertyChoices) {
  struct Case {
    int32_t color, fill;
    int colorEntry, fillEntry;
  } cases[] = {
      {packedRgb(255, 255, 0), -1, 1, 0},
      {packedRgb(1, 2, 3), -1, 0, 0},                   // not in the palette: the first entry
      {packedRgb(255, 255, 255), packedRgb(0, 128, 255), 0, 10},
      {packedRgb(0, 128, 0), packedRgb(128, 64, 0), 14, 16},
  };
  for (const Case& c : cases) {
    DrawingObject o = drawing(46, 1, 10, 2, 11);
    o.color = c.color;
    o.fillColor = c.fill;
    const PropertyChoices p = propertyChoices(o);
    EXPECT_EQ(p.color, c.colorEntry);
    EXPECT_EQ(p.fill, c.fillEntry);
  }
  // A colour outside the palette survives 确定 without a change; any change takes the list's.
  DrawingObject own = drawing(46, 1, 10, 2, 11);
  own.color = packedRgb(1, 2, 3);
  DrawingObject staged = own;
  PropertyChoices p = propertyChoices(staged);
  EXPECT_EQ(staged.color, packedRgb(1, 2, 3));
  p.width = 1;
  applyPropertyChoices(staged, p);
  EXPECT_EQ(staged.lineWidth, 2);
  EXPECT_EQ(staged.color, drawPalette[0]);
  EXPECT_EQ(staged.fillColor, -1);
}

}  // namespace
}  // namespace zor
