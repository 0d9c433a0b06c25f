#include "app/bars/training_bar.h"

#include <string>

#include "app/app_state.h"
#include "ui/bar_button.h"
#include "ui/text_field.h"
#include "app/shell/commands.h"
#include "app/dialogs/training_days.h"
#include "app/game/training_ops.h"
#include "platform/text.h"

namespace zor {

namespace {

constexpr Color kLive = rgb(0x3C, 0x6E, 0xAA);       // a step button while a game runs
constexpr Color kIdle = rgb(0x78, 0x78, 0x82);       // any game button without a game
constexpr Color kIdleLabel = rgb(0xC8, 0xC8, 0xC8);
constexpr Color kOn = rgb(0xBA, 0x75, 0x17);         // autoplay running, answer shown
constexpr Color kChosen = rgb(0x46, 0x82, 0xB4);     // the current speed, the days with a game
constexpr Color kUnchosen = rgb(0x96, 0x96, 0xA0);
constexpr int kHeight = 22;

const Account& trainingAccount(const AppState& app) { return app.trading.accounts[ModeTraining]; }

struct Step {
  const char* label;
  int width;
  HitKind kind;
};

// Keep in the order the bar shows them.
constexpr Step kSteps[] = {
    {"下一根", 50, HitKind::TrainNextBar},
    {"下一周", 52, HitKind::TrainNextWeek},
    {"下一个月", 68, HitKind::TrainNextMonth},
    {"下60分钟", 68, HitKind::TrainNextMinutesFirst},
    {"下30分钟", 68, HitKind(hitKindValue(HitKind::TrainNextMinutesFirst) + 1)},
    {"下15分钟", 68, HitKind(hitKindValue(HitKind::TrainNextMinutesFirst) + 2)},
    {"下5分钟", 62, HitKind(hitKindValue(HitKind::TrainNextMinutesFirst) + 3)},
    {"下1分钟", 62, HitKind::TrainNextMinutesLast},
};

// The menu command of each button that can go into the "»" menu, in bar order.
struct BarCommand {
  HitRef ref;
  CommandId id;
};
constexpr BarCommand kBarCommands[] = {
    {{HitKind::TrainNextBar, 0}, CommandId::TrainNextBar},
    {{HitKind::TrainNextWeek, 0}, CommandId::TrainNextWeek},
    {{HitKind::TrainNextMonth, 0}, CommandId::TrainNextMonth},
    {{HitKind::TrainNextMinutesFirst, 0}, CommandId::TrainNextMin60},
    {{HitKind(hitKindValue(HitKind::TrainNextMinutesFirst) + 1), 0}, CommandId::TrainNextMin30},
    {{HitKind(hitKindValue(HitKind::TrainNextMinutesFirst) + 2), 0}, CommandId::TrainNextMin15},
    {{HitKind(hitKindValue(HitKind::TrainNextMinutesFirst) + 3), 0}, CommandId::TrainNextMin5},
    {{HitKind::TrainNextMinutesLast, 0}, CommandId::TrainNextMin1},
    {{HitKind::TrainBack, 0}, CommandId::TrainBack},
    {{HitKind::TrainAutoplay, 0}, CommandId::TrainAutoplay},
    {{HitKind::TrainReveal, 0}, CommandId::TrainReveal},
    {{HitKind::TrainAutoplaySpeed, 0}, CommandId::TrainSpeedHalf},
    {{HitKind::TrainAutoplaySpeed, 1}, CommandId::TrainSpeed1},
    {{HitKind::TrainAutoplaySpeed, 2}, CommandId::TrainSpeed2},
    {{HitKind::TrainAutoplaySpeed, 3}, CommandId::TrainSpeed4},
    {{HitKind::TrainEnd, 0}, CommandId::TrainEnd},
    {{HitKind::TrainResetAccount, 0}, CommandId::TrainResetAccount},
};

CommandId commandOf(HitRef ref) {
  for (const BarCommand& b : kBarCommands)
    if (b.ref == ref) return b.id;
  return CommandId::None;
}

constexpr int kOverflowWidth = 24;
constexpr int kGap = 5;

// Lays buttons out from the left while they end `margin` pixels before `limit`; the first that
// does not fit ends the row, so a narrower window loses buttons from the right. What did not
// fit is kept, in bar order, for the "»" menu.
struct Flow {
  std::vector<FlatButton>& out;
  std::vector<HitRef>& leftOut;
  int top, limit;
  int x = 0;
  int lastRight = 0;
  bool stopped = false;

