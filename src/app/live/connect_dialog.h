// The connection dialog of real-time mode: the quote server's address and port, a connection
// test, and the way into real-time trading. Only this dialog sets or clears `liveOK`: entering
// sets it, "关闭" clears it, closing the window by its caption leaves it as it was.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/dialog.h"

namespace zor {

struct AppState;

constexpr const char* kConnectClass = "ZORRTCLS";
constexpr const char* kConnectTitle = "实时交易 - 连接配置";

enum ConnectFieldId {
  FieldServerHost = 1101,
  FieldServerPort = 1102,
  FieldTestConnection = 1103,
  FieldConnectStatus = 1104,
  FieldEnterLive = 1105,
  FieldCloseConnect = 1106,
};

enum class ConnectOutcome { Closed = 0, Entered = 1 };

// The connection test the dialog runs: testConnection of the quote client unless a caller
// gives another (same contract: success, and the text to show).
using ConnectionTester = std::function<bool(std::string_view ip, int port, std::string& text)>;

// The dialog over the whole state (entering changes the mode, the tab and the view).
Dialog connectDialogSpec(AppState& app, ConnectionTester tester = {});
ConnectOutcome connectDialog(AppState& app);

}  // namespace zor
