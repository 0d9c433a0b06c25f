// The funds dialog: the cash of the three independent accounts (history replay, daily-bar
// training, real-time), set by hand. Confirming moves each account's baseline with its cash,
// so that money put in or taken out never counts as profit or loss.
#pragma once

#include <optional>
#include <string_view>

#include "ui/dialog.h"

namespace zor {

struct AppState;
struct TradingState;

constexpr const char* kFundsClass = "ZORFUNDCLS";
constexpr const char* kFundsTitle = "资金设置（三模式独立）";
constexpr const char* kFundsCaption = "资金设置";
// Appended to the status line when an account file could not be written.
constexpr const char* kFundsSaveFailed = "资金已设置（账户文件保存失败）";

enum FundsFieldId { FieldFundsHistory = 2101, FieldFundsTraining = 2102, FieldFundsLive = 2103, FieldFundsOk = 2104 };

// Most cash an account can be given, in yuan.
constexpr double kFundsMax = 100000000.0;

// The cash a box's text names, in cents: the whole text is one decimal number (blanks may
// follow it; no hexadecimal, no "inf" or "nan") with 0 < value <= 100,000,000 yuan. None when
// the text is refused.
std::optional<int64_t> parseFundsText(std::string_view text);

// The dialog over `s`: the boxes show the cash of the history, training and real-time
// accounts. Confirming with three valid boxes sets the cash (positions and deals stay) and
// writes the account files; `saveFailed` then tells whether a file could not be written.
// The result is 1 when applied, 0 when closed without a change.
Dialog fundsDialogSpec(TradingState& s, bool& saveFailed);

// Command 9002 and the menu-bar item 资金(Z).
void fundsDialog(AppState& app);

}  // namespace zor
