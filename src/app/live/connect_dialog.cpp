// The connection dialog: "检测连接" tests a TCP connect to the typed address within 3 s and
// enables "进入实时交易" exactly when it succeeded; entering stores the server in zor.cfg and
// switches the program to real-time trading on tab 4.
#include "app/live/connect_dialog.h"

#include <cstdlib>

#include "app/app_state.h"
#include "app/config.h"
#include "app/dialogs/run_dialog.h"
#include "platform/text.h"
#include "quote/quote_client.h"
#include "ui/dialog_fields.h"
#include "ui/dialog_update.h"

namespace zor {

namespace {

const FieldBuilder kFields{Font{"Microsoft YaHei UI", 12, false}};

constexpr Color kStatusOk = rgb(0, 140, 0);
constexpr Color kStatusFailed = rgb(190, 0, 0);

constexpr const char* kStatusUntested = "状态：未检测";
constexpr const char* kStatusBadInput = "状态：请输入有效的 IP 地址和端口(1-65535)";
constexpr const char* kStatusTesting = "状态：正在检测连接…";
constexpr const char* kStatusTestFirst = "状态：请先点【检测连接】并成功后再进入";

std::string hostText(const Dialog& d) { return std::string(trim(d.text(FieldServerHost))); }

// The typed port, 0 when it is not a number within 1..65535.
int portOf(const Dialog& d) {
  const std::string& t = d.text(FieldServerPort);
  if (t.empty() || t.size() > 5) return 0;
  for (char c : t)
    if (c < '0' || c > '9') return 0;
  int port = std::atoi(t.c_str());
  return port >= 1 && port <= 65535 ? port : 0;
}

void showStatus(Dialog& d, std::string text, std::optional<Color> colour = std::nullopt) {
  DialogField* f = d.field(FieldConnectStatus);
  f->label = std::move(text);
  f->textColor = colour;
}

void setTested(Dialog& d, bool ok) { d.field(FieldEnterLive)->enabled = ok; }

DialogReply test(Dialog& d, DialogEnv& env, const ConnectionTester& tester) {
  const std::string host = hostText(d);
  const int port = portOf(d);
  if (host.empty() || port == 0) {
    setTested(d, false);
    showStatus(d, kStatusBadInput);
    return DialogReply{false, true, false};
  }
  // The test blocks for up to 3 s: the status says so before it starts.
  showStatus(d, kStatusTesting);
  env.host.updateNow(d);
  std::string text;
  const bool ok = tester ? tester(host, port, text) : testConnection(host, port, text);
  showStatus(d, "状态：" + text, ok ? kStatusOk : kStatusFailed);
  setTested(d, ok);
  return DialogReply{false, true, false};
}

DialogReply enter(AppState& app, Dialog& d) {
  if (!d.field(FieldEnterLive)->enabled) {
    app.live.liveOK = false;
    showStatus(d, kStatusTestFirst);
    return DialogReply{false, true, false};
  }
  Config& cfg = app.config;
  cfg.serverHost = cutUtf8(hostText(d), kHostMax);
  cfg.serverPort = portOf(d);
  // The server holds for this run even when zor.cfg cannot take it; the status line says so.
  const bool saved = writeConfig(cfg);
  app.live.liveOK = true;
  setTradeMode(app, TradeMode::RealTime);
  app.view.tradeView = true;
  switchTab(app, TradeTab::RealTime);
  app.live.liveStockIdx = -1;
  if (!saved) setStatus(app, kConfigSaveFailed);
  app.ui->requestRepaint();
  d.result = int(ConnectOutcome::Entered);
  return DialogReply{true, false, false};
}

}  // namespace

Dialog connectDialogSpec(AppState& app, ConnectionTester tester) {
  const Config& cfg = app.config;
  Dialog d;
  d.className = kConnectClass;
  d.title = kConnectTitle;
  d.frame = DialogFrame::Window;
  d.size = Size{540, 200};
  d.topMost = true;
  d.gbCharset = true;
  DialogField port = kFields.edit(FieldServerPort, fieldRect(304, 42, 90, 26),
                                  cfg.serverPort > 0 ? strPrintf("%d", cfg.serverPort) : std::string());
  port.digitsOnly = true;
  port.maxChars = 5;
  DialogField host = kFields.edit(FieldServerHost, fieldRect(24, 42, 240, 26), cfg.serverHost);
  host.maxChars = kHostMax;
  DialogField enterButton = kFields.button(FieldEnterLive, fieldRect(24, 128, 150, 32), "进入实时交易");
  enterButton.enabled = false;
  d.fields = {
      kFields.label(fieldRect(24, 18, 90, 22), "服务器 IP："),
      host,
      kFields.label(fieldRect(304, 18, 60, 22), "端口："),
      port,
      kFields.button(FieldTestConnection, fieldRect(414, 41, 100, 28), "检测连接"),
      kFields.label(fieldRect(24, 84, 480, 24), kStatusUntested, FieldConnectStatus),
      enterButton,
      kFields.button(FieldCloseConnect, fieldRect(194, 128, 100, 32), "关闭"),
  };
  d.onCommand = [&app, tester = std::move(tester)](Dialog& dlg, int id, DialogEnv& env) -> DialogReply {
    switch (id) {
      case FieldTestConnection: return test(dlg, env, tester);
      case FieldEnterLive: return enter(app, dlg);
      case FieldCloseConnect:
        app.live.liveOK = false;
        dlg.result = int(ConnectOutcome::Closed);
        return DialogReply{true, false, false};
      default: return {};
    }
  };
  // A test holds only for the address and port it was made with: editing either asks for a
  // new one before entering.
  d.onChange = [](Dialog& dlg, int id, DialogEnv&) -> DialogReply {
    if ((id != FieldServerHost && id != FieldServerPort) || !dlg.field(FieldEnterLive)->enabled) return {};
    setTested(dlg, false);
    return DialogReply{false, true, false};
  };
  d.cancelResult = d.failResult = int(ConnectOutcome::Closed);
  return d;
}

ConnectOutcome connectDialog(AppState& app) {
  Dialog d = connectDialogSpec(app);
  return ConnectOutcome(runDialog(app, d));
}

}  // namespace zor
