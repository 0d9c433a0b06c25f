// The table painter: which columns fit, the page of rows from a first row, the sort mark beside
// a title, the selected row, the scroll bar, and the hit areas with the lookups that read the
// layout back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "recording_canvas.h"
#include "ui/table.h"

namespace zor {
namespace {

// Header titles use kGrey and switch to kYellow when their column is the sorted one; the sort-mark
// cases expect the same pair of colours on the mark.
constexpr Color kGrey = rgb(192, 192, 192), kYellow = rgb(240, 248, 136);

// A style close to the lists of the trading window: 15-pixel header, 17-pixel rows.
TableStyle listStyle() {
  TableStyle s;
  s.headerHeight = 15;
  s.rowHeight = 17;
  s.headerText = kGrey;
  s.sortedText = kYellow;
  s.headerFont = Font{"SimSun", 12, false};
  s.cellFont = Font{"Arial", 14, false};
  s.rowKind = HitKind::QuoteRow;
  return s;
}

std::vector<TableColumn> columnsOf(std::initializer_list<int> widths) {
  std::vector<TableColumn> out;
  // Every column gets the same title, so a test that looks up a header text by title builds its
  // own columns, as the sort-mark test does.
  for (int w : widths) out.push_back(TableColumn{"代码", w});
  return out;
}

// Builds exactly the page the layout shows: row k gets id firstRow + k, and every cell carries
// that id as text, so a painted string such as "11" identifies its row.
std::vector<TableRow> rowsOf(const TableLayout& l, int columns) {
  std::vector<TableRow> rows(size_t(l.shownRows));
  for (int k = 0; k < l.shownRows; ++k) {
    rows[size_t(k)].id = l.firstRow + k;
    for (int i = 0; i < columns; ++i) rows[size_t(k)].cells.push_back(TableCell{std::to_string(l.firstRow + k), 0});
  }
  return rows;
}

// Edges hold each column's left and, last, the right of the final column. With inset 2 and three
// 100-pixel columns they are 2, 102, 202, 302. A column fits while its right plus the fit margin
// stays within the width, so 302 + 4 = 306 fits at width 306 and fails at 305. minColumns keeps
// columns that do not fit.
TEST(TableLayout, ColumnsFitFromTheLeftWithAMinimum) {
  struct Case {
    const char* what;
    int width, inset, margin, minColumns;
    std::vector<int> edges;
  } cases[] = {
      {"all fit", 400, 2, 4, 3, {2, 102, 202, 302}},
      {"the last one ends on the margin", 306, 2, 4, 3, {2, 102, 202, 302}},
      {"one pixel short drops it", 305, 2, 4, 1, {2, 102, 202}},
      {"narrower than the minimum still shows it", 50, 2, 4, 2, {2, 102, 202}},
      {"no minimum, nothing fits", 50, 0, 0, 0, {}},
      {"no fitting: every column shows, cut by the clip", 120, 0, 0, INT_MAX, {0, 100, 200, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableStyle s = listStyle();
    s.columnInset = c.inset;
    s.fitMargin = c.margin;
    s.minColumns = c.minColumns;
    std::vector<TableColumn> cols = columnsOf({100, 100, 100});
    TableLayout l = layoutTable(s, Rect{0, 0, c.width, 200}, cols, 0, 0);
    EXPECT_EQ(l.edges, c.edges);
    // columns() is the edge count less one, and zero rather than minus one when there are no
    // edges.
    EXPECT_EQ(l.columns(), c.edges.empty() ? 0 : int(c.edges.size()) - 1);
  }
  // Columns start from the rectangle's left, not the window's.
  TableStyle s = listStyle();
  s.columnInset = 2;
  std::vector<TableColumn> cols = columnsOf({10});
  // With the rectangle's left at 212 and inset 2, the single 10-pixel column spans 214 to 224.
  EXPECT_EQ(layoutTable(s, Rect{212, 0, 400, 100}, cols, 0, 0).edges, (std::vector<int>{214, 224}));
  EXPECT_TRUE(layoutTable(s, Rect{212, 0, 212, 100}, cols, 0, 0).empty()) << "an empty rectangle lays out nothing";
}

// Rows start below the 15-pixel header. At height 201 the rows have 186 pixels, one short of the
// 187 that eleven rows need, so the page stays ten. A first row past the count is clamped to the
// count with nothing shown. With fullLastPage, first row 35 of 40 becomes 30 so the page is full.
// At height 20 no row fits, and pageRows is 0 unless minPageRows raises it to 1.
TEST(TableLayout, PagesOfRows) {
  struct Case {
    const char* what;
    int height, rowCount, firstRow;
    bool fullLastPage;
    int minPageRows;
    int pageRows, wantFirst, shown;
  } cases[] = {
      // 15 + 10 * 17 = 185 pixels hold ten rows.
      {"the first page", 185, 40, 0, false, 0, 10, 0, 10},
      {"a row short of the eleventh", 201, 40, 0, false, 0, 10, 0, 10},
      {"a middle page", 185, 40, 12, false, 0, 10, 12, 10},
      {"the last rows, a short page", 185, 40, 35, false, 0, 10, 35, 5},
      {"past the end: at the count, nothing shown", 185, 40, 90, false, 0, 10, 40, 0},
      {"a full last page pulls the first row back", 185, 40, 35, true, 0, 10, 30, 10},
      {"fewer rows than a page start at the top", 185, 4, 3, true, 0, 10, 0, 4},
      {"a negative first row is the top", 185, 40, -5, false, 0, 10, 0, 10},
      {"no room for a row", 20, 40, 0, true, 0, 0, 0, 0},
      {"no room, but a page holds one", 20, 40, 7, false, 1, 1, 7, 1},
      {"no rows", 185, 0, 3, false, 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableStyle s = listStyle();
    s.fullLastPage = c.fullLastPage;
    s.minPageRows = c.minPageRows;
    std::vector<TableColumn> cols = columnsOf({50});
    // The rectangle starts at y 100, so rowsTop is 100 + 15 = 115 in every case, even with no rows
    // or no room.
    TableLayout l = layoutTable(s, Rect{0, 100, 300, 100 + c.height}, cols, c.rowCount, c.firstRow);
    EXPECT_EQ(l.pageRows, c.pageRows);
    EXPECT_EQ(l.firstRow, c.wantFirst);
    EXPECT_EQ(l.shownRows, c.shown);
    EXPECT_EQ(l.rowsTop, 115);
    if (c.shown > 0) {
      // rowRect(k) starts at rowsTop plus k row heights: for five shown rows the last starts at
      // 115 + 68 = 183.
      EXPECT_EQ(l.rowRect(c.shown - 1).top, 115 + 17 * (c.shown - 1));
    }
  }
}

// Take the column from x 10 to 110. A left-aligned title spans 14 to 38, so the mark starts 3
// pixels after it, at 41. A right-aligned title spans 82 to 106, and the 9-pixel base from 72 ends
// one pixel before it. A mark-only column centres the base at 10 + 45 = 55.
TEST(TablePaint, SortMarkBesideTheSortedTitle) {
  // Titles are drawn 4 pixels inside their column; the recording canvas makes a Chinese
  // character as wide as the font is high, so "代码" is 24 pixels wide in 12-pixel SimSun.
  struct Case {
    const char* what;
    CellAlign align;
    bool markOnly;
    TableSort sort;
    int markLeft;  // left of the mark's 9-pixel base, -1 no mark
    bool up;
    Color color;
  } cases[] = {
      {"after a left-aligned title", CellAlign::Left, false, {0, false}, 10 + 4 + 24 + 3, false, kYellow},
      {"before a right-aligned title", CellAlign::Right, false, {0, true}, 110 - 4 - 24 - 10, true, kYellow},
      {"none without a sorted column", CellAlign::Left, false, {-1, true}, -1, false, 0},
      {"a mark-only column shows its mark unsorted, upward", CellAlign::Left, true, {-1, false}, 10 + (100 - 9) / 2, true,
       kGrey},
      {"and in the sorted colour when sorted", CellAlign::Left, true, {0, false}, 10 + (100 - 9) / 2, true, kYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableStyle s = listStyle();
    // The mark's first row lands at the rectangle's top, 50, plus this 8, which the test checks as
    // 58.
    s.sortMarkTop = 8;
    std::vector<TableColumn> cols = {TableColumn{c.markOnly ? "" : "代码", 100, c.align, nullptr, c.markOnly},
                                     TableColumn{"名称", 100}};
    TableLayout l = layoutTable(s, Rect{10, 50, 400, 200}, cols, 0, 0);
    RecordingCanvas canvas(400, 200);
    std::vector<HitArea> areas;
    paintTable(canvas, s, l, cols, {}, c.sort, -1, areas);

    std::vector<Rect> mark;
    // The test takes the one-pixel-high fills as the mark's rows: five of them, 9 pixels at the
    // base and one pixel at the tip, the tip four pixels right of the base's left.
    for (const Primitive& p : canvas.primitives())
      if (p.kind == Primitive::FillRect && p.rect.height() == 1) mark.push_back(p.rect);
    if (c.markLeft < 0) {
      EXPECT_TRUE(mark.empty());
      continue;
    }
    ASSERT_EQ(mark.size(), 5u);
    EXPECT_EQ(mark.front().top, 58);
    // An upward mark has its tip in the first row drawn and its base in the last; a downward one
    // is the reverse.
    const Rect base = c.up ? mark.back() : mark.front();
    const Rect tip = c.up ? mark.front() : mark.back();
    EXPECT_EQ(base.left, c.markLeft);
    EXPECT_EQ(base.width(), 9);
    EXPECT_EQ(tip.width(), 1);
    EXPECT_EQ(tip.left, c.markLeft + 4);
    for (const Primitive& p : canvas.primitives()) {
      if (p.kind == Primitive::FillRect && p.rect.height() == 1) {
        EXPECT_EQ(p.color, c.color);
      }
    }
    const Primitive* title = canvas.findText("代码");
    if (!c.markOnly) {
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(title->color, c.color);
      // The title sits 4 pixels inside both column edges and 3 pixels below the top at 50, 12
      // pixels high for the 12-pixel header font.
      EXPECT_EQ(title->rect, (Rect{14, 53, 106, 65}));
    } else {
      EXPECT_EQ(title, nullptr);
    }
  }
}

// The layout shows rows 10 to 14 of 30 as five 17-pixel rows under the header. Selected id 12 is
// the third shown row, from y 49 to 66. Its underline therefore lies on y 65, and its fill covers
// 49 to 66 across the full 300 pixels.
TEST(TablePaint, SelectedRowAndCells) {
  struct Case {
    const char* what;
    Color line, fill;
    int selectedId;
    bool wantLine, wantFill;
  } cases[] = {
      {"underlined along its last pixel row", rgb(200, 185, 90), kNoPaint, 12, true, false},
      {"filled before its texts", kNoPaint, rgb(188, 188, 188), 12, false, true},
      {"an id not on the page selects nothing", rgb(200, 185, 90), rgb(188, 188, 188), 40, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableStyle s = listStyle();
    s.selectedLine = c.line;
    s.selectedFill = c.fill;
    Font yahei{"Microsoft YaHei", 16, false};
    std::vector<TableColumn> cols = {TableColumn{"代码", 60}, TableColumn{"名称", 70, CellAlign::Right, &yahei}};
    TableLayout l = layoutTable(s, Rect{0, 0, 300, 15 + 5 * 17}, cols, 30, 10);
    std::vector<TableRow> rows = rowsOf(l, 2);
    // A colour set on a single cell is used for that cell's text, as the check on the second text
    // of row 11 expects.
    rows[1].cells[1].color = rgb(255, 0, 0);
    RecordingCanvas canvas(300, 200);
    std::vector<HitArea> areas;
    paintTable(canvas, s, l, cols, rows, TableSort{}, c.selectedId, areas);

    // Row 11 (the second shown) from y 32: its texts 3 pixels down, 4 pixels inside the column.
    std::vector<const Primitive*> texts;
    for (const Primitive& p : canvas.primitives())
      if (p.kind == Primitive::Text && p.text == "11") texts.push_back(&p);
    ASSERT_EQ(texts.size(), 2u);
    // Row 11 starts at y 32. Cells are inset 4 pixels and drawn 3 pixels down, 14 pixels high for
    // the 14-pixel cell font. The 60-pixel column gives 4 to 56, and the second column, from 60 to
    // 130, gives 64 to 126.
    EXPECT_EQ(texts[0]->rect, (Rect{4, 35, 56, 49}));
    EXPECT_EQ(texts[0]->align, unsigned(AlignLeft));
    EXPECT_EQ(texts[0]->font, s.cellFont);
    EXPECT_EQ(texts[1]->rect, (Rect{64, 35, 126, 49}));
    EXPECT_EQ(texts[1]->align, unsigned(AlignRight));
    EXPECT_EQ(texts[1]->font, yahei) << "a column's own font";
    EXPECT_EQ(texts[1]->color, rgb(255, 0, 0));

    bool line = false, fill = false;
    for (const Primitive& p : canvas.primitives()) {
      line |= p.kind == Primitive::Line && p.pts[0].y == 15 + 3 * 17 - 1 && p.pts[0].x == 0 && p.pts[1].x == 300;
      fill |= p.kind == Primitive::FillRect && p.rect == Rect{0, 15 + 2 * 17, 300, 15 + 3 * 17};
    }
    EXPECT_EQ(line, c.wantLine);
    EXPECT_EQ(fill, c.wantFill);
  }
}

// Three rows fit under the header, so rows 4, 5 and 6 of 10 show from y 55. Header areas come
// first, one per column, then one per row with an id, spanning the whole width. The id-less row at
// index 1 gets neither an area nor its text.
TEST(TablePaint, HitAreasAndLookups) {
  TableStyle s = listStyle();
  s.headerKind = HitKind::SubmitOrder;
  std::vector<TableColumn> cols = columnsOf({60, 70});
  const Rect area{100, 40, 400, 40 + 15 + 3 * 17};
  TableLayout l = layoutTable(s, area, cols, 10, 4);
  std::vector<TableRow> rows = rowsOf(l, 2);
  rows[1].id = -1;  // a row without an area (the list's stale entry)
  rows[1].cells.clear();
  RecordingCanvas canvas(500, 200);
  std::vector<HitArea> areas;
  paintTable(canvas, s, l, cols, rows, TableSort{}, -1, areas);

  struct Want {
    HitKind kind;
    int index;
    Rect rect;
  } want[] = {
      {HitKind::SubmitOrder, 0, {100, 40, 160, 55}},  // header cells first, by column
      {HitKind::SubmitOrder, 1, {160, 40, 230, 55}},
      {HitKind::QuoteRow, 4, {100, 55, 400, 72}},     // rows carry their ids, the whole width
      {HitKind::QuoteRow, 6, {100, 89, 400, 106}},
  };
  ASSERT_EQ(areas.size(), std::size(want));
  for (size_t i = 0; i < areas.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(areas[i].kind, want[i].kind);
    EXPECT_EQ(areas[i].index, want[i].index);
    EXPECT_EQ((Rect{areas[i].left, areas[i].top, areas[i].right, areas[i].bottom}), want[i].rect);
  }
  EXPECT_EQ(canvas.findText("5"), nullptr) << "the row without an id paints nothing";

  // Rectangles include their left and top and exclude their right and bottom, so x 230, x 400 and
  // y 106 miss. columnAt answers only inside the header and rowAt only among rows. rowAt still
  // returns 5 for the row painted without an id, so the lookups read the layout rather than the
  // painted rows.
  struct Probe {
    int x, y;
    int column, row;
  } probes[] = {
      {100, 40, 0, -1}, {159, 54, 0, -1}, {160, 45, 1, -1}, {229, 45, 1, -1},
      {230, 45, -1, -1},  // right of the last column
      {150, 55, -1, 4},  {399, 105, -1, 6}, {150, 72, -1, 5},
      {150, 39, -1, -1}, {400, 60, -1, -1}, {150, 106, -1, -1},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(l.columnAt(p.x, p.y), p.column);
    EXPECT_EQ(l.rowAt(p.x, p.y), p.row);
  }
}

// Rows span y 15 to 185, 170 pixels for ten. With 40 rows the thumb is 170 × 10 / 40 = 42.5, cut
// to 42 pixels, leaving 128 of travel over 30 first rows; first row 15 puts it 64 down, at 79.
// With 10,000 rows the thumb would be under a pixel and is held at 8. The bar takes the rightmost
// 14 pixels, from 286.
TEST(TablePaint, ScrollBarWhileTheRowsDoNotFit) {
  struct Case {
    const char* what;
    int rowCount, firstRow;
    Rect thumb;  // empty: no bar
  } cases[] = {
      // Rows from y 15 to 185 (170 pixels, ten rows).
      {"all rows fit: no bar", 10, 0, {}},
      {"the first of four pages", 40, 0, {286, 15, 300, 57}},
      {"the last page puts the thumb at the bottom", 40, 30, {286, 143, 300, 185}},
      {"half way", 40, 15, {286, 79, 300, 121}},
      {"many rows: the thumb keeps its least height", 10000, 0, {286, 15, 300, 23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableStyle s = listStyle();
    s.scrollBarWidth = 14;
    s.scrollTrack = rgb(220, 222, 226);
    s.scrollThumb = rgb(170, 174, 182);
    s.scrollKind = HitKind::SubmitOrder;
    std::vector<TableColumn> cols = columnsOf({60});
    TableLayout l = layoutTable(s, Rect{0, 0, 300, 185}, cols, c.rowCount, c.firstRow);
    EXPECT_EQ(l.scrollThumb, c.thumb);
    RecordingCanvas canvas(300, 200);
    std::vector<HitArea> areas;
    paintTable(canvas, s, l, cols, rowsOf(l, 1), TableSort{}, -1, areas);
    const bool bar = !c.thumb.empty();
    EXPECT_EQ(canvas.primitives().end() != std::find_if(canvas.primitives().begin(), canvas.primitives().end(),
                                                        [&](const Primitive& p) {
                                                          return p.kind == Primitive::FillRect && p.rect == c.thumb &&
                                                                 p.color == s.scrollThumb;
                                                        }),
              bar);
    // Rows stop at the bar; the track is an area of its own.
    ASSERT_FALSE(areas.empty());
    // With a bar, row areas end at its left, 286, and the track adds a final area of scrollKind;
    // without a bar, rows reach 300 and a row area comes last.
    EXPECT_EQ(areas[0].right, bar ? 286 : 300);
    EXPECT_EQ(areas.back().kind, bar ? HitKind::SubmitOrder : HitKind::QuoteRow);
  }
}

// Dragging the thumb: the row chosen for a thumb position is the one whose thumb lies nearest
// it, every row can be reached, and positions past the track's ends give the first and last.
TEST(TablePaint, ThumbDraggedToAPositionShowsTheNearestRow) {
  // The cases cover both sides of one row per pixel of travel, a track with no least thumb height,
  // and a range far larger than the travel.
  struct Case {
    int height, count, page, minThumb;
  } cases[] = {
      {170, 40, 10, 8},     // fewer rows than pixels of travel
      {170, 19, 10, 8},     // a travel of many pixels per row
      {170, 170, 10, 8},    // one row a pixel
      {170, 10000, 10, 8},  // many rows a pixel: the least thumb
      {100, 13, 4, 0},      // the function list's bar, no least height
      {50, 400, 49, 8},     // one row more than a page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " " << c.count << " " << c.page);
    const Rect track{286, 15, 300, 15 + c.height};
    // range is the largest first row; travel is how far the thumb top moves between first row 0
    // and first row range.
    const int range = c.count - c.page;
    auto topOf = [&](int first) { return scrollThumbRect(track, c.count, c.page, first, c.minThumb).top; };
    const int travel = topOf(range) - track.top;
    ASSERT_GT(travel, 0);
    // Each row's own thumb position gives it back while rows have pixels of their own.
    if (range <= travel) {
      for (int f = 0; f <= range; ++f) ASSERT_EQ(scrollFirstAt(track, c.count, c.page, c.minThumb, topOf(f)), f);
    }
    // Every position: no row's thumb lies nearer.
    for (int y = track.top; y <= track.top + travel; ++y) {
      const int f = scrollFirstAt(track, c.count, c.page, c.minThumb, y);
      ASSERT_GE(f, 0);
      ASSERT_LE(f, range);
      for (int g = 0; g <= range; ++g) ASSERT_LE(std::abs(topOf(f) - y), std::abs(topOf(g) - y)) << y << " " << g;
    }
    // Positions 40 pixels beyond either end of the track clamp to the first and the last first
    // row.
    EXPECT_EQ(scrollFirstAt(track, c.count, c.page, c.minThumb, track.top - 40), 0);
    EXPECT_EQ(scrollFirstAt(track, c.count, c.page, c.minThumb, track.bottom + 40), range);
  }
  // No travel: all rows fit, or the thumb fills the track.
  EXPECT_EQ(scrollFirstAt(Rect{0, 0, 10, 100}, 5, 10, 8, 50), 0);
  EXPECT_EQ(scrollFirstAt(Rect{0, 0, 10, 6}, 50, 10, 8, 3), 0);
}

// The rectangle starts at x 212 and y 100, so the message lands 4 pixels in, at 216, and 3 below
// the rows' top of 115, at 118. An empty table yields no hit areas.
TEST(TablePaint, AnEmptyTableSaysSo) {
  TableStyle s = listStyle();
  s.emptyText = "没有相应的查询信息!";
  s.emptyColor = rgb(255, 0, 0);
  s.closingLine = rgb(50, 54, 62);
  std::vector<TableColumn> cols = columnsOf({60});
  TableLayout l = layoutTable(s, Rect{212, 100, 600, 300}, cols, 0, 0);
  RecordingCanvas canvas(700, 400);
  std::vector<HitArea> areas;
  paintTable(canvas, s, l, cols, {}, TableSort{}, -1, areas);
  const Primitive* t = canvas.findText("没有相应的查询信息!");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rect.left, 212 + 4);
  EXPECT_EQ(t->rect.top, 115 + 3);
  EXPECT_EQ(t->color, rgb(255, 0, 0));
  EXPECT_TRUE(areas.empty());
  // The closing line is the last primitive drawn, on y 299, the rectangle's last pixel row; every
  // primitive, header included, carries the table rectangle as its clip.
  const Primitive& last = canvas.primitives().back();
  EXPECT_EQ(last.kind, Primitive::Line);
  EXPECT_EQ(last.pts[0].y, 299) << "the closing line along the last pixel row";
  for (const Primitive& p : canvas.primitives()) EXPECT_EQ(p.clip, (Rect{212, 100, 600, 300})) << "clipped to the table";
}

}  // namespace
}  // namespace zor
