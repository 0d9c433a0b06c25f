// What a chart paint measured, kept by the window until the next paint: the crosshair layer,
// clicks on the chart and the zoom read it, so that they always refer to what is on screen.
#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "chart/chart_layout.h"
#include "chart/chart_scale.h"
#include "drawing/drawing_geometry.h"
#include "platform/canvas.h"

namespace zor {

// The K-line chart's geometry.
struct ChartGeometry {
  bool valid = false;
  int stockIdx = -1;                // the instrument painted
  Rect chartArea;
  Rect mainRect, subRect, volRect;  // empty when not shown
  Rect pr;                          // the price plot
  BarWindow window;
  double lo = 0, hi = 0;            // price scale of pr (the candles')
  ValueScale drawingScale;          // the drawing layer's price scale of pr (8 % pad)
  int seriesLength = 0;             // ks
  double lastClose = 0;             // close of the series' last bar
  bool masked = false;              // a blind game: dates must not show
  std::vector<std::string> dates;   // date text of each visible bar (by window position)
  std::vector<double> closes;       // close of each visible bar (by window position)
  // The bars of the display series shown: its first seriesLength bars. Shared with the data
  // layer's memo when the series is a prefix of it, so keeping it costs no copy.
  std::shared_ptr<const std::vector<DayBar>> series;

  int stripTop() const { return chartArea.bottom - kDateStripHeight; }
  // The candles' price <-> y scale.
  ValueScale priceScale() const { return ValueScale{lo, hi, pr.top, pr.bottom}; }
  // Every bar of the series shown (empty before a paint laid bars out).
  std::span<const DayBar> seriesBars() const {
    if (!series) return {};
    return std::span<const DayBar>(series->data(), std::min(series->size(), size_t(std::max(0, seriesLength))));
  }
  // The scale drawings are placed, painted and hit-tested with, clipped to the main panel.
  DrawingView drawingView() const {
    DrawingView v;
    if (!valid) return v;
    v.plot = pr;
    v.start = window.start;
    v.slot = window.slot;
    v.lo = drawingScale.lo;
    v.hi = drawingScale.hi;
    v.bars = seriesBars();
    v.withCloses = true;
    v.clip = mainRect;
    return v;
  }
};

// The intraday chart's geometry.
struct IntradayGeometry {
  bool valid = false;
  Rect chartArea;
  int plotLeft = 0, plotTop = 0, plotRight = 0, plotBottom = 0;
  int priceH = 0;     // height of the price plot
  int volTop = 0;     // top of the lower panels
  double range = 1;   // V: the percent scale runs from -1.1 V to +1.1 V
  double base = 1;    // U: the previous close
  int width() const { return plotRight - plotLeft; }
};

}  // namespace zor
