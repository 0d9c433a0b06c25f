/*
 * Paints the 训练成绩 page of the records tab and handles its clicks, wheel and export. The paint
 * reads `app.history.records` and the offset `tradePanel.gameScoresTop`, draws the switch, tool
 * row, two averages lines, the games table and the chart, and registers each clickable box in
 * `LastPainted`. `runGameScoresHit` later dispatches on those hit kinds, so every kind painted
 * here must have a case there. The table lists records newest first, while the chart shows the
 * newest games that fit, oldest on the left. The export writes the whole history with
 * `writeFileAtomic` and, when that fails, writes a probe file to choose the error text.
 */
#include "app/trading/game_scores_page.h"

#include <algorithm>
#include <cerrno>

#include "app/app_state.h"
#include "app/game/game_record.h"
#include "app/trading/trading_panel.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "platform/trace_log.h"
#include "ui/dialog.h"
#include "ui/table.h"

namespace zor {

namespace {

constexpr Color kBlack = rgb(0, 0, 0);
constexpr Color kRed = rgb(214, 48, 48);
constexpr Color kGreen = rgb(40, 160, 90);
constexpr Color kHoldBlue = rgb(60, 100, 200);
constexpr Color kLabel = rgb(100, 100, 108);
constexpr Color kValue = rgb(40, 40, 44);
constexpr Color kFrame = rgb(142, 142, 142);
constexpr Color kGrid = rgb(210, 210, 214);
constexpr Color kHeaderFill = rgb(212, 208, 200);

const Font kSong12{"SimSun", 12, false};
const Font kSmall{"SimSun", 11, false};
const Font kYaHei12{"Microsoft YaHei", 12, false};

constexpr int kToolTop = 5, kToolBottom = 25;  // the switch and the tool row, below the panel's top
constexpr int kAveragesTop = 32;               // the two averages lines, 18 apart
constexpr int kTableTop = 68;
constexpr int kChartWidth = 270;
constexpr int kRowHeight = 17;
constexpr int kHeaderHeight = 15;
constexpr int kMaxChartGames = 60;

// The tool row, right-aligned before the panel's caption boxes: export, the count, next page,
// first page.
struct ToolRow {
  Rect exportAll, count, next, first;
};
// Lays the four boxes out right to left, starting 76 pixels inside the panel's right edge, with
// 4-pixel gaps: 返回第一页 is 68 wide, 下一页 53, the count 70 and 导出全部 74.
ToolRow toolRow(const Rect& p) {
  const int right = p.right - 76, top = p.top + kToolTop, bottom = p.top + kToolBottom;
  ToolRow t;
  t.first = Rect{right - 68, top, right, bottom};
  t.next = Rect{t.first.left - 57, top, t.first.left - 4, bottom};
  t.count = Rect{t.next.left - 74, top, t.next.left - 4, bottom};
  t.exportAll = Rect{t.count.left - 78, top, t.count.left - 4, bottom};
  return t;
}

// Areas are appended in paint order. `index` tells apart areas of one kind, such as the switch's
// buttons 0 to 2.
void addArea(LastPainted& out, const Rect& r, HitKind kind, int index = 0) {
  out.hitAreas.push_back(HitArea{r.left, r.top, r.right, r.bottom, kind, index});
}

// `pressed` draws white text on blue, marking the current choice of the records switch.
void paintButton(Canvas& c, const Rect& r, std::string_view text, bool pressed) {
  c.fillRect(r, pressed ? rgb(0, 120, 215) : rgb(236, 236, 236));
  c.frameRect(r, pressed ? rgb(0, 90, 170) : kFrame);
  c.textInRect(r, text, pressed ? rgb(255, 255, 255) : kBlack, AlignCenter | AlignVCenter);
}

// A dead band of 1e-9 treats rounding noise as zero, so a value such as -1e-12 paints in the
// neutral value colour instead of green.
Color signColor(double v) { return v > 1e-9 ? kRed : v < -1e-9 ? kGreen : kValue; }

// `rowKind` and `scrollKind` are the hit kinds `paintTable` registers, which `runGameScoresHit`
// and `panelScrollBar` dispatch on. `gameScoresRowsFitting` uses the same style, so the page size
// and the paint agree on the row and header heights.
TableStyle gamesStyle() {
  TableStyle s;
  s.background = rgb(255, 255, 255);
  s.headerHeight = kHeaderHeight;
  s.headerFont = kSong12;
  s.headerFill = kHeaderFill;
  s.rowHeight = kRowHeight;
  s.cellFont = kSong12;
  s.textTop = 2;
  s.textInset = 3;
  s.minColumns = 1;
  s.scrollBarWidth = 10;
  s.scrollTrack = rgb(230, 230, 230);
  s.scrollThumb = rgb(170, 174, 182);
  s.emptyText = "（暂无训练成绩）";
  s.emptyColor = kLabel;
  s.rowKind = HitKind::GameScoreRow;
  s.scrollKind = HitKind::GameScoresScroll;
  return s;
}

const std::vector<TableColumn>& gamesColumns() {
  // The widths are indexed by header position: `gameHistoryHeaders` may return at most as many
  // headers as there are widths (16). Columns 3 through 12 are right-aligned and the rest
  // left-aligned.
  static const int widths[] = {104, 56, 76, 40, 48, 72, 68, 86, 72, 64, 52, 58, 58, 66, 66, 220};
  // Built on the first call only; the static vector then serves every later paint.
  static const std::vector<TableColumn> cols = [] {
    std::vector<TableColumn> out;
    const std::vector<const char*>& headers = gameHistoryHeaders();
    for (size_t i = 0; i < headers.size(); ++i)
      out.push_back(TableColumn{headers[i], widths[i], i >= 3 && i <= 12 ? CellAlign::Right : CellAlign::Left});
    return out;
  }();
  return cols;
}

// The cells of the page coloured: the returns by their sign, the comparison by its side.
std::vector<TableCell> coloredCells(const GameRecord& r, bool masked) {
  // The colour of each cell is chosen by its column index: 5 is the cumulative return, 6 holding's
  // return, 7 the comparison of the two and 8 the annualised return. Columns 6 to 8 stay neutral
  // when the record lacks the figure behind them.
  std::vector<std::string> texts = gameHistoryCells(r, masked);
  std::vector<TableCell> cells;
  for (size_t i = 0; i < texts.size(); ++i) {
    Color color = kValue;
    if (i == 5) color = signColor(r.cumulativePct);
    if (i == 6 && r.hasHold) color = signColor(r.holdPct);
    // A comparison text starting with 持平 is forced neutral whatever the figures are. Otherwise the
    // colour follows the cumulative return less holding's, e.g. 5.2 − 3.0 = +2.2 paints red.
    if (i == 7 && r.hasHold) color = signColor(texts[i].rfind("持平", 0) == 0 ? 0 : r.cumulativePct - r.holdPct);
    if (i == 8 && r.scored) color = signColor(r.annualPct);
    cells.push_back(TableCell{std::move(texts[i]), color});
  }
  return cells;
}

// The title takes a fixed 96-pixel slot. Each label and value pair then advances `x` by their
// measured widths plus gaps of 4 and 14. A figure backed by zero games shows "--" in the neutral
// colour.
void paintAverages(Canvas& c, int x0, int y, const char* title, const HistoryAverages& a) {
  int x = x0;
  auto pair = [&](const char* label, const std::string& value, Color color) {
    c.text(x, y, label, kLabel);
    x += c.textSize(label).cx + 4;
    c.text(x, y, value, color);
    x += c.textSize(value).cx + 14;
  };
  c.text(x, y, title, kValue);
  x += 96;
  pair("得分", a.scoredGames ? strPrintf("%.1f", a.score) : "--", kValue);
  pair("回报", strPrintf("%+.2f%%", a.returnPct), signColor(a.returnPct));
  pair("同期持有", a.holdGames ? strPrintf("%+.2f%%", a.holdPct) : "--", a.holdGames ? signColor(a.holdPct) : kValue);
  pair("最大回撤", strPrintf("%.2f%%", a.drawdownPct), kValue);
  pair("胜率", a.winRateGames ? strPrintf("%.1f%%", a.winRatePct) : "--", kValue);
}

void paintChart(Canvas& c, const std::vector<GameRecord>& records, const Rect& area) {
  // An area under 60 pixels in either dimension paints nothing at all, not even its frame.
  if (area.width() < 60 || area.height() < 60) return;
  const GameScoresChart g = layoutGameScoresChart(records, area);
  c.fillRect(area, rgb(255, 255, 255));
  c.frameRect(area, kGrid);
  c.setFont(kSmall);
  // The heading shows how many of the newest games fit in the chart.
  c.text(g.scoreBox.left, area.top + 2, strPrintf("得分（近 %d 局）", g.games), kLabel);
  c.frameRect(g.scoreBox, kGrid);
  // The dashed line marks the score of 60.
  c.line(Point{g.scoreBox.left, g.passY}, Point{g.scoreBox.right - 1, g.passY}, Pen{kGrid, 1, PenStyle::Dash});
  for (const GameScoresChart::Bar& b : g.bars)
    c.fillRect(b.rect, !b.scored ? rgb(180, 180, 180) : b.score >= 60 ? kRed : kHoldBlue);

  // The lower box's legend: the account's return and holding's, as the lines are drawn.
  const int ly = g.returnBox.top - 15;
  int x = g.returnBox.left;
  c.line(Point{x, ly + 6}, Point{x + 14, ly + 6}, Pen{kRed, 2});
  c.text(x + 17, ly, "回报", kLabel);
  x += 17 + c.textSize("回报").cx + 10;
  c.line(Point{x, ly + 6}, Point{x + 14, ly + 6}, Pen{kHoldBlue, 1, PenStyle::Dash});
  c.text(x + 17, ly, "同期持有", kLabel);
  c.frameRect(g.returnBox, kGrid);
  // With no games, only the frames and the legend are drawn.
  if (g.games == 0) return;
  c.line(Point{g.returnBox.left, g.zeroY}, Point{g.returnBox.right - 1, g.zeroY}, Pen{rgb(170, 170, 176)});
  // The scale's top and bottom percentages are right-aligned 3 pixels inside the box, at its top
  // and bottom.
  const std::string hi = strPrintf("%+.1f%%", g.hi), lo = strPrintf("%+.1f%%", g.lo);
  c.text(g.returnBox.right - 3 - c.textSize(hi).cx, g.returnBox.top + 2, hi, kLabel);
  c.text(g.returnBox.right - 3 - c.textSize(lo).cx, g.returnBox.bottom - 14, lo, kLabel);
  // Each holding segment is drawn on its own. A one-point segment cannot form a polyline, so it
  // becomes a 3×3 dot.
  for (const std::vector<Point>& line : g.holdLines)
    if (line.size() > 1)
      c.polyline(line.data(), line.size(), Pen{kHoldBlue, 1, PenStyle::Dash});
    else if (line.size() == 1)
      c.fillRect(Rect{line[0].x - 1, line[0].y - 1, line[0].x + 2, line[0].y + 2}, kHoldBlue);
  // The return line is drawn after the holding lines, so it lies on top of them. A single game
  // becomes a 4×4 dot.
  if (g.returnLine.size() > 1)
    c.polyline(g.returnLine.data(), g.returnLine.size(), Pen{kRed, 2});
  else if (g.returnLine.size() == 1)
    c.fillRect(Rect{g.returnLine[0].x - 2, g.returnLine[0].y - 2, g.returnLine[0].x + 2, g.returnLine[0].y + 2}, kRed);
}

// The last offset that still fills a page. For example, 25 records with 10 rows gives 15, and
// fewer records than rows gives 0. A row count below 1 counts as 1.
int maxTop(const AppState& app) {
  return std::max(0, int(app.history.records.size()) - std::max(1, app.tradePanel.gameScoreRows));
}

}  // namespace

// The order of the returned list is the slot order `recordsSwitchRect` places the buttons in.
std::vector<int> recordsSwitchButtons(TradeTab tab) {
  switch (tab) {
    case TradeTab::KlineTraining: return {0, 1};
    case TradeTab::KlineTraining2: return {0, 1, 2};
    case TradeTab::TradeRecords:
    case TradeTab::RealTimeRecords: return {2};
    default: return {0};
  }
}

Rect recordsSwitchRect(const AppState& app, const Rect& panel, int which) {
  const std::vector<int> shown = recordsSwitchButtons(app.mode.tradeTab);
  // The slot is the button's position among those shown. A button that is not shown gets the
  // list's size, one slot past the last.
  const int slot = int(std::find(shown.begin(), shown.end(), which) - shown.begin());
  // A trading window: in its button row, after its six buttons; a records tab: after the title.
  if (app.mode.tradeTab == TradeTab::KlineTraining || app.mode.tradeTab == TradeTab::HistoryTraining ||
      app.mode.tradeTab == TradeTab::RealTime) {
    // Slots are 76 apart and 72 wide. For example, slot 1 in a trading window spans x 522 to 594.
    const int left = 446 + slot * 76;
    return Rect{left, panel.top + 7, left + 72, panel.top + 28};
  }
  // On a records tab the buttons start at x 140, on the tool row's height.
  const int left = 140 + slot * 76;
  return Rect{left, panel.top + kToolTop, left + 72, panel.top + kToolBottom};
}

void paintRecordsSwitch(const AppState& app, Canvas& c, const Rect& panel, LastPainted& out) {
  c.setFont(kYaHei12);
  // Only tab KlineTraining2 draws a pressed state: button 0 when the deals are shown, button 1
  // when the games are. Button 2 is never pressed.
  const bool records = app.mode.tradeTab == TradeTab::KlineTraining2;
  const char* labels[3] = {"交易记录", "训练成绩", "返回交易"};
  for (int i : recordsSwitchButtons(app.mode.tradeTab)) {
    const Rect r = recordsSwitchRect(app, panel, i);
    paintButton(c, r, labels[i], records && i < 2 && app.tradePanel.gameScoresShown == (i == 1));
    addArea(out, r, HitKind::RecordsViewSwitch, i);
  }
}

Rect gameScoresChartArea(const Rect& p) {
  // A 270-wide column, 12 pixels in from the panel's right edge, running from the averages' top to
  // 6 pixels above the bottom.
  return Rect{p.right - 12 - kChartWidth, p.top + kAveragesTop, p.right - 12, p.bottom - 6};
}

Rect gameScoresTableArea(const Rect& p) {
  // From x 10 to 10 pixels left of the chart. The right edge is never less than 10, so the width
  // is never negative.
  return Rect{10, p.top + kTableTop, std::max(10, gameScoresChartArea(p).left - 10), p.bottom - 4};
}

int gameScoresRowsFitting(const Rect& p) { return tablePageRows(gamesStyle(), gameScoresTableArea(p).height()); }

GameScoresChart layoutGameScoresChart(const std::vector<GameRecord>& records, const Rect& area) {
  GameScoresChart g;
  // The inner height subtracts 16 for the heading, 18 for the gap holding the legend and 4 for the
  // bottom margin, and is at least 20. The score box takes two fifths of it. For example, an area
  // 300 high gives an inner height of 262 and a score box 104 high.
  const int inner = std::max(20, area.height() - 16 - 18 - 4);
  const int scoreH = inner * 2 / 5;
  g.scoreBox = Rect{area.left + 4, area.top + 16, area.right - 4, area.top + 16 + scoreH};
  g.returnBox = Rect{area.left + 4, g.scoreBox.bottom + 18, area.right - 4, area.bottom - 4};
  // The score-60 line sits 60 % of the usable height above the bottom. For example, a box 104 high
  // gives 60·102/100 = 61, so `passY` is bottom − 62.
  g.passY = g.scoreBox.bottom - 1 - 60 * (g.scoreBox.height() - 2) / 100;
  const int width = g.scoreBox.width() - 4;
  // One game per 6 pixels of width, from 1 to 60 games. For example, a width of 250 fits 41 games.
  const int fit = std::clamp(width / 6, 1, kMaxChartGames);
  g.games = std::min(int(records.size()), fit);
  // `games` never exceeds the record count, so `first` is the index of the oldest game shown and
  // cannot wrap.
  const size_t first = records.size() - size_t(g.games);

  // Starting both bounds at 0 keeps 0 % inside the scale whatever the figures are.
  g.lo = 0, g.hi = 0;
  for (size_t i = first; i < records.size(); ++i) {
    const GameRecord& r = records[i];
    g.lo = std::min(g.lo, r.cumulativePct), g.hi = std::max(g.hi, r.cumulativePct);
    if (r.hasHold) g.lo = std::min(g.lo, r.holdPct), g.hi = std::max(g.hi, r.holdPct);
  }
  // A span under one percent is widened to one. This also keeps the division in `yOf` from being
  // by zero when every figure is 0.
  if (g.hi - g.lo < 1) g.hi = g.lo + 1;
  const int rh = g.returnBox.height() - 2;
  // Maps `lo` to the bottom row and `hi` to `rh` rows above it, rounded. For example, with lo −5,
  // hi 15 and rh 100, the value 0 maps to 25 rows up, i.e. bottom − 26.
  auto yOf = [&](double v) { return g.returnBox.bottom - 1 - int((v - g.lo) / (g.hi - g.lo) * rh + 0.5); };
  g.zeroY = yOf(0);

  std::vector<Point> hold;
  for (int j = 0; j < g.games; ++j) {
    const GameRecord& r = records[first + size_t(j)];
    // The games split the width evenly in integer steps: slot j spans from j·width/games to
    // (j+1)·width/games.
    const int x0 = g.scoreBox.left + 2 + j * width / g.games, x1 = g.scoreBox.left + 2 + (j + 1) * width / g.games;
    // A bar's half-width is half of its slot less a 2-pixel gap, kept within 1 to 8. For example,
    // a 6-pixel slot gives a half-width of 2, so the bar is 4 pixels wide.
    const int mid = (x0 + x1) / 2, half = std::clamp((x1 - x0 - 2) / 2, 1, 8);
    GameScoresChart::Bar b;
    b.scored = r.scored;
    b.score = r.scored ? r.score : 0;
    // A scored game's bar is at least 1 pixel high, even for a score of 0. An unscored game gets a
    // fixed 2-pixel mark.
    const int h = r.scored ? std::max(1, b.score * (g.scoreBox.height() - 2) / 100) : 2;
    b.rect = Rect{mid - half, g.scoreBox.bottom - 1 - h, mid + half, g.scoreBox.bottom - 1};
    g.bars.push_back(b);
    g.returnLine.push_back(Point{mid, yOf(r.cumulativePct)});
    if (r.hasHold) {
      hold.push_back(Point{mid, yOf(r.holdPct)});
    } else if (!hold.empty()) {
      g.holdLines.push_back(std::move(hold));
      hold.clear();
    }
  }
  if (!hold.empty()) g.holdLines.push_back(std::move(hold));
  return g;
}

void paintGameScoresPage(const AppState& app, Canvas& c, const Rect& p, LastPainted& out) {
  const int T = p.top;
  const std::vector<GameRecord>& records = app.history.records;
  // The page's background starts at x 6, leaving the panel's left edge as it is.
  c.fillRect(Rect{6, T, p.right - 6, p.bottom}, rgb(250, 250, 250));
  c.setFont(kYaHei12);
  c.text(10, T + 8, "训练成绩查询", rgb(20, 20, 24));
  paintRecordsSwitch(app, c, p, out);

  c.setFont(kSong12);
  const ToolRow t = toolRow(p);
  paintButton(c, t.exportAll, "导出全部", false);
  addArea(out, t.exportAll, HitKind::GameScoresExport);
  c.textInRect(t.count, strPrintf("共%d局", int(records.size())), kBlack, AlignCenter | AlignVCenter);
  paintButton(c, t.next, "下一页", false);
  addArea(out, t.next, HitKind::GameScoresNextPage);
  paintButton(c, t.first, "返回第一页", false);
  addArea(out, t.first, HitKind::GameScoresFirstPage);

  const Rect chart = gameScoresChartArea(p);
  // The clip stops long averages text at 4 pixels left of the chart.
  c.pushClip(Rect{6, T, chart.left - 4, p.bottom});
  const int n = int(records.size());
  // The averages are called with 10 for the last ten games and with 0 for all of them. Below ten
  // records, the first title shows the actual count.
  paintAverages(c, 10, T + kAveragesTop, n >= 10 ? "近10局平均" : strPrintf("近%d局平均", n).c_str(),
                historyAverages(records, 10));
  paintAverages(c, 10, T + kAveragesTop + 18, strPrintf("全部%d局平均", n).c_str(), historyAverages(records, 0));
  c.popClip();

  // Newest first: row k of the table is record n - 1 - k.
  const TableStyle s = gamesStyle();
  const std::vector<TableColumn>& cols = gamesColumns();
  const TableLayout l = layoutTable(s, gameScoresTableArea(p), cols, n, app.tradePanel.gameScoresTop);
  // Only the newest record, table row 0, can be masked.
  const bool maskNewest = newestRecordMasked(app);
  std::vector<TableRow> rows;
  for (int k = 0; k < l.shownRows; ++k) {
    // For example, with n = 30 and the table scrolled to row 10, shown row 0 is record 19.
    const int row = l.firstRow + k, index = n - 1 - row;
    TableRow r;
    r.id = k;
    r.cells = coloredCells(records[size_t(index)], maskNewest && row == 0);
    rows.push_back(std::move(r));
  }
  paintTable(c, s, l, cols, rows, {}, -1, out.hitAreas);

  // The chart is painted after the clip is popped, so it is not cut by the averages' clip.
  paintChart(c, records, chart);
}

bool runGameScoresHit(AppState& app, const HitArea& h) {
  TradePanelState& tp = app.tradePanel;
  switch (h.kind) {
    case HitKind::RecordsViewSwitch:
      // The history and real-time windows show only buttons 0 or 2 here, so the switch just moves
      // between each window and its records tab.
      if (!isKlineTrainingTab(app.mode.tradeTab)) {  // the history and real-time windows
        const bool realTime = isRealTimeTab(app.mode.tradeTab);
        if (h.index == 0) switchTab(app, realTime ? TradeTab::RealTimeRecords : TradeTab::TradeRecords);
        if (h.index == 2) switchTab(app, realTime ? TradeTab::RealTime : TradeTab::HistoryTraining);
        return true;
      }
      // Tabs 2 and 3 are one group: the game, the chart and the bar stay as they are.
      if (h.index == 2) {
        switchTab(app, TradeTab::KlineTraining);
        return true;
      }
      // Buttons 0 and 1 both open tab 3: 1 shows the games and calls `loadGameHistory` first,
      // while 0 shows the deals.
      tp.gameScoresShown = h.index == 1;
      if (tp.gameScoresShown) loadGameHistory(app);
      switchTab(app, TradeTab::KlineTraining2);
      return true;
    case HitKind::GameScoresNextPage:
      // Next page advances by a page but stops at `maxTop`, so the last page stays full instead of
      // running past the end.
      tp.gameScoresTop = std::min(tp.gameScoresTop + std::max(1, tp.gameScoreRows), maxTop(app));
      return true;
    case HitKind::GameScoresFirstPage: tp.gameScoresTop = 0; return true;
    case HitKind::GameScoresExport: exportGameScores(app); return true;
    case HitKind::GameScoresScroll: clickScrollTrack(app, h); return true;
    // Returning true marks the click as handled, so no other handler acts on it.
    case HitKind::GameScoreRow: return true;  // rows are listed for outside tools; a click does nothing
    default: return false;
  }
}

void scrollGameScores(AppState& app, int rows) {
  TradePanelState& tp = app.tradePanel;
  // Positive `rows` scroll toward the newest games by lowering the offset, which is kept from 0 to
  // `maxTop`.
  tp.gameScoresTop = std::clamp(tp.gameScoresTop - rows, 0, maxTop(app));
}

bool writeGameScoresExport(const AppState& app, const std::string& path, int& rows, std::string& error) {
  // The count is set before writing, whether or not the write succeeds.
  rows = int(app.history.records.size());
  if (writeFileAtomic(path, gameHistoryExportBytes(app.history.records, newestRecordMasked(app)))) return true;
  // Whether the folder takes a new file at all tells a file that could not be created from one
  // that failed while being written.
  const int err = errno;
  const std::string probe = path + ".probe";
  // The probe is an empty file next to the target, and it is removed when it could be created.
  const bool creatable = writeFileAtomic(probe, "");
  if (creatable) removeFile(probe);
  traceLine("EXPORT FAIL errno=%d wide=[%s]", err, path.c_str());
  error = creatable ? "导出失败：写入文件时出错。" : "导出失败：无法创建文件（请检查所选目录的写权限）。";
  return false;
}

void exportGameScores(AppState& app) {
  // Without a dialog service the export does nothing.
  if (!app.win.dialogs) return;
  // `loadGameHistory` runs before the dialog opens, so the export reads the records it loads.
  loadGameHistory(app);
  FileDialogRequest req;
  req.save = true;
  req.title = "导出全部";
  req.filters = {{"CSV 文件 (*.csv)", "*.csv"}};
  req.defaultExtension = "csv";
  req.initialFolder = app.config.exeDir;
  // The suggested file name is derived from the current local time.
  req.fileName = gameHistoryExportName(localNow());
  std::string path;
  // A cancelled dialog returns without any message.
  if (!app.win.dialogs->chooseFile(req, path)) return;
  int rows = 0;
  std::string error;
  if (!writeGameScoresExport(app, path, rows, error)) {
    app.ui->messageBox(error, "导出全部", MsgError | MsgOk);
    return;
  }
  app.ui->messageBox(strPrintf("已导出 %d 条记录。\n\n文件已保存到：\n%s", rows, path.c_str()), "导出全部", MsgInfo | MsgOk);
}

}  // namespace zor
