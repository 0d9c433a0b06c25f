// Real-time mode in the program, against the stand-in quote server over TCP: the connection
// dialog (its test texts, entering, closing), the ways it opens, the user's load from the
// real-time row (field, Enter, "加载"), the timer's refresh, the state queries of the fetches,
// the real-time order clock, and the consistency note on the quote panel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../quote/quote_fixture.h"
#include "app/app_state.h"
#include "app/bars/bar_actions.h"
#include "app/bars/toolbar.h"
#include "app/dialogs/run_dialog.h"
#include "app/game/order_matching.h"
#include "app/list/quote_list.h"
#include "app/list/quote_panel.h"
#include "app/live/connect_dialog.h"
#include "app/live/live_load.h"
#include "app/shell/hit_dispatch.h"
#include "app/shell/keyboard.h"
#include "app/shell/main_window.h"
#include "app/shell/state_query.h"
#include "app/shell/timers.h"
#include "fake_dialog_host.h"
#include "platform/clock.h"
#include "platform/net.h"
#include "recording_canvas.h"
#include "temp_dir.h"
#include "test_ui.h"

namespace zor {
namespace {

using test::LocalServer;

// The real-time clock of these tests; a plain function, as the clock seam takes one.
LocalTime gNow = test::testNow();
LocalTime fixedNow() { return gNow; }

// A port nobody listens on: bound once to learn a free number, then closed.
int closedPort() {
  qs::Listener l;
  int port = 0;
  std::string error;
  EXPECT_TRUE(qs::listenLoopback(0, 1, l, port, error)) << error;
  qs::closeListener(l);
  return port;
}

// The program with two instruments of its own table (000002 and 600000, no bars loaded), its
// files in a temporary folder, the stand-in server configured as SERVER, at 10:00 on a trading
// day.
struct LiveApp {
  TempDir dir;
  AppState app;
  TestUi ui;
  FakeDialogHost host;
  LocalServer server;

  LiveApp() {
    app.ui = &ui;
    app.win.dialogs = &host;
    app.config.exeDir = dir.path();
    app.trading.dir = dir.path();
    app.config.serverHost = "127.0.0.1";
    app.config.serverPort = server.port();
    StockRecord a;
    a.code = "000002", a.name = "万科A", a.market = kMarketShenzhen, a.index = 0, a.dayLoaded = true;
    StockRecord b;
    b.code = "600000", b.name = "浦发银行", b.market = kMarketShanghai, b.index = 1, b.dayLoaded = true;
    app.market.stocks = {a, b};
    gNow = test::testNow();
    setLiveClock(fixedNow);
  }
  ~LiveApp() { setLiveClock(nullptr); }

  // What the connection dialog's "进入实时交易" leaves behind.
  void enterRealTime() {
    app.live.liveOK = true;
    setTradeMode(app, TradeMode::RealTime);
    app.view.tradeView = true;
    switchTab(app, TradeTab::RealTime);
  }
  int64_t query(int code, int64_t arg = 0) { return queryState(app, QueryValue, uint64_t(code), arg); }
  void type(std::string_view text) {
    for (char ch : text) onChar(app, char32_t(ch));
  }
};

// ---- the connection dialog ----

struct ConnectCase {
  LiveApp t;
  DialogEnv env{t.ui, t.host};
  Dialog d = connectDialogSpec(t.app);

