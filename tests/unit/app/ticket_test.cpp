// The quick order ticket: its instrument and price, the maxima of both sides with the
// fractions and "全部", the price controls, the refusals and the texts of an entered order,
// where it opens; and the customer dialog that names the ticket's customer.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/config.h"
#include "app/shell/commands.h"
#include "app/ticket/customer_dialog.h"
#include "app/ticket/quick_order.h"
#include "fake_dialog_host.h"
#include "platform/file_io.h"
#include "recording_canvas.h"
#include "temp_dir.h"
#include "test_ui.h"

namespace zor {
namespace {

// The last of the three bars each fixture instrument has; it is the trading day for the positions,
// the maxima and the sell rules.
constexpr int kDay = 20240105;

// Two instruments with flat bars over three days: 600000 in market 1 at 10.00 and 000001 in market
// 0 at 20.00, with the view on the first. The tests fund and fill the history account, and the
// ticket's maxima follow it.
struct TicketFixture {
  TempDir dir;
  AppState app;
  TestUi ui;
  FakeDialogHost host;
  // env refers to ui and host, and members are built in declaration order, so env must stay
  // declared after both.
  DialogEnv env{ui, host};

  TicketFixture() {
    app.ui = &ui;
    app.win.dialogs = &host;
    app.trading.dir = dir.path();
    app.config.exeDir = dir.path();
    for (int i = 0; i < 2; ++i) {
      StockRecord s;
      s.code = i == 0 ? "600000" : "000001";
      s.name = i == 0 ? "浦发银行" : "平安银行";
      s.market = i == 0 ? 1 : 0;
      s.dayLoaded = s.minLoaded = true;
      for (int d : {20240103, 20240104, kDay}) {
        DayBar b;
        b.setDate(d);
        b.open = b.high = b.low = b.close = i == 0 ? 10.0 : 20.0;
        s.k.push_back(b);
      }
      barsChanged(s);
      app.market.stocks.push_back(s);
    }
    app.view.curIdx = 0;
  }
  Account& history() { return app.trading.accounts[ModeHistory]; }
  // Adds a Shanghai position at cost 9; boughtToday is the part bought on buyDate, which the T+1
  // rule keeps from being sold on that day.
  void hold(int64_t qty, int64_t boughtToday, int buyDate = kDay) {
    Position p;
    p.market = 1;
    p.code = "sh600000";
    p.name = "浦发银行";
    p.qty = qty;
    p.avgCost = 9;
    p.buyDate = buyDate;
    p.boughtToday = boughtToday;
    history().positions.push_back(p);
  }
};

TEST(QuickOrder, BuyMaximumAndFractions) {
  TicketFixture f;
  f.history().cashCents = 1000000;  // 10,000 yuan at 10.00: 900 shares with the fees
  QuickOrder q = newQuickOrder(f.app, 0);
  Dialog d = quickOrderSpec(f.app, q, Point{});
  EXPECT_EQ(d.text(FieldTicketCode), "600000 浦发银行");
  EXPECT_EQ(d.text(FieldTicketPrice), "10.00");
  EXPECT_EQ(d.field(FieldTicketPriceSpin)->value, 1000);
  EXPECT_EQ(d.text(FieldTicketMax), "900");
  EXPECT_EQ(d.text(FieldTicketQty), "100");  // the maximum allows a lot
  EXPECT_EQ(initialFocus(d), FieldTicketQty);
  struct Case {
    int field;
    bool command;  // a button, else a fraction's radio
    const char* qty;
  } cases[] = {
      {FieldTicketHalf, false, "400"},
      {FieldTicketHalf + 1, false, "300"},
      {FieldTicketHalf + 2, false, "200"},
      {FieldTicketFifth, false, "100"},
      {FieldTicketAll, true, "900"},
  };
  // The four radios give 400, 300, 200 and 100 out of 900, which is 1/2, 1/3, 1/4 and 1/5 rounded
  // down to lots of 100 (450, 300, 225 and 180). 全部 is a button and sets the full 900. Radios go
  // through changeField as toggles, and the button is pressed.
  for (const Case& c : cases) {
    if (c.command)
      pressDialogButton(d, c.field, f.env);
    else
      changeField(d, c.field, ChangeKind::Toggle, f.env);
    EXPECT_EQ(d.text(FieldTicketQty), c.qty) << c.field;
    // The quantity spin is kept equal to the quantity text after every change.
    EXPECT_EQ(d.field(FieldTicketQtySpin)->value, std::stoi(c.qty)) << c.field;
  }
}

// With 20,000 yuan, a resting buy of 1000 at 10.00 holds back 10,000 plus its fees. The buy
// maximum at 10.00 is therefore 900, the same as with 10,000 of free cash.
TEST(QuickOrder, BuyMaximumCountsWhatRestingBuysReserve) {
  TicketFixture f;
  f.history().cashCents = 2000000;  // 20,000 yuan
  Order o;
  o.orderNo = 513000;
  o.code = "600000";
  o.side = 0;
  o.price = 10;
  o.qty = 1000;  // reserves 10,000 and its fees
  o.mode = ModeHistory;
  f.app.trading.book.orders.push_back(o);
  // The arguments are the account mode, the instrument index, its code, the price and the trading
  // day against which resting orders and the rules are counted.
  EXPECT_EQ(ticketMaximum(f.app.trading, f.app.market.stocks, ModeHistory, 0, "600000", 10.0, kDay), 900);
}

TEST(QuickOrder, SellMaximumUnderTheTradingRules) {
  struct Case {
    const char* what;
    bool tPlusOne;
    int64_t qty, boughtToday;
    int buyDate;
    int64_t want;
  } cases[] = {
      {"bought today under T+1", true, 500, 500, kDay, 0},
      {"bought today under T+0", false, 500, 500, kDay, 500},
      {"partly bought today", true, 800, 300, kDay, 500},
      {"bought yesterday", true, 500, 500, 20240104, 500},
  };
  // Only shares bought on kDay are held back, and only under T+1. Holding 800 with 300 bought
  // today leaves 500; under T+0, or when the buy was the day before, all 500 can be sold.
  for (const Case& c : cases) {
    TicketFixture f;
    f.app.trading.tPlusOne = c.tPlusOne;
    f.hold(c.qty, c.boughtToday, c.buyDate);
    QuickOrder q = newQuickOrder(f.app, 1);
    Dialog d = quickOrderSpec(f.app, q, Point{});
    EXPECT_EQ(q.maximum, c.want) << c.what;
    // The ticket starts at one lot when the maximum allows it, and at 0 otherwise.
    EXPECT_EQ(d.text(FieldTicketQty), c.want >= 100 ? "100" : "0") << c.what;
  }
}

TEST(QuickOrder, NothingToTradeIsRefusedWithTheSideHint) {
  struct Case {
    const char* what;
    int side;
    bool tPlusOne;
    const char* caption;
    const char* text;
  } cases[] = {
      {"no cash", 0, true, "买入失败", "可用资金不足，无法买入。"},
      {"sold under T+1", 1, true, "卖出失败",
       "当前没有可卖持仓。\n若今日刚买入，T+1 规则下需下一交易日才能卖出（可在菜单「设置」里切换 T+0 规则）。"},
      {"nothing held under T+0", 1, false, "卖出失败", "当前没有可卖持仓。"},
  };
  // Every case opens the ticket with a quantity of 0 and is refused only at submit. The ticket
  // stays open, one box shows the side's caption, and the book stays empty. The T+1 hint is added
  // only when tPlusOne is set.
  for (const Case& c : cases) {
    TicketFixture f;
    f.app.trading.tPlusOne = c.tPlusOne;
    f.history().cashCents = 0;
    // Only the T+1 sell case holds shares, all bought today. A position therefore exists while the
    // sellable maximum is 0, which is the case the hint explains.
    if (c.tPlusOne && c.side == 1) f.hold(500, 500);
    QuickOrder q = newQuickOrder(f.app, c.side);
    Dialog d = quickOrderSpec(f.app, q, Point{});
    EXPECT_EQ(d.text(FieldTicketQty), "0") << c.what;
    DialogReply r = pressDialogButton(d, FieldTicketSubmit, f.env);
    EXPECT_FALSE(r.close) << c.what;
    ASSERT_EQ(f.ui.boxes.size(), 1u) << c.what;
    EXPECT_EQ(f.ui.boxes[0].caption, c.caption);
    EXPECT_EQ(f.ui.boxes[0].text, c.text);
    EXPECT_TRUE(f.app.trading.book.orders.empty()) << c.what;
  }
}

TEST(QuickOrder, EntersARestingOrderOrAFill) {
  struct Case {
    const char* price;
    const char* status;
    int32_t orderStatus;
  } cases[] = {
      {"9.50", "委托已报：买入 600000 9.50 200股（等待成交，价格到达后自动成交）", OrderResting},
      {"10.00", "买入成交：600000 浦发银行  10.00  200股  金额 2000.00", OrderFilled},
  };
  // The instrument stands at 10.00. A buy at 9.50 is entered as a resting order, while one at
  // 10.00 fills at once. Either way the ticket closes with no box, the result goes to the status
  // line, and the book holds one order of 200.
  for (const Case& c : cases) {
    TicketFixture f;
    QuickOrder q = newQuickOrder(f.app, 0);
    Dialog d = quickOrderSpec(f.app, q, Point{});
    d.setText(FieldTicketPrice, c.price);
    // Setting the text alone leaves the order unchanged; the Text change makes the ticket read the
    // new price into q.price.
    changeField(d, FieldTicketPrice, ChangeKind::Text, f.env);
    d.setText(FieldTicketQty, "200");
    DialogReply r = pressDialogButton(d, FieldTicketSubmit, f.env);
    EXPECT_TRUE(r.close) << c.price;
    EXPECT_TRUE(q.placed);
    EXPECT_TRUE(f.ui.boxes.empty()) << (f.ui.boxes.empty() ? "" : f.ui.boxes[0].text);
    EXPECT_EQ(f.app.win.statusText, c.status);
    ASSERT_EQ(f.app.trading.book.orders.size(), 1u);
    EXPECT_EQ(f.app.trading.book.orders[0].status, c.orderStatus);
    EXPECT_EQ(f.app.trading.book.orders[0].qty, 200);
    // The expected word is chosen by whether c.orderStatus is nonzero, so this relies on
    // OrderResting being zero and OrderFilled nonzero.
    EXPECT_EQ(orderStatusWord(f.app.trading.book.orders[0].status), std::string(c.orderStatus ? "已成" : "已报"));
  }
}

TEST(QuickOrder, ARefusedOrderKeepsTheTicketOpen) {
  TicketFixture f;
  QuickOrder q = newQuickOrder(f.app, 0);
  Dialog d = quickOrderSpec(f.app, q, Point{});
  d.setText(FieldTicketQty, "150");  // not whole lots
  DialogReply r = pressDialogButton(d, FieldTicketSubmit, f.env);
  // A refusal keeps the ticket open, so the quantity can be corrected and submitted again.
  EXPECT_FALSE(r.close);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].caption, "买入失败");
  EXPECT_FALSE(f.ui.boxes[0].text.empty());
  EXPECT_TRUE(f.app.trading.book.orders.empty());
}

