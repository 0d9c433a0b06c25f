/*
 * Answers and applies the indicator choice of each chart panel. It reads and writes the K-line
 * view settings (`app.view`), the live intraday settings (`app.config.fsLive`) and the intraday
 * sub-panel selector (`app.win.fsSubSlot`). pickerFormulas merges built-in and user formulas into
 * the list of those that fit a slot, and indicatorPickerTree turns that list into the picker's
 * tree plus a parallel `names` vector. applyIndicatorChoice first handles the names a panel draws
 * itself, then looks the formula up and checks its draw method and name length before writing any
 * setting.
 */
#include "app/indicators/indicator_choice.h"

#include "app/app_state.h"
#include "app/formulas/formula_tree.h"
#include "formula/builtin_formulas.h"
#include "platform/text.h"

namespace zor {

namespace {

// Main-type draw methods are overlay and replace; every slot check below is built on this split.
bool mainDrawMethod(const FormulaDef& def) {
  return def.drawMethod == DrawMainOverlay || def.drawMethod == DrawMainReplace;
}

// The panel names of the tree's root and child.
const char* slotLabel(int slot) {
  switch (slot) {
    case SlotMain: return "主图指标";
    case SlotSub: return "副图指标";
    case SlotIntradayMain: return "分时主图指标";
    case SlotIntradaySub: return "分时副图指标";
    // The default covers SlotVolume and any other slot value.
    default: return "成交量指标";
  }
}

// The "don't show" item of the panels that can be hidden.
const char* noIndicatorLabel(int slot) {
  switch (slot) {
    case SlotIntradayMain: return "(不显示 —— 删除主图指标)";
    case SlotSub:
    case SlotIntradaySub: return "(不显示 —— 删除该指标窗)";
    // The main and volume panels get nullptr, so their tree offers no "<无>" item, and
    // applyIndicatorChoice refuses "<无>" for them.
    default: return nullptr;
  }
}

// The refusal of a formula whose draw method does not suit the panel.
std::string wrongDrawMethod(int slot) {
  if (slot == SlotMain || slot == SlotIntradayMain)
    return "这条公式的「画线方法」不是主图型（主图叠加 / 主图替换），不能当主图指标用。\n\n"
           "请到「公式管理器 → 修改」，把画线方法改成「主图叠加」后再试。";
  if (slot == SlotSub || slot == SlotIntradaySub)
    return "这条公式的「画线方法」是主图型，不能当副图指标用。\n\n"
           "请到「公式管理器 → 修改」，把画线方法改成「副图」后再试。";
  return std::string(kCannotUseHere);
}

IndicatorChoice refuse(std::string message) { return IndicatorChoice{false, std::move(message)}; }

// Sub 1 selects sub2 and any other value selects sub1; both callers pass only 0 or 1.
std::string& intradaySubName(IntradaySettings& fs, int sub) { return sub == 1 ? fs.sub2 : fs.sub1; }

}  // namespace

std::string currentIndicatorName(const AppState& app, int slot) {
  const ChartView& v = app.view;
  const IntradaySettings& fs = app.config.fsLive;
  switch (slot) {
    case SlotMain:
      // Formula mode with an empty formula name still reports "MA".
      if (v.mainInd == MainFormula) return v.mainFormula.empty() ? "MA" : v.mainFormula;
      return v.mainInd == MainBOLL ? "BOLL" : "MA";
    case SlotSub: {
      if (v.subInd == SubFormula && !v.subFormula.empty()) return v.subFormula;
      static const char* const kFixed[] = {"MACD", "KDJ", "RSI", "VOL"};
      // Any subInd outside the fixed range, including formula mode with an empty name, reports
      // "MACD".
      return v.subInd >= SubMACD && v.subInd <= SubVOL ? kFixed[v.subInd] : "MACD";
    }
    case SlotIntradayMain: return fs.mainInd.empty() ? std::string(kNoIndicator) : fs.mainInd;
    case SlotIntradaySub: {
      int sub = app.win.fsSubSlot;
      // A selector other than 0 or 1 reports "MACD" without reading either name.
      if (sub != 0 && sub != 1) return "MACD";
      const std::string& name = sub == 1 ? fs.sub2 : fs.sub1;
      return name.empty() ? "MACD" : name;
    }
    default: return "VOL";
  }
}

bool fitsIndicatorSlot(int slot, const FormulaDef& def) {
  switch (slot) {
    case SlotMain:
    case SlotIntradayMain: return mainDrawMethod(def);
    // A sub panel takes only the non-main draw methods from DrawSubPanel through DrawSubWithClose.
    case SlotSub: return !mainDrawMethod(def) && def.drawMethod >= DrawSubPanel && def.drawMethod <= DrawSubWithClose;
    case SlotIntradaySub:
      // The intraday sub panel also turns away VOL, with the name compared case-insensitively.
      return !mainDrawMethod(def) && def.drawMethod >= DrawSubPanel && def.drawMethod <= DrawSubWithClose &&
             !equalsIgnoreCase(def.name, "VOL");
    // The volume panel goes by name only, so VOL and AMO fit whatever their draw method.
    default: return equalsIgnoreCase(def.name, "VOL") || equalsIgnoreCase(def.name, "AMO");
  }
}

std::vector<const FormulaDef*> pickerFormulas(FormulaStore& store, int slot, bool userTab) {
  // User formulas are loaded before listing so the 用户 tab and any overrides see the store's
  // formulas.
  loadUserFormulas(store);
  std::vector<const FormulaDef*> listed;
  // Duplicates are detected by a case-insensitive linear scan of what has already been listed.
  auto seen = [&](std::string_view name) {
    for (const FormulaDef* d : listed)
      if (equalsIgnoreCase(d->name, name)) return true;
    return false;
  };
  auto offer = [&](const FormulaDef& def) {
    // BOLL draws on the main chart through the panel's own setting, whatever its draw method.
    bool fits = fitsIndicatorSlot(slot, def) || (slot == SlotMain && def.name == "BOLL");
    if (fits && (!userTab || isUserFormula(store, def.name))) listed.push_back(&def);
  };
  for (const FormulaDef& b : builtinFormulas()) {
    const FormulaDef* def = findFormula(store, b.name);
    if (def && !seen(def->name)) offer(*def);
  }
  // These are the user formulas that findBuiltinFormula does not match and no earlier entry shares
  // a name with.
  for (const FormulaDef& u : store.formulas)
    if (!seen(u.name) && !findBuiltinFormula(u.name)) offer(u);
  return listed;
}

std::vector<TreeItem> indicatorPickerTree(FormulaStore& store, int slot, bool userTab, std::vector<std::string>& names) {
  names.clear();
  std::vector<TreeItem> items;
  // The root has parent -1 and the child has parent 0, the root's index; neither is choosable and
  // both carry id 0.
  items.push_back(TreeItem{slotLabel(slot), -1, 0, true});
  items.push_back(TreeItem{slotLabel(slot), 0, 0, true});
  auto add = [&](std::string label, int parent, std::string name) {
    names.push_back(std::move(name));
    // The id is the size of `names` after the push, so it is 1-based: "<无>" gets 1 and the next
    // formula gets 2.
    items.push_back(TreeItem{std::move(label), parent, int64_t(names.size()), false});
  };
  if (const char* none = noIndicatorLabel(slot)) add(none, 1, std::string(kNoIndicator));
  std::vector<const FormulaDef*> listed = pickerFormulas(store, slot, userTab);
  auto label = [](const FormulaDef& d) { return d.name + " " + d.description; };
  // The group item is created only when the first favourite is found, so a list without favourites
  // has no 常用指标 group.
  int group = -1;
  for (const FormulaDef* d : listed) {
    if (!d->favourite) continue;
    if (group < 0) {
      items.push_back(TreeItem{"常用指标", 1, 0, true});
      group = int(items.size()) - 1;
    }
    add(label(*d), group, d->name);
  }
  // Every listed formula goes under the child, so a favourite appears twice, with different ids
  // for the same name.
  for (const FormulaDef* d : listed) add(label(*d), 1, d->name);
  return items;
}

const char* indicatorPickerTitle(int slot) {
  switch (slot) {
    case SlotMain: return "请选择主图指标";
    case SlotSub: return "请选择副图指标";
    case SlotIntradayMain: return "请选择分时主图指标";
    case SlotIntradaySub: return "请选择分时副图指标";
    default: return "请选择成交量指标";
  }
}

std::string indicatorPreview(const FormulaDef& def) {
  std::string t = "【" + def.name + "】" + def.description + "\n\n";
  t += std::string("类    型：") + formulaTypeName(def.type) + "\n";
  t += std::string("画线方法：") + drawMethodName(def.drawMethod) + "\n";
  t += strPrintf("显示小数：%d\n", int(def.decimals));
  t += "参    数：";
  if (def.params.empty()) t += "无";
  // Parameters are separated by two spaces and defaults are printed with %g, as in "N=12  M=26".
  for (size_t i = 0; i < def.params.size(); ++i)
    t += strPrintf("%s%s=%g", i ? "  " : "", def.params[i].name.c_str(), def.params[i].defaultValue);
  t += "\n";
  if (!def.source.empty()) t += "\n\n—— 公式内容 ——\n" + def.source;
  if (!def.usage.empty()) t += "\n\n—— 用法注释 ——\n" + def.usage;
  return t;
}

IndicatorChoice applyIndicatorChoice(AppState& app, int slot, std::string_view name) {
  ChartView& v = app.view;
  IntradaySettings& fs = app.config.fsLive;
  if (name == kNoIndicator) {
    switch (slot) {
      case SlotSub: v.showSub = false; return {true, {}};
      case SlotIntradayMain: fs.mainInd.clear(); return {true, {}};
      case SlotIntradaySub: {
        // A selector of 1 picks the second sub panel; any other value picks the first.
        int sub = app.win.fsSubSlot == 1 ? 1 : 0;
        intradaySubName(fs, sub).clear();
        (sub == 1 ? fs.sub2Param : fs.sub1Param) = {};
        return {true, {}};
      }
      default: return refuse(std::string(kCannotUseHere));
    }
  }
  // MA and BOLL are drawn by the main panel itself, so no formula lookup or draw-method check
  // applies to them.
  if (slot == SlotMain && (name == "MA" || name == "BOLL")) {
    v.mainInd = name == "MA" ? MainMA : MainBOLL;
    return {true, {}};
  }
  if (slot == SlotSub) {
    static const char* const kFixed[] = {"MACD", "KDJ", "RSI", "VOL"};
    // A fixed sub indicator stores its index in kFixed and turns the panel back on.
    for (int i = 0; i < 4; ++i)
      if (name == kFixed[i]) {
        v.subInd = i;
        v.showSub = true;
        return {true, {}};
      }
  }
  if (slot == SlotVolume) {
    if (name != "VOL") return refuse(std::string(kCannotUseHere));
    v.showVol = true;
    return {true, {}};
  }
  // Slot values outside the known range are refused before any formula lookup.
  if (slot < SlotMain || slot > SlotIntradaySub) return refuse(std::string(kCannotUseHere));
  const FormulaDef* def = findFormula(app.formulas, name);
  if (!def) return refuse(std::string(kCannotUseHere));
  if (!fitsIndicatorSlot(slot, *def)) return refuse(wrongDrawMethod(slot));
  // The K-line panels use kChartFormulaNameMax and the intraday panels use kFsNameMax; a longer
  // name is refused, never cut.
  size_t limit = slot == SlotMain || slot == SlotSub ? kChartFormulaNameMax : kFsNameMax;
  if (name.size() > limit) return refuse(std::string(kNameTooLongForPanel));
  switch (slot) {
    case SlotMain:
      v.mainInd = MainFormula;
      v.mainFormula = std::string(name);
      break;
    case SlotSub:
      v.subInd = SubFormula;
      v.subFormula = std::string(name);
      v.showSub = true;
      break;
    case SlotIntradayMain: fs.mainInd = std::string(name); break;
    default: {
      int sub = app.win.fsSubSlot == 1 ? 1 : 0;
      intradaySubName(fs, sub) = std::string(name);
      (sub == 1 ? fs.sub2Param : fs.sub1Param) = {};
      break;
    }
  }
  return {true, {}};
}

std::string indicatorUsageText(const FormulaDef& def) {
  std::string t = "【" + def.description + "】\n\n" + def.source;
  if (!def.usage.empty()) t += "\n\n—— 用法注释 ——\n" + def.usage;
  return t;
}

void showIndicatorUsage(AppState& app, int slot) {
  // When the panel shows "<无>" or a name with no formula, the lookup fails and the information box
  // is shown instead.
  const FormulaDef* def = findFormula(app.formulas, currentIndicatorName(app, slot));
  if (!def) {
    app.ui->messageBox(kNoCurrentFormula, "指标用法选择", MsgInfo | MsgOk);
    return;
  }
  std::string text = indicatorUsageText(*def);
  app.ui->messageBox(text, def->name, MsgInfo | MsgOk);
}

bool copyFormulaSourceToClipboard(AppState& app, std::string_view name) {
  const FormulaDef* def = findFormula(app.formulas, name);
  // The clipboard is not touched when the formula is missing.
  return def && app.ui->setClipboardText(def->source);
}

}  // namespace zor
