// The trading panel driven as the window drives it: painted on the recording canvas, clicked
// through its hit areas, typed into, and its export written through the save dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/shell/hit_dispatch.h"
#include "app/shell/keyboard.h"
#include "app/shell/main_window.h"
#include "app/shell/state_query.h"
#include "app/trading/game_scores_page.h"
#include "app/trading/panel_layout.h"
#include "app/trading/trading_panel.h"
#include "fake_dialog_host.h"
#include "platform/file_io.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "recording_canvas.h"
#include "temp_dir.h"
#include "test_ui.h"

namespace zor {
namespace {

struct Fixture {
  AppState app;
  TestUi ui;
  FakeDialogHost dialogs;
  TempDir dir{"zorpanel"};
  explicit Fixture() {
    app.ui = &ui;
    app.win.dialogs = &dialogs;
    app.trading.dir = dir.path();
    app.config.exeDir = dir.path();
    const char* codes[] = {"600000", "000001", "510300"};
    const double prices[] = {10.00, 12.00, 4.000};
    for (int i = 0; i < 3; ++i) {
      StockRecord s;
      s.code = codes[i];
      s.market = i == 1 ? 0 : 1;
      s.name = "股票" + std::to_string(i);
      s.index = i;
      s.lastPrice = s.prevClose = prices[i];
      DayBar b;
      b.setDate(20240102);
      b.open = b.high = b.low = b.close = prices[i];
      s.k.push_back(b);
      s.dayLoaded = s.minLoaded = true;  // nothing to load from disk
      app.market.stocks.push_back(s);
    }
    app.view.listView = false;
    app.view.curIdx = 0;
    openTradingView(app, FieldId::None);
  }
  int width = 1920, height = 1040;  // the window's client size, kept for the paints after clicks
  void paint(int w, int h) {
    width = w, height = h;
    paint();
  }
  void paint() {
    RecordingCanvas c(width, height);
    onPaintPicture(app, c);
  }
  const HitArea* find(HitKind kind, int index = -1) const {
    for (const HitArea& h : app.win.painted.hitAreas)
      if (h.kind == kind && (index < 0 || h.index == index)) return &h;
    return nullptr;
  }
  // Clicks the painted element, then paints again as the window would.
  void click(HitKind kind, int index = -1) {
    const HitArea* h = find(kind, index);
    ASSERT_NE(h, nullptr) << hitKindValue(kind) << " " << index;
    onLeftButtonDown(app, (h->left + h->right) / 2, (h->top + h->bottom) / 2, 0);
    paint();
  }
  void type(const std::string& s) {
    for (char c : s) onChar(app, char32_t(c));
  }
  int64_t query(int code) { return queryState(app, QueryValue, uint64_t(code), 0); }
};

TEST(TradingPanel, HeightRule) {
  struct {
    int h;
    bool maximised;
    int top;
  } cases[] = {
      {740, false, 740 - 274},              // the floor that the order form needs
      {922, false, 922 - 274},              // ⌊0.297 × 922⌋ = 273
      {1040, false, 1040 - 308},            // ⌊0.297 × 1040⌋
      {1040, true, 24},                     // below the title strip
      {200, false, 24},                     // never over the title strip
  };
  for (const auto& c : cases) {
    Fixture f;
    f.app.tradePanel.panelMaximised = c.maximised;
    Rect r = tradingPanelRect(f.app, 1200, c.h);
    EXPECT_EQ(r.top, c.top) << c.h;
    EXPECT_EQ(r.bottom, std::max(24, c.h - 24)) << c.h;  // the status line stays
  }
}

// At every window height the order form's rows, the submit button and the book's last line
// lie above the summary strip, and the fraction controls end before the book.
TEST(TradingPanel, TheOrderFormFitsAboveTheStripAtEveryHeight) {
  for (int h : {600, 700, 740, 800, 900, 922, 1000, 1080}) {
    Fixture f;
    f.paint(1200, h);
    const Rect panel = tradingPanelRect(f.app, 1200, h);
    const HitArea* submit = f.find(HitKind::SubmitOrder);
    ASSERT_NE(submit, nullptr) << h;
    EXPECT_LE(submit->bottom, panelStripTop(panel)) << h;
    EXPECT_LE(panel.top + 205 + 14, panelStripTop(panel)) << h;  // 昨收 / 下限
    for (const HitArea& a : f.app.win.painted.hitAreas) {
      if (a.kind == HitKind::FractionButton) {
        EXPECT_LE(a.right, 426) << h << " fraction " << a.index;
      }
    }
  }
}

TEST(TradingPanel, EveryElementLiesInANarrowWindow) {
  Fixture f;
  for (int page : {0, 1, 2, 3, 4, 5}) {
    f.app.tradePanel.tradePage = page;
    f.paint(1200, 740);
    for (HitKind k : {HitKind::TradingBuy, HitKind::TradingReleaseT1, HitKind::FunctionItemFirst, HitKind::PanelClose}) {
      const HitArea* h = f.find(k);
      ASSERT_NE(h, nullptr) << page << " " << hitKindValue(k);
      EXPECT_LE(h->right, 1200);
    }
    if (isListPage(page)) {
      for (HitKind k : {HitKind::ExportAll, HitKind::NextPage, HitKind::FirstPage}) {
        const HitArea* h = f.find(k);
        ASSERT_NE(h, nullptr) << page;
        EXPECT_GE(h->left, 600) << page;  // still the right-hand side
        EXPECT_LE(h->right, 1200) << page;
      }
      EXPECT_EQ(f.find(HitKind::ExportAll)->index, page);
      EXPECT_EQ(f.find(HitKind::RangeStart) != nullptr, isHistoryList(page));
    }
    EXPECT_EQ(f.find(HitKind::SubmitOrder) != nullptr, page == 0);
  }
  EXPECT_EQ(f.query(QTradePage), 5);
}

// The buttons and the function list show pages and sides; the list's highlight follows the
// page whichever showed it, so its item shown last by a button still answers a click.
TEST(TradingPanel, FunctionListAndButtonsChoosePagesAndSides) {
  Fixture f;
  f.paint();
  auto item = [](int k) { return HitKind(hitKindValue(HitKind::FunctionItemFirst) + k); };
  struct {
    HitKind kind;
    int page, side, highlighted;
  } steps[] = {
      {item(2), PageTodayOrders, 0, 2},
      {item(5), PageHistoryFills, 0, 5},
      {HitKind::TradingSell, PageOrderForm, 1, 1},
      {HitKind::TradingTodayFills, PageTodayFills, 1, 3},
      {HitKind::TradingFormPage, PageOrderForm, 1, 1},
      {item(0), PageOrderForm, 0, 0},
      {item(6), PageFunds, 0, 6},
      {HitKind::TradingCancelAll, PageTodayOrders, 0, 2},
      {item(6), PageFunds, 0, 6},
      {HitKind::TradingTodayFills, PageTodayFills, 0, 3},
      {item(2), PageTodayOrders, 0, 2},
      {HitKind::TradingBuy, PageOrderForm, 0, 0},
      {item(1), PageOrderForm, 1, 1},
  };
  for (const auto& s : steps) {
    f.click(s.kind);
    EXPECT_EQ(f.query(QTradePage), s.page) << hitKindValue(s.kind);
    EXPECT_EQ(f.query(QOrderSide), s.side) << hitKindValue(s.kind);
    EXPECT_EQ(f.app.tradePanel.funcListSel, s.highlighted) << hitKindValue(s.kind);
  }
}

TEST(TradingPanel, TypingSpinnersAndFractionsOnTheForm) {
  Fixture f;
  f.paint();
  f.click(HitKind::CodeBox);
  EXPECT_EQ(f.app.fields.focus, FieldId::OrderCode);
  f.type("sz000001");
  EXPECT_EQ(f.app.tradePanel.form.code, "000001");
  EXPECT_EQ(panelInstrument(f.app), 1);
  onKeyDown(f.app, KeyBackspace, 0);
  EXPECT_EQ(f.app.tradePanel.form.codeText, "sz00000");
  EXPECT_EQ(f.app.tradePanel.form.code, "600000");  // the only code ending in 00000
  f.type("1");
  EXPECT_EQ(panelInstrument(f.app), 1);

  f.click(HitKind::PriceUp);
  f.click(HitKind::PriceUp);
  EXPECT_DOUBLE_EQ(f.app.tradePanel.form.price, 12.03);  // 12.01 shown, two steps up

  f.click(HitKind::QtyBox);
  f.type("3x00");
  EXPECT_EQ(f.query(QOrderQty), 300);
  f.click(HitKind::QtyUp);
  EXPECT_EQ(f.query(QOrderQty), 400);

  // Esc closes the view and leaves the field.
  onKeyDown(f.app, KeyEscape, 0);
  EXPECT_FALSE(f.app.view.tradeView);
  EXPECT_EQ(f.app.fields.focus, FieldId::None);
}

// A form that follows the selection forgets the price and quantity typed for the instrument
// before; a form with a typed code, or the same instrument chosen again, keeps them.
TEST(TradingPanel, TypedPriceBelongsToItsInstrument) {
  Fixture f;
  f.paint();
  f.click(HitKind::PriceBox);
  f.type("10.50");
  f.click(HitKind::QtyBox);
  f.type("300");
  ASSERT_DOUBLE_EQ(f.app.tradePanel.form.price, 10.50);
  ASSERT_TRUE(selectStock(f.app, 0));  // the same instrument
  EXPECT_DOUBLE_EQ(f.app.tradePanel.form.price, 10.50);
  EXPECT_EQ(f.query(QOrderQty), 300);
  ASSERT_TRUE(selectStock(f.app, 1));
  EXPECT_EQ(panelInstrument(f.app), 1);
  EXPECT_EQ(f.app.tradePanel.form.price, 0);  // the form offers instrument 1's own price again
  EXPECT_EQ(f.app.tradePanel.form.priceText, "");
  EXPECT_EQ(f.query(QOrderQty), 0);

  f.click(HitKind::CodeBox);
  f.type("510300");
  f.click(HitKind::PriceBox);
  f.type("4.1");
  ASSERT_TRUE(selectStock(f.app, 0));
  EXPECT_EQ(panelInstrument(f.app), 2);  // the typed code still names the form's instrument
  EXPECT_DOUBLE_EQ(f.app.tradePanel.form.price, 4.1);
}

TEST(TradingPanel, RestingOrderListedCancelledByDoubleClickAndHidden) {
  Fixture f;
  f.paint();
  f.click(HitKind::PriceBox);
  f.type("9.50");
  f.click(HitKind::SubmitOrder);  // empty quantity: 100 shares
  ASSERT_EQ(f.app.trading.book.orders.size(), 1u);
  EXPECT_EQ(f.app.trading.book.orders[0].qty, 100);
  EXPECT_EQ(f.app.trading.book.orders[0].status, OrderResting);
  EXPECT_TRUE(f.ui.boxes.empty());
  f.click(HitKind::PriceBox);
  f.type("9.40");
  f.click(HitKind::SubmitOrder);
  ASSERT_EQ(f.app.trading.book.orders.size(), 2u);

  f.click(HitKind(hitKindValue(HitKind::FunctionItemFirst) + 2));
  EXPECT_EQ(f.query(QTradeListCount), 2);
  const HitArea* row = f.find(HitKind::OrderRow, 0);
  ASSERT_NE(row, nullptr);
  onLeftDoubleClick(f.app, row->left + 5, row->top + 5, 0);
  EXPECT_EQ(f.app.trading.book.orders[0].status, OrderCancelled);
  EXPECT_EQ(f.ui.boxes.back().caption, "撤单确认");
  f.paint();
  EXPECT_EQ(f.query(QTradeListCount), 1);  // hidden while "不展示撤单" is ticked
  EXPECT_EQ(f.app.tradePanel.selectedOrder, -1) << "the highlight did not pass to the next order";
  f.click(HitKind::HideCancelledBox);
  EXPECT_EQ(f.query(QTradeListCount), 2);
}

TEST(TradingPanel, SubmitWithoutInstrumentAsksForOne) {
  Fixture f;
  f.app.view.curIdx = -1;
  f.app.view.listView = true;  // no chart: curIdx may stay invalid
  f.paint();
  f.app.view.curIdx = 99;
  runTradingPanelHit(f.app, HitArea{0, 0, 1, 1, HitKind::SubmitOrder, 0});
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].caption, "下单");
  EXPECT_EQ(f.ui.boxes[0].text, "请先双击持仓行，联动要交易的标的。");
  EXPECT_TRUE(f.app.trading.book.orders.empty());
}