TEST(QuickOrder, PriceControls) {
  TicketFixture f;
  f.history().cashCents = 1000000;
  QuickOrder q = newQuickOrder(f.app, 0);
  Dialog d = quickOrderSpec(f.app, q, Point{});
  // Two steps of the spin: one cent each; the maximum follows the price.
  changeField(d, FieldTicketPriceSpin, ChangeKind::Step, f.env, -2);
  EXPECT_EQ(d.text(FieldTicketPrice), "9.98");
  // Two steps down from 10.00 at one cent each give 9.98, and the new price is read into q.price
  // as well as shown in the text.
  EXPECT_DOUBLE_EQ(q.price, 9.98);
  d.setText(FieldTicketPrice, "5");
  changeField(d, FieldTicketPrice, ChangeKind::Text, f.env);
  EXPECT_DOUBLE_EQ(q.price, 5.0);
  // At 5.00 the maximum is 1900 rather than 2000, because 2000 shares would cost the whole 10,000
  // before fees are added.
  EXPECT_EQ(d.text(FieldTicketMax), "1900");
  // "未锁" shows the price again in its own format and moves the spin there.
  pressDialogButton(d, FieldTicketUnlock, f.env);
  EXPECT_EQ(d.text(FieldTicketPrice), "5.00");
  EXPECT_EQ(d.field(FieldTicketPriceSpin)->value, 500);
  // "刷" takes the instrument shown now, at its price.
  f.app.view.curIdx = 1;
  pressDialogButton(d, FieldTicketRefresh, f.env);
  EXPECT_EQ(d.text(FieldTicketCode), "000001 平安银行");
  EXPECT_EQ(d.text(FieldTicketPrice), "20.00");
  // At 20.00 the maximum is 400 for the same reason: 500 shares would take all 10,000 with nothing
  // left for fees.
  EXPECT_EQ(d.text(FieldTicketMax), "400");
}

