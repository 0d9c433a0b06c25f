// The random-pick settings: which boards a random game may draw from, whether ST names and
// instruments too short for the game are left out, or a list file of codes to draw from
// instead. Confirming writes zor.cfg; the next random game draws from the new pool.
#pragma once

#include "ui/dialog.h"

namespace zor {

struct AppState;
struct Config;

constexpr const char* kRandomPoolClass = "ZORPOOLCLS";
constexpr const char* kRandomPoolTitle = "随机选股范围";

enum RandomPoolFieldId {
  FieldPoolMain = 2401,  // 2401..2404: the boards in the order of `Board`
  FieldPoolChiNext = 2402,
  FieldPoolStar = 2403,
  FieldPoolBeijing = 2404,
  FieldPoolNoSt = 2405,
  FieldPoolMinHistory = 2406,
  FieldPoolUseList = 2407,
  FieldPoolListPath = 2408,
  FieldPoolBrowse = 2409,
  FieldPoolOk = 2410,
  FieldPoolCancel = 2411,
};

// Refusals of the confirm button.
constexpr const char* kPoolNoBoard = "请至少选择一个板块，或勾选“从代码列表文件抽取”。";
constexpr const char* kPoolNoListFile = "请选择代码列表文件。";
constexpr const char* kPoolListHasNoCode = "代码列表文件中没有股票代码（每行一个六位代码）。";

// The dialog over cfg.pool. Confirming valid settings stores them in `cfg` and writes zor.cfg;
// `saveFailed` then tells whether the file could not be written (the settings still hold for
// this run). Result 1 when applied, 0 when closed without a change.
Dialog randomPoolDialogSpec(Config& cfg, bool& saveFailed);

// Command 9009 and the days picker's link: runs the dialog; a failed save goes to the status line.
void randomPoolDialog(AppState& app);

}  // namespace zor