TEST(TradingPanel, ExportThroughTheSaveDialog) {
  Fixture f;
  f.paint();
  f.click(HitKind::SubmitOrder);  // a buy at 10.01 fills at once
  ASSERT_EQ(f.app.trading.accounts[ModeHistory].deals.size(), 1u);
  f.click(HitKind::TradingTodayFills);
  EXPECT_EQ(f.query(QTradeListCount), 1);

  f.dialogs.file = f.dir.file("fills.csv");
  f.click(HitKind::ExportAll, ListTodayFills);
  ASSERT_EQ(f.dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(f.dialogs.fileRequests[0].title, "导出全部");
  EXPECT_EQ(f.dialogs.fileRequests[0].defaultExtension, "csv");
  EXPECT_EQ(f.dialogs.fileRequests[0].fileName.rfind("导出_当日成交_", 0), 0u);
  std::string bytes;
  ASSERT_TRUE(readFile(f.dir.file("fills.csv"), bytes));
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF\"成交时间\"", 0), 0u);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "已导出 1 条记录。\n\n文件已保存到：\n" + f.dir.file("fills.csv"));

  // A folder that does not exist: the error box, and no file under the name.
  const std::string bad = f.dir.file("missing/fills.csv");
  f.dialogs.file = bad;
  f.click(HitKind::ExportAll, ListTodayFills);
  ASSERT_EQ(f.ui.boxes.size(), 2u);
  EXPECT_EQ(f.ui.boxes[1].caption, "导出全部");
  EXPECT_EQ(f.ui.boxes[1].text, "导出失败：无法创建文件（请检查所选目录的写权限）。");
  EXPECT_FALSE(fileExists(bad));

  // Cancelled: nothing at all.
  f.dialogs.file.reset();
  f.click(HitKind::ExportAll, ListTodayFills);
  EXPECT_EQ(f.ui.boxes.size(), 2u);
}