// While a blind game runs, the ticket trades the game's instrument (index 0) even though the view
// shows index 1. The code box is masked, but q.code still holds the real code. Revealing the game
// removes the mask. With no game, ticketInstrument follows curIdx and gives -1 for an index past
// the two instruments.
TEST(QuickOrder, TheGameInstrumentMaskedInABlindGame) {
  TicketFixture f;
  f.app.view.curIdx = 1;
  f.app.train.active = true;
  f.app.train.stockIdx = 0;
  f.app.train.hidden = true;
  EXPECT_EQ(ticketInstrument(f.app), 0);
  QuickOrder q = newQuickOrder(f.app, 0);
  Dialog d = quickOrderSpec(f.app, q, Point{});
  EXPECT_EQ(q.code, "600000");
  EXPECT_EQ(d.text(FieldTicketCode), "****** ******");
  f.app.train.revealed = true;
  EXPECT_FALSE(newQuickOrder(f.app, 0).masked);
  f.app.train.active = false;
  EXPECT_EQ(ticketInstrument(f.app), 1);
  f.app.view.curIdx = 7;
  EXPECT_EQ(ticketInstrument(f.app), -1);
}

TEST(QuickOrder, PaintsItsTitleAndDisplayBoxes) {
  for (int side : {0, 1}) {
    TicketFixture f;
    QuickOrder q = newQuickOrder(f.app, side);
    Dialog d = quickOrderSpec(f.app, q, Point{});
    // The buy and sell tickets differ in height; the sell height, 331, is also the height of the
    // rectangle the FlashSell command opens.
    EXPECT_EQ(d.size.cy, side == 0 ? 338 : 331);
    RecordingCanvas c(d.size.cx, d.size.cy);
    paintDialog(d, c);
    const Primitive* title = c.findText(side == 0 ? "闪电买入" : "闪电卖出");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font, (Font{"Microsoft YaHei", 12, true}));
    EXPECT_NE(c.findText("深圳 0163058921"), nullptr);
    EXPECT_NE(c.findText("限价委托"), nullptr);
    // A press right of x 213 in the title strip closes the ticket; left of 200 it drags.
    EXPECT_EQ(toolFrameHit(*d.toolFrame, d.size.cx, 220, 10), ToolFrameHit::Close);
    EXPECT_EQ(toolFrameHit(*d.toolFrame, d.size.cx, 150, 10), ToolFrameHit::Drag);
    // The two labels are spaced differently, and the buy label is red while the sell label is
    // green.
    EXPECT_EQ(d.field(FieldTicketSubmit)->label, side == 0 ? "买 入" : "卖  出");
    EXPECT_EQ(d.field(FieldTicketSubmit)->textColor, side == 0 ? rgb(220, 0, 0) : rgb(0, 160, 0));
  }
}

