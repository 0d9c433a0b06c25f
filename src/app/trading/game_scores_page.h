// The 训练成绩 page of the training records tab: the finished K-line games newest first, with
// the averages of the last ten and of all games, a small chart of the scores and of the return
// against holding the instrument, paging, and a CSV export. A switch at the top of the tab
// chooses between it and the training account's deals.
//
// The records are read before the page first paints (at start-up, or by
// `prepareTradingPanel`); the paint only reads them.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/hit_area.h"
#include "trading/trade_tab.h"
#include "training/game_history.h"

namespace zor {

struct AppState;
struct LastPainted;

// The switch between a trading window and its account's records: 0 交易记录 opens the records
// tab of the account (1 from the history window, 3 from the game's, 5 from the real-time
// one), 1 训练成绩 (the games; training tabs only) opens tab 3 with the games, and 2 返回交易
// goes back from a records tab to its trading window. In a trading window the buttons sit in
// its button row after the six buttons; on a records tab beside the title. Tabs 0 and 4 show
// 交易记录, tabs 1 and 5 返回交易, tab 2 交易记录 and 训练成绩, tab 3 all three.
std::vector<int> recordsSwitchButtons(TradeTab tab);
Rect recordsSwitchRect(const AppState& app, const Rect& panel, int which);
void paintRecordsSwitch(const AppState& app, Canvas& c, const Rect& panel, LastPainted& out);

// Where the games table and the chart sit in the panel.
Rect gameScoresTableArea(const Rect& panel);
Rect gameScoresChartArea(const Rect& panel);
// Game rows a page of the table holds.
int gameScoresRowsFitting(const Rect& panel);

// The chart as plain data: the newest games that fit, oldest on the left. The upper box holds
// one bar per game (its score out of 100; an unscored game a low grey mark), the lower box the
// account's return and holding's return per game as two lines on one percent scale that
// always includes 0 (holding's line breaks where a game has no such figure).
struct GameScoresChart {
  Rect scoreBox, returnBox;
  int games = 0;  // games shown
  struct Bar {
    Rect rect;
    bool scored = false;
    int score = 0;
  };
  std::vector<Bar> bars;
  std::vector<Point> returnLine;
  std::vector<std::vector<Point>> holdLines;
  double lo = 0, hi = 0;  // the lower box's scale, percent, bottom and top
  int zeroY = 0;          // the 0 % line
  int passY = 0;          // the score 60 line
};
GameScoresChart layoutGameScoresChart(const std::vector<GameRecord>& records, const Rect& area);

// Paints the page into the panel rectangle and registers its hit areas.
void paintGameScoresPage(const AppState& app, Canvas& c, const Rect& panel, LastPainted& out);

// The page's clicks and the switch; false for other kinds.
bool runGameScoresHit(AppState& app, const HitArea& h);
// The wheel over the page: `rows` up (negative: down), kept within the games.
void scrollGameScores(AppState& app, int rows);

// Exports the games through the save dialog, as the list pages export theirs.
void exportGameScores(AppState& app);
// Writes the export to `path`; false with the error box's text in `error` when it failed.
bool writeGameScoresExport(const AppState& app, const std::string& path, int& rows, std::string& error);

}  // namespace zor
