/*
 * Computes the main window's chart rectangles from the client size alone. chartAreaRect places the
 * chart area, shortened by dockedPanelHeight when the trading panels sit below it. klinePanels
 * then cuts that area into the main, sub and volume panels, and pricePlot and lowerPlot inset
 * those panels to their plots. Every function is arithmetic on its arguments and keeps no state.
 */
#include "chart/chart_layout.h"

#include <algorithm>
#include <cmath>

namespace zor {

int dockedPanelHeight(int h) {
  // A single-precision factor, as the panel's share has always been computed.
  return std::max(kDockedPanelMinHeight, int(std::floor(0.297f * float(h))));
}

Rect chartAreaRect(int w, int h, bool tradingDocked) {
  int bottom = h - kChartBottomMargin;
  if (tradingDocked) bottom = h - dockedPanelHeight(h);
  return Rect{0, kChartTop, w - kSidePanelWidth, bottom};
}

KLinePanels klinePanels(const KLinePanelParams& p) {
  const Rect& a = p.chartArea;
  const int top = kChartTop;
  const int foot = a.bottom - kDateStripHeight;
  const int h = foot - top;
  const int s = p.showSub ? int(std::floor(0.11 * h)) : 0;
  const int v = p.showVol ? int(std::floor(0.13 * h)) : 0;
  // Example: a chart area whose bottom is 700 gives foot 666 and h 570, so s = 62 and v = 74,
  // leaving the main panel 434 pixels.
  const int m = std::max(100, h - v - s);
  KLinePanels out;
  out.main = Rect{a.left, top, a.right, top + m};
  if (p.panelFill == 1) {
    out.sub = Rect{a.left, top + m, a.right, foot};
  } else if (p.panelFill == 2) {
    out.vol = Rect{a.left, top + m, a.right, foot};
  } else {
    int y = top + m;
    if (p.showSub) {
      out.sub = Rect{a.left, y, a.right, y + s};
      y += s;
    }
    if (p.showVol) out.vol = Rect{a.left, y, a.right, y + v};
  }
  return out;
}

Rect pricePlot(const Rect& main, int axisWidth) {
  return Rect{main.left + 2, main.top + 6, main.right - axisWidth, main.bottom - 26};
}

Rect lowerPlot(const Rect& panel, int axisWidth) {
  return Rect{panel.left + 2, panel.top + 2, panel.right - axisWidth, panel.bottom - 2};
}

}  // namespace zor
