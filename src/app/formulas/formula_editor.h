// The formula editor (window class ZORFMLEDIT): one formula as fields (name, password, type,
// draw method, description, version, decimals, axis, 16 parameter slots on four pages, four
// divider values, source and usage note), checked and saved to the user formulas, with the
// writing aids (templates, the edit menu, function and formula insertion, import from a file,
// the translation, the compile test, the parameter wizard, the trial run, the usage editor).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/formula.h"
#include "ui/dialog.h"

namespace zor {

struct AppState;

constexpr const char* kFormulaEditorClass = "ZORFMLEDIT";
constexpr int kEditorSlots = 16;
constexpr int kEditorRows = 4;

enum FormulaEditorField : int {
  EdName = 5001,
  EdProtect = 5002,
  EdPassword = 5003,
  EdType = 5004,
  EdDrawMethod = 5005,
  EdOk = 5006,
  EdDescription = 5007,
  EdVersion = 5008,
  EdPcOnly = 5009,
  EdCloud = 5010,
  EdDecimals = 5011,
  EdCancel = 5012,
  EdPageFirst = 5013,  // + page, painted
  EdTag = 5017,
  EdRule = 5018,
  EdAxis = 5019,
  EdSaveAs = 5020,
  EdRowLabelFirst = 5021,  // + row
  EdCellFirst = 5031,      // + 4 × row + column (name, minimum, maximum, default)
  EdDividerFirst = 5051,   // + divider
  EdTemplates = 5061,      // AI写公式
  EdEditMenu = 5062,
  EdInsertFunction = 5063,
  EdInsertFormula = 5064,  // 插入资源
  EdImport = 5065,         // 引入公式
  EdTest = 5066,           // 测试公式
  EdSource = 5070,
  EdUsage = 5071,
  EdTranslate = 5072,
  EdTrial = 5073,          // 测试结果
  EdWizard = 5074,         // 参数精灵
  EdUsageEditor = 5075,    // 用法注释
};

// What the editor keeps besides its fields while it is open.
struct FormulaEditorState {
  AppState* app = nullptr;
  bool isNew = true;
  std::string openedName;
  std::string storedPassword;
  bool favourite = false;
  int page = 0;
  std::array<FormulaParam, kEditorSlots> slots{};  // a slot with an empty name is free
  std::vector<FormulaParam> extraParams;           // the opened formula's parameters beyond 16
  bool saved = false;                              // 确 定 or 另存为 stored a formula
};

// The state of an editor opened on `def` (null: a new formula).
std::shared_ptr<FormulaEditorState> formulaEditorState(AppState& app, const FormulaDef* def);

// The editor window over `state`, its fields filled from `def` (null: empty fields).
Dialog formulaEditorSpec(std::shared_ptr<FormulaEditorState> state, const FormulaDef* def);

// The formula the fields describe now (the shown page stored first); `protect` receives the
// state of 密码保护.
FormulaDef collectFormulaDef(Dialog& d, FormulaEditorState& s, bool& protect);

// Asks for the password of a protected formula, at most three times; true when the editor may
// open (no password, or the right one).
bool askFormulaPassword(AppState& app, const FormulaDef& def);

// Opens the editor on a copy of `def`, or on a new formula when it is null; true when a formula
// was saved.
bool openFormulaEditor(AppState& app, const FormulaDef* def);

// Opens the editor on formula `name` from a chart panel's menu.
void editPanelFormula(AppState& app, std::string_view name);

// The byte range of the source character that produced byte `position` of the normalised text
// a compile error counts in; empty when the position lies outside it.
TextSelection sourceRangeOfErrorPosition(std::string_view source, int64_t position);

}  // namespace zor
