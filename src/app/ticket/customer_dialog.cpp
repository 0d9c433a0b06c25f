/*
 * Builds and runs the customer dialog. customerDialogSpec lays out two edit boxes filled from the
 * config and binds its apply step to save, which trims the texts, puts a default in place of an
 * empty one, cuts each to its limit and writes the config. customerDialog runs the dialog and,
 * only when it closed with result 1, reports a failed write on the status line and repaints. The
 * apply lambda holds references to cfg and saveFailed, so both must outlive the dialog run;
 * customerDialog keeps them in its own frame.
 */
#include "app/ticket/customer_dialog.h"

#include "app/app_state.h"
#include "app/config.h"
#include "app/dialogs/run_dialog.h"
#include "platform/text.h"
#include "ui/dialog_fields.h"

namespace zor {

namespace {

const FieldBuilder kFields{Font{"宋体", 12, false}};

DialogReply save(Config& cfg, bool& saveFailed, Dialog& d) {
  std::string name(trim(d.text(FieldCustomerName))), acct(trim(d.text(FieldCustomerAcct)));
  cfg.userName = cutUtf8(name.empty() ? kDefaultUserName : name, kUserNameMax);
  cfg.userAcct = cutUtf8(acct.empty() ? kDefaultUserAcct : acct, kUserAcctMax);
  // The names hold for this run either way: the ticket shows them at once.
  saveFailed = !writeConfig(cfg);
  d.result = 1;
  return DialogReply{true, false, false};
}

}  // namespace

Dialog customerDialogSpec(Config& cfg, bool& saveFailed) {
  Dialog d;
  d.className = kCustomerClass;
  d.title = kCustomerTitle;
  d.frame = DialogFrame::Window;
  d.size = Size{440, 224};
  d.topMost = true;
  d.gbCharset = true;
  d.fields = {
      kFields.label(fieldRect(24, 20, 80, 22), "客户姓名："),
      kFields.edit(FieldCustomerName, fieldRect(108, 18, 264, 26), cfg.userName),
      kFields.label(fieldRect(24, 60, 80, 22), "资金账号："),
      kFields.edit(FieldCustomerAcct, fieldRect(108, 58, 264, 26), cfg.userAcct),
      kFields.label(fieldRect(24, 94, 400, 22), "（买入 / 卖出共用；保存后立即生效并写入 zor.cfg）"),
      kFields.button(FieldCustomerSave, fieldRect(108, 130, 104, 30), "保存", ButtonRole::Submit, true),
      kFields.button(FieldCustomerCancel, fieldRect(232, 130, 104, 30), "取消", ButtonRole::Cancel),
  };
  // The boxes limit typing, but save still cuts each text with cutUtf8 to kUserNameMax or
  // kUserAcctMax.
  d.field(FieldCustomerName)->maxChars = 10;
  d.field(FieldCustomerAcct)->maxChars = 20;
  d.field(FieldCustomerAcct)->digitsOnly = true;
  d.focus = FieldCustomerName;
  saveFailed = false;
  d.apply = [&cfg, &saveFailed](Dialog& dlg, DialogEnv&) { return save(cfg, saveFailed, dlg); };
  // Cancel and failure both give 0, so customerDialog returns before touching the status line.
  d.cancelResult = d.failResult = 0;
  return d;
}

void customerDialog(AppState& app) {
  bool saveFailed = false;
  Dialog d = customerDialogSpec(app.config, saveFailed);
  if (runDialog(app, d) != 1) return;
  if (saveFailed) setStatus(app, kConfigSaveFailed);
  app.ui->requestRepaint();
}

}  // namespace zor