// Fifty fills of one instrument today in the history account.
void fiftyDeals(Fixture& f) {
  Account& a = f.app.trading.accounts[ModeHistory];
  for (int i = 0; i < 50; ++i) {
    Deal d;
    d.code = "600000", d.name = "股票0", d.price = 10, d.qty = 100, d.amountCents = 100000, d.feeCents = 500;
    d.date = 20240102, d.time = 600 + i;
    a.deals.push_back(d);
  }
}

TEST(TradingPanel, PagingAndTheWheelStayInsideTheList) {
  Fixture f;
  fiftyDeals(f);
  f.app.tradePanel.tradePage = PageTodayFills;
  f.paint(1200, 740);
  const int rows = f.app.tradePanel.listRows;
  ASSERT_GT(rows, 0);
  EXPECT_EQ(f.query(QTradeListCount), 50);
  f.click(HitKind::NextPage);
  EXPECT_EQ(f.query(QTradeListTop), rows);
  for (int i = 0; i < 30; ++i) f.click(HitKind::NextPage);
  f.paint(1200, 740);
  EXPECT_EQ(f.query(QTradeListTop), 50 - rows);  // clamped before the paint
  f.click(HitKind::FirstPage);
  EXPECT_EQ(f.query(QTradeListTop), 0);
  const Rect panel = tradingPanelRect(f.app, 1200, 740);
  f.paint(1200, 740);
  EXPECT_TRUE(tradingPanelWheel(f.app, 400, panel.top + 100, -1));  // towards the user: down
  EXPECT_EQ(f.query(QTradeListTop), 3);
  EXPECT_TRUE(tradingPanelWheel(f.app, 400, panel.top + 100, 5));
  EXPECT_EQ(f.query(QTradeListTop), 0);
}

