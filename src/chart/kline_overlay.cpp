// The price panel's overlay (moving averages, BOLL or a formula) and its title line.
#include <algorithm>
#include <cmath>

#include "chart/chart_draw.h"
#include "chart/kline_parts.h"
#include "formula/formula_store.h"
#include "platform/text.h"

namespace zor {

namespace {

// Space in pixels that buildMainTitle's put leaves after each title text before the next one
// starts.
constexpr int kLabelGap = 5;
constexpr size_t kLabelMax = 47;  // bytes of one overlay label

// A polyline over the window positions of `values` (one per position): `lifts` says where the
// pen is lifted.
template <class Lifts>
void windowPolyline(KLineParts& k, const std::vector<double>& values, const ValueScale& s, Pen pen, Lifts lifts) {
  // Each position either lifts the pen or adds a point at that bar's x and scaled y, so a gap in
  // the values splits the line instead of joining across it.
  PolylineRuns runs(k.out, pen);
  for (int i = 0; i < int(values.size()); ++i) {
    if (lifts(i, values[size_t(i)])) {
      runs.lift();
      continue;
    }
    runs.add(k.w.indexToX(i), s.y(values[size_t(i)]));
  }
}

// The BOLL bands from the formula of that name with its current parameters. Their first
// N - 1 bars are partial averages and stay hidden, as for the moving averages.
void buildBoll(KLineParts& k) {
  const FormulaDef* def = findFormula(k.ctx.formulas, "BOLL");
  FormulaRunPtr run = k.run(def);
  if (!run || !run->ok) return;
  // Without a finite parameter named N the bands use 20. Otherwise N is rounded half up and kept
  // in 1..1e6, so n - 1 is never negative. For example, 26.4 becomes 26.
  int n = 20;
  for (const FormulaParam& p : def->params)
    if (p.name == "N" && std::isfinite(p.defaultValue)) n = int(std::clamp(p.defaultValue + 0.5, 1.0, 1e6));
  for (size_t line = 0; line < 3 && line < run->lines.size(); ++line) {
    const std::vector<double>& all = run->lines[line].values;
    // Positions whose series index is below n - 1 or past the formula's output stay noValue. With
    // n = 20 and a window starting at bar 10, positions 0..8 are hidden and position 9 (bar 19) is
    // the first one drawn.
    std::vector<double> vis(size_t(k.visible()), noValue);
    for (int i = 0; i < k.visible(); ++i) {
      const int j = k.w.start + i;
      if (j >= n - 1 && size_t(j) < all.size()) vis[size_t(i)] = all[size_t(j)];
    }
    windowPolyline(k, vis, k.price, Pen{kBollColors[line], 1, PenStyle::Solid},
                   [](int, double v) { return isNoValue(v) || v == 0; });
  }
}

// A missing value shows as a dash. A magnitude of 10000 or more is shown with no decimals. Any
// other value uses the formula's decimals, kept in 0..4.
std::string lineLabel(const OutputLine& line, double v, int decimals) {
  if (isNoValue(v)) return line.name + ": -";
  if (std::fabs(v) >= 10000) return line.name + ": " + fixed(v, 0);
  return line.name + ": " + fixed(v, std::clamp(decimals, 0, 4));
}

void buildFormulaOverlay(KLineParts& k) {
  const std::string& name = k.ctx.view.mainFormula;
  if (name.empty()) return;
  const FormulaDef* def = findFormula(k.ctx.formulas, name);
  // A flat or inverted price scale leaves nothing to map prices onto, so no lines and no labels
  // are made.
  if (!def || !(k.price.lo < k.price.hi)) return;
  FormulaRunPtr run = k.run(def);
  if (!run->ok) return;
  // Both are kept in the parts for buildMainTitle, which runs after the overlay and reads them.
  k.overlayParams = currentParamValues(*def);
  k.overlayReadsAhead = run->readsAhead;
  // The series index of the last visible bar; the labels show each line's value there, or a dash
  // when the line has none.
  const int last = k.w.start + k.visible() - 1;
  for (size_t li = 0; li < run->lines.size(); ++li) {
    const OutputLine& line = run->lines[li];
    // NoDraw lines get neither a label nor a line. Other styles besides Line and DotLine are
    // labelled but drawn by no polyline here.
    if (line.style == StyleNoDraw) continue;
    const double v = last >= 0 && size_t(last) < line.values.size() ? line.values[size_t(last)] : noValue;
    k.overlayLabels.push_back({cutUtf8(lineLabel(line, v, def->decimals), kLabelMax),
                               formulaColor(line.colour, paletteColor(li))});
  }
  for (size_t li = 0; li < run->lines.size(); ++li) {
    const OutputLine& line = run->lines[li];
    if (line.style != StyleLine && line.style != StyleDotLine) continue;
    std::vector<double> vis(size_t(k.visible()), noValue);
    for (int i = 0; i < k.visible(); ++i)
      if (size_t(k.w.start + i) < line.values.size()) vis[size_t(i)] = line.values[size_t(k.w.start + i)];
    // Line thickness is kept in 1..5 pixels.
    Pen pen{formulaColor(line.colour, paletteColor(li)), std::clamp(int(line.thickness), 1, 5),
            line.style == StyleDotLine ? PenStyle::Dot : PenStyle::Solid};
    // A POLYLINE output joins its valid values across the gaps between them.
    if (line.polyline) {
      PolylineRuns runs(k.out, pen);
      for (int i = 0; i < int(vis.size()); ++i)
        if (!isNoValue(vis[size_t(i)])) runs.add(k.w.indexToX(i), k.price.y(vis[size_t(i)]));
    } else {
      windowPolyline(k, vis, k.price, pen, [](int, double v) { return isNoValue(v); });
    }
  }
  buildBarItems(k, run->items, k.price, k.pr, false);
}

}  // namespace

void buildMainOverlay(KLineParts& k) {
  // Every overlay is clipped to the price plot, so values beyond the scale cannot spill onto the
  // axis or the other panels.
  k.out.pushClip(k.pr);
  switch (k.ctx.view.mainInd) {
    case MainBOLL: buildBoll(k); break;
    case MainFormula: buildFormulaOverlay(k); break;
    default:
      // A period of 0 marks an unused average. A zero value (too little history or an invalid bar
      // in the period) lifts the pen.
      for (size_t i = 0; i < 8; ++i)
        if (k.maPeriods[i] >= 1)
          windowPolyline(k, k.ma[i], k.price, Pen{kMaColors[i], 1, PenStyle::Solid},
                         [](int, double v) { return v == 0; });
      break;
  }
  k.out.popClip();
}

bool showsLookaheadNote(const KLineParts& k, bool formulaReadsAhead) {
  const int32_t cut = k.series.key.cut;
  // The note is shown only when the formula reads ahead and the series is cut for a game.
  return formulaReadsAhead && (cut == CutGameDays || cut == CutGameMinutes);
}

void buildMainTitle(KLineParts& k) {
  const ChartView& v = k.ctx.view;
  const Font f = titleFont();
  const int top = k.panels.main.top + 1;
  int x = k.pr.left + 2;
  // A masked series hides the instrument's name behind asterisks.
  const std::string& name = k.series.masked ? std::string("******") : k.rec.name;
  x += textLeft(k.out, k.m, f, x, top, chartTitle(name, v.period), kSilver);
  const int glyphX = x + 6;
  panelMenuGlyph(k.out, glyphX, top + 9);
  // Skips past the menu glyph, which sits 6 pixels after the title text.
  x += 23;
  auto put = [&](const std::string& s, Color c) { x += textLeft(k.out, k.m, f, x, top, s, c) + kLabelGap; };
  if (v.mainInd == MainFormula && !v.mainFormula.empty()) {
    put(v.mainFormula + "(" + joinValues(k.overlayParams) + ")", kSilver);
    if (showsLookaheadNote(k, k.overlayReadsAhead)) put(kLookaheadNote, kLookaheadColor);
    for (const KLineParts::Label& l : k.overlayLabels) put(l.text, l.color);
  } else {
    // The last visible position; an average of zero there means it has no value, and it is left
    // out of the title.
    const int last = k.visible() - 1;
    for (size_t i = 0; i < 8; ++i) {
      if (k.maPeriods[i] < 1 || last < 0) continue;
      const double value = k.ma[i][size_t(last)];
      if (value > 0) put(strPrintf("MA%d: %.2f", k.maPeriods[i], value), kMaColors[i]);
    }
  }
  // The hit area runs from just left of the glyph to past the last text put, 16 rows high.
  k.hits.push_back(HitArea{glyphX - 2, top + 1, x + 3, top + 17, HitKind::MainIndicatorTitle, 0});
}

}  // namespace zor