// Either display box offers its text as the one choice of a pop-up menu under the box, in the
// main window's client pixels wherever the ticket has been moved; choosing it changes nothing.
TEST(QuickOrder, DisplayBoxesOfferTheirOneChoice) {
  TicketFixture f;
  // The main window's client origin on the screen. The menu point is computed from the ticket's
  // origin and the box's corner less this origin: 681 = 700 + 81 − 100 and 454 = 400 + 104 − 50,
  // so the first box's lower-left corner is at (81, 104) in the ticket.
  f.ui.clientOrigin = Point{100, 50};
  QuickOrder q = newQuickOrder(f.app, 0);
  Dialog d = quickOrderSpec(f.app, q, Point{});
  const Point ticket{700, 400};  // the ticket's client area on the screen
  auto press = [&](int x, int y) {
    DialogInput in;
    in.kind = DialogInput::LeftDown;
    in.x = x, in.y = y;
    in.screen = Point{ticket.x + x + 300, ticket.y + y};  // a posted click: the mouse is elsewhere
    in.origin = ticket;
    return dialogInput(d, in, f.env);
  };
  struct {
    Point at;
    const char* text;
    Point menu;  // the box's lower-left corner less the client origin
  } boxes[] = {{{120, 94}, "深圳 0163058921", {681, 454}}, {{190, 140}, "限价委托", {681, 503}}};
  for (const auto& b : boxes) {
    f.ui.menus.clear();
    f.ui.menuPoints.clear();
    // The fake UI picks the entry with this text. The repaint afterwards still shows the same
    // text, which is what "changes nothing" means here.
    f.ui.menuChoice = b.text;
    DialogReply r = press(b.at.x, b.at.y);
    EXPECT_FALSE(r.close);
    ASSERT_EQ(f.ui.menus.size(), 1u) << b.text;
    ASSERT_EQ(f.ui.menus[0].size(), 1u);
    EXPECT_EQ(f.ui.menus[0][0].text, b.text);
    EXPECT_EQ(f.ui.menuPoints[0].x, b.menu.x);
    EXPECT_EQ(f.ui.menuPoints[0].y, b.menu.y);
    RecordingCanvas c(d.size.cx, d.size.cy);
    paintDialog(d, c);
    EXPECT_NE(c.findText(b.text), nullptr);
  }
  // Beside the boxes, and a release on them: no menu.
  f.ui.menus.clear();
  // One press left of the first box and one between the two boxes; then a release on the first
  // box. None of the three opens a menu.
  press(70, 94);
  press(120, 120);
  DialogInput up;
  up.kind = DialogInput::LeftUp;
  up.x = 120, up.y = 94;
  dialogInput(d, up, f.env);
  EXPECT_TRUE(f.ui.menus.empty());
}