// 25 finished games, oldest first: game i scored 50 + i with a return of i - 5 % against
// holding's 2 %, except every fifth, which was not scored (no deals, no holding figure).
std::vector<GameRecord> twentyFiveGames() {
  std::vector<GameRecord> games;
  for (int i = 0; i < 25; ++i) {
    GameRecord r;
    r.endedDate = 20240102 + i, r.endedTime = 150000;
    r.code = strPrintf("6%05d", i), r.name = strPrintf("股票%d", i);
    r.startDate = 20230103, r.endDate = 20230601;
    r.barsStepped = 100;
    r.cumulativePct = i - 5;
    if (i % 5 == 0) {
      r.cumulativePct = 0;
      r.note = "暂无交易记录";
    } else {
      r.deals = 2, r.closedTrades = 1, r.spanDays = 50;
      r.maxDrawdownPct = 1, r.winRatePct = 40;
      r.scored = true, r.score = 50 + i, r.rating = "合格", r.annualPct = r.cumulativePct * 5;
      r.hasHold = true, r.holdPct = 2;
    }
    games.push_back(r);
  }
  return games;
}

size_t indexOf(const std::vector<std::string>& texts, std::string_view s) {
  return size_t(std::find(texts.begin(), texts.end(), s) - texts.begin());
}

