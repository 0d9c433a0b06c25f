/*
 * Turns the built-in list and the user store into the manager's tree. tabFormulas picks what a tab
 * lists. fillFormulaTree hangs those formulas under the root, group or ★ 常用 nodes and fills
 * `entries` in step, so each formula node's data is its 1-based index into that vector.
 * fillFormulaTree and findFormulaByKeyword both reload user formulas before reading the store.
 * Labels are cut by code point rather than by byte.
 */
#include "app/formulas/formula_tree.h"

#include "formula/builtin_formulas.h"
#include "platform/text.h"

namespace zor {

namespace {

// Label length in code points, as counted by cutChars; a longer label loses its tail, so a long
// description can end mid-text.
constexpr size_t kLabelMaxChars = 199;

// Tab 0's groups in their order, with the draw method each holds (副图型 also takes any
// method not listed).
struct MethodGroup {
  const char* label;
  int method;
};
constexpr MethodGroup kMethodGroups[] = {{"主图叠加型", DrawMainOverlay}, {"主图替换型", DrawMainReplace},
                                         {"副图型", DrawSubPanel},        {"副图叠加K线", DrawSubWithK},
                                         {"副图叠加美国线", DrawSubWithBars}, {"副图叠加收盘价", DrawSubWithClose}};

// Index of the first group that lists the method. Anything unmatched lands in index 2, the 副图型
// entry, so DrawSubPanel and unknown methods share one node.
int methodGroupOf(int method) {
  for (int g = 0; g < int(std::size(kMethodGroups)); ++g)
    if (kMethodGroups[g].method == method) return g;
  return 2;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return out;
}

std::string cutChars(const std::string& s, size_t maxChars) {
  size_t i = 0, chars = 0;
  while (i < s.size() && chars < maxChars) {
    char32_t cp;
    // decodeUtf8's length is taken as at least 1 so the loop always advances. With maxChars 2,
    // "★AB" stops after the three bytes of ★ and the A.
    i += std::max<size_t>(1, decodeUtf8(s, i, cp));
    ++chars;
  }
  return s.substr(0, i);
}

// The tab's formulas in order, as each is listed (a built-in stands for a user formula of its
// name in tabs 0 and 1).
std::vector<const FormulaDef*> tabFormulas(FormulaStore& store, int tab) {
  std::vector<const FormulaDef*> out;
  if (tab == TabUser) {
    for (const FormulaDef& u : store.formulas) out.push_back(&u);
    return out;
  }
  for (const FormulaDef& b : builtinFormulas())
    if (tab != TabSystem || !isUserFormula(store, b.name)) out.push_back(&b);
  if (tab == TabSystem) return out;
  // User formulas follow, skipping any whose name matches one already listed (ignoring case),
  // built-in or user. A shadowing user formula therefore shows only through its built-in's node.
  for (const FormulaDef& u : store.formulas) {
    bool listed = false;
    for (const FormulaDef* d : out) listed = listed || equalsIgnoreCase(d->name, u.name);
    if (!listed) out.push_back(&u);
  }
  return out;
}

}  // namespace

const char* formulaTypeName(int type) {
  switch (type) {
    case TypeScreening: return "条件筛选";
    case TypeSystem: return "交易系统";
    case TypeColourK: return "五彩K线";
    case TypeOther: return "其他类型";
    default: return "技术指标";
  }
}

const char* drawMethodName(int method) {
  switch (method) {
    case DrawMainOverlay: return "主图叠加";
    case DrawSubWithK: return "副图叠加K线";
    case DrawSubWithBars: return "副图叠加美国线";
    case DrawSubWithClose: return "副图叠加收盘价";
    case DrawMainReplace: return "主图替换";
    default: return "副图";
  }
}

std::vector<TreeItem> fillFormulaTree(FormulaStore& store, int tab, std::vector<FormulaEntry>& entries) {
  loadUserFormulas(store);
  entries.clear();
  const char* rootText = tab == TabUser ? "用户公式" : "技术指标公式";
  std::vector<TreeItem> items = {{rootText, -1, 0, true}, {rootText, 0, 0, true}};
  auto addFormula = [&](const FormulaDef& d, int parent) {
    bool user = isUserFormula(store, d.name);
    entries.push_back(FormulaEntry{d.name, user});
    std::string label = std::string(d.favourite ? "★" : "") + d.name + " " + d.description + "（" +
                        (user ? "用户" : "系统") + "）";
    // entries.size() is read after the push, so the first formula gets 1 and 0 stays free for the
    // nodes that are not formulas.
    items.push_back(TreeItem{cutChars(label, kLabelMaxChars), parent, int64_t(entries.size()), false});
  };
  std::vector<const FormulaDef*> list = tabFormulas(store, tab);
  if (tab == TabUser) {
    int group = -1;
    for (const FormulaDef* d : list) {
      if (!d->favourite) continue;
      // The ★ 常用 node is made only at the first favourite, so a user tab without favourites has
      // none. Favourites are then skipped in the plain list below.
      if (group < 0) {
        items.push_back(TreeItem{"★ 常用", 1, 0, true});
        group = int(items.size()) - 1;
      }
      addFormula(*d, group);
    }
    for (const FormulaDef* d : list)
      if (!d->favourite) addFormula(*d, 1);
    return items;
  }
  std::vector<std::string> groups;
  if (tab == TabGroups) {
    for (const MethodGroup& g : kMethodGroups) groups.push_back(g.label);
  } else {
    for (const char* g : formulaGroupOrder()) groups.push_back(g);
  }
  for (const std::string& g : groups) {
    items.push_back(TreeItem{g, 1, 0, false});
    // Kept as an index, not a reference, because addFormula pushes onto items and may move its
    // storage.
    int node = int(items.size()) - 1;
    for (const FormulaDef* d : list) {
      bool in = tab == TabGroups ? kMethodGroups[methodGroupOf(d->drawMethod)].label == g
                                 : g == formulaGroup(d->name, d->drawMethod);
      if (!in) continue;
      addFormula(*d, node);
      items[size_t(node)].expanded = true;
    }
  }
  return items;
}

const FormulaDef* findFormulaByKeyword(FormulaStore& store, std::string_view keyword) {
  loadUserFormulas(store);
  std::string key = lowerAscii(keyword);
  if (key.empty()) return nullptr;
  auto matches = [&](const FormulaDef& d) {
    return lowerAscii(d.name).find(key) != std::string::npos || lowerAscii(d.description).find(key) != std::string::npos;
  };
  // Built-ins are searched first, so a matching built-in is returned before any user formula, even
  // one of the same name.
  for (const FormulaDef& b : builtinFormulas())
    if (matches(b)) return &b;
  for (const FormulaDef& u : store.formulas)
    if (matches(u)) return &u;
  return nullptr;
}

std::string formulaPreviewText(const FormulaDef& def) {
  std::string t = "【" + def.name + "】" + def.description + "\n";
  t += std::string("类型：") + formulaTypeName(def.type) + "    画线方法：" + drawMethodName(def.drawMethod) + "\n";
  t += "参数：";
  if (def.params.empty()) t += "无";
  for (size_t i = 0; i < def.params.size(); ++i) {
    const FormulaParam& p = def.params[i];
    // %g drops trailing zeros: a parameter N from 1 to 100, default 12, shows as N (1~100, 缺省 12).
    // Each parameter after the first is preceded by three spaces.
    t += strPrintf("%s%s (%g~%g, 缺省 %g)", i ? "   " : "", p.name.c_str(), p.minimum, p.maximum, p.defaultValue);
  }
  t += "\n\n—— 公式内容 ——\n" + def.source;
  t += "\n\n—— 用法注释 ——\n" + (def.usage.empty() ? std::string("（未填写）") : def.usage);
  return t;
}

}  // namespace zor
