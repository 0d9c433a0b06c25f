// The formula manager's tree as data: the formulas each tab lists, their grouping and labels,
// the entries the nodes point at, the find over names and descriptions, and the preview text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formula/formula.h"
#include "formula/formula_store.h"
#include "ui/dialog.h"

namespace zor {

// The manager's tabs.
enum FormulaTab : int { TabGroups = 0, TabAll = 1, TabSystem = 2, TabUser = 3 };

// One formula node of the tree: the name, and whether a user formula of that name exists.
struct FormulaEntry {
  std::string name;
  bool isUser = false;
  friend bool operator==(const FormulaEntry&, const FormulaEntry&) = default;
};

// The items of tab `tab` (fillFormulaTree): the root and its child, the groups (tabs 0-2, all of
// them, expanded when not empty) or the ★ 常用 node (tab 3), the formulas. Formula nodes carry
// their 1-based position in `entries`, every other node 0.
std::vector<TreeItem> fillFormulaTree(FormulaStore& store, int tab, std::vector<FormulaEntry>& entries);

// The first formula, built-ins first and then user formulas, whose name or else description
// contains `keyword` with ASCII letters compared in lower case; nullptr for none.
const FormulaDef* findFormulaByKeyword(FormulaStore& store, std::string_view keyword);

// The preview of 预览: name, description, type, draw method, parameters with ranges, source and
// usage note.
std::string formulaPreviewText(const FormulaDef& def);

// The names of types and draw methods as the windows show them.
const char* formulaTypeName(int type);
const char* drawMethodName(int method);

}  // namespace zor