TEST(TradingPanel, GameScoresPage) {
  Fixture f;
  f.app.history.loaded = true;
  f.app.history.records = twentyFiveGames();
  // The game's trading window (tab 2) leads to its records: the deals or the games.
  f.app.mode.tradeTab = TradeTab::KlineTraining;
  f.paint(1200, 740);
  EXPECT_NE(f.find(HitKind::RecordsViewSwitch, 0), nullptr);
  EXPECT_EQ(f.find(HitKind::RecordsViewSwitch, 2), nullptr);
  f.click(HitKind::RecordsViewSwitch, 0);
  EXPECT_EQ(f.query(QTradeTab), 3);
  EXPECT_EQ(f.query(QGameScoresShown), 0);
  EXPECT_NE(f.find(HitKind::RecordsViewSwitch, 1), nullptr) << "the switch shows over the deals too";
  f.click(HitKind::RecordsViewSwitch, 1);
  EXPECT_EQ(f.query(QTradeTab), 3);
  EXPECT_EQ(f.query(QGameScoresShown), 1);
  EXPECT_EQ(f.query(QGameRecords), 25);

  RecordingCanvas c(1200, 740);
  onPaintPicture(f.app, c);
  const std::vector<std::string> texts = c.texts();
  for (const char* t : {"训练成绩查询", "共25局", "近10局平均", "全部25局平均", "结束时间", "同期持有", "跑赢/跑输"})
    EXPECT_LT(indexOf(texts, t), texts.size()) << t;
  // The newest ten: scores 66..74 but 70 (eight scored games), returns 11..19 but 15 and the
  // two unscored games' 0 (120 over ten games), holding 2 % where it exists, the drawdown over
  // all ten, the win rate over those with closed trades. All 25: twenty scored games, returns
  // 150 over 25 games.
  for (const char* t : {"70.0", "+12.00%", "+2.00%", "0.80%", "40.0%", "62.5", "+6.00%"})
    EXPECT_LT(indexOf(texts, t), texts.size()) << t;
  // Newest first; the columns that do not fit are left out from the right.
  EXPECT_LT(indexOf(texts, "600024"), indexOf(texts, "600023"));
  EXPECT_LT(indexOf(texts, "600023"), texts.size());
  EXPECT_EQ(indexOf(texts, "说明"), texts.size());
  // The chart: a return line through every game, holding's line broken at the unscored ones.
  int returnPoints = 0, holdLines = 0, bars = 0;
  const Rect chart = gameScoresChartArea(tradingPanelRect(f.app, 1200, 740));
  for (const Primitive& p : c.primitives()) {
    if (p.kind == Primitive::Polyline && p.width == 2) returnPoints = int(p.pts.size());
    if (p.kind == Primitive::Polyline && p.style == PenStyle::Dash) ++holdLines;
    if (p.kind == Primitive::FillRect && p.rect.left > chart.left && p.rect.right < chart.right &&
        p.rect.width() < 20 && p.rect.height() > 1)
      ++bars;
  }
  EXPECT_EQ(returnPoints, 25);
  EXPECT_EQ(holdLines, 5) << "games 1-4, 6-9, 11-14, 16-19, 21-24";
  EXPECT_GE(bars, 20);
  for (const HitArea& h : f.app.win.painted.hitAreas) EXPECT_LE(h.right, 1200) << hitKindValue(h.kind);

  // Paging, the wheel, back to the first page.
  const int rows = f.app.tradePanel.gameScoreRows;
  ASSERT_GT(rows, 3);
  f.click(HitKind::GameScoresNextPage);
  EXPECT_EQ(f.app.tradePanel.gameScoresTop, rows);
  for (int i = 0; i < 5; ++i) f.click(HitKind::GameScoresNextPage);
  EXPECT_EQ(f.app.tradePanel.gameScoresTop, 25 - rows);
  f.click(HitKind::GameScoresFirstPage);
  EXPECT_EQ(f.app.tradePanel.gameScoresTop, 0);
  const Rect panel = tradingPanelRect(f.app, 1200, 740);
  EXPECT_TRUE(tradingPanelWheel(f.app, 300, panel.top + 120, -1));
  EXPECT_EQ(f.app.tradePanel.gameScoresTop, 3);
  EXPECT_TRUE(tradingPanelWheel(f.app, 300, panel.top + 120, 2));
  EXPECT_EQ(f.app.tradePanel.gameScoresTop, 0);

  // The export through the save dialog, read back newest first.
  f.dialogs.file = f.dir.file("scores.csv");
  f.click(HitKind::GameScoresExport);
  ASSERT_EQ(f.dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(f.dialogs.fileRequests[0].title, "导出全部");
  EXPECT_EQ(f.dialogs.fileRequests[0].fileName.rfind("导出_训练成绩_", 0), 0u);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "已导出 25 条记录。\n\n文件已保存到：\n" + f.dir.file("scores.csv"));
  std::string bytes;
  ASSERT_TRUE(readFile(f.dir.file("scores.csv"), bytes));
  std::vector<std::string> lines;
  for (size_t i = 3, end; (end = bytes.find('\n', i)) != std::string::npos; i = end + 1) lines.push_back(bytes.substr(i, end - i));
  ASSERT_EQ(lines.size(), 26u);
  for (int k = 0; k < 25; ++k) {
    std::string want;
    for (const std::string& cell : gameHistoryCells(f.app.history.records[size_t(24 - k)], false))
      want += (want.empty() ? "\"" : ",\"") + cell + "\"";
    EXPECT_EQ(lines[size_t(k) + 1], want) << k;
  }

  // A wide window shows every column, an unscored game's note among them.
  RecordingCanvas wide(1920, 1040);
  f.paint(1920, 1040);
  onPaintPicture(f.app, wide);
  EXPECT_NE(wide.findText("说明"), nullptr);
  EXPECT_NE(wide.findText("暂无交易记录"), nullptr);

  // Back to the deals.
  f.click(HitKind::RecordsViewSwitch, 0);
  EXPECT_EQ(f.query(QGameScoresShown), 0);
  RecordingCanvas deals(1200, 740);
  onPaintPicture(f.app, deals);
  EXPECT_NE(deals.findText("训练成交记录查询"), nullptr);
  EXPECT_EQ(deals.findText("共25局"), nullptr);
  // 返回交易: the game's trading window again.
  f.click(HitKind::RecordsViewSwitch, 2);
  EXPECT_EQ(f.query(QTradeTab), 2);
  EXPECT_NE(f.find(HitKind::TradingBuy), nullptr);
}