TEST(QuickOrder, OpensNearTheMouseInsideTheScreen) {
  Size screen{1280, 800};
  struct Case {
    Point mouse;
    int side;
    Point want;
  } cases[] = {
      {{400, 300}, 0, {300, 200}},
      {{1200, 300}, 0, {1280 - 251, 200}},  // too far right
      {{400, 700}, 0, {300, 800 - 346}},    // too low for the buy ticket
      {{400, 700}, 1, {300, 800 - 339}},
      {{400, 560}, 0, {300, 800 - 346}},    // 560 + 238 = 798 > 792
      {{400, 553}, 1, {300, 453}},          // 553 + 231 = 784 fits
      {{50, 30}, 0, {0, 0}},                // never negative
  };
  for (const Case& c : cases) {
    // The ticket is placed 100 px left of and above the mouse, then pulled back inside the screen.
    // Its right edge is kept 251 px from the screen's width, its bottom 346 px (buy) or 339 px
    // (sell) from the screen's height, and neither coordinate goes below 0. For example, a mouse
    // at (1200, 300) would give x 1100, which is clamped to 1029.
    Point p = ticketOrigin(c.mouse, screen, c.side);
    EXPECT_EQ(p.x, c.want.x) << c.mouse.x << "," << c.mouse.y;
    EXPECT_EQ(p.y, c.want.y) << c.mouse.x << "," << c.mouse.y;
  }
}

TEST(QuickOrder, CommandOpensTheTicketBesideTheCursor) {
  TicketFixture f;
  f.host.cursor = Point{400, 300};
  Rect at;
  std::string title;
  f.host.script = [&](Dialog& d) {
    at = d.popupRect;
    title = d.title;
    return d.result;
  };
  // The sell command opens the same dialog class, ZORBUYDLG, titled for selling. Its rectangle
  // starts at ticketOrigin's (300, 200) for the cursor at (400, 300) and extends by the sell
  // ticket's 331-pixel height, to 531.
  runCommand(f.app, int(CommandId::FlashSell));
  ASSERT_EQ(f.host.opened, std::vector<std::string>{"ZORBUYDLG"});
  EXPECT_EQ(title, "闪电卖出");
  EXPECT_EQ(at, (Rect{300, 200, 543, 531}));
}

