/*
 * Lays out and paints a table: a header row, the columns that fit, one page of rows and a scroll
 * bar when the rows exceed a page. `layoutTable` turns a style, an area, the columns and a first
 * row into a `TableLayout` of column edges, row positions and counts. `paintTable` draws from that
 * layout and appends hit areas for the header cells, the rows and the scroll track.
 * `scrollThumbRect` maps a first row to the thumb's place, and `scrollFirstAt` maps a dragged
 * thumb's place back to the nearest first row.
 */
#include "ui/table.h"

#include <algorithm>

namespace zor {

namespace {

// `kNoPaint` marks a style colour that is left unpainted.
bool paints(Color c) { return c != kNoPaint; }

// The text rectangle of a title or cell: inset from the column's edges, from `textTop` below
// the top of its row to the row's bottom.
Rect textRect(const TableStyle& s, int left, int right, int top, int height) {
  return Rect{left + s.textInset, top + s.textTop, right - s.textInset, top + height};
}

unsigned alignOf(CellAlign a) { return a == CellAlign::Right ? AlignRight : AlignLeft; }

void paintHeader(Canvas& c, const TableStyle& s, const TableLayout& l, std::span<const TableColumn> columns,
                 TableSort sort) {
  if (paints(s.headerFill)) c.fillRect(l.header, s.headerFill);
  c.setFont(s.headerFont);
  const int top = l.rect.top, markTop = top + s.sortMarkTop;
  for (int i = 0; i < l.columns(); ++i) {
    const TableColumn& col = columns[size_t(i)];
    const int left = l.edges[size_t(i)], right = l.edges[size_t(i) + 1];
    const bool sorted = i == sort.column;
    const Color color = sorted ? s.sortedText : s.headerText;
    if (col.markOnly) {
      // A mark-only column shows just an upward sort mark centred in the column (the mark is 9
      // pixels wide), in the sorted colour when it is the sort column.
      paintSortMark(c, left + (right - left - 9) / 2, markTop, true, color);
      continue;
    }
    const Rect r = textRect(s, left, right, top, s.headerHeight);
    c.textInRect(r, col.header, color, alignOf(col.align));
    if (!sorted) continue;
    // Beside the title: after it when the column reads from the left, before it otherwise.
    const int tw = c.textSize(col.header).cx;
    // Right-aligned, the 9-wide mark ends one pixel before the text starts; left-aligned, it
    // starts 3 pixels after the text ends.
    const int mx = col.align == CellAlign::Right ? r.right - tw - 10 : r.left + tw + 3;
    paintSortMark(c, mx, markTop, sort.ascending, s.sortedText);
  }
}

// The height of a scroll bar's thumb: see scrollThumbRect.
int thumbHeight(const Rect& track, int count, int page, int minThumb) {
  const int h = track.height();
  // The thumb's share of the track is page/count, at least minThumb and at most the whole track: a
  // 200-pixel track with 100 rows and 20 a page gives 40. The product is taken in 64 bits so tall
  // tracks and large counts do not overflow.
  return std::min(h, std::max(minThumb, int(int64_t(h) * page / std::max(1, count))));
}

}  // namespace

Rect scrollThumbRect(const Rect& track, int count, int page, int first, int minThumb) {
  const int thumb = thumbHeight(track, count, page, minThumb);
  // A range of at least 1 keeps the division defined when every row fits. With a 200-pixel track,
  // a 40-pixel thumb and a range of 80, first row 40 puts the thumb 80 pixels down.
  const int range = std::max(1, count - page);
  const int top = track.top + int(int64_t(track.height() - thumb) * std::clamp(first, 0, range) / range);
  return Rect{track.left, top, track.right, top + thumb};
}

int scrollFirstAt(const Rect& track, int count, int page, int minThumb, int thumbTop) {
  const int range = count - page;
  const int travel = track.height() - thumbHeight(track, count, page, minThumb);
  // With nothing to scroll, or a thumb that fills the track, the first row is 0.
  if (range <= 0 || travel <= 0) return 0;
  // Row f's thumb lies floor(travel * f / range) below the track's top. f is first the first row
  // whose thumb lies at y or below; the row before it lies above y, and the nearer one wins.
  const int64_t y = std::clamp(thumbTop - track.top, 0, travel);
  int64_t f = (y * range + travel - 1) / travel;
  // Ties keep the later row: with travel 160 and range 40, rows sit 4 pixels apart, so y 41 first
  // gives 11 (at 44) and then 10 (at 40, nearer), while y 42 keeps 11.
  if (f > 0 && y - travel * (f - 1) / range < travel * f / range - y) --f;
  return int(f);
}

Rect TableLayout::rowRect(int k) const {
  // Rows stop at the scroll track when one is shown, so a click on the bar finds no row.
  const int right = scrollTrack.empty() ? rect.right : scrollTrack.left;
  const int top = rowsTop + k * rowHeight;
  return Rect{rect.left, top, right, top + rowHeight};
}

int TableLayout::columnAt(int x, int y) const {
  if (!header.contains(x, y)) return -1;
  // Only the header finds a column; a point in the inset before the first edge counts as column 0,
  // and one past the last edge gives -1.
  for (int i = 0; i < columns(); ++i)
    if (x < edges[size_t(i) + 1]) return i;
  return -1;
}

int TableLayout::rowAt(int x, int y) const {
  // A row height of 0 or less finds no row and avoids dividing by it.
  if (rowHeight <= 0 || y < rowsTop || !rect.contains(x, y)) return -1;
  const int k = (y - rowsTop) / rowHeight;
  // Points below the last shown row or on the scroll track give -1; otherwise the page index plus
  // firstRow gives an index into all the rows.
  if (k >= shownRows || !rowRect(k).contains(x, y)) return -1;
  return firstRow + k;
}

int tablePageRows(const TableStyle& s, int height) {
  // Rows that fit below the header, but at least minPageRows and never negative: 300 high, with a
  // 20 header and 18-pixel rows, gives 15.
  const int fit = s.rowHeight > 0 ? (height - s.headerHeight) / s.rowHeight : 0;
  return std::max({s.minPageRows, fit, 0});
}

int clampFirstRow(const TableStyle& s, int rowCount, int pageRows, int firstRow) {
  const int count = std::max(0, rowCount);
  // With fullLastPage the last page stays full (100 rows at 15 a page let the first row reach 85);
  // otherwise the first row may reach rowCount itself, showing no rows.
  const int last = s.fullLastPage ? std::max(0, count - pageRows) : count;
  return std::clamp(firstRow, 0, last);
}

TableLayout layoutTable(const TableStyle& s, const Rect& area, std::span<const TableColumn> columns, int rowCount,
                        int firstRow) {
  TableLayout l;
  if (area.empty()) return l;
  l.rect = area;
  l.header = Rect{area.left, area.top, area.right, std::min(area.bottom, area.top + s.headerHeight)};

  // Columns show from the left while they fit; the first few show whatever the width.
  int x = area.left + s.columnInset;
  for (size_t i = 0; i < columns.size(); ++i) {
    const int w = columns[i].width;
    // After minColumns, the loop stops at the first column whose right edge would come within
    // fitMargin of the area's right side. With a 400-wide area, an inset of 4, a margin of 20 and
    // 100-wide columns, the fourth would end at 404, past 380, so three columns show.
    if (int(i) >= s.minColumns && x + w - area.left > area.width() - s.fitMargin) break;
    // n shown columns give n + 1 edges: the first column's left edge, then each column's right
    // edge.
    if (l.edges.empty()) l.edges.push_back(x);
    x += w;
    l.edges.push_back(x);
  }

  l.rowsTop = area.top + s.headerHeight;
  l.rowHeight = s.rowHeight;
  l.rowCount = std::max(0, rowCount);
  l.pageRows = tablePageRows(s, area.height());
  l.firstRow = clampFirstRow(s, l.rowCount, l.pageRows, firstRow);
  l.shownRows = std::clamp(l.rowCount - l.firstRow, 0, l.pageRows);
  // The bar needs a style width, more rows than a page, and some height below the header.
  if (s.scrollBarWidth > 0 && l.rowCount > l.pageRows && l.rowsTop < area.bottom) {
    l.scrollTrack = Rect{area.right - s.scrollBarWidth, l.rowsTop, area.right, area.bottom};
    l.scrollThumb = scrollThumbRect(l.scrollTrack, l.rowCount, l.pageRows, l.firstRow, s.minThumb);
  }
  return l;
}

void paintSortMark(Canvas& c, int x, int y, bool up, Color color) {
  // A triangle 9 pixels wide and 5 high, one pixel row per step: pointing up, row 0 is the single
  // pixel at x + 4 and row 4 spans x to x + 9.
  for (int r = 0; r < 5; ++r) {
    const int half = up ? r : 4 - r;
    c.fillRect(Rect{x + 4 - half, y + r, x + 5 + half, y + r + 1}, color);
  }
}

void paintTable(Canvas& c, const TableStyle& s, const TableLayout& l, std::span<const TableColumn> columns,
                std::span<const TableRow> rows, TableSort sort, int selectedId, std::vector<HitArea>& areas) {
  if (l.empty()) return;
  if (paints(s.background)) c.fillRect(l.rect, s.background);
  // Everything is clipped to the table's area until the matching popClip at the end.
  c.pushClip(l.rect);
  paintHeader(c, s, l, columns, sort);
  if (s.headerKind != HitKind::None)
    for (int i = 0; i < l.columns(); ++i)
      areas.push_back(HitArea{l.edges[size_t(i)], l.header.top, l.edges[size_t(i) + 1], l.header.bottom, s.headerKind, i});

  // The font changes only where a column's font differs from the last one set.
  const Font* current = nullptr;
  // `rows` holds only the shown page: `rows[k]` belongs at `rowRect(k)`, and a shorter span paints
  // fewer rows.
  const int shown = std::min(l.shownRows, int(rows.size()));
  for (int k = 0; k < shown; ++k) {
    const TableRow& row = rows[size_t(k)];
    const Rect rr = l.rowRect(k);
    // A row with a negative id is never selected and gets no hit area.
    const bool selected = row.id >= 0 && row.id == selectedId;
    if (selected && paints(s.selectedFill)) c.fillRect(rr, s.selectedFill);
    const int cells = std::min(l.columns(), int(row.cells.size()));
    for (int i = 0; i < cells; ++i) {
      const TableCell& cell = row.cells[size_t(i)];
      // Empty cells are skipped before any font change.
      if (cell.text.empty()) continue;
      const TableColumn& col = columns[size_t(i)];
      const Font* font = col.font ? col.font : &s.cellFont;
      if (!current || !(*current == *font)) c.setFont(*font);
      current = font;
      c.textInRect(textRect(s, l.edges[size_t(i)], l.edges[size_t(i) + 1], rr.top, l.rowHeight), cell.text, cell.color,
                   alignOf(col.align));
    }
    if (row.id >= 0 && s.rowKind != HitKind::None) areas.push_back(HitArea::of(rr, s.rowKind, row.id));
    if (selected && paints(s.selectedLine))
      c.line(Point{rr.left, rr.bottom - 1}, Point{rr.right, rr.bottom - 1}, Pen{s.selectedLine});
  }
  // The empty text shows only when there are no rows at all and at least one column fits, placed
  // where the first cell's text would start.
  if (l.rowCount == 0 && !s.emptyText.empty() && l.columns() > 0) {
    c.setFont(s.cellFont);
    c.text(l.edges[0] + s.textInset, l.rowsTop + s.textTop, s.emptyText, s.emptyColor);
  }

  if (!l.scrollTrack.empty()) {
    c.fillRect(l.scrollTrack, s.scrollTrack);
    c.fillRect(l.scrollThumb, s.scrollThumb);
    // The whole track is one hit area, with 0 as its value.
    if (s.scrollKind != HitKind::None) areas.push_back(HitArea::of(l.scrollTrack, s.scrollKind, 0));
  }
  // The closing line runs along the area's bottom pixel row.
  if (paints(s.closingLine))
    c.line(Point{l.rect.left, l.rect.bottom - 1}, Point{l.rect.right, l.rect.bottom - 1}, Pen{s.closingLine});
  c.popClip();
}

}  // namespace zor
