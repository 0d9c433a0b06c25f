// The customer dialog: the customer name and account the quick order ticket shows, stored in
// zor.cfg.
#pragma once

#include "ui/dialog.h"

namespace zor {

struct AppState;
struct Config;

constexpr const char* kCustomerClass = "ZORCUSTCLS";
constexpr const char* kCustomerTitle = "客户信息设置";

enum CustomerFieldId { FieldCustomerName = 2301, FieldCustomerAcct = 2302, FieldCustomerSave = 2303, FieldCustomerCancel = 2304 };


// The dialog over `cfg`. Saving stores the texts (an empty box takes its default), writes
// zor.cfg and closes with result 1; when zor.cfg cannot be written the texts still hold for
// this run and `saveFailed` is set.
Dialog customerDialogSpec(Config& cfg, bool& saveFailed);

// Command 9004.
void customerDialog(AppState& app);

}  // namespace zor