  void place(int width, const char* label, HitRef ref, Color fill, Color text, int gap = kGap, int margin = kGap) {
    stopped = stopped || x + width > limit - margin;
    if (stopped) {
      leftOut.push_back(ref);
      return;
    }
    out.push_back(FlatButton{Rect{x, top, x + width, top + kHeight}, label, ref, fill, text});
    lastRight = x + width;
    x = lastRight + gap;
  }
};

// The bar's fields: light yellow while focused, a grey placeholder while empty and not
// focused, and the caret blinking in an empty focused field too.
constexpr TextFieldStyle kFieldStyle{
    .fill = kWhite,
    .focusedFill = rgb(0xFF, 0xFF, 0xEB),
    .frame = rgb(166, 166, 166),
    .text = rgb(0, 0, 0),
    .placeholder = rgb(0x96, 0x96, 0x96),
    .emptyFocusedMark = {},
    .caretWhenEmpty = true,
};

// What the code and date fields show: while a game is blind, the game's code and any date
// typed are masked (a typed date follows the game's current bar), so that nothing on the bar
// tells the instrument or where the game is in time.
std::string shownCode(const AppState& app) {
  const TrainState& t = app.train;
  const std::string& typed = app.fields.codeInput;
  if (trnBlind(t) && !typed.empty() && instrumentOfCode(app.market, typed) == t.stockIdx) return kMaskedName;
  return typed;
}

std::string shownDate(const AppState& app) {
  const std::string& typed = app.fields.dateInput;
  return trnBlind(app.train) && !typed.empty() ? std::string("********") : typed;
}

}  // namespace

TrainingBarLayout trainingBarLayout(const TrainState& t, const Rect& area, TextMeasure& m) {
  TrainingBarLayout l;
  const bool game = t.active;
  const int left = area.left, top = area.top + (area.height() - kHeight) / 2, bottom = top + kHeight;
  l.codeField = Rect{left + 44, top, left + 118, bottom};
  l.dateField = Rect{left + 158, top, left + 232, bottom};
  auto fixed = [&](int from, int to, std::string text, HitKind kind, Color fill) {
    l.buttons.push_back(FlatButton{Rect{left + from, top, left + to, bottom}, std::move(text), HitRef{kind, 0}, fill, kWhite});
  };
  fixed(240, 306, "开始训练", HitKind::TrainStart, rgb(0x3C, 0x82, 0x5A));
  fixed(316, 384, "随机换股", HitKind::TrainRandomStock, rgb(0xA8, 0x58, 0x24));
  fixed(394, 456, t.days <= 0 ? std::string("全部") : strPrintf("%d天", t.days), HitKind::TrainDays,
        game ? kChosen : kUnchosen);
  const size_t fixedCount = l.buttons.size();

  const int limit = left + area.width() - 70;
  Flow flow{l.buttons, l.leftOut, top, limit};
  flow.x = left + 456 + 10;
  flow.lastRight = left + 456;
  const Color stepFill = game ? kLive : kIdle, stepText = game ? kWhite : kIdleLabel;
  for (const Step& s : kSteps) flow.place(s.width, s.label, HitRef{s.kind, 0}, stepFill, stepText);
  flow.x += 6;
  flow.place(64, "后退一根", HitRef{HitKind::TrainBack, 0}, stepFill, stepText);
  flow.place(64, "自动播放", HitRef{HitKind::TrainAutoplay, 0}, t.autoplay ? kOn : stepFill, t.autoplay ? kWhite : stepText);
  flow.place(64, "显示答案", HitRef{HitKind::TrainReveal, 0}, t.revealed ? kOn : stepFill, t.revealed ? kWhite : stepText);
  flow.x += 6;
  static const char* const kSpeeds[4] = {"0.5x", "1x", "2x", "4x"};
  for (int i = 0; i < 4; ++i) {
    bool chosen = game && t.autoplayMs == kAutoplayMs[i];
    Color fill = !game ? kIdle : chosen ? kChosen : kUnchosen;
    Color text = !game ? kIdleLabel : chosen ? kWhite : rgb(0x3C, 0x3C, 0x46);
    // Speed buttons sit every 46 pixels and need only end before the limit itself.
    flow.place(42, kSpeeds[i], HitRef{HitKind::TrainAutoplaySpeed, i}, fill, text, 4, 0);
  }
  // "结束训练" and "重置账户" each need 69 pixels (64 and the margin) before the limit, so they go
  // before the speed buttons in a narrowing window.
  flow.place(64, "结束训练", HitRef{HitKind::TrainEnd, 0}, stepFill, stepText);
  flow.place(64, "重置账户", HitRef{HitKind::TrainResetAccount, 0}, stepFill, stepText);

  if (!l.leftOut.empty()) {
    // Whatever did not fit stays reachable through "»" after the last button drawn; it takes
    // back as many buttons as it needs room for, which then join its menu.
    int right = flow.lastRight;
    while (right + kGap + kOverflowWidth > limit - kGap && l.buttons.size() > fixedCount) {
      l.leftOut.insert(l.leftOut.begin(), l.buttons.back().ref);
      l.buttons.pop_back();
      right = l.buttons.size() > fixedCount ? l.buttons.back().rect.right : left + 456;
    }
    int x = right + (l.buttons.size() > fixedCount ? kGap : 10);
    if (x + kOverflowWidth <= limit - kGap) {
      l.buttons.push_back(FlatButton{Rect{x, top, x + kOverflowWidth, bottom}, "»", HitRef{HitKind::TrainOverflow, 0},
                                     stepFill, stepText});
      right = x + kOverflowWidth;
    }
    flow.lastRight = right;
  }
  l.lastRight = flow.lastRight;

  const int fw = m.width(Font{"Microsoft YaHei UI", 14, false}, "F12交易");
  l.buttons.push_back(FlatButton{Rect{area.right - fw - 24, top, area.right - 8, bottom}, "F12交易",
                                 HitRef{HitKind::F12Trading, 0}, rgb(0x1E, 0x5A, 0xB4), kWhite});
  return l;
}

void drawTrainingBar(const AppState& app, Canvas& c, const Rect& area, LastPainted& out) {
  const TrainState& t = app.train;
  const Font font{"Microsoft YaHei UI", 14, false};
  CanvasMeasure m(c);
  const TrainingBarLayout l = trainingBarLayout(t, area, m);
  c.fillRect(area, rgb(240, 240, 245));
  c.setFont(font);
  const Color label = rgb(0x28, 0x28, 0x28);
  const int top = l.codeField.top;
  c.text(area.left + 12, top + 5, "代码", label);
  const FieldId focus = app.fields.focus;
  const std::string code = shownCode(app), date = shownDate(app);
  paintTextField(c, kFieldStyle,
                 TextFieldView{l.codeField, code, "留空=随机", focus == FieldId::TrainCode, app.win.blink,
                               HitRef{HitKind::TrainCodeField, 6}},
                 out.hitAreas);
  c.text(area.left + 126, top + 5, "日期", label);
  paintTextField(c, kFieldStyle,
                 TextFieldView{l.dateField, date, "留空=中段", focus == FieldId::TrainDate, app.win.blink,
                               HitRef{HitKind::TrainDateField, 7}},
                 out.hitAreas);
  paintFlatButtons(c, l.buttons, out.hitAreas);
  out.trainingOverflow = l.leftOut;

  const StockRecord* rec = app.market.valid(t.stockIdx) ? &app.market.stocks[size_t(t.stockIdx)] : nullptr;
  if (t.active && rec && t.cur >= 0 && t.cur < int(rec->k.size())) {
    const DayBar& bar = rec->k[size_t(t.cur)];
    const int d = bar.dateInt();
    std::string date = trnBlind(t) ? std::string(kMaskedDate) : strPrintf("%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100);
    std::string progress = strPrintf("第 %d/%d 根  %s  收 %.2f", t.cur - t.start + 1, int(rec->k.size()) - t.start,
                                     date.c_str(), bar.close);
    // Right-aligned 80 pixels before the bar's end; left out where it would overlap a button.
    int x = area.right - 80 - c.textSize(progress).cx;
    if (x >= l.lastRight) c.text(x, top + 5, progress, rgb(0xB0, 0, 0));
  }
  c.line(Point{area.left, area.bottom - 1}, Point{area.right, area.bottom - 1}, Pen{rgb(0x2E, 0x2E, 0x36)});
}

bool confirmNewGame(AppState& app) {
  if (!app.train.active || trainingAccount(app).positions.empty()) return true;
  int answer = app.ui->messageBox(
      "开始新的一局会结束当前这一局并重置训练账户\n（现金恢复 100 万，持仓与交易记录清空）。\n\n【是】开始新局    【否】取消",
      "开始训练确认", MsgQuestion | MsgYesNo);
  return answer == ResultYes;
}

void startGameFromFields(AppState& app) {
  if (!confirmNewGame(app)) return;
  trnNewGame(app, app.fields.codeInput.empty(), -1);
  // The game has the keys now: Enter steps it rather than starting another, B and S trade.
  if (app.train.active) leaveTrainingField(app.fields);
}

bool runTrainingBarAction(AppState& app, const HitArea& h) {
  TrainState& t = app.train;
  const int kind = hitKindValue(h.kind);
  const int firstMinutes = hitKindValue(HitKind::TrainNextMinutesFirst);
  if (kind >= firstMinutes && kind <= hitKindValue(HitKind::TrainNextMinutesLast)) {
    trainJump(app, kind - firstMinutes + 3);
    return true;
  }
  switch (h.kind) {
    case HitKind::TrainCodeField:
    case HitKind::TrainDateField:
      // While blind a field is cleared as it takes the focus: the user types a new game's
      // values in the open, never the hidden game's.
      if (trnBlind(t)) (h.kind == HitKind::TrainCodeField ? app.fields.codeInput : app.fields.dateInput).clear();
      app.fields.focus = h.kind == HitKind::TrainCodeField ? FieldId::TrainCode : FieldId::TrainDate;
      return true;
    case HitKind::TrainStart:
      startGameFromFields(app);
      return true;
    case HitKind::TrainRandomStock:
      if (t.active && !trainingAccount(app).positions.empty()) {
        int answer = app.ui->messageBox(
            "随机换股会结束当前这一局并重置训练账户\n（现金恢复 100 万，持仓与交易记录清空）。\n\n【是】换一只    【否】取消",
            "随机换股确认", MsgQuestion | MsgYesNo);
        if (answer != ResultYes) return true;
      }
      app.fields.codeInput.clear();
      app.fields.dateInput.clear();
      leaveTrainingField(app.fields);
      trnNewGame(app, true, -1);
      return true;
    case HitKind::TrainDays: {
      int days = pickTrainingDays(app);
      if (days < 0) {
        setTrainStatus(app, "天数未改，沿用当前设置");
        return true;
      }
      if (confirmNewGame(app)) trnNewGame(app, true, days);
      return true;
    }
    case HitKind::TrainNextBar: trainNextBar(app); return true;
    case HitKind::TrainNextWeek: trainJump(app, 1); return true;
    case HitKind::TrainNextMonth: trainJump(app, 2); return true;
    case HitKind::TrainBack: trainBackBar(app); return true;
    case HitKind::TrainAutoplay: trnAutoplay(app); return true;
    case HitKind::TrainReveal: trnReveal(app); return true;
    case HitKind::TrainAutoplaySpeed: trnAutoplaySpeed(app, h.index); return true;
    case HitKind::TrainEnd: trnEnd(app); return true;
    case HitKind::TrainOverflow: {
      std::vector<CommandId> ids;
      for (HitRef ref : app.win.painted.trainingOverflow)
        if (CommandId id = commandOf(ref); id != CommandId::None) ids.push_back(id);
      std::vector<MenuEntry> menu = commandMenu(app, ids);
      for (MenuEntry& e : menu) e.enabled = t.active;
      int id = app.ui->popupMenu(menu, h.left, h.bottom);
      if (id != 0) runCommand(app, id);
      return true;
    }
    case HitKind::TrainResetAccount: {
      int answer = app.ui->messageBox(
          "确定要重置训练账户吗？\n\n此操作将清空当前训练账户的全部持仓和交易记录，\n现金恢复为初始 100 万，且不可恢复！\n\n"
          "【是】确认重置    【否】取消",
          "重置训练账户确认", MsgWarning | MsgYesNo);
      if (answer == ResultYes) {
        trnResetAccount(app);
        app.tradePanel.selectedHolding = app.tradePanel.selectedOrder = -1;
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace zor
