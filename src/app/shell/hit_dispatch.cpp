/*
 * Decides what a clicked area does by its kind, and is the one path that changes the trading tab.
 * runHitArea handles the quote rows, the trading-view buttons, the tab bar, the indicator titles
 * and strip, and the score card in a switch. Any other kind goes first to the trading panel, then
 * to the intraday sub-panel titles, and last to the bar actions. selectTab offers a saved game on
 * entering K-line training and clears the replay there, or leaves the game elsewhere, before it
 * sets the tab and its mode.
 */
#include "app/shell/hit_dispatch.h"
#include "app/trading/trading_panel.h"

#include "app/app_state.h"
#include "app/bars/bar_actions.h"
#include "app/game/game_resume.h"
#include "app/game/replay_ops.h"
#include "app/list/score_card.h"
#include "app/game/training_ops.h"
#include "app/indicators/indicator_choice.h"
#include "app/indicators/indicator_picker.h"
#include "chart/indicator_strip.h"
#include "platform/trace_log.h"

namespace zor {

namespace {

// The name is for the trace line; both K-line training tabs share one, and any unlisted tab falls
// to the records name.
const char* tabName(TradeTab tab) {
  switch (tab) {
    case TradeTab::HistoryTraining: return "历史训练";
    case TradeTab::TradeRecords: return "交易记录查询";
    case TradeTab::KlineTraining:
    case TradeTab::KlineTraining2: return "训练模式";
    case TradeTab::RealTime: return "实时交易";
    default: return "实时交易记录查询";
  }
}

// The intraday sub-panel switch: either sub panel set, both go with their parameters; none,
// the first shows MACD.
void toggleIntradaySubPanels(AppState& app) {
  IntradaySettings& fs = app.config.fsLive;
  // With only the second panel set, a click clears it rather than adding the first.
  if (!fs.sub1.empty() || !fs.sub2.empty()) {
    fs.sub1.clear();
    fs.sub2.clear();
    fs.sub1Param = {};
    fs.sub2Param = {};
  } else {
    fs.sub1 = "MACD";
    fs.sub1Param = {};
  }
}

// Clears the panels' inputs and focus; with the training state also the game and the replay.
void resetPanelInputs(AppState& app, bool withTraining) {
  app.fields.focus = FieldId::None;
  resetTradingPanelInputs(app);
  if (withTraining) {
    // trnEnd runs only for an active game; replayStop runs whenever training is asked for.
    if (app.train.active) trnEnd(app);
    replayStop(app);
  }
  // A live index the market no longer holds becomes -1, so no stale instrument is kept.
  if (!app.market.valid(app.live.liveStockIdx)) app.live.liveStockIdx = -1;
}

}  // namespace

bool isIntradaySubTitle(HitKind kind) {
  int k = hitKindValue(kind);
  // The range relies on the caption and the two title kinds being consecutive values.
  return k >= hitKindValue(HitKind::IntradayIndicatorCaption) && k <= hitKindValue(HitKind::IntradaySubPanelTitleFirst) + 1;
}

int intradaySubPanelOf(const AppState& app, HitKind kind) {
  // The caption "分时指标" adds a panel: the second when the first is set.
  if (kind == HitKind::IntradayIndicatorCaption) return app.config.fsLive.sub1.empty() ? 0 : 1;
  // A title maps by its offset from the first title: that title gives 0, the next gives 1.
  return hitKindValue(kind) - hitKindValue(HitKind::IntradaySubPanelTitleFirst);
}

void selectTab(AppState& app, TradeTab tab) {
  // Switching between the two K-line tabs makes no offer; a resumed game returns without changing
  // tab or mode here.
  if (isKlineTrainingTab(tab) && !isKlineTrainingTab(app.mode.tradeTab)) {
    // Entering K-line training by its tab offers a game left unfinished, as the mode picker does.
    SavedGameOffer offer = offerSavedGame(app);
    if (offer.resumed) return;
    if (!offer.note.empty()) setTrainStatus(app, offer.note);
  }
  if (isKlineTrainingTab(tab)) {
    // A training replay is settled first, and the day, date box and minutes are cleared so the
    // game starts with no selected day.
    if (app.replay.training) {
      replaySettle(app);
      traceLine("TAB 进K线训练: 历史回放已按收盘价结算并退出");
    }
    replayStop(app);
    app.replay.trainDi = app.replay.selectedDay = -1;
    app.fields.dateBox.clear();
    app.replay.trainMin.clear();
    app.view.trend = false;
  } else {
    trnLeave(app);
  }
  switchTab(app, tab);
  // Only the real-time tabs give the real-time mode; every other tab, training included, gets
  // history.
  setTradeMode(app, isRealTimeTab(tab) ? TradeMode::RealTime : TradeMode::History);
  traceLine("TAB %s tab=%d mode=%d trainOn=%d", tabName(tab), int(tab), int(app.mode.tradeMode),
            int(app.replay.training));
}

bool runHitArea(AppState& app, const HitArea& h) {
  switch (h.kind) {
    case HitKind::QuoteRow:
      selectStock(app, h.index);
      return true;
    case HitKind::OpenTradingView:
      openTradingView(app, FieldId::OrderEntry);
      return true;
    case HitKind::RealTimeTrading:
      setTradeMode(app, TradeMode::RealTime);
      selectTab(app, TradeTab::RealTime);
      // resetPanelInputs then ends any game or replay that selectTab left running.
      resetPanelInputs(app, true);
      openTradingView(app, FieldId::OrderEntry);
      return true;
    case HitKind::HistoryTrading:
      setTradeMode(app, TradeMode::History);
      selectTab(app, TradeTab::HistoryTraining);
      resetPanelInputs(app, true);
      openTradingView(app, FieldId::ReplayCode);
      return true;
    case HitKind::CloseTradingView:
      app.view.tradeView = false;
      leavePanelField(app.fields);
      return true;
    case HitKind::TabHistoryTraining:
    case HitKind::TabTradeRecords:
    case HitKind::TabKlineTraining:
    case HitKind::TabKlineTraining2:
    case HitKind::TabRealTime:
    case HitKind::TabRealTimeRecords:
      // The tab kinds must follow TradeTab's order, so a kind two past TabHistoryTraining gives
      // tab value 2.
      selectTab(app, TradeTab(hitKindValue(h.kind) - hitKindValue(HitKind::TabHistoryTraining)));
      return true;
    case HitKind::IndicatorStripItem:
      return applyIndicatorStripItem(app.view, h.index);
    case HitKind::IntradaySubPanelToggle:
      toggleIntradaySubPanels(app);
      return true;
    case HitKind::ScoreCardText: {
      // A verdict or advice the card had to cut short, whole.
      std::string text = scoreCardText(app, h.index);
      // Index 0 titles the box as the verdict, any other as advice; false because nothing on
      // screen changed.
      if (!text.empty()) app.ui->messageBox(text, h.index == 0 ? "评语" : "建议", MsgInfo | MsgOk);
      return false;
    }
    case HitKind::MainIndicatorTitle:
    case HitKind::SubPanelTitle:
    case HitKind::VolumePanelTitle:
      // The three titles map by offset to panels 0, 1 and 2, so their kinds must stay consecutive
      // in that order.
      openIndicatorPicker(app, hitKindValue(h.kind) - hitKindValue(HitKind::MainIndicatorTitle));
      return true;
    default:
      // The trading panel gets first claim on every kind left over; what nothing claims goes to
      // the bar actions, whose result is returned.
      if (runTradingPanelHit(app, h)) return true;
      if (isIntradaySubTitle(h.kind)) {
        // The picker edits the sub panel recorded here, so the slot must be set before it opens.
        app.win.fsSubSlot = intradaySubPanelOf(app, h.kind);
        openIndicatorPicker(app, SlotIntradaySub);
        return true;
      }
      return runBarAction(app, h);
  }
}

}  // namespace zor
