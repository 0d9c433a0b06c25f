/*
 * Paints the main window's chart area and status line, and reports where the crosshair would show.
 * chartContextOf copies what the chart builders read from AppState. paintChartArea uses
 * intradayShown to pick the intraday or the K-line builder, paints the resulting draw list and
 * leaves its hit areas and geometry in the LastPainted it is given. paintChartOverlay and
 * crosshairShownAt work only from geometry stored by an earlier chart paint, so they follow the
 * last paint, not the current state. The status line right-aligns the command message and fits
 * whole segments of the state line into the space to its left.
 */
#include "app/shell/shell_panels.h"

#include <algorithm>
#include <chrono>

#include "app/app_state.h"
#include "app/drawing/drawing_actions.h"
#include "app/shell/main_window.h"
#include "chart/chart_layout.h"
#include "chart/intraday_chart.h"
#include "chart/kline_chart.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/trace_log.h"

namespace zor {

namespace {

// Names data directory n by its condition: one state for no directory set, one for a set directory
// that exists and one for a set directory that is missing; dirState(2, "", false) takes the first.
std::string dirState(int n, const std::string& dir, bool exists) {
  const char* state = dir.empty() ? "待配置" : exists ? "已生效" : "没生效";
  return strPrintf("数据%d%s", n, state);
}

}  // namespace

// dealAccount and drawings point into app, so the context must not outlive it. The dealing account
// follows the current trade tab, and a nonzero avg setting becomes true.
ChartContext chartContextOf(const AppState& app) {
  ChartContext ctx(app.market, app.view, app.train, app.replay, app.formulas);
  ctx.dateBox = app.fields.dateBox;
  ctx.tradeMode = app.mode.tradeMode;
  ctx.tradeTab = app.mode.tradeTab;
  ctx.liveStockIdx = app.live.liveStockIdx;
  ctx.dealAccount = &currentAccount(app.trading, int(app.mode.tradeTab));
  ctx.drawings = &app.drawings;
  const IntradaySettings& fs = app.config.fsLive;
  ctx.intraday.ma = fs.ma;
  ctx.intraday.avg = fs.avg != 0;
  ctx.intraday.mainInd = fs.mainInd;
  ctx.intraday.sub1 = fs.sub1;
  ctx.intraday.sub2 = fs.sub2;
  ctx.intraday.sub1Param = fs.sub1Param;
  ctx.intraday.sub2Param = fs.sub2Param;
  return ctx;
}

bool intradayShown(const AppState& app) {
  // The K-line training tabs always show K-lines, and a game's instrument never shows the
  // minutes of a day the game has not reached.
  if (!app.view.trend || isKlineTrainingTab(app.mode.tradeTab)) return false;
  // A whole chart context is built only to learn which instrument the chart shows.
  return !(app.train.active && chartInstrument(chartContextOf(app)) == app.train.stockIdx);
}

namespace {

// The time a chart paint took, in the trace while message tracing is on.
class PaintTimer {
 public:
  // Times from construction to destruction, so declaring the timer first in paintChartArea covers
  // both of its returns; 1534 microseconds prints as "1.53ms".
  ~PaintTimer() {
    if (!msgTraceOn()) return;
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
    traceLine("PAINT chart dt=%.2fms", double(us) / 1000);
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

void paintChartArea(const AppState& app, Canvas& c, const ShellLayout& layout, LastPainted& out) {
  // The tab bar and the quote panel beside the chart arrive with their own subsystem; the
  // chart takes its area of the window.
  PaintTimer timer;
  const ChartContext ctx = chartContextOf(app);
  const Rect area = chartAreaRect(c.width(), c.height(), app.view.tradeView);
  CanvasMeasure measure(c);
  const int idx = chartInstrument(ctx);
  // Used only by the trace lines; with an invalid index the trace reports 0 bars.
  const StockRecord* rec = app.market.valid(idx) ? &app.market.stocks[size_t(idx)] : nullptr;
  if (intradayShown(app)) {
    if (msgTraceOn())
      traceLine("PAINT drawTrend (max) curIdx=%d trend=%d minc=%zu", idx, int(app.view.trend), rec ? rec->minc.size() : 0);
    IntradayFrame f = buildIntraday(ctx, area, measure);
    paintDrawList(c, f.list);
    // Hit areas are appended to what `out` already holds, never replacing it.
    out.hitAreas.insert(out.hitAreas.end(), f.hitAreas.begin(), f.hitAreas.end());
    // Only the intraday geometry is written here; `out.chart` keeps whatever it held before.
    out.intraday = f.geometry;
    return;
  }
  if (msgTraceOn())
    traceLine("PAINT drawKLine (max) curIdx=%d period=%d k=%zu", idx, app.view.period, rec ? rec->k.size() : 0);
  KLineFrame f = buildKLine(ctx, area, measure);
  paintDrawList(c, f.list);
  out.hitAreas.insert(out.hitAreas.end(), f.hitAreas.begin(), f.hitAreas.end());
  out.chart = std::move(f.geometry);
}

// When both geometries are valid, the K-line crosshair is drawn and the intraday one is skipped.
void paintChartOverlay(const AppState& app, Canvas& c) {
  const LastPainted& p = app.win.painted;
  // The drawing being placed or moved shows whether or not the mouse is over the window.
  paintDrawingInputLayer(app, c);
  if (!app.win.mouseInside) return;
  CanvasMeasure measure(c);
  if (p.chart.valid)
    paintDrawList(c, klineCrosshair(p.chart, app.win.mouseX, app.win.mouseY, measure));
  else if (p.intraday.valid)
    paintDrawList(c, intradayCrosshair(p.intraday, app.win.mouseX, app.win.mouseY, measure));
}

// The checks run in the same order as paintChartOverlay: once chart.valid is set, the intraday
// geometry is never consulted. The bounds are inclusive on all four sides.
bool crosshairShownAt(const LastPainted& p, int x, int y) {
  if (p.chart.valid) {
    const Rect& pr = p.chart.pr;
    return p.chart.window.usable() && !pr.empty() && x >= pr.left && x <= pr.right && y >= pr.top && y <= pr.bottom;
  }
  const IntradayGeometry& g = p.intraday;
  return g.valid && x >= g.plotLeft && x <= g.plotRight && y >= g.plotTop && y <= g.plotBottom;
}

std::string statusLineText(const AppState& app, const std::string& now) {
  int rising = 0, falling = 0;
  // Every instrument counts as either rising or falling; an unchanged price counts as rising.
  for (const StockRecord& s : app.market.stocks) (s.lastPrice >= s.prevClose ? rising : falling)++;
  std::string name = "—", code;
  if (app.market.valid(app.view.curIdx)) {
    const StockRecord& s = app.market.stocks[size_t(app.view.curIdx)];
    // The name and code are hidden only in blind training, and only while the current instrument
    // is the game's.
    bool masked = trnBlind(app.train) && app.view.curIdx == app.train.stockIdx;
    name = masked ? "******" : s.name;
    code = masked ? "******" : s.code;
  }
  return strPrintf("%s  |  %s  %s  |  上涨 %d  下跌 %d  |  当前: %s(%s)  |  %s", kProgramTitle,
                   dirState(1, app.config.datDir, app.config.datDirExists).c_str(),
                   dirState(2, app.config.lc1Dir, app.config.lc1DirExists).c_str(), rising, falling, name.c_str(),
                   code.c_str(), now.c_str());
}

// Drops segments from the right by cutting at the last separator until the text fits or no
// separator remains. For example, "A  |  B  |  C" that is too wide becomes "A  |  B", then "A".
std::string fittedStatusLine(const std::string& text, int width, const std::function<int(const std::string&)>& measure) {
  static const std::string kSeparator = "  |  ";
  std::string shown = text;
  while (measure(shown) > width) {
    const size_t cut = shown.rfind(kSeparator);
    if (cut == std::string::npos) break;
    shown.resize(cut);
  }
  return shown;
}

void paintStatusLine(const AppState& app, Canvas& c, const Rect& area, LastPainted& out) {
  if (area.empty()) return;
  c.fillRect(area, rgb(240, 240, 245));
  c.setFont(Font{"Microsoft YaHei UI", 14, false});
  LocalTime t = localNow();
  std::string now = strPrintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);

  // The command message ends 8 pixels from the right edge; the state line keeps the whole
  // segments that fit before it.
  int right = area.right - 8;
  // With no message, messageLeft stays at `right`, so the state line may run to 16 pixels from the
  // right edge.
  int messageLeft = right;
  const std::string& message = statusMessage(app);
  if (!message.empty()) {
    messageLeft = right - c.textSize(message).cx;
    c.textInRect(Rect{std::max(area.left, messageLeft), area.top, right, area.bottom}, message, rgb(176, 0, 0),
                 AlignRight | AlignVCenter);
  }
  // Stored even when empty, so `out` always holds what was painted.
  out.statusMessage = message;
  // The state line occupies the bottom 20 pixels; the max keeps its width from going negative when
  // a long message reaches the left edge.
  Rect stateRect{area.left + 8, area.bottom - 20, std::max(area.left + 8, messageLeft - 8), area.bottom};
  c.pushClip(stateRect);
  const std::string state = fittedStatusLine(statusLineText(app, now), stateRect.width(),
                                             [&c](const std::string& t) { return int(c.textSize(t).cx); });
  c.text(stateRect.left, stateRect.top, state, rgb(40, 40, 40));
  c.popClip();
}

}  // namespace zor
