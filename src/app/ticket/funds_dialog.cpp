#include "app/ticket/funds_dialog.h"

#include <array>
#include <charconv>
#include <cmath>

#include "app/app_state.h"
#include "app/dialogs/run_dialog.h"
#include "platform/text.h"
#include "trading/trading_state.h"
#include "ui/dialog_fields.h"

namespace zor {

namespace {

const FieldBuilder kFields{Font{"宋体", 12, false}};

// The boxes in the order they are checked, with the account each sets and its refusal.
struct FundsBox {
  int field;
  int mode;
  const char* label;
  const char* refusal;
};
constexpr std::array<FundsBox, 3> kBoxes{{
    {FieldFundsHistory, ModeHistory, "历史训练资金（元）:", "历史训练资金必须是 0~1 亿元之间的金额。"},
    {FieldFundsTraining, ModeTraining, "日K练习资金（元）:", "日K练习资金必须是 0~1 亿元之间的金额。"},
    {FieldFundsLive, ModeLive, "实时交易资金（元）:", "实时交易资金必须是 0~1 亿元之间的金额。"},
}};

// The box gets the keyboard with its whole text selected, so that typing replaces it.
DialogReply refuseBox(Dialog& d, const FundsBox& box, DialogEnv& env) {
  env.ui.messageBox(box.refusal, kFundsCaption, MsgWarning);
  DialogField* f = d.field(box.field);
  f->sel = TextSelection{0, f->text.size()};
  DialogReply stay;
  stay.focus = box.field;
  stay.refresh = true;
  return stay;
}

DialogReply applyFunds(TradingState& s, bool& saveFailed, Dialog& d, DialogEnv& env) {
  std::array<int64_t, kBoxes.size()> cents{};
  for (size_t i = 0; i < kBoxes.size(); ++i) {
    std::optional<int64_t> v = parseFundsText(d.text(kBoxes[i].field));
    if (!v) return refuseBox(d, kBoxes[i], env);
    cents[i] = *v;
  }
  for (size_t i = 0; i < kBoxes.size(); ++i) setFunds(s.accounts[size_t(kBoxes[i].mode)], cents[i]);
  // Both writers run even when the first fails: each file is independent of the other.
  bool shared = saveAccounts(s);
  bool training = saveTrainAccount(s);
  saveFailed = !(shared && training);
  d.result = 1;
  return DialogReply{true, false, false};
}

}  // namespace

std::optional<int64_t> parseFundsText(std::string_view text) {
  std::string_view body = trim(text, " \t");
  // Blanks may only follow the number.
  if (body.empty() || body.data() != text.data()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
  if (!std::isfinite(v) || !(v > 0) || v > kFundsMax) return std::nullopt;
  return int64_t(std::llround(v * 100));
}

Dialog fundsDialogSpec(TradingState& s, bool& saveFailed) {
  Dialog d;
  d.className = kFundsClass;
  d.title = kFundsTitle;
  d.frame = DialogFrame::Window;
  d.size = Size{510, 162};
  d.topMost = true;
  d.minimizeBox = true;
  d.gbCharset = true;
  for (size_t i = 0; i < kBoxes.size(); ++i) {
    int y = 12 + 38 * int(i);
    // The labels are nine characters and a colon of the 12-pixel font, 114 pixels: they start
    // 12 pixels further left than the boxes' usual margin so that none wraps its "（元）:"
    // onto a second line under the box's top.
    d.fields.push_back(kFields.label(fieldRect(12, y + 5, 122, 22), kBoxes[i].label));
    DialogField box = kFields.edit(kBoxes[i].field, fieldRect(134, y, 250, 24),
                                   strPrintf("%.0f", yuanOf(s.accounts[size_t(kBoxes[i].mode)].cashCents)));
    box.rightAligned = true;
    d.fields.push_back(std::move(box));
  }
  d.fields.push_back(kFields.button(FieldFundsOk, fieldRect(396, 12, 90, 100), "确定", ButtonRole::Submit, true));
  d.focus = FieldFundsHistory;
  DialogField* first = d.field(FieldFundsHistory);
  first->sel = TextSelection{0, first->text.size()};
  d.apply = [&s, &saveFailed](Dialog& dlg, DialogEnv& env) { return applyFunds(s, saveFailed, dlg, env); };
  saveFailed = false;
  return d;
}

void fundsDialog(AppState& app) {
  bool saveFailed = false;
  Dialog d = fundsDialogSpec(app.trading, saveFailed);
  if (runDialog(app, d) != 1) return;
  if (saveFailed) setStatus(app, kFundsSaveFailed);
  app.ui->requestRepaint();
}

}  // namespace zor
