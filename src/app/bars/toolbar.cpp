/*
 * Lays out and paints the two bars around the chart. The toolbar shows the training bar on the
 * K-line training tabs outside real-time mode, the real-time row on real-time tabs in real-time
 * mode, and the replay row otherwise. The tab bar holds the period, indicator, chart-kind and
 * panel buttons. Layout functions build BarButton lists through a TextMeasure, so the geometry is
 * computed apart from painting. Painting pushes a hit area for every field and button into
 * LastPainted, with the kinds that runBarAction handles.
 */
#include "app/bars/toolbar.h"

#include <string>

#include "app/app_state.h"
#include "ui/bar_button.h"
#include "ui/text_field.h"
#include "app/game/replay_ops.h"
#include "app/bars/training_bar.h"

namespace zor {

namespace {

// The dark line drawn along the bottom edge of both the toolbar and the tab bar.
constexpr Color kBarLine = rgb(46, 46, 54);

Font barFont() { return Font{"Microsoft YaHei UI", 14, false}; }
constexpr Color kDarkText = rgb(40, 40, 40);

int textWidth(Canvas& c, std::string_view s) { return c.textSize(s).cx; }

// The replay row's fields: white, a "|" in an empty focused field, the caret only after a text.
constexpr TextFieldStyle kFieldStyle{
    .fill = rgb(255, 255, 255),
    .focusedFill = rgb(255, 255, 255),
    .frame = rgb(166, 166, 166),
    .text = rgb(0, 0, 0),
    .placeholder = rgb(128, 128, 128),
    .emptyFocusedMark = "|",
    .caretWhenEmpty = false,
};

// The real-time row: its caption, the code field and "加载" (Enter in the field loads too), and
// "F12交易" at the right. The caption is dark like the replay row's labels: the bar's light
// grey would leave it unreadable on the bar's fill.
void realTimeRow(const AppState& app, Canvas& c, const Rect& area, LastPainted& out) {
  c.text(20, area.top + (area.height() - 16) / 2, "实时行情", kDarkText);
  const UiFields& f = app.fields;
  paintTextField(c, kFieldStyle,
                 TextFieldView{liveCodeFieldRect(area), f.liveCode, "输入代码", f.focus == FieldId::LiveCode,
                               app.win.blink, HitRef{HitKind::LiveCodeField, 4}},
                 out.hitAreas);
  CanvasMeasure m(c);
  std::vector<BarButton> buttons = realTimeRowLayout(area, m);
  c.setFont(barFont());
  paintBarButtons(c, app.win.hover, app.win.pressed, buttons, out.hitAreas);
  int tw = textWidth(c, "F12交易");
  int top = area.top + (area.height() - 22) / 2;
  // The F12 button is its text width plus 24 pixels wide, ends 8 pixels short of the right edge,
  // and is 22 pixels tall, centred vertically.
  Rect r{area.right - tw - 24, top, area.right - 8, top + 22};
  c.fillRect(r, rgb(30, 89, 180));
  c.textInRect(r, "F12交易", rgb(255, 255, 255), AlignCenter | AlignVCenter);
  out.hitAreas.push_back(HitArea::of(r, HitKind::F12Trading, 0));
}

void replayRow(const AppState& app, Canvas& c, const Rect& area, LastPainted& out) {
  const ReplayState& rp = app.replay;
  const int top = area.top + (area.height() - 24) / 2, bottom = top + 24;
  c.text(20, top + 4, "代码", kDarkText);
  const UiFields& f = app.fields;
  paintTextField(c, kFieldStyle,
                 TextFieldView{Rect{54, top, 134, bottom}, f.replayCode, "输入代码", f.focus == FieldId::ReplayCode,
                               app.win.blink, HitRef{HitKind::ReplayCodeField, 3}},
                 out.hitAreas);
  c.text(142, top + 4, "日期", kDarkText);
  // While the game is blind, a filled date box shows kMaskedDate so that the replayed date stays
  // hidden. An empty box stays empty.
  const std::string date = trnBlind(app.train) && !f.dateBox.empty() ? std::string(kMaskedDate) : f.dateBox;
  paintTextField(c, kFieldStyle,
                 TextFieldView{Rect{176, top, 266, bottom}, date, {}, f.focus == FieldId::ReplayDate, app.win.blink,
                               HitRef{HitKind::ReplayDateField, 2}},
                 out.hitAreas);
  CanvasMeasure m(c);
  // The buttons start at x 274, just after the date field, which ends at 266.
  std::vector<BarButton> buttons = replayRowLayout(rp, area, m);
  c.setFont(barFont());
  paintBarButtons(c, app.win.hover, app.win.pressed, buttons, out.hitAreas);
}

}  // namespace

void paintToolbar(const AppState& app, Canvas& c, const Rect& area, LastPainted& out) {
  if (area.empty()) return;
  c.setFont(barFont());
  // On the training tabs, outside real-time mode, the training bar replaces the whole toolbar,
  // including its fill and edge lines.
  if (isKlineTrainingTab(app.mode.tradeTab) && app.mode.tradeMode != TradeMode::RealTime) {
    drawTrainingBar(app, c, area, out);
    return;
  }
  c.fillRect(area, rgb(240, 240, 245));
  Pen shadow{c.systemColor(SysColor::ButtonShadow)};
  c.line(Point{area.left, area.top}, Point{area.right, area.top}, shadow);
  c.line(Point{area.left, area.bottom - 1}, Point{area.right, area.bottom - 1}, shadow);
  // The real-time row needs both a real-time tab and real-time mode. Any other pairing, including
  // a real-time tab in history mode, gets the replay row.
  if (isRealTimeTab(app.mode.tradeTab) && app.mode.tradeMode == TradeMode::RealTime)
    realTimeRow(app, c, area, out);
  else
    replayRow(app, c, area, out);
  c.line(Point{area.left, area.bottom}, Point{area.right, area.bottom}, Pen{kBarLine});
}

// Buttons flow left to right: each starts 4 pixels after the previous one's right edge, with 10
// more pixels between groups.
std::vector<BarButton> tabBarLayout(const ChartView& v, bool trainingTab, const Rect& area, TextMeasure& m) {
  std::vector<BarButton> out;
  const Font font = barFont();
  const int top = area.top + 4, bottom = area.bottom - 4;
  // Each button is as wide as its text plus `pad`; returns its right edge.
  auto button = [&](int left, const char* text, int pad, HitKind kind, int index, bool active) {
    int right = left + m.width(font, text) + pad;
    out.push_back(BarButton{Rect{left, top, right, bottom}, text, HitRef{kind, index}, active, SchemeGrey});
    return right;
  };
  static const char* const kPeriods[8] = {"日线", "周线", "月线", "60分", "30分", "15分", "5分", "1分"};
  int x = 10;
  // Button i carries period index i, which runBarAction stores after checking the range 0 to 7.
  for (int i = 0; i < 8; ++i) x = button(x, kPeriods[i], 16, HitKind::PeriodButton, i, v.period == i) + 4;
  x = button(x + 10, "MA", 12, HitKind::MainIndicatorButton, 0, v.mainInd == MainMA) + 4;
  x = button(x, "BOLL", 12, HitKind::MainIndicatorButton, 1, v.mainInd == MainBOLL) + 4;
  static const char* const kSubs[4] = {"MACD", "KDJ", "RSI", "VOL"};
  x += 10;
  for (int i = 0; i < 4; ++i) x = button(x, kSubs[i], 12, HitKind::SubIndicatorButton, i, v.subInd == i) + 4;
  x += 10;
  // "K线" and "分时" have fixed 50-pixel widths. The gap after "K线" is 115 pixels whether "分时" shows
  // or not, so Vol and Sub keep their places on the training tabs.
  out.push_back(BarButton{Rect{x, top, x + 50, bottom}, "K线", HitRef{HitKind::ChartKindButton, 0}, !v.trend, SchemeGrey});
  // The training tabs always show K-lines: no intraday button, and its place stays bare.
  if (!trainingTab)
    out.push_back(
        BarButton{Rect{x + 52, top, x + 102, bottom}, "分时", HitRef{HitKind::ChartKindButton, 1}, v.trend, SchemeGrey});
  x = button(x + 115, "Vol", 12, HitKind::ToggleVolumePanel, 0, v.showVol) + 4;
  button(x, "Sub", 12, HitKind::ToggleSubPanel, 0, v.showSub);
  return out;
}

Rect liveCodeFieldRect(const Rect& area) {
  const int top = area.top + (area.height() - 24) / 2;
  // The field is fixed at x 92 to 172, right of the "实时行情" caption at x 20. The painter and
  // realTimeRowLayout both use it, so the load button sits 8 pixels after the field.
  return Rect{92, top, 172, top + 24};
}

std::vector<BarButton> realTimeRowLayout(const Rect& area, TextMeasure& m) {
  const Font font = barFont();
  const Rect field = liveCodeFieldRect(area);
  const int load = field.right + 8;
  return {BarButton{Rect{load, field.top, load + m.width(font, "加载") + 20, field.bottom}, "加载",
                    HitRef{HitKind::LiveLoadButton, 0}, false, SchemeBlue}};
}

std::vector<BarButton> replayRowLayout(const ReplayState& rp, const Rect& area, TextMeasure& m) {
  std::vector<BarButton> out;
  const Font font = barFont();
  const int top = area.top + (area.height() - 24) / 2, bottom = top + 24;
  // Returns the right edge, so each placement can chain from the previous one.
  auto add = [&](int left, int right, const char* text, HitKind kind, int index, bool active, int scheme) {
    out.push_back(BarButton{Rect{left, top, right, bottom}, text, HitRef{kind, index}, active, scheme});
    return right;
  };
  auto width = [&](const char* text) { return m.width(font, text); };
  // Only the running replay's stop button is active.
  if (rp.training)
    add(274, 374, "停止训练 ■", HitKind::ReplayStartStop, 0, true, SchemeGrey);
  else
    add(274, 374, "开始训练 ▶", HitKind::ReplayStartStop, 0, false, SchemeGreen);
  int x = add(390, 404 + width("下一天▶"), "下一天▶", HitKind::ReplayNextDay, 0, false, SchemeBlue);
  // Pause, the six speeds and "全天" appear only during a replay.
  if (rp.training) {
    const char* pause = rp.replayPaused ? "继续 ▶" : "暂停 ⏸";
    x = add(x + 8, x + 8 + width(pause) + 14, pause, HitKind::ReplayPause, 0, false,
            rp.replayPaused ? SchemeBlue : SchemeAmber);
    static const char* const kSpeeds[6] = {"正常", "3x", "6x", "12x", "24x", "48x"};
    x += 8;
    // A speed button is highlighted when replayIntervalMs equals its kReplaySpeedMs entry. None is
    // highlighted when the interval matches no entry.
    for (int i = 0; i < 6; ++i)
      x = add(x, x + width(kSpeeds[i]) + 10, kSpeeds[i], HitKind::ReplaySpeed, i, false,
              rp.replayIntervalMs == kReplaySpeedMs[i] ? SchemeBlue : SchemeGrey) + 4;
    // Index 6 matches the full-day case in runBarAction; it is highlighted while fullDayShown is
    // set.
    add(x, x + width("全天") + 10, "全天", HitKind::ReplaySpeed, 6, false, rp.fullDayShown ? SchemeBlue : SchemeGrey);
  }
  // The F12 button is 26 pixels wider than its text and ends 8 pixels from the right edge.
  add(area.right - width("F12交易") - 26, area.right - 8, "F12交易", HitKind::F12Trading, 0, false, SchemeBlue);
  return out;
}

void paintTabBar(const AppState& app, Canvas& c, const Rect& area, LastPainted& out) {
  if (area.empty()) return;
  c.fillRect(area, rgb(18, 18, 22));
  CanvasMeasure m(c);
  // On the training tabs the layout leaves out "分时"; runBarAction also refuses the chart-kind
  // button there.
  std::vector<BarButton> buttons = tabBarLayout(app.view, isKlineTrainingTab(app.mode.tradeTab), area, m);
  c.setFont(barFont());
  paintBarButtons(c, app.win.hover, app.win.pressed, buttons, out.hitAreas);
  c.line(Point{area.left, area.bottom}, Point{area.right, area.bottom}, Pen{kBarLine});
}

}  // namespace zor
