// A painted table: a header row with a sort mark, rows of cells from a first row on as many as
// fit (the paging step), a selected row, a scroll bar when the rows do not fit, and one hit area
// per row and per header cell of the kinds the owner names.
//
// Painting takes two steps so that only the rows on screen are ever built: `layoutTable` gives
// the columns that show, their edges and the rows of the page; the owner builds those rows as
// plain data; `paintTable` paints them. The layout is also the record of what was painted,
// which the owner keeps for the clicks that follow (`columnAt`, `rowAt`).
#pragma once

#include <climits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/hit_area.h"

namespace zor {

// A colour value outside 0xRRGGBB: the element is not drawn.
constexpr Color kNoPaint = 0xFF000000u;

enum class CellAlign : unsigned char { Left, Right };

struct TableColumn {
  std::string_view header;     // the title; must outlive the paint
  int width = 0;               // pixels
  CellAlign align = CellAlign::Left;
  const Font* font = nullptr;  // the cells' font; null: the table's cell font
  // No title: a small upward triangle centred in the header stands for the column (the quote
  // list's row-number column, which restores the load order).
  bool markOnly = false;
};

struct TableCell {
  std::string text;  // empty: nothing drawn
  Color color = 0;
};

struct TableRow {
  std::vector<TableCell> cells;  // by column; cells past the columns shown are not drawn
  // What the row's hit area carries and what the selection is compared with; a row with a
  // negative id registers no area and is never selected.
  int id = -1;
};

struct TableSort {
  int column = -1;  // the sorted column, -1 none
  bool ascending = false;
};

// Everything that makes one table look like itself; a table owner keeps one.
struct TableStyle {
  // Columns start `columnInset` pixels from the left and show while they end at least
  // `fitMargin` pixels before the right edge; the first `minColumns` always show (clipped).
  int columnInset = 0;
  int fitMargin = 0;
  int minColumns = INT_MAX;
  Color background = kNoPaint;   // fills the whole rectangle first
  Color closingLine = kNoPaint;  // a one-pixel line along the last pixel row

  int headerHeight = 22;
  Font headerFont;
  Color headerFill = kNoPaint;
  Color headerText = 0;
  Color sortedText = 0;   // the sorted column's title and its mark
  int sortMarkTop = 8;    // the mark's top, below the header's top

  int rowHeight = 22;
  int minPageRows = 0;        // a page holds at least this many rows, even when they do not fit
  bool fullLastPage = false;  // the first row never leaves the last page short (else: any row up to the count)
  Font cellFont;
  int textInset = 4;  // titles and cells: from the column's left (left-aligned) or right edge
  int textTop = 3;    // titles and cells: below the top of their row

  Color selectedLine = kNoPaint;  // a line along the selected row's last pixel row
  Color selectedFill = kNoPaint;  // the selected row filled before its texts

  // A scroll bar at the right edge, over the rows, while they do not fit; 0 wide: none.
  int scrollBarWidth = 0;
  Color scrollTrack = 0, scrollThumb = 0;
  int minThumb = 8;

  std::string_view emptyText;  // shown in the first row's place when there are no rows
  Color emptyColor = 0;

  HitKind rowKind = HitKind::None;     // index: the row's id
  HitKind headerKind = HitKind::None;  // index: the column
  HitKind scrollKind = HitKind::None;  // the track, index 0
};

// The layout of a table, and afterwards the record of what was painted.
struct TableLayout {
  Rect rect;    // the table; empty when nothing was painted
  Rect header;  // the header row, cut to the rectangle
  std::vector<int> edges;  // the left edge of each column shown, then the last one's right edge
  int rowsTop = 0;         // top of the first row shown
  int rowHeight = 0;
  int rowCount = 0;   // rows of the whole table
  int firstRow = 0;   // the first row shown
  int pageRows = 0;   // rows a page holds: the paging step
  int shownRows = 0;  // rows shown: min(pageRows, rowCount - firstRow)
  Rect scrollTrack, scrollThumb;  // empty without a scroll bar

  bool empty() const { return rect.empty(); }
  int columns() const { return edges.empty() ? 0 : int(edges.size()) - 1; }
  // The k-th row shown (0 = the first row shown), as wide as the rows' hit areas.
  Rect rowRect(int k) const;
  // The header column under (x, y), -1 outside the header or past the last column.
  int columnAt(int x, int y) const;
  // The table row under (x, y) among those shown, -1 elsewhere.
  int rowAt(int x, int y) const;
};

// Rows a page of a table `height` pixels high holds.
int tablePageRows(const TableStyle& s, int height);

// The first row shown for a wanted first row: never negative, never past the row count, and
// with `fullLastPage` never leaving the last page short.
int clampFirstRow(const TableStyle& s, int rowCount, int pageRows, int firstRow);

// The columns that show in `area` and the page of rows from `firstRow`. An empty area gives an
// empty layout.
TableLayout layoutTable(const TableStyle& s, const Rect& area, std::span<const TableColumn> columns, int rowCount,
                        int firstRow);

// The thumb of a scroll bar over `track` for a page of `page` rows of `count` from `first`: as
// tall as the page's share of the rows (at least `minThumb`, at most the track), at the top on
// the first page and at the bottom on the last.
Rect scrollThumbRect(const Rect& track, int count, int page, int first, int minThumb);
// The inverse, for a thumb dragged to `thumbTop`: the first row whose thumb lies nearest there,
// from 0 to count - page.
int scrollFirstAt(const Rect& track, int count, int page, int minThumb, int thumbTop);

// A triangle of five one-pixel rows, 9 pixels wide at its base, with its top row at y.
void paintSortMark(Canvas& c, int x, int y, bool up, Color color);

// Paints the table laid out in `l`: `rows` are the rows shown, from `l.firstRow` on. The row
// whose id is `selectedId` is drawn selected. Registers the areas of the style's kinds.
void paintTable(Canvas& c, const TableStyle& s, const TableLayout& l, std::span<const TableColumn> columns,
                std::span<const TableRow> rows, TableSort sort, int selectedId, std::vector<HitArea>& areas);

}  // namespace zor
