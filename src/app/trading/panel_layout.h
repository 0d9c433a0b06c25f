// Where the trading panel's elements sit, shared by the paint and by the input that hit-tests
// rows and lists. x positions are client coordinates laid out for a window about 1920 pixels
// wide; y positions are relative to the panel's top T. Nothing is scaled, except the list
// pages' tool row, which keeps its distance from the panel's right edge so that it stays
// reachable in a narrow window.
#pragma once

#include "platform/canvas.h"

namespace zor {

// The window's own strips around the panel: the title strip above a maximised panel and the
// status line below it (the shell draws both at these heights).
constexpr int kWindowTitleStrip = 24;
constexpr int kWindowStatusLine = 24;
constexpr int kPanelStripHeight = 22;   // the summary strip at the bottom
constexpr int kListRowHeight = 17;      // rows of the holdings and list tables
constexpr int kListHeaderHeight = 15;
constexpr int kHoldingHeaderHeight = 18;  // holdings rows start 18 pixels below the table's top
constexpr int kFunctionItems = 7;
constexpr int kFunctionItemHeight = 20;
constexpr int kFunctionHeader = 22;

// A tool-row x laid out for the 1921-pixel-wide panel, moved with the panel's right edge.
constexpr int toolX(const Rect& panel, int x) { return x - 1921 + panel.right; }

inline int panelStripTop(const Rect& p) { return p.bottom - kPanelStripHeight; }

// The list pages' table: from x 212 to the right edge − 4, from T + 61 to the strip.
inline Rect listArea(const Rect& p) { return Rect{212, p.top + 61, p.right - 4, panelStripTop(p)}; }
// Rows of a list page that fit.
inline int listRowsFitting(const Rect& p) {
  int h = listArea(p).height() - kListHeaderHeight;
  return h > 0 ? h / kListRowHeight : 0;
}
// The holdings table of the order form (right of the book) and of the funds page.
inline Rect formHoldingsArea(const Rect& p) { return Rect{579, p.top + 40, p.right - 4, panelStripTop(p)}; }
inline Rect fundsHoldingsArea(const Rect& p) { return Rect{212, p.top + 34 + 32, p.right - 4, panelStripTop(p)}; }

// Function-list items that fit below its header.
inline int functionItemsFitting(const Rect& p) {
  int h = panelStripTop(p) - (p.top + kFunctionHeader);
  return h > 0 ? h / kFunctionItemHeight : 0;
}

// The records pages (tabs 1, 3, 5): rows start 74 pixels below the top.
constexpr int kRecordsRowsTop = 74;
inline int recordsRowHeight(bool training) { return training ? 20 : 22; }
inline int recordsRowsFitting(const Rect& p, bool training) {
  int h = p.bottom - (p.top + kRecordsRowsTop);
  return h > 0 ? h / recordsRowHeight(training) : 0;
}

}  // namespace zor