// The history and real-time trading windows lead to their accounts' records and back, by the
// buttons painted in them; 训练成绩 belongs to the training tabs only.
// The thumb of a scroll bar as painted: the thumb-coloured fill inside the track.
Rect paintedThumb(Fixture& f, const Rect& track) {
  RecordingCanvas c(f.width, f.height);
  onPaintPicture(f.app, c);
  for (const Primitive& p : c.primitives())
    if (p.kind == Primitive::FillRect && p.color == rgb(170, 174, 182) && p.rect.left == track.left &&
        p.rect.top >= track.top && p.rect.bottom <= track.bottom)
      return p.rect;
  return Rect{};
}

// Every scroll bar of the trading window: a press on the thumb holds it (and does not page),
// the list follows the mouse with the thumb staying under it, past the ends the first and last
// pages, and after the release the mouse moves nothing; a press on the track below the thumb
// pages down by the rows shown minus one.
TEST(TradingPanel, ScrollBarThumbsFollowTheMouse) {
  struct Case {
    const char* what;
    HitKind kind;
    int w, h;
    void (*setup)(Fixture&);
  } cases[] = {
      {"today's fills", HitKind::TradeListScroll, 1200, 740,
       [](Fixture& f) {
         fiftyDeals(f);
         f.app.tradePanel.tradePage = PageTodayFills;
       }},
      {"the deals of the records page", HitKind::RecordsScroll, 1200, 740,
       [](Fixture& f) {
         fiftyDeals(f);
         f.app.mode.tradeTab = TradeTab::TradeRecords;
       }},
      {"the finished games", HitKind::GameScoresScroll, 1200, 640,
       [](Fixture& f) {
         f.app.history.loaded = true;
         f.app.history.records = twentyFiveGames();
         f.app.mode.tradeTab = TradeTab::KlineTraining2;
         f.app.tradePanel.gameScoresShown = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    c.setup(f);
    f.paint(c.w, c.h);
    const HitArea* area = f.find(c.kind);
    ASSERT_NE(area, nullptr);
    const Rect track = area->rect();
    const int x = (track.left + track.right) / 2;
    auto first = [&] {
      PanelScrollBar bar;
      EXPECT_TRUE(panelScrollBar(f.app, c.kind, bar));
      return bar.first;
    };
    PanelScrollBar bar;
    ASSERT_TRUE(panelScrollBar(f.app, c.kind, bar));
    const int last = bar.count - bar.page;
    ASSERT_GT(last, 1);
    const Rect thumb = paintedThumb(f, track);
    ASSERT_FALSE(thumb.empty());
    ASSERT_EQ(thumb.top, track.top);
    ASSERT_LT(thumb.bottom, track.bottom);

    // Held 3 pixels below its top.
    const int grip = thumb.top + 3;
    EXPECT_TRUE(onLeftButtonDown(f.app, x, grip, 0).capture);
    EXPECT_EQ(first(), 0) << "a press on the thumb does not page";
    onMouseMove(f.app, x, track.bottom + 50);
    f.paint();
    EXPECT_EQ(first(), last);
    EXPECT_EQ(paintedThumb(f, track).bottom, track.bottom);
    // Half way down the travel: the thumb stays under the mouse (within one row's pixels).
    const int travel = track.height() - thumb.height();
    const int perRow = (travel + last - 1) / last;
    onMouseMove(f.app, x, grip + travel / 2);
    f.paint();
    EXPECT_GT(first(), 0);
    EXPECT_LT(first(), last);
    EXPECT_LE(std::abs(paintedThumb(f, track).top + 3 - (grip + travel / 2)), perRow);
    onMouseMove(f.app, x, track.top - 50);
    EXPECT_EQ(first(), 0);
    onMouseMove(f.app, x, grip + travel / 2);
    const int held = first();
    onLeftButtonUp(f.app, x, grip + travel / 2);
    onMouseMove(f.app, x, track.bottom + 50);
    EXPECT_EQ(first(), held) << "released, the mouse moves nothing";

    // A lost capture ends the hold too.
    scrollPanelTo(f.app, c.kind, 0);
    f.paint();
    onLeftButtonDown(f.app, x, grip, 0);
    onCaptureLost(f.app);
    onMouseMove(f.app, x, track.bottom + 50);
    EXPECT_EQ(first(), 0);

    // The track below the thumb: a page down.
    onLeftButtonDown(f.app, x, track.bottom - 1, 0);
    onLeftButtonUp(f.app, x, track.bottom - 1);
    EXPECT_EQ(first(), std::min(last, std::max(1, bar.page - 1)));
  }
}

// The order form's book and the quote panel's book are the same book: their ask volumes read
// the same from the 五 row down to the 一 row (the 五 row carries the first slot).
TEST(TradingPanel, TheFormsBookAgreesWithTheQuotePanel) {
  Fixture f;
  f.app.tradePanel.form.codeText = "600000";
  RecordingCanvas c(1600, 900);
  f.width = 1600, f.height = 900;
  onPaintPicture(f.app, c);
  std::vector<std::string> form, panel;
  for (const Primitive& p : c.primitives()) {
    if (p.kind != Primitive::Text) continue;
    if (p.color == rgb(0, 0, 220) && p.rect.left >= 500 && p.rect.right <= 580) form.push_back(p.text);
    if (p.color == rgb(192, 192, 0) && panel.size() < 5) panel.push_back(p.text);
  }
  ASSERT_EQ(form.size(), 5u);
  ASSERT_EQ(panel.size(), 5u);
  EXPECT_EQ(form, panel);
}

// The training records' return is measured from the account's baseline: cash set to two
// million in the funds dialog is no gain.
TEST(TradingPanel, TrainingReturnFromTheBaseline) {
  struct {
    int64_t baseline, cash;
    const char* shown;
  } cases[] = {{100000000, 100000000, "0.0%"}, {200000000, 200000000, "0.0%"}, {200000000, 220000000, "10.0%"}};
  for (const auto& k : cases) {
    Fixture f;
    Account& a = f.app.trading.accounts[ModeTraining];
    a.baselineCents = k.baseline;
    a.cashCents = k.cash;
    f.app.mode.tradeTab = TradeTab::KlineTraining2;
    RecordingCanvas c(1200, 740);
    onPaintPicture(f.app, c);
    const std::vector<std::string> texts = c.texts();
    const size_t label = indexOf(texts, "回报率:");
    ASSERT_LT(label + 1, texts.size());
    EXPECT_EQ(texts[label + 1], k.shown) << k.baseline << " " << k.cash;
  }
}

// The holdings table: numbers right-aligned, the exchange's name as text, the code in bold Arial.
TEST(TradingPanel, HoldingsCellsAlignByWhatTheyHold) {
  Fixture f;
  Position p;
  p.market = 1, p.code = "sh600000", p.name = "股票0", p.qty = 300, p.avgCost = 9.5;
  f.app.trading.accounts[ModeHistory].positions.push_back(p);
  RecordingCanvas c(1920, 1040);
  onPaintPicture(f.app, c);
  struct {
    const char* text;
    unsigned align;
  } cells[] = {{"600000", AlignLeft}, {"股票0", AlignLeft}, {"300.00", AlignRight}, {"9.5000", AlignRight}, {"上海", AlignLeft}};
  for (const auto& cell : cells) {
    const Primitive* t = c.findText(cell.text);
    ASSERT_NE(t, nullptr) << cell.text;
    EXPECT_EQ(t->align & (AlignLeft | AlignRight), cell.align) << cell.text;
  }
  EXPECT_TRUE(std::any_of(c.primitives().begin(), c.primitives().end(), [](const Primitive& t) {
    return t.kind == Primitive::Text && t.text == "600000" && t.font == Font{"Arial", 12, true};
  }));
}

TEST(TradingPanel, EveryTradingWindowLeadsToItsRecordsAndBack) {
  struct {
    TradeTab window, records;
    const char* title;
  } cases[] = {
      {TradeTab::HistoryTraining, TradeTab::TradeRecords, "交易记录查询"},
      {TradeTab::RealTime, TradeTab::RealTimeRecords, "实时交易记录查询"},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.app.mode.tradeTab = c.window;
    f.paint(1200, 740);
    EXPECT_EQ(f.find(HitKind::RecordsViewSwitch, 1), nullptr);
    EXPECT_EQ(f.find(HitKind::RecordsViewSwitch, 2), nullptr);
    const HitArea* records = f.find(HitKind::RecordsViewSwitch, 0);
    ASSERT_NE(records, nullptr) << c.title;
    EXPECT_GE(records->left, f.find(HitKind::TradingReleaseT1)->right) << "after the six buttons";
    f.click(HitKind::RecordsViewSwitch, 0);
    EXPECT_EQ(f.query(QTradeTab), int(c.records));
    RecordingCanvas page(1200, 740);
    onPaintPicture(f.app, page);
    EXPECT_NE(page.findText(c.title), nullptr);
    EXPECT_EQ(f.find(HitKind::RecordsViewSwitch, 0), nullptr);
    ASSERT_NE(f.find(HitKind::RecordsViewSwitch, 2), nullptr) << c.title;
    f.click(HitKind::RecordsViewSwitch, 2);
    EXPECT_EQ(f.query(QTradeTab), int(c.window));
    EXPECT_NE(f.find(HitKind::TradingBuy), nullptr);
  }
}

}  // namespace
}  // namespace zor
