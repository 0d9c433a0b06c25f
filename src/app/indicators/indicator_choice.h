// Which indicator a chart panel shows: the panels as slots, the name each shows now, which
// formulas fit a slot, the picker's tree and preview, and applying a choice to the view
// settings. These are the rules of the indicator picker and the panel commands; the windows
// (indicator_picker.h, parameter_window.h) only show them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formula/formula.h"
#include "formula/formula_store.h"
#include "ui/dialog.h"

namespace zor {

struct AppState;

// The panel a dialog or panel command serves.
enum IndicatorSlot : int {
  SlotMain = 0,          // K-line main panel: mainInd, mainFormula
  SlotSub = 1,           // K-line sub panel: subInd, subFormula, showSub
  SlotVolume = 2,        // volume panel: showVol
  SlotIntradayMain = 3,  // intraday main panel: the live FS_MAININD
  SlotIntradaySub = 4,   // intraday sub panel fsSubSlot: the live FS_SUB1 / FS_SUB2 and parameters
};

// The name of the "don't show" choice.
inline constexpr std::string_view kNoIndicator = "<无>";

inline constexpr std::string_view kCannotUseHere = "该指标无法用于当前位置。";
inline constexpr std::string_view kNameTooLongForPanel = "公式名称过长，不能用于该指标窗。";
inline constexpr std::string_view kNoCurrentFormula = "找不到当前指标公式。";
inline constexpr std::string_view kNoIndicatorPreview = "（不显示该指标）\n\n确定后：删除/关闭这个指标窗口。";

// The name the panel of `slot` shows now ("<无>" for an intraday main panel that shows none).
std::string currentIndicatorName(const AppState& app, int slot);

// Whether a formula may be listed for and applied to the panel of `slot`, by its draw method
// (and, for the volume panel, its name).
bool fitsIndicatorSlot(int slot, const FormulaDef& def);

// The picker's formulas for `slot`: built-ins first (each as findFormula gives it, so a user
// formula of the same name stands in for it), then the user formulas that share no built-in's
// or earlier formula's name; only those that fit, and under the 用户 tab only those a user
// formula exists for. The main panel also lists BOLL, which it draws itself.
std::vector<const FormulaDef*> pickerFormulas(FormulaStore& store, int slot, bool userTab);

// The picker's tree for `slot`: the root and its child named after the panel, the "<无>" item
// where the panel can be hidden, the 常用指标 group of fitting favourites, then every fitting
// formula. Each choosable item carries a 1-based position into `names`, which receives the
// names in that order; the root, the child and the group carry 0.
std::vector<TreeItem> indicatorPickerTree(FormulaStore& store, int slot, bool userTab, std::vector<std::string>& names);

// The picker's title for `slot`.
const char* indicatorPickerTitle(int slot);

// The picker's preview of a formula: name and description, type, draw method, decimals,
// parameters with their defaults, the source and the usage note.
std::string indicatorPreview(const FormulaDef& def);

// The outcome of applying a choice: refused with the message of an information box titled
// "提示", or accepted.
struct IndicatorChoice {
  bool accepted = false;
  std::string message;
};

// Makes the panel of `slot` show `name`, or refuses and changes nothing. Names are compared
// exactly; formulas are found with findFormula. Names longer than the panel keeps (31 bytes for
// the K-line panels, 15 for the intraday ones) are refused rather than cut.
IndicatorChoice applyIndicatorChoice(AppState& app, int slot, std::string_view name);

// The usage box's text: "【description】", the source and, when there is one, the usage note.
std::string indicatorUsageText(const FormulaDef& def);

// The usage box of the panel's formula (titled with its name), or "找不到当前指标公式。".
void showIndicatorUsage(AppState& app, int slot);

// Puts the source of formula `name` on the clipboard; false when there is no such formula or
// the clipboard took nothing.
bool copyFormulaSourceToClipboard(AppState& app, std::string_view name);

}  // namespace zor