  DialogReply test(std::string hostText, std::string portText) {
    d.setText(FieldServerHost, hostText);
    d.setText(FieldServerPort, portText);
    return pressDialogButton(d, FieldTestConnection, env);
  }
  const std::string& status() const { return d.field(FieldConnectStatus)->label; }
  bool enterEnabled() const { return d.field(FieldEnterLive)->enabled; }
};

TEST(ConnectDialog, Layout) {
  ConnectCase c;
  EXPECT_EQ(c.d.className, "ZORRTCLS");
  EXPECT_EQ(c.d.title, "实时交易 - 连接配置");
  EXPECT_EQ(c.d.size.cx, 540);
  EXPECT_EQ(c.d.size.cy, 200);
  EXPECT_TRUE(c.d.topMost);
  EXPECT_EQ(c.d.text(FieldServerHost), "127.0.0.1");
  EXPECT_EQ(c.d.text(FieldServerPort), std::to_string(c.t.server.port()));
  EXPECT_TRUE(c.d.field(FieldServerPort)->digitsOnly);
  EXPECT_EQ(c.d.field(FieldServerPort)->rect, (Rect{304, 42, 394, 68}));
  EXPECT_EQ(c.d.field(FieldTestConnection)->rect, (Rect{414, 41, 514, 69}));
  EXPECT_EQ(c.d.field(FieldEnterLive)->rect, (Rect{24, 128, 174, 160}));
  EXPECT_EQ(c.status(), "状态：未检测");
  EXPECT_FALSE(c.enterEnabled());
  // No port configured: the box starts empty.
  c.t.app.config.serverPort = 0;
  EXPECT_EQ(connectDialogSpec(c.t.app).text(FieldServerPort), "");
}

TEST(ConnectDialog, TestTexts) {
  const int closed = closedPort();
  const std::string served = "SERVED";
  struct {
    const char* host;
    std::string port;
    std::string status;  // "SERVED" stands for the stand-in server's port
    bool ok;
    bool ran;            // the test ran (the status showed "正在检测连接…" first)
  } cases[] = {
      {"", served, "状态：请输入有效的 IP 地址和端口(1-65535)", false, false},
      {"  ", served, "状态：请输入有效的 IP 地址和端口(1-65535)", false, false},
      {"127.0.0.1", "", "状态：请输入有效的 IP 地址和端口(1-65535)", false, false},
      {"127.0.0.1", "0", "状态：请输入有效的 IP 地址和端口(1-65535)", false, false},
      {"127.0.0.1", "65536", "状态：请输入有效的 IP 地址和端口(1-65535)", false, false},
      {"127.0.0.1", std::to_string(closed), "状态：连接失败：目标拒绝连接（端口 " + std::to_string(closed) + " 未开放）",
       false, true},
      {"example", "7709", "状态：连接失败：IP 地址格式错误", false, true},
      {"127.0.0.1", served, "状态：连接成功 ✓", true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.host) + ":" + k.port);
    ConnectCase c;
    const std::string port = k.port == served ? std::to_string(c.t.server.port()) : k.port;
    DialogReply r = c.test(k.host, port);
    EXPECT_FALSE(r.close);
    EXPECT_TRUE(r.refresh);
    EXPECT_EQ(c.status(), k.status);
    EXPECT_EQ(c.enterEnabled(), k.ok);
    EXPECT_EQ(c.t.host.updates, k.ran ? 1 : 0);
    if (k.ran) {
      EXPECT_EQ(c.d.field(FieldConnectStatus)->textColor, k.ok ? rgb(0, 140, 0) : rgb(190, 0, 0));
    }
    EXPECT_FALSE(c.t.app.live.liveOK);
  }
}

TEST(ConnectDialog, EnteringNeedsASuccessfulTestOfWhatIsEntered) {
  ConnectCase c;
  const std::string port = std::to_string(c.t.server.port());
  // Without a test: refused, and liveOK cleared (the command as a window that let the click
  // through would send it).
  c.t.app.live.liveOK = true;
  EXPECT_FALSE(c.d.onCommand(c.d, FieldEnterLive, c.env).close);
  EXPECT_EQ(c.status(), "状态：请先点【检测连接】并成功后再进入");
  EXPECT_FALSE(c.t.app.live.liveOK);
  // A success, then a failure: entering is off again.
  c.test("127.0.0.1", port);
  EXPECT_TRUE(c.enterEnabled());
  c.test("127.0.0.1", std::to_string(closedPort()));
  EXPECT_FALSE(c.enterEnabled());
  // A success, then the address edited: the test no longer holds.
  c.test("127.0.0.1", port);
  c.d.setText(FieldServerHost, "127.0.0.2");
  changeField(c.d, FieldServerHost, ChangeKind::Text, c.env);
  EXPECT_FALSE(c.enterEnabled());
  EXPECT_FALSE(pressDialogButton(c.d, FieldEnterLive, c.env).close);  // a disabled button does nothing
}

TEST(ConnectDialog, EnteringSwitchesToRealTimeTrading) {
  ConnectCase c;
  AppState& app = c.t.app;
  app.live.liveStockIdx = 1;
  app.config.serverHost = "10.0.0.1", app.config.serverPort = 1;
  c.test(" 127.0.0.1 ", std::to_string(c.t.server.port()));
  DialogReply r = pressDialogButton(c.d, FieldEnterLive, c.env);
  EXPECT_TRUE(r.close);
  EXPECT_EQ(c.d.result, int(ConnectOutcome::Entered));
  EXPECT_TRUE(app.live.liveOK);
  EXPECT_EQ(app.mode.tradeMode, TradeMode::RealTime);
  EXPECT_EQ(app.mode.tradeTab, TradeTab::RealTime);
  EXPECT_TRUE(app.view.tradeView);
  EXPECT_EQ(app.live.liveStockIdx, -1);
  EXPECT_EQ(app.config.serverHost, "127.0.0.1");
  EXPECT_EQ(app.config.serverPort, c.t.server.port());
  EXPECT_NE(c.t.dir.read("zor.cfg").find("SERVER=127.0.0.1:" + std::to_string(c.t.server.port()) + "\n"),
            std::string::npos);
  EXPECT_TRUE(app.win.statusText.empty());
}

TEST(ConnectDialog, AFailedConfigWriteStillEntersAndSaysSo) {
  ConnectCase c;
  c.t.app.config.exeDir = c.t.dir.file("missing/");
  c.test("127.0.0.1", std::to_string(c.t.server.port()));
  EXPECT_TRUE(pressDialogButton(c.d, FieldEnterLive, c.env).close);
  EXPECT_TRUE(c.t.app.live.liveOK);
  EXPECT_EQ(c.t.app.win.statusText, "配置保存失败：无法写入 zor.cfg。");
}

TEST(ConnectDialog, ClosingByButtonClearsLiveOkByCaptionKeepsIt) {
  struct {
    bool byButton;
    bool before, after;
  } cases[] = {{true, true, false}, {true, false, false}, {false, true, true}, {false, false, false}};
  for (const auto& k : cases) {
    ConnectCase c;
    c.t.app.live.liveOK = k.before;
    DialogReply r = k.byButton ? pressDialogButton(c.d, FieldCloseConnect, c.env) : requestDialogClose(c.d, c.env);
    EXPECT_TRUE(r.close);
    EXPECT_EQ(c.d.result, int(ConnectOutcome::Closed));
    EXPECT_EQ(c.t.app.live.liveOK, k.after) << k.byButton << k.before;
    EXPECT_FALSE(c.t.dir.read("zor.cfg").size());  // nothing written
  }
}

TEST(ConnectDialog, OpensFromTheMenuBarAndTheModePanel) {
  LiveApp t;
  std::vector<bool> blocked;
  t.host.script = [&](Dialog& d) {
    blocked.push_back(mainInputBlocked(t.app.win));
    return d.className == "ZORMODESEL" ? 3 : d.cancelResult;
  };
  openMenuBarItem(t.app, MenuDataApi, 400);
  t.app.replay.replayStockIdx = 1;
  openMenuBarItem(t.app, MenuMode, 300);
  EXPECT_EQ(t.host.opened, (std::vector<std::string>{"ZORRTCLS", "ZORMODESEL", "ZORRTCLS"}));
  EXPECT_EQ(blocked, (std::vector<bool>{true, true, true}));
  // The real-time card leaves the replay; the mode changes only by entering through the dialog.
  EXPECT_EQ(t.app.replay.replayStockIdx, -1);
  EXPECT_EQ(t.app.mode.tradeMode, TradeMode::History);
}

// ---- the user's load and the refresh ----

TEST(LiveLoad, TypedCodeAndEnterLoadTheIntradayChart) {
  LiveApp t;
  t.enterRealTime();
  t.app.view.listView = true;
  t.app.fields.dateBox = "20240102";
  t.app.replay.selectedDay = 3;
  EXPECT_EQ(t.query(QLiveFetches), 0);
  EXPECT_EQ(t.query(QLastFetchOutcome), -1);
  HitArea field = HitArea::of(Rect{92, 30, 172, 54}, HitKind::LiveCodeField, 4);
  EXPECT_TRUE(runBarAction(t.app, field));
  t.type("600000");
  EXPECT_EQ(t.app.fields.liveCode, "600000");
  EXPECT_TRUE(onKeyDown(t.app, KeyEnter, 0));
  EXPECT_EQ(t.query(QLiveStock), 1);
  EXPECT_EQ(t.query(QCurIdx), 1);
  EXPECT_EQ(t.query(QMinuteBars, 1), 240);
  EXPECT_EQ(t.query(QDayBars, 1), 2000);
  EXPECT_EQ(t.query(QLiveFetches), 1);
  EXPECT_EQ(t.query(QLastFetchOutcome), 1);
  EXPECT_TRUE(t.app.view.trend);
  EXPECT_FALSE(t.app.view.listView);
  EXPECT_EQ(t.app.replay.selectedDay, -1);
  EXPECT_TRUE(t.app.fields.dateBox.empty());
  EXPECT_TRUE(t.app.fields.liveCode.empty());
  EXPECT_EQ(t.app.fields.focus, FieldId::None);
  EXPECT_EQ(t.app.win.statusText.rfind("已加载 600000 实时分时 240 条 + 日K 2000 根 (服务器=127.0.0.1:", 0), 0u)
      << t.app.win.statusText;
  // The fetch blocks: the connecting text was shown before it.
  EXPECT_EQ(t.server.server->connections(), 2);  // the minutes and the paged daily history
}

TEST(LiveLoad, LoadButtonAndWhatIsLoaded) {
  struct {
    const char* what;
    const char* typed;
    int curIdx;
    TradeMode mode;
    const char* status;  // the start of statusText
    int liveStockIdx;
    int connections;
  } cases[] = {
      {"typed code", "000001", -1, TradeMode::RealTime, "已加载 000001 实时分时 240 条", 2, 2},
      {"the selected instrument without a typed code", "", 1, TradeMode::RealTime, "已加载 600000", 1, 2},
      {"nothing to load", "", -1, TradeMode::RealTime, "提示：请先输入代码", -1, 0},
      {"five characters", "60000", -1, TradeMode::RealTime, "请输入6位代码", -1, 0},
      {"history mode", "600000", 1, TradeMode::History, "当前为训练/回放模式，已禁用实时行情网络通道", -1, 0},
      {"a code the server does not have", "600999", -1, TradeMode::RealTime, "实时分时数据不可用: ", -1, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    LiveApp t;
    t.enterRealTime();
    setTradeMode(t.app, k.mode);
    t.app.view.curIdx = k.curIdx;
    t.app.fields.liveCode = k.typed;
    EXPECT_TRUE(runBarAction(t.app, HitArea::of(Rect{180, 30, 220, 54}, HitKind::LiveLoadButton, 0)));
    EXPECT_EQ(t.app.win.statusText.rfind(k.status, 0), 0u) << t.app.win.statusText;
    EXPECT_EQ(t.query(QLiveStock), k.liveStockIdx);
    EXPECT_EQ(t.server.server->connections(), k.connections);
    EXPECT_EQ(t.query(QStockCount), k.liveStockIdx == 2 ? 3 : 2);  // only a success appends
    EXPECT_EQ(t.query(QLastFetchOutcome), k.connections ? (k.liveStockIdx >= 0 ? 1 : 0) : -1);
  }
}

TEST(LiveLoad, ANewInstrumentGoesToTheEndOfTheSortedList) {
  LiveApp t;
  t.enterRealTime();
  sortQuoteList(t.app.list, t.app.market.stocks, 1, false);  // by code, descending: 600000 first
  ASSERT_EQ(t.query(QListRow, 0), 1);
  t.app.fields.liveCode = "000001";
  loadLiveStock(t.app);
  ASSERT_EQ(t.query(QStockCount), 3);
  EXPECT_EQ(t.query(QListRow, 0), 1);
  EXPECT_EQ(t.query(QListRow, 1), 0);
  EXPECT_EQ(t.query(QListRow, 2), 2);
  EXPECT_EQ(t.app.market.stocks[2].code, "000001");
  EXPECT_EQ(t.app.market.stocks[2].index, 2);
}

TEST(LiveLoad, TypingGoesToTheFieldOnlyOnTheRealTimeRow) {
  struct {
    TradeTab tab;
    TradeMode mode;
    bool takes;
  } cases[] = {
      {TradeTab::RealTime, TradeMode::RealTime, true},
      {TradeTab::RealTimeRecords, TradeMode::RealTime, true},
      {TradeTab::RealTime, TradeMode::History, false},
      {TradeTab::HistoryTraining, TradeMode::RealTime, false},
  };
  for (const auto& k : cases) {
    LiveApp t;
    t.app.mode.tradeTab = k.tab;
    t.app.mode.tradeMode = k.mode;
    t.app.fields.focus = FieldId::LiveCode;
    t.type("6a0!");
    EXPECT_EQ(t.app.fields.liveCode, k.takes ? "6a0" : "") << int(k.tab) << int(k.mode);
  }
}

TEST(LiveRefresh, WhenTheTimerFetches) {
  struct {
    const char* what;
    int liveStockIdx;
    bool minutes, liveOK;
    TradeMode mode;
    bool tradingTime, due;
  } cases[] = {
      {"all hold", 1, true, true, TradeMode::RealTime, true, true},
      {"no live instrument", -1, true, true, TradeMode::RealTime, true, false},
      {"an index past the table", 5, true, true, TradeMode::RealTime, true, false},
      {"minutes not loaded", 1, false, true, TradeMode::RealTime, true, false},
      {"not entered through the dialog", 1, true, false, TradeMode::RealTime, true, false},
      {"history mode", 1, true, true, TradeMode::History, true, false},
      {"outside trading hours", 1, true, true, TradeMode::RealTime, false, false},
  };
  for (const auto& k : cases) {
    LiveApp t;
    t.app.live.liveStockIdx = k.liveStockIdx;
    t.app.market.stocks[1].minLoaded = k.minutes;
    t.app.live.liveOK = k.liveOK;
    t.app.mode.tradeMode = k.mode;
    EXPECT_EQ(liveRefreshDue(t.app, k.tradingTime), k.due) << k.what;
  }
}

TEST(LiveRefresh, TimerRefreshesThenAFailureKeepsTheChart) {
  LiveApp t;
  t.enterRealTime();
  t.app.fields.liveCode = "600000";
  loadLiveStock(t.app);
  ASSERT_EQ(t.query(QLiveStock), 1);
  t.app.view.trend = false;  // the refresh leaves the view alone
  t.app.view.curIdx = 0;
  const std::string status = t.app.win.statusText;
  const int before = t.server.server->connections();

  EXPECT_GE(onTimer(t.app, int(TimerId::LiveFetch)), 3000u);
  EXPECT_EQ(t.query(QLiveFetches), 2);
  EXPECT_EQ(t.server.server->connections(), before + 1);  // the minutes only
  EXPECT_EQ(t.query(QCurIdx), 0);
  EXPECT_FALSE(t.app.view.trend);
  EXPECT_EQ(t.app.win.statusText, status);

  // Outside trading hours (11:31) nothing is fetched.
  gNow = test::testNow(20241231, 11, 31);
  onTimer(t.app, int(TimerId::LiveFetch));
  EXPECT_EQ(t.server.server->connections(), before + 1);

  // The server goes away: the refresh fails, the minutes and the live instrument stay, and
  // liveOK belongs to the dialog alone.
  gNow = test::testNow(20241231, 14, 0);
  t.server.server->stop();
  onTimer(t.app, int(TimerId::LiveFetch));
  EXPECT_EQ(t.query(QLastFetchOutcome), 0);
  EXPECT_EQ(t.query(QLiveFetches), 2);
  EXPECT_EQ(t.query(QMinuteBars, 1), 240);
  EXPECT_EQ(t.query(QLiveStock), 1);
  EXPECT_EQ(t.query(QLiveOK), 1);
}

TEST(LiveRefresh, ABuyOnTab4FillsAtTheLivePriceAndRefreshesValueIt) {
  LiveApp t;
  t.enterRealTime();
  t.app.fields.liveCode = "600000";
  loadLiveStock(t.app);
  const double live = t.app.market.stocks[1].lastPrice;
  ASSERT_GT(live, 0);
  // The live price typed into the form (its default for a buy is the simulated ask, a tick
  // above, and a limit order fills at its limit).
  EXPECT_TRUE(runHitArea(t.app, HitArea::of(Rect{}, HitKind::TradingBuy, 0)));
  t.app.tradePanel.form.price = double(std::llround(live * 100)) / 100;
  EXPECT_TRUE(runHitArea(t.app, HitArea::of(Rect{}, HitKind::SubmitOrder, 0)));
  const Account& acct = t.app.trading.accounts[ModeLive];
  ASSERT_EQ(acct.deals.size(), 1u) << t.app.win.statusText;
  EXPECT_EQ(std::llround(acct.deals[0].price * 100), std::llround(live * 100));
  EXPECT_TRUE(t.app.trading.accounts[ModeHistory].deals.empty());
  // A refresh brings a price the position takes.
  t.app.market.stocks[1].lastPrice = 1;
  for (Position& p : t.app.trading.accounts[ModeLive].positions) p.lastPrice = 1;
  onTimer(t.app, int(TimerId::LiveFetch));
  ASSERT_EQ(acct.positions.size(), 1u);
  EXPECT_DOUBLE_EQ(acct.positions[0].lastPrice, live);
}

TEST(LiveRefresh, RealTimeOrdersRunOnTheRealTimeClock) {
  LiveApp t;
  gNow = test::testNow(20241231, 13, 45);
  TradeClock c = AppTradingMarket(t.app).clock(ModeLive);
  EXPECT_EQ(c.date, 20241231);
  EXPECT_EQ(c.time, 13 * 60 + 45);
}

// ---- what is painted ----

TEST(LiveView, RealTimeRowHasTheCodeFieldAndLoadButton) {
  LiveApp t;
  t.enterRealTime();
  t.app.fields.liveCode = "6000";
  RecordingCanvas c(1200, 800);
  LastPainted out;
  paintToolbar(t.app, c, Rect{0, 24, 1200, 60}, out);
  auto area = [&](HitKind kind) -> const HitArea* {
    for (const HitArea& h : out.hitAreas)
      if (h.kind == kind) return &h;
    return nullptr;
  };
  ASSERT_TRUE(area(HitKind::LiveCodeField));
  ASSERT_TRUE(area(HitKind::LiveLoadButton));
  ASSERT_TRUE(area(HitKind::F12Trading));
  EXPECT_EQ(area(HitKind::LiveCodeField)->index, 4);
  // Left to right: the field, "加载", and "F12交易" at the right edge.
  EXPECT_LT(area(HitKind::LiveCodeField)->right, area(HitKind::LiveLoadButton)->left);
  EXPECT_LT(area(HitKind::LiveLoadButton)->right, area(HitKind::F12Trading)->left);
  EXPECT_EQ(area(HitKind::F12Trading)->right, 1192);
  EXPECT_TRUE(c.findText("6000"));
  EXPECT_TRUE(c.findText("加载"));
  EXPECT_TRUE(isPressReleaseKind(HitKind::LiveLoadButton));
  // The replay row does not show on the real-time tabs.
  EXPECT_FALSE(area(HitKind::ReplayCodeField));
}

TEST(LiveView, QuotePanelShowsTheConsistencyNote) {
  LiveApp t;
  t.enterRealTime();
  t.app.fields.liveCode = "600000";
  loadLiveStock(t.app);
  StockRecord& s = t.app.market.stocks[1];
  s.note = "日K末端 2024-12-01 较早，可能未更新至最新交易日";
  RecordingCanvas c(1200, 800);
  std::vector<HitArea> areas;
  paintQuotePanel(t.app, c, Rect{960, 100, 1200, 800}, &areas);
  std::string shown;
  for (const Primitive& p : c.primitives())
    if (p.kind == Primitive::Text && p.color == rgb(255, 160, 40)) shown += p.text;
  EXPECT_EQ(shown, s.note);
  s.note.clear();
  RecordingCanvas none(1200, 800);
  paintQuotePanel(t.app, none, Rect{960, 100, 1200, 800}, &areas);
  for (const Primitive& p : none.primitives()) EXPECT_NE(p.color, rgb(255, 160, 40));
}

}  // namespace
}  // namespace zor