TEST(CustomerDialog, SaveStoresTheTextsOrTheirDefaults) {
  struct Case {
    const char *name, *acct;
    std::string wantName, wantAcct;
  } cases[] = {
      {"张三", "12345", "张三", "12345"},
      {"", "", kDefaultUserName, kDefaultUserAcct},
      {"  ", "987", kDefaultUserName, "987"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TestUi ui;
    FakeDialogHost host;
    DialogEnv env{ui, host};
    Config cfg;
    cfg.exeDir = dir.path();
    // Starts as true, so the check after saving proves that a successful save clears it.
    bool failed = true;
    Dialog d = customerDialogSpec(cfg, failed);
    EXPECT_EQ(d.text(FieldCustomerName), kDefaultUserName);
    d.setText(FieldCustomerName, c.name);
    d.setText(FieldCustomerAcct, c.acct);
    DialogReply r = pressDialogButton(d, FieldCustomerSave, env);
    EXPECT_TRUE(r.close);
    EXPECT_FALSE(failed);
    EXPECT_EQ(cfg.userName, c.wantName);
    EXPECT_EQ(cfg.userAcct, c.wantAcct);
    Config back;
    back.exeDir = dir.path();
    readConfig(back);
    EXPECT_EQ(back.userName, c.wantName);
    EXPECT_EQ(back.userAcct, c.wantAcct);
  }
}

// Closing without saving discards the edited name. Saving with exeDir pointing at a folder that
// does not exist keeps the new name in memory, but the zor.cfg write fails and kConfigSaveFailed
// is shown on the status line.
TEST(CustomerDialog, CancelKeepsAndAFailedWriteIsReported) {
  AppState app;
  TestUi ui;
  FakeDialogHost host;
  TempDir dir;
  app.ui = &ui;
  app.win.dialogs = &host;
  app.config.exeDir = dir.file("missing/");
  app.trading.dir = dir.path();
  host.script = [&](Dialog& d) {
    DialogEnv env{ui, host};
    d.setText(FieldCustomerName, "李四");
    requestDialogClose(d, env);
    return d.result;
  };
  runCommand(app, int(CommandId::CustomerInfo));
  EXPECT_EQ(app.config.userName, kDefaultUserName);
  host.script = [&](Dialog& d) {
    DialogEnv env{ui, host};
    d.setText(FieldCustomerName, "李四");
    pressDialogButton(d, FieldCustomerSave, env);
    return d.result;
  };
  runCommand(app, int(CommandId::CustomerInfo));
  EXPECT_EQ(app.config.userName, "李四");  // holds for this run
  EXPECT_EQ(app.win.statusText, kConfigSaveFailed);
}

TEST(IntradayMenu, OwnerDrawnWithTheSidesColours) {
  AppState app;
  std::vector<MenuEntry> menu = intradayMenu(app);
  ASSERT_EQ(menu.size(), 5u);
  struct Case {
    const char* text;
    int id;
    MenuTone tone;
  } cases[] = {
      {"闪电买入(1)\t21", 7000, MenuTone::Red},
      {"闪电卖出(2)\t23", 7001, MenuTone::Green},
      {"", 0, MenuTone::Plain},
      {"分时副图指标(指标库)…\tF8", 9200, MenuTone::Plain},
      {"分时主图指标(指标库)…", 9201, MenuTone::Plain},
  };
  // Every entry is owner drawn, the separator included; only the buy and sell entries have a tone,
  // red and green.
  for (size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(menu[i].text, cases[i].text);
    EXPECT_EQ(menu[i].id, cases[i].id);
    EXPECT_EQ(menu[i].tone, cases[i].tone) << i;
    EXPECT_TRUE(menu[i].ownerDrawn) << i;
  }
}

}  // namespace
}  // namespace zor
