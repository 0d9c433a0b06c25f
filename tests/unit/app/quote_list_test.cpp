// The full-window quote list: cell texts and colours, the sort of its view order (which never
// moves the instrument table), the header marks and clicks, the rows' hit areas and the
// column cut of a narrow window.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app_state.h"
#include "app/shell/main_window.h"
#include "app/list/quote_list.h"
#include "app/shell/state_query.h"
#include "recording_canvas.h"
#include "test_ui.h"

namespace zor {
namespace {

// Every fixture canvas has this size, so the code-entry box checks below work from these two
// numbers: its text top is expected at 720 - 62 = 658 and its centre at 1400 - 80 = 1320.
constexpr int kW = 1400, kH = 720;  // wide enough for all 14 columns

// Open is set to last, and high and low sit 1% either side of it. Volume and amount default to
// zero, which the cell cases use for an empty volume cell. Both load flags are set.
StockRecord quote(const char* code, double last, double prevClose, double volume = 0, double amount = 0) {
  StockRecord s;
  s.code = code;
  s.name = std::string("股") + code;
  s.lastPrice = last;
  s.prevClose = prevClose;
  s.open = last;
  s.high = last * 1.01;
  s.low = last * 0.99;
  s.volume = volume;
  s.amount = amount;
  s.dayLoaded = s.minLoaded = true;
  return s;
}

struct ListFixture {
  AppState app;
  TestUi ui;
  RecordingCanvas canvas{kW, kH};
  // Each stock's index is set to its slot in the table, so the values rows() returns are also
  // positions in market.stocks. listView is switched on so onPaint draws the full-window list.
  explicit ListFixture(std::vector<StockRecord> stocks) {
    app.ui = &ui;
    for (size_t i = 0; i < stocks.size(); ++i) stocks[i].index = int(i);
    app.market.stocks = std::move(stocks);
    app.view.listView = true;
  }
  void paint() {
    // Clearing first leaves only the latest frame in primitives(), so findText cannot match text
    // from an earlier paint.
    canvas.clear();
    onPaint(app, canvas);
  }
  // The instrument indices of the painted rows, top to bottom.
  std::vector<int> rows() const {
    // This reads app.win.painted, so it shows the order as of the last paint. That is why
    // clickHeader paints after its click.
    std::vector<int> out;
    for (const HitArea& h : app.win.painted.hitAreas)
      if (h.kind == HitKind::QuoteRow) out.push_back(h.index);
    return out;
  }
  // A click at the middle of header column `col` as last painted.
  void clickHeader(int col) {
    const LastPainted& p = app.win.painted;
    // For column 0, x starts two pixels inside the list's left side instead of at edges[0]. Other
    // columns start at edges[col]. The click lands halfway to edges[col + 1]: with edges 200 and
    // 260, x is 230. header.top + 5 keeps y inside the header band.
    int left = col == 0 ? p.quoteList.rect.left + 2 : p.quoteList.edges[size_t(col)];
    int x = (left + p.quoteList.edges[size_t(col) + 1]) / 2;
    onLeftButtonDown(app, x, p.quoteList.header.top + 5, 0);
    onLeftButtonUp(app, x, p.quoteList.header.top + 5);
    paint();
  }
};

// 10.50 against 10.00 gives a change of 5.00 (column 3) and a difference of 0.50 (column 5). The
// average is amount over volume: 9000 / 1000 = 9, which is left out for a last of 20, while 19500
// / 1000 = 19.5 is shown. A volume of 12345600 is 123456 lots, which is 12.3万.
TEST(QuoteListCells, TextsAndColours) {
  const Color red = rgb(255, 0, 0), green = rgb(0, 255, 0), white = rgb(255, 255, 255);
  struct Case {
    const char* what;
    StockRecord s;
    int column;
    const char* text;
    Color color;
  } cases[] = {
      {"change up", quote("600000", 10.50, 10.00), 3, "5.00", red},
      {"price difference up", quote("600000", 10.50, 10.00), 5, "0.50", red},
      {"last in the change colour", quote("600000", 9.50, 10.00), 4, "9.50", green},
      {"change without previous close", quote("600000", 10.50, 0), 3, "", white},
      {"difference without previous close", quote("600000", 10.50, 0), 5, "", white},
      {"last without previous close is white", quote("600000", 10.50, 0), 4, "10.50", white},
      {"unchanged is white", quote("600000", 10.00, 10.00), 3, "0.00", white},
      {"average 9 for a last of 20 is left out", quote("600000", 20, 19, 1000, 9000), 13, "", red},
      {"average 19.5 for a last of 20", quote("600000", 20, 19, 1000, 19500), 13, "19.50", red},
      {"volume in lots, large format", quote("600000", 20, 19, 12345600), 6, "12.3万", rgb(255, 255, 0)},
      {"amount in 亿", quote("600000", 20, 19, 1, 2.5e8), 11, "2.50亿", rgb(0, 224, 240)},
      {"zero volume leaves the cell empty", quote("600000", 20, 19, 0), 6, "", rgb(255, 255, 0)},
      {"market prefix skipped", quote("sh600000", 20, 19), 1, "600000", rgb(240, 248, 136)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(quoteCellText(c.s, c.column, 1), c.text);
    // The colour shows where there is a text: paint one row and look at its cell.
    if (*c.text == 0) continue;
    ListFixture f({c.s});
    f.paint();
    const Primitive* t = nullptr;
    for (const Primitive& p : f.canvas.primitives())
      if (p.kind == Primitive::Text && p.text == c.text && p.rect.top > 60 + 22 && !t) t = &p;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->color, c.color);
  }
}

// Change descending: 4 (+10%), then 0 and 2 (both +5%, in load order), then 3 (-2%), then 1 (no
// previous close). By code, 600000 < 600001 < … < 600004 gives 4, 2, 1, 3, 0. By price, 21, 11,
// 10.5, 9.8 and 8 give 2, 4, 0, 3, 1.
TEST(QuoteListSort, KeysDirectionsAndTies) {
  // 0: +5 %, 1: no previous close, 2: +5 %, 3: -2 %, 4: +10 %.
  auto stocks = [] {
    std::vector<StockRecord> v = {quote("600004", 10.5, 10), quote("600002", 8, 0), quote("600001", 21, 20),
                                  quote("600003", 9.8, 10), quote("600000", 11, 10)};
    for (size_t i = 0; i < v.size(); ++i) v[i].index = int(i);
    return v;
  }();
  struct Case {
    const char* what;
    int column;
    bool ascending;
    std::vector<int> order;
  } cases[] = {
      {"change descending: no previous close last, equal changes in load order", 3, false, {4, 0, 2, 3, 1}},
      {"change ascending: no previous close first, equal changes in load order", 3, true, {1, 3, 0, 2, 4}},
      {"code ascending as bytes", 1, true, {4, 2, 1, 3, 0}},
      {"code descending", 1, false, {0, 3, 1, 2, 4}},
      {"price descending", 4, false, {2, 4, 0, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuoteListView list;
    // A non-zero listTop shows that each sort scrolls the list back to the top.
    list.listTop = 3;
    sortQuoteList(list, stocks, c.column, c.ascending);
    EXPECT_EQ(list.listOrder, c.order);
    EXPECT_EQ(list.listTop, 0);
    EXPECT_EQ(list.sortColumn, c.column);
    EXPECT_EQ(list.sortAscending, c.ascending);
  }
  QuoteListView list;
  sortQuoteList(list, stocks, 3, false);
  // Column 0 empties the view order and sets ascending even though false was passed.
  sortQuoteList(list, stocks, 0, false);
  EXPECT_TRUE(list.listOrder.empty()) << "column 0 is the load order";
  EXPECT_TRUE(list.sortAscending);
}

TEST(QuoteListSort, SortingNeverMovesTheInstrumentsOthersHold) {
  // The changes are 0%, +20%, -10% and +10%, so a descending sort shows 1, 3, 0, 2. Every index
  // the other state holds must still name the same code afterwards.
  ListFixture f({quote("600000", 10, 10), quote("600001", 12, 10), quote("600002", 9, 10), quote("600003", 11, 10)});
  f.app.view.curIdx = 2;
  f.app.train.active = true;
  f.app.train.stockIdx = 1;
  f.app.live.liveStockIdx = 3;
  f.app.replay.replayStockIdx = 0;
  f.paint();
  f.clickHeader(3);  // 涨幅%: descending
  ASSERT_EQ(f.app.list.sortColumn, 3);
  EXPECT_EQ(f.rows(), (std::vector<int>{1, 3, 0, 2}));
  EXPECT_EQ(f.app.market.stocks[1].code, "600001") << "the table keeps its order";
  EXPECT_EQ(f.app.market.stocks[size_t(f.app.train.stockIdx)].code, "600001");
  EXPECT_EQ(f.app.market.stocks[size_t(f.app.live.liveStockIdx)].code, "600003");
  EXPECT_EQ(f.app.market.stocks[size_t(f.app.replay.replayStockIdx)].code, "600000");
  EXPECT_EQ(f.app.view.curIdx, 2);
  EXPECT_EQ(queryState(f.app, QueryValue, QTrainStock, 0), 1);
  // The game code reads back as the number of the code in train.stockIdx's slot.
  EXPECT_EQ(queryState(f.app, QueryValue, QGameCode, 0), 600001);
  EXPECT_EQ(queryState(f.app, QueryValue, QListRow, 0), 1);
  // Row numbers count the page from 1; a row's click selects the instrument it shows.
  EXPECT_NE(f.canvas.findText("1"), nullptr);
  const HitArea& first = *std::find_if(f.app.win.painted.hitAreas.begin(), f.app.win.painted.hitAreas.end(),
                                       [](const HitArea& h) { return h.kind == HitKind::QuoteRow; });
  // The top row shows instrument 1, so the click selects table slot 1 rather than slot 0.
  onLeftButtonDown(f.app, first.left + 5, first.top + 5, 0);
  EXPECT_EQ(f.app.view.curIdx, 1);
}

TEST(QuoteListHeader, ClicksSortReverseAndRestore) {
  // listTop starts at 1 so every click can be seen resetting it to 0. The prices are 10, 12 and 9:
  // descending gives 1, 0, 2, reversing gives 2, 0, 1. The differences 0, +2 and -1 give 1, 0, 2
  // again.
  ListFixture f({quote("600000", 10, 10), quote("600001", 12, 10), quote("600002", 9, 10)});
  f.app.list.listTop = 1;
  f.paint();
  struct Step {
    int column;
    int wantColumn;
    bool wantAscending;
    std::vector<int> rows;
  } steps[] = {
      {4, 4, false, {1, 0, 2}},  // a new column sorts descending
      {4, 4, true, {2, 0, 1}},   // the sorted column reverses
      {5, 5, false, {1, 0, 2}},
      {0, 0, true, {0, 1, 2}},   // column 0 restores the load order
      {0, 0, true, {0, 1, 2}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.column);
    f.clickHeader(s.column);
    EXPECT_EQ(f.app.list.sortColumn, s.wantColumn);
    EXPECT_EQ(f.app.list.sortAscending, s.wantAscending);
    EXPECT_EQ(f.app.list.listTop, 0);
    EXPECT_EQ(f.rows(), s.rows);
  }
}

TEST(QuoteListHeader, SortedColumnIsMarked) {
  ListFixture f({quote("600000", 10, 10)});
  const Color yellow = rgb(240, 248, 136), grey = rgb(192, 192, 192);
  struct Case {
    int column;
    bool ascending;
  } cases[] = {{3, false}, {3, true}, {1, true}};
  for (const Case& c : cases) {
    // The sort is set directly rather than by a click, so each case paints only the mark for that
    // column and direction.
    sortQuoteList(f.app.list, f.app.market.stocks, c.column, c.ascending);
    f.paint();
    for (int col : {1, 3}) {
      const char* header = col == 1 ? "代码" : "涨幅%";
      const Primitive* t = nullptr;
      for (const Primitive& p : f.canvas.primitives())
        if (p.kind == Primitive::Text && p.text == header && p.rect.top == 60 + 3) t = &p;
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->color, col == c.column ? yellow : grey);
    }
    // The mark: five one-pixel rows from 8 pixels below the header's top, widening downwards
    // when ascending.
    std::vector<int> widths;
    // The search keeps yellow one-pixel fills with tops from 68 to 72 and a left past 40. In
    // ascending order the first width is 1 and the last is 9; descending is the reverse.
    for (const Primitive& p : f.canvas.primitives())
      if (p.kind == Primitive::FillRect && p.color == yellow && p.rect.height() == 1 && p.rect.top >= 68 &&
          p.rect.top < 73 && p.rect.left > 40)
        widths.push_back(p.rect.width());
    ASSERT_EQ(widths.size(), 5u) << c.column;
    EXPECT_EQ(widths.front(), c.ascending ? 1 : 9);
    EXPECT_EQ(widths.back(), c.ascending ? 9 : 1);
  }
}

TEST(QuoteListColumns, ShownWhileTheyFitAtLeastThree) {
  struct Case {
    int width;
    int screenW;
    int columns;
  } cases[] = {
      {1280, 1280, 14},  // the base widths fill a 1280-pixel display
      {700, 1280, 7},
      {60, 1280, 3},     // narrower than three columns still shows three
      {1280, 2560, 6},   // wider display, wider columns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ListFixture f({quote("600000", 10, 10)});
    // screenW scales the base column widths. A 1280-pixel window therefore fits all 14 columns on
    // a 1280 display, but only 6 on a 2560 display.
    f.app.win.screenW = c.screenW;
    RecordingCanvas canvas(c.width, kH);
    // paintMainWindow returns the layout directly, so this test reads columns() without going
    // through onPaint or app.win.painted.
    LastPainted p = paintMainWindow(f.app, canvas);
    EXPECT_EQ(p.quoteList.columns(), c.columns);
  }
}

TEST(QuoteListCodeEntry, BoxShowsWhileTyping) {
  ListFixture f({quote("600000", 10, 10)});
  // With an empty entry, no "6000" text is painted. After typing, the box shows it near the
  // bottom-right corner in a light grey.
  f.app.list.codeEntry.clear();
  f.paint();
  EXPECT_EQ(f.canvas.findText("6000"), nullptr);
  f.app.list.codeEntry = "6000";
  f.paint();
  const Primitive* t = f.canvas.findText("6000");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rect.top, kH - 62);
  EXPECT_EQ(t->color, rgb(235, 235, 235));
  EXPECT_EQ((t->rect.left + t->rect.right) / 2, kW - 80);
}

}  // namespace
}  // namespace zor
