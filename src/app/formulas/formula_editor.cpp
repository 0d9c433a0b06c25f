/*
 * Builds and runs the modal indicator-formula editor. formulaEditorState copies a definition into
 * a shared FormulaEditorState: parameter slots shown kEditorRows at a time on paged rows, plus
 * extra parameters that have no place on screen. formulaEditorSpec lays out the fields and wires
 * their commands to handlers that hold the state by shared pointer. The table shows one page only,
 * so each action that reads parameters first calls storePage to copy the visible rows back into
 * the slots. 确 定 and 另存为 collect a FormulaDef, run shared checks, complete missing parameters
 * while compiling and store the formula; a compile failure selects the offending character in the
 * source box.
 */
#include "app/formulas/formula_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/app_state.h"
#include "app/dialogs/run_dialog.h"
#include "app/formulas/formula_tree.h"
#include "app/formulas/small_windows.h"
#include "app/formulas/tool_window.h"
#include "chart/formula_input.h"
#include "formula/builtin_formulas.h"
#include "formula/formula_file.h"
#include "formula/formula_help.h"
#include "formula/formula_import.h"
#include "formula/formula_params.h"
#include "formula/formula_trial.h"
#include "formula/lexer.h"
#include "formula/parser.h"
#include "platform/text.h"
#include "ui/dialog_edit.h"
#include "ui/dialog_update.h"

namespace zor {

namespace {

constexpr const char* kCaption = "指标公式编辑器";
constexpr const char* kSaveAsCaption = "另存为";
constexpr const char* kEmptyPassword = "勾选了「密码保护」，但密码框是空的，请先输入密码。";
constexpr const char* kMarkerLines =
    "公式无法保存：源码中不能有单独成行的 ###FORMULA###、###END### 或 USAGE:，注释中不能有单独成行的 ###FORMULA### 或 ###END###。";
constexpr const char* kUsageHint =
    "在这里写这条公式的用法说明（会在「指标用法选择」和指标预览里显示）。\n\n例如：\n  适用周期：日线\n"
    "  用法：DIF 上穿 DEA 且 MACD 柱由绿转红时买入；\n        死叉或柱体缩短一半时减仓。";
constexpr const char* kPageLabels[4] = {"参数1-4", "参数5-8", "参数9-12", "参数13-16"};
constexpr int kParamNameMax = 23;  // bytes
constexpr Color kTableLine = rgb(120, 120, 120);

// Id of the parameter-table box at (row, column); ids run four per row from EdCellFirst. E.g. row
// 2, column 3 is EdCellFirst + 11.
int cell(int row, int column) { return EdCellFirst + 4 * row + column; }

std::string numberText(double v) {
  // Whole finite numbers below 9e18 in magnitude print without a decimal point and stay inside
  // long long (5 gives "5"); any other value uses %g (2.5 gives "2.5").
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e18) return strPrintf("%lld", (long long)v);
  return strPrintf("%g", v);
}

// A box read as a decimal number from its start; empty or not a number: 0.
double boxNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// A parameter name has 1 to kParamNameMax bytes. It starts with a letter, an underscore or any
// byte of 0x80 and above, so multibyte UTF-8 characters pass whole, and it goes on with those or
// digits. E.g. "N1" passes and "1N" fails.
bool identifierName(std::string_view name) {
  if (name.empty() || name.size() > size_t(kParamNameMax)) return false;
  auto first = [](unsigned char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' || ch >= 0x80; };
  if (!first((unsigned char)name[0])) return false;
  for (unsigned char ch : name)
    if (!first(ch) && !(ch >= '0' && ch <= '9')) return false;
  return true;
}

// A line equal to `marker` once trailing blanks are removed.
bool hasLine(std::string_view text, std::string_view marker) {
  // Walks the lines split at '\n' and trims spaces, tabs and '\r' from their ends, so CRLF text
  // still matches. Leading blanks are kept, so an indented marker does not count. The test start
  // <= size lets a final empty line be examined.
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    if (line == marker) return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

// Fills the visible rows from slot 4*page onward and renumbers the row labels; a slot with an
// empty name leaves its number boxes blank. E.g. page 2 shows slots 8 + r, labelled 9 + r.
void showPage(Dialog& d, FormulaEditorState& s, int page) {
  s.page = page;
  for (int r = 0; r < kEditorRows; ++r) {
    const FormulaParam& p = s.slots[size_t(4 * page + r)];
    bool used = !p.name.empty();
    d.setText(cell(r, 0), p.name);
    d.setText(cell(r, 1), used ? numberText(p.minimum) : "");
    d.setText(cell(r, 2), used ? numberText(p.maximum) : "");
    d.setText(cell(r, 3), used ? numberText(p.defaultValue) : "");
    d.setText(EdRowLabelFirst + r, std::to_string(4 * page + r + 1));
  }
}

// The reverse of showPage for the current page. A row with an empty name clears its slot entirely,
// so deleting a name drops the parameter; unreadable numbers become 0.
void storePage(const Dialog& d, FormulaEditorState& s) {
  for (int r = 0; r < kEditorRows; ++r) {
    FormulaParam& p = s.slots[size_t(4 * s.page + r)];
    std::string name = d.text(cell(r, 0));
    if (name.empty()) {
      p = FormulaParam{};
      continue;
    }
    // Kept whole: a name too long is refused when the formula is stored, never cut short.
    p.name = name;
    p.minimum = boxNumber(d.text(cell(r, 1)));
    p.maximum = boxNumber(d.text(cell(r, 2)));
    p.defaultValue = boxNumber(d.text(cell(r, 3)));
  }
}

// The named slots in slot order, skipping empty ones, followed by the extra parameters of the
// opened definition, which the table cannot show.
std::vector<FormulaParam> storedParams(const FormulaEditorState& s) {
  std::vector<FormulaParam> params;
  for (const FormulaParam& p : s.slots)
    if (!p.name.empty()) params.push_back(p);
  params.insert(params.end(), s.extraParams.begin(), s.extraParams.end());
  return params;
}

// Looks names up in the app's formula store as it stands when compiling, and carries `self`, the
// name in the editor.
FormulaScope editorScope(FormulaEditorState& s, const std::string& self) {
  FormulaStore* store = &s.app->formulas;
  return FormulaScope{[store](std::string_view n) { return findFormula(*store, n); }, self};
}

// Inserts at the source box's caret, replacing its selection, as one undoable edit.
DialogReply insertAtCaret(Dialog& d, std::string_view text) {
  replaceSelection(*d.field(EdSource), text);
  DialogReply r{false, true, false};
  r.focus = EdSource;
  return r;
}

// After a compile error has been shown: the character that produced the reported byte is
// selected in the source box.
void selectErrorPosition(Dialog& d, int64_t position) {
  // An empty range, for position -1 or a position past the text, leaves the selection alone;
  // otherwise the selection is scrolled into view.
  DialogField& src = *d.field(EdSource);
  TextSelection range = sourceRangeOfErrorPosition(src.text, position);
  if (range.end <= range.start) return;
  setSelection(src, range.start, range.end);
  scrollToSelection(src);
}

// Where compiling `source` fails, as a byte of the normalised text; -1 when it compiles or the
// error concerns the text as a whole.
int64_t compileErrorPosition(const std::string& source, const std::vector<FormulaParam>& params, const FormulaScope& scope) {
  // Compiles again only to learn the byte of the error; callers use it after
  // compileWithParamCompletion has already failed.
  CompiledFormula compiled;
  FormulaError error;
  if (compileFormula(source, params, scope, compiled, error)) return -1;
  return error.position;
}

// Checks shared by 确 定 and 另存为; false after the refusal was shown.
bool checkDefinition(const FormulaDef& def, const char* caption, DialogEnv& env) {
  // The checks run in order: empty name, a name longer than kFormulaNameMax bytes, each parameter
  // name, then lines equal to the marker strings. Only the first failure is shown. The source is
  // checked for three markers, the usage text for two.
  if (def.name.empty()) {
    env.ui.messageBox("公式名称不能为空。", caption, MsgWarning | MsgOk);
    return false;
  }
  if (def.name.size() > kFormulaNameMax) {
    env.ui.messageBox("公式名称不能超过 31 个字节（约 10 个汉字）。", caption, MsgWarning | MsgOk);
    return false;
  }
  for (const FormulaParam& p : def.params)
    if (!identifierName(p.name)) {
      env.ui.messageBox("参数名「" + p.name + "」无效：最多 23 个字节，只能由字母、数字、下划线或汉字组成，且不能以数字开头。",
                        caption, MsgWarning | MsgOk);
      return false;
    }
  if (hasLine(def.source, "###FORMULA###") || hasLine(def.source, "###END###") || hasLine(def.source, "USAGE:") ||
      hasLine(def.usage, "###FORMULA###") || hasLine(def.usage, "###END###")) {
    env.ui.messageBox(kMarkerLines, caption, MsgWarning | MsgOk);
    return false;
  }
  return true;
}

// After a compile error: the source box shows the selection at the error, with the keyboard.
const DialogReply showError{false, true, false, EdSource};

// Completes the parameters; on failure shows `title`'s box and selects the error.
bool complete(Dialog& d, FormulaEditorState& s, FormulaDef& def, std::vector<std::string>& added, const char* title,
              const std::string& prefix, DialogEnv& env) {
  // `added` receives the names that completion supplied. On failure the prefixed error is shown,
  // and a second compile without completion locates the character to select.
  std::string error;
  if (compileWithParamCompletion(def.source, def.params, editorScope(s, def.name), added, error)) return true;
  env.ui.messageBox(prefix + error, title, MsgWarning | MsgOk);
  selectErrorPosition(d, compileErrorPosition(def.source, def.params, editorScope(s, def.name)));
  return false;
}

DialogReply save(Dialog& d, FormulaEditorState& s, DialogEnv& env) {
  // Steps in order: collect (which stores the visible page), the shared checks, the password, the
  // overwrite question, compiling with completion, storing, then removing the old entry after a
  // rename.
  bool protect = false;
  FormulaDef def = collectFormulaDef(d, s, protect);
  if (!checkDefinition(def, kCaption, env)) return {};
  if (protect && def.password.empty()) {
    env.ui.messageBox(kEmptyPassword, kCaption, MsgWarning | MsgOk);
    return {};
  }
  // Another formula of the new name would be replaced: ask first.
  if ((s.isNew || !equalsIgnoreCase(def.name, s.openedName)) && findFormula(s.app->formulas, def.name) &&
      env.ui.messageBox("已存在名为「" + def.name + "」的公式，要覆盖它吗？", kCaption, MsgQuestion | MsgYesNo) != ResultYes)
    return {};
  std::vector<std::string> added;
  // showError keeps the editor open with the error selected.
  if (!complete(d, s, def, added, "公式编译失败", "公式无法通过校验：\n\n", env)) return showError;
  // A failed save has been reported; the editor stays open with the formula, for another try.
  if (!upsertUserFormula(s.app->formulas, def, env.ui)) {
    s.app->ui->requestRepaint();
    return {};
  }
  // A rename removes the old entry only after the new one was stored, and only when it is a user
  // formula; renaming a built-in leaves it in place.
  if (!s.isNew && !s.openedName.empty() && !equalsIgnoreCase(s.openedName, def.name) &&
      isUserFormula(s.app->formulas, s.openedName))
    deleteUserFormula(s.app->formulas, s.openedName, env.ui);
  s.saved = true;
  s.app->ui->requestRepaint();
  if (!added.empty())
    env.ui.messageBox("已保存。\n\n公式里用到的参数 " + joinNames(added) +
                          " 没有在参数表里填值，已按岳衡舟惯例自动补上缺省值。\n如需调整，重新打开「修改」改参数表里的缺省值即可。",
                      kCaption, MsgInfo | MsgOk);
  // Result 1 marks success; openFormulaEditor reports s.saved rather than this result.
  d.result = 1;
  return DialogReply{true};
}

// Unlike save, the name must first differ from the opened one, case aside. Any existing name
// triggers the overwrite question, the old formula is kept, and no result is set.
DialogReply saveAs(Dialog& d, FormulaEditorState& s, DialogEnv& env) {
  bool protect = false;
  FormulaDef def = collectFormulaDef(d, s, protect);
  if (def.name.empty()) {
    env.ui.messageBox("公式名称不能为空。", kSaveAsCaption, MsgWarning | MsgOk);
    return {};
  }
  if (!s.isNew && equalsIgnoreCase(def.name, s.openedName)) {
    env.ui.messageBox("「另存为」需要换一个公式名称。\n\n如果只是改内容，请直接点「确定」。", kSaveAsCaption, MsgInfo | MsgOk);
    return {};
  }
  if (!checkDefinition(def, kSaveAsCaption, env)) return {};
  if (protect && def.password.empty()) {
    env.ui.messageBox(kEmptyPassword, kSaveAsCaption, MsgWarning | MsgOk);
    return {};
  }
  if (findFormula(s.app->formulas, def.name) &&
      env.ui.messageBox("已存在名为「" + def.name + "」的公式，要覆盖它吗？", kSaveAsCaption, MsgQuestion | MsgYesNo) != ResultYes)
    return {};
  std::vector<std::string> added;
  if (!complete(d, s, def, added, kSaveAsCaption, "公式无法通过校验：\n\n", env)) return showError;
  if (!upsertUserFormula(s.app->formulas, def, env.ui)) {
    s.app->ui->requestRepaint();
    return {};
  }
  // From here the editor acts as if opened on the new formula: a later 确 定 under the same name
  // asks no overwrite question and keeps the saved password.
  s.isNew = false;
  s.openedName = def.name;
  s.storedPassword = def.password;
  s.saved = true;
  s.app->ui->requestRepaint();
  std::string text = "已另存为「" + def.name + "」。";
  if (!added.empty()) text += "\n\n参数 " + joinNames(added) + " 未在参数表里填值，已按岳衡舟惯例补上缺省值。";
  env.ui.messageBox(text, kSaveAsCaption, MsgInfo | MsgOk);
  d.title = "指标公式编辑器（修改）";
  return DialogReply{false, true, false};
}

// Compiles the visible source with the table's parameters under the name box's name. Completion
// runs here only to learn which names are undeclared; params is a local copy, so nothing reaches
// the slots.
DialogReply testFormula(Dialog& d, FormulaEditorState& s, DialogEnv& env) {
  storePage(d, s);
  std::vector<FormulaParam> params = storedParams(s);
  std::vector<std::string> added;
  std::string error;
  std::string source = d.text(EdSource);
  if (!compileWithParamCompletion(source, params, editorScope(s, d.text(EdName)), added, error)) {
    env.ui.messageBox("公式编译失败：\n\n" + error, "测试公式", MsgWarning | MsgOk);
    selectErrorPosition(d, compileErrorPosition(source, params, editorScope(s, d.text(EdName))));
    return showError;
  }
  std::string text = "公式测试通过。";
  if (!added.empty()) text += "\n\n注意：参数 " + joinNames(added) + " 尚未在参数表中声明，请补上后再保存。";
  env.ui.messageBox(text, "测试公式", MsgInfo | MsgOk);
  return {};
}

// Unlike the test, completed names are written into the first empty slots in order. When the slots
// run out, the rest are left out and only the placed names are reported.
DialogReply wizard(Dialog& d, FormulaEditorState& s, DialogEnv& env) {
  storePage(d, s);
  std::string source = d.text(EdSource);
  if (trim(source).empty()) {
    env.ui.messageBox("公式内容是空的。", "参数精灵", MsgWarning | MsgOk);
    return {};
  }
  std::vector<FormulaParam> params = storedParams(s);
  std::vector<std::string> added;
  std::string error;
  if (!compileWithParamCompletion(source, params, editorScope(s, d.text(EdName)), added, error)) {
    env.ui.messageBox("公式本身编译不过，先修语法：\n\n" + error, "参数精灵", MsgWarning | MsgOk);
    return {};
  }
  if (added.empty()) {
    std::string text = "公式里用到的标识符都已在参数表里声明了，不需要补。\n\n现有参数：";
    std::vector<FormulaParam> table = storedParams(s);
    if (table.empty()) text += "（无）";
    for (size_t i = 0; i < table.size(); ++i) text += strPrintf("%s%s=%g", i ? "  " : "", table[i].name.c_str(), table[i].defaultValue);
    env.ui.messageBox(text, "参数精灵", MsgInfo | MsgOk);
    return {};
  }
  std::vector<std::string> placed;
  for (const std::string& name : added) {
    auto free = std::find_if(s.slots.begin(), s.slots.end(), [](const FormulaParam& p) { return p.name.empty(); });
    if (free == s.slots.end()) break;
    *free = FormulaParam{name, kCompletedParamMin, kCompletedParamMax, defaultParamValue(name)};
    placed.push_back(name);
  }
  // Back to the first page so that the newly filled rows can be found from its start.
  showPage(d, s, 0);
  env.ui.messageBox("已识别并填入 " + std::to_string(placed.size()) + " 个参数：\n  " + joinNames(placed) +
                        "\n\n参数表已经刷新（第 1 页），确认/调整缺省值后点「确定」保存。",
                    "参数精灵", MsgInfo | MsgOk);
  return DialogReply{false, true, true};
}

// The bars 测试结果 runs over: the selected instrument's daily bars; while a game hides it,
// only those up to the current bar, without code, name or dates.
TrialBars trialBars(AppState& app) {
  TrialBars b;
  int idx = app.view.curIdx;
  if (!app.market.valid(idx)) return b;
  // The instrument's daily bars are loaded on demand when its list is empty.
  if (app.market.stocks[size_t(idx)].k.empty()) loadStockOnDemand(app, idx);
  const StockRecord& st = app.market.stocks[size_t(idx)];
  bool blind = trnBlind(app.train) && idx == app.train.stockIdx;
  b.kind = st.k.empty() ? TrialBars::NoBars : TrialBars::Bars;
  b.code = blind ? "******" : st.code;
  b.name = blind ? "******" : st.name;
  size_t count = st.k.size();
  // In a blind game, count is capped at cur + 1 bars, and a negative cur gives 0. E.g. cur = 49
  // keeps bars 0..49, 50 bars. The formula input then gets no date or time arrays, and every date
  // text is a placeholder.
  if (blind) count = std::min(count, size_t(std::max(0, app.train.cur + 1)));
  std::span<const DayBar> bars(st.k.data(), count);
  if (blind) {
    b.input = makeFormulaInput(bars);
    b.dateTexts.assign(count, "****-**-**");
  } else {
    std::vector<int32_t> dates = dayBarDates(bars);
    std::vector<int32_t> times(count, 0);
    b.input = makeFormulaInput(bars, dates, times);
    for (const DayBar& bar : bars) b.dateTexts.emplace_back(bar.date);
  }
  // A blind cap of zero bars is reported as NoBars too.
  if (count == 0 && b.kind == TrialBars::Bars) b.kind = TrialBars::NoBars;
  return b;
}

DialogReply trial(Dialog& d, FormulaEditorState& s, DialogEnv& env) {
  storePage(d, s);
  std::string source = d.text(EdSource);
  if (trim(source).empty()) {
    env.ui.messageBox("公式内容是空的。", "测试结果", MsgWarning | MsgOk);
    return {};
  }
  // Runs the report on the stored page's parameters and the trial bars, and shows its text in a
  // window sized by the report.
  TrialReport r = formulaTrialReport(source, storedParams(s), editorScope(s, d.text(EdName)), trialBars(*s.app));
  showTextWindow(*s.app, "测试结果", r.text, true, r.width, r.height);
  return {};
}

DialogReply templates(Dialog& d, FormulaEditorState& s, DialogEnv& env) {
  std::vector<std::string> titles;
  for (const FormulaTemplate& t : formulaTemplates()) titles.push_back(t.title);
  int chosen = pickFromList(*s.app, "写公式助手 —— 选一个场景，直接把源码写进编辑区", titles, 0, 660, 440);
  if (chosen < 0) return {};
  // The chosen template's source goes in after a newline at the caret. The advice box is attached
  // as r.after rather than shown here.
  DialogReply r = insertAtCaret(d, std::string("\n") + formulaTemplates()[size_t(chosen)].source);
  r.after = [](DialogEnv& env) {
    env.ui.messageBox(
        "已插入模板源码。\n\n接下来：\n  1) 点「测试公式」看能不能编译；\n  2) 引用到网上公式时，参数没声明就点「参数精灵」自动补；\n"
        "  3) 「测试结果」可以看每条线在真实数据上的最新值。",
        "写公式助手", MsgInfo | MsgOk);
  };
  return r;
}

DialogReply insertFunction(Dialog& d, FormulaEditorState& s) {
  std::vector<std::string> rows;
  // Rows follow the help table's order, so the chosen row indexes the table directly.
  for (const FunctionHelp& h : functionHelpTable()) rows.push_back(functionHelpLine(h));
  int chosen = pickFromList(*s.app, "插入函数（双击或点确定插入到光标处）", rows, 0, 620, 500);
  if (chosen < 0) return {};
  return insertAtCaret(d, functionInsertText(functionHelpTable()[size_t(chosen)]));
}

DialogReply insertFormula(Dialog& d, FormulaEditorState& s, DialogEnv& env) {
  // User formulas are reloaded first, so the list reflects the stored library. Built-ins come
  // first, then user formulas; defs holds pointers in the same order as rows.
  loadUserFormulas(s.app->formulas);
  std::vector<const FormulaDef*> defs;
  std::vector<std::string> rows;
  for (const FormulaDef& b : builtinFormulas()) {
    defs.push_back(&b);
    rows.push_back("[系统] " + b.name + "  " + b.description);
  }
  for (const FormulaDef& u : s.app->formulas.formulas) {
    defs.push_back(&u);
    rows.push_back("[用户] " + u.name + "  " + u.description);
  }
  if (rows.empty()) {
    env.ui.messageBox("公式库里还没有可插入的公式。", "插入资源", MsgInfo | MsgOk);
    return {};
  }
  int chosen = pickFromList(*s.app, "插入资源（把已有公式的源码插入到光标处）", rows, 0, 640, 500);
  if (chosen < 0) return {};
  return insertAtCaret(d, "\n" + defs[size_t(chosen)]->source + "\n");
}

DialogReply importFile(Dialog& d, DialogEnv& env) {
  FileDialogRequest r;
  r.filters = {{"公式文件 (*.txt)", "*.txt"}, {"所有文件", "*.*"}};
  r.defaultExtension = "txt";
  std::string path;
  // Nothing is inserted unless a file is chosen and insertFormulaFromFile calls back; otherwise
  // the empty reply does nothing. The confirmation is attached as reply.after.
  if (!env.host.chooseFile(r, path)) return {};
  DialogReply reply;
  insertFormulaFromFile(path, env.ui, [&](const std::string& text, const std::string& confirmation) {
    reply = insertAtCaret(d, text);
    reply.after = [confirmation](DialogEnv& e) { e.ui.messageBox(confirmation, "引入公式", MsgInfo | MsgOk); };
  });
  return reply;
}

DialogReply usageEditor(Dialog& d, FormulaEditorState& s) {
  std::string text = d.text(EdUsage);
  // An empty usage box opens the window with kUsageHint as sample text. The box changes only when
  // the window reports confirmation, so a hint confirmed as it is becomes the usage.
  if (text.empty()) text = kUsageHint;
  if (!showTextWindow(*s.app, "用法注释", text, false, 660, 460)) return {};
  d.setText(EdUsage, text);
  return DialogReply{false, true, false};
}

DialogReply editMenu(Dialog& d, FormulaEditorState& s, DialogEnv& env) {
  enum { Undo = 1, Cut, Copy, Paste, Delete, SelectAll };
  std::vector<MenuEntry> menu = {{"撤销\tCtrl+Z", Undo}, {}, {"剪切\tCtrl+X", Cut}, {"复制\tCtrl+C", Copy},
                                 {"粘贴\tCtrl+V", Paste}, {"删除选中", Delete}, {}, {"全选\tCtrl+A", SelectAll}};
  // At the mouse, wherever the editor has been moved.
  const Point mouse = env.host.cursorPos();
  DialogField& src = *d.field(EdSource);
  // Each choice acts on the source box's selection: Cut copies and then removes it, and Paste
  // passes the clipboard text through fromBoxText first. Dismissing the menu returns an empty
  // reply.
  switch (env.ui.popupMenuAtScreen(menu, mouse.x, mouse.y)) {
    case Undo: undoEdit(src); break;
    case Cut:
      env.ui.setClipboardText(selectedText(src));
      replaceSelection(src, "");
      break;
    case Copy: env.ui.setClipboardText(selectedText(src)); break;
    case Paste: replaceSelection(src, fromBoxText(env.ui.clipboardText())); break;
    case Delete: replaceSelection(src, ""); break;
    case SelectAll: setSelection(src, 0, src.text.size()); break;
    default: return {};
  }
  DialogReply r{false, true, false};
  r.focus = EdSource;
  return r;
}

DialogReply toggleProtect(Dialog& d, FormulaEditorState& s, DialogEnv& env) {
  // Turning protection off also clears storedPassword, so a later save writes no password, since
  // collectFormulaDef falls back to storedPassword when unchecked. Turning it on warns and moves
  // focus to the password box.
  bool on = d.field(EdProtect)->checked;
  setEnabled(d, EdPassword, on);
  DialogReply r{false, true, false};
  if (on) {
    env.ui.messageBox("设置密码后，下次打开「修改」必须先输入密码。\n\n忘记密码就无法再修改这条公式（可以在公式管理器里删除后重建）。",
                      "密码保护", MsgWarning | MsgOk);
    r.focus = EdPassword;
  } else {
    d.setText(EdPassword, "");
    s.storedPassword.clear();
  }
  return r;
}

DialogReply command(Dialog& d, FormulaEditorState& s, int id, DialogEnv& env) {
  // A page button stores the current page before showing the new one; pressing the current page
  // does nothing.
  if (id >= EdPageFirst && id < EdPageFirst + 4) {
    int page = id - EdPageFirst;
    if (page == s.page) return {};
    storePage(d, s);
    showPage(d, s, page);
    DialogReply r{false, true, true};
    r.focus = cell(0, 0);
    return r;
  }
  // EdTemplates through EdTest are the six tool buttons and EdTranslate through EdUsageEditor the
  // four side buttons, created from consecutive ids in formulaEditorSpec.
  switch (id) {
    case EdOk: return save(d, s, env);
    case EdSaveAs: return saveAs(d, s, env);
    case EdTemplates: return templates(d, s, env);
    case EdEditMenu: return editMenu(d, s, env);
    case EdInsertFunction: return insertFunction(d, s);
    case EdInsertFormula: return insertFormula(d, s, env);
    case EdImport: return importFile(d, env);
    case EdTest: return testFormula(d, s, env);
    case EdTranslate: {
      std::string text = translateFormula(d.text(EdSource));
      showTextWindow(*s.app, "动态翻译", text, true, 700, 520);
      return {};
    }
    case EdTrial: return trial(d, s, env);
    case EdWizard: return wizard(d, s, env);
    case EdUsageEditor: return usageEditor(d, s);
    default: return {};
  }
}

// Draws the parameter table's frame and row lines, and the frame around the divider boxes with its
// title on a filled strip. The coordinates match the field layout in formulaEditorSpec.
void paintEditor(const Dialog&, Canvas& c) {
  Pen pen{kTableLine, 1};
  c.frameRect(Rect{8, 98, 319, 215}, kTableLine, 1);
  for (int y : {116, 140, 164, 188}) c.line(Point{8, y}, Point{318, y}, pen);
  c.frameRect(Rect{356, 128, 761, 179}, kTableLine, 1);
  c.fillRect(Rect{424, 121, 536, 135}, rgb(240, 240, 240));
  c.setFont(Font{"宋体", 12, false});
  c.text(434, 121, "额外Y轴分界", rgb(0, 0, 0));
}

// The page buttons: the current one white, framed twice, its label bold.
void paintPageButton(const FormulaEditorState& s, const DialogField& f, const ButtonFace& face, Canvas& c) {
  // The current page's label is drawn twice, one pixel apart, for a heavier look. A focused button
  // gets a dotted rectangle inset by 2 pixels.
  bool current = f.id - EdPageFirst == s.page;
  // The canvas is the button's own.
  const Rect r{0, 0, c.width(), c.height()};
  if (current) {
    c.fillRect(r, rgb(255, 255, 255));
    c.frameRect(r, rgb(0, 0, 0), 2);
    c.setFont(Font{"宋体", 12, true});
    c.textInRect(r, f.label, rgb(0, 0, 0), AlignCenter | AlignVCenter);
    c.textInRect(Rect{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, f.label, rgb(0, 0, 0), AlignCenter | AlignVCenter);
  } else {
    c.fillRect(r, face.pressed ? rgb(212, 212, 212) : rgb(240, 240, 240));
    c.frameRect(r, rgb(150, 150, 150), 1);
    c.setFont(Font{"宋体", 12, false});
    c.textInRect(r, f.label, rgb(70, 70, 70), AlignCenter | AlignVCenter);
  }
  if (face.focused) {
    Pen dots{rgb(0, 0, 0), 1, PenStyle::Dot};
    Point p[5] = {{r.left + 2, r.top + 2}, {r.right - 3, r.top + 2}, {r.right - 3, r.bottom - 3}, {r.left + 2, r.bottom - 3}, {r.left + 2, r.top + 2}};
    c.polyline(p, 5, dots);
  }
}

}  // namespace

TextSelection sourceRangeOfErrorPosition(std::string_view source, int64_t position) {
  // A negative position, as for an error about the whole text, selects nothing.
  if (position < 0) return {};
  // Normalising maps characters one by one, so the normalised length of a prefix grows with
  // it: the character sought is the first whose prefix, it included, passes the position.
  std::vector<size_t> starts;
  // Records the start byte of each UTF-8 character; an undecodable byte counts as one character.
  for (size_t i = 0; i < source.size();) {
    starts.push_back(i);
    char32_t cp;
    size_t n = decodeUtf8(source, i, cp);
    i += n ? n : 1;
  }
  // Binary search for the first character whose normalised prefix is longer than position. E.g.
  // prefixes ending after characters 0, 1 and 2 normalise to 1, 3 and 4 bytes: position 2 selects
  // character 1.
  size_t lo = 0, hi = starts.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    size_t end = mid + 1 < starts.size() ? starts[mid + 1] : source.size();
    if (int64_t(normalizeFormulaText(source.substr(0, end)).size()) > position)
      hi = mid;
    else
      lo = mid + 1;
  }
  // A position at or beyond the normalised length finds no character and selects nothing.
  if (lo >= starts.size()) return {};
  size_t end = lo + 1 < starts.size() ? starts[lo + 1] : source.size();
  return TextSelection{starts[lo], end};
}

std::shared_ptr<FormulaEditorState> formulaEditorState(AppState& app, const FormulaDef* def) {
  auto s = std::make_shared<FormulaEditorState>();
  s->app = &app;
  // A null def means a new formula. Parameters fill the on-screen slots in order; those beyond
  // kEditorSlots go to extraParams and are saved back after the slots.
  s->isNew = def == nullptr;
  if (def) {
    s->openedName = def->name;
    s->storedPassword = def->password;
    s->favourite = def->favourite;
    for (size_t i = 0; i < def->params.size(); ++i) {
      if (i < size_t(kEditorSlots))
        s->slots[i] = def->params[i];
      else
        s->extraParams.push_back(def->params[i]);
    }
  }
  return s;
}

Dialog formulaEditorSpec(std::shared_ptr<FormulaEditorState> state, const FormulaDef* def) {
  FormulaEditorState& s = *state;
  Dialog d = toolWindowDialog(kFormulaEditorClass, s.isNew ? "指标公式编辑器" : "指标公式编辑器（修改）", Size{769, 649});
  const FieldBuilder& b = kToolFields;
  auto& f = d.fields;
  f = {
      b.label(fieldRect(10, 31, 52, 16), "公式名称"),
      b.edit(EdName, fieldRect(64, 28, 100, 20)),
      b.checkBox(EdProtect, fieldRect(172, 29, 70, 18), "密码保护"),
      b.edit(EdPassword, fieldRect(246, 28, 80, 20)),
      b.label(fieldRect(336, 31, 52, 16), "公式类型"),
      b.combo(EdType, fieldRect(390, 28, 118, 200), {"技术指标", "条件筛选", "交易系统", "五彩K线", "其他类型"}, 0),
      b.label(fieldRect(518, 31, 52, 16), "画线方法"),
      b.combo(EdDrawMethod, fieldRect(572, 28, 106, 200),
              {"副图", "主图叠加", "副图叠加K线", "副图叠加美国线", "副图叠加收盘价", "主图替换"}, 0),
      b.button(EdOk, fieldRect(682, 26, 76, 22), "确 定", ButtonRole::Command, true),
      b.label(fieldRect(10, 57, 52, 16), "公式描述"),
      b.edit(EdDescription, fieldRect(64, 54, 240, 20)),
      b.label(fieldRect(312, 57, 30, 16), "版本"),
      b.edit(EdVersion, fieldRect(344, 54, 40, 20)),
      // 94 pixels: the box, five characters and "PC" in a font with 7-pixel letters.
      b.checkBox(EdPcOnly, fieldRect(392, 55, 94, 18), "公式只用于PC"),
      b.checkBox(EdCloud, fieldRect(488, 55, 58, 18), "云公式"),
      b.label(fieldRect(550, 57, 52, 16), "显示小数"),
      b.combo(EdDecimals, fieldRect(604, 54, 76, 200), {"缺省位数", "0", "1", "2", "3"}, 0),
      b.button(EdCancel, fieldRect(682, 52, 76, 22), "取 消", ButtonRole::Cancel),
      b.label(fieldRect(356, 83, 48, 16), "公式标签"),
      b.combo(EdTag, fieldRect(406, 80, 64, 200), {"无"}, 0),
      b.label(fieldRect(478, 83, 48, 16), "交易规则"),
      b.combo(EdRule, fieldRect(528, 80, 56, 200), {"无"}, 0),
      b.label(fieldRect(592, 83, 60, 16), "坐标线位置"),
      b.combo(EdAxis, fieldRect(654, 80, 86, 200), {"自动", "以 0 为中心"}, 0),
      b.button(EdSaveAs, fieldRect(682, 104, 76, 22), "另存为"),
  };
  // Field 3 is the password box: masked, and enabled only while protection is checked, here below
  // and in toggleProtect.
  f[3].masked = true;
  f[3].enabled = false;
  // PC-only, cloud, tag and rule are shown but cannot be edited.
  for (int id : {EdPcOnly, EdCloud, EdTag, EdRule}) d.field(id)->enabled = false;
  const Rect pages[4] = {fieldRect(10, 80, 64, 18), fieldRect(76, 80, 64, 18), fieldRect(142, 80, 70, 18), fieldRect(214, 80, 78, 18)};
  for (int p = 0; p < 4; ++p) {
    DialogField page = b.button(EdPageFirst + p, pages[p], kPageLabels[p]);
    // Page buttons are painted by paintPageButton through d.paintButton.
    page.painted = true;
    f.push_back(page);
  }
  const char* heads[4] = {"参数名", "最小", "最大", "缺省"};
  for (int c = 0; c < 4; ++c) f.push_back(b.label(fieldRect(34 + 50 * c, 101, 44, 14), heads[c]));
  for (int r = 0; r < kEditorRows; ++r) {
    int y = 119 + 24 * r;
    f.push_back(b.label(fieldRect(12, y + 2, 20, 14), std::to_string(r + 1), EdRowLabelFirst + r));
    for (int c = 0; c < 4; ++c) f.push_back(b.edit(cell(r, c), fieldRect(34 + 50 * c, y, 44, 20)));
  }
  for (int v = 0; v < 4; ++v) {
    int x = 372 + 96 * v;
    f.push_back(b.label(fieldRect(x, 151, 22, 14), "值" + std::to_string(v + 1)));
    f.push_back(b.edit(EdDividerFirst + v, fieldRect(x + 24, 148, 50, 20)));
  }
  const char* tools[6] = {"AI写公式", "编辑操作", "插入函数", "插入资源", "引入公式", "测试公式"};
  for (int t = 0; t < 6; ++t) f.push_back(b.button(EdTemplates + t, fieldRect(356 + 68 * t, 188, 64, 22), tools[t]));
  f.push_back(b.multiEdit(EdSource, fieldRect(8, 216, 752, 314)));
  f.push_back(b.label(fieldRect(10, 536, 30, 14), "注释"));
  f.push_back(b.multiEdit(EdUsage, fieldRect(8, 552, 650, 80)));
  const char* side[4] = {"动态翻译", "测试结果", "参数精灵", "用法注释"};
  for (int k = 0; k < 4; ++k) f.push_back(b.button(EdTranslate + k, fieldRect(664, 552 + 20 * k, 96, 18), side[k]));

  if (def) {
    d.setText(EdName, def->name);
    d.setText(EdDescription, def->description);
    d.setText(EdVersion, def->version);
    // Stored values are clamped into each list's range, and an unknown type falls back to 0.
    d.field(EdType)->selected = def->type >= 0 && def->type <= 4 ? def->type : 0;
    d.field(EdDrawMethod)->selected = std::clamp(int(def->drawMethod), 0, 5);
    // Entry 0 is 缺省位数, so decimals shift by one. E.g. decimals 2 selects entry 3, labelled "2".
    d.field(EdDecimals)->selected = std::clamp(int(def->decimals), 0, 3) + 1;
    d.field(EdAxis)->selected = def->axis == 1 ? 1 : 0;
    for (size_t v = 0; v < def->yDividers.size() && v < 4; ++v) d.setText(EdDividerFirst + int(v), strPrintf("%g", def->yDividers[v]));
    d.setText(EdSource, fromBoxText(def->source));
    d.setText(EdUsage, fromBoxText(def->usage));
    // A protected formula opens with the box checked but the password box empty; the state's
    // storedPassword keeps the old one.
    if (!def->password.empty()) {
      d.field(EdProtect)->checked = true;
      d.field(EdPassword)->enabled = true;
    }
  }
  showPage(d, s, 0);
  d.focus = EdName;

  // The handlers hold the shared state pointer, which keeps the state alive as long as the dialog
  // keeps them.
  d.onCommand = [state](Dialog& dlg, int id, DialogEnv& env) { return command(dlg, *state, id, env); };
  d.onChange = [state](Dialog& dlg, int id, DialogEnv& env) {
    if (id == EdProtect && dlg.change.kind == ChangeKind::Toggle) return toggleProtect(dlg, *state, env);
    return DialogReply{};
  };
  d.paint = paintEditor;
  d.paintButton = [state](const Dialog&, const DialogField& fld, const ButtonFace& face, Canvas& c) {
    paintPageButton(*state, fld, face, c);
  };
  d.cancelResult = d.failResult = 0;
  return d;
}

FormulaDef collectFormulaDef(Dialog& d, FormulaEditorState& s, bool& protect) {
  storePage(d, s);
  FormulaDef def;
  // Blanks and tabs are dropped anywhere in the name; e.g. "MA 5" becomes "MA5".
  for (char ch : d.text(EdName))
    if (ch != ' ' && ch != '\t') def.name += ch;
  def.description = d.text(EdDescription);
  def.version = d.text(EdVersion);
  def.type = std::max(0, d.field(EdType)->selected);
  def.drawMethod = std::max(0, d.field(EdDrawMethod)->selected);
  int decimals = d.field(EdDecimals)->selected;
  // Entry 0 (缺省位数) stores 2; entry k stores k - 1.
  def.decimals = decimals <= 0 ? 2 : decimals - 1;
  def.axis = d.field(EdAxis)->selected == 1 ? 1 : 0;
  for (int v = 0; v < 4; ++v)
    if (!d.text(EdDividerFirst + v).empty()) def.yDividers.push_back(boxNumber(d.text(EdDividerFirst + v)));
  protect = d.field(EdProtect)->checked;
  // With protection checked, a typed password is kept in its stored form and an empty box gives no
  // password. Unchecked keeps the previously stored password.
  if (protect)
    def.password = d.text(EdPassword).empty() ? std::string() : storedPasswordForm(d.text(EdPassword));
  else
    def.password = s.storedPassword;
  def.params = storedParams(s);
  // Parameter names are upper-cased in ASCII only; other bytes stay as typed.
  for (FormulaParam& p : def.params)
    for (char& ch : p.name)
      if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  def.source = fromBoxText(d.text(EdSource));
  def.usage = fromBoxText(d.text(EdUsage));
  def.favourite = s.favourite;
  return def;
}

bool askFormulaPassword(AppState& app, const FormulaDef& def) {
  if (def.password.empty()) return true;
  // Three tries. Cancelling the input box stops at once, and an empty entry never matches. The
  // retry prompt counts 3 - attempt tries left: 2, then 1.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string prompt = attempt == 0 ? "这条公式设置了密码保护，请输入修改密码："
                                      : "密码不对，请重新输入（还可以试 " + std::to_string(3 - attempt) + " 次）：";
    std::string typed;
    if (!inputBox(app, "密码保护", prompt, true, typed)) return false;
    if (!typed.empty() && storedPasswordForm(typed) == def.password) return true;
  }
  app.ui->messageBox("密码错误，无法修改这条公式。", "密码保护", MsgWarning | MsgOk);
  return false;
}

bool openFormulaEditor(AppState& app, const FormulaDef* def) {
  // Returns state->saved, which save and saveAs set. It is true even when 另存为 succeeded and the
  // editor was then cancelled.
  if (def && !askFormulaPassword(app, *def)) return false;
  auto state = formulaEditorState(app, def);
  Dialog d = formulaEditorSpec(state, def);
  runDialog(app, d);
  return state->saved;
}

void editPanelFormula(AppState& app, std::string_view name) {
  const FormulaDef* found = findFormula(app.formulas, name);
  // An unknown name opens a blank editor marked as not new and titled for a change; 确 定 then asks
  // about overwriting only if the entered name exists.
  if (!found) {
    // Titled as an existing formula, with empty fields.
    auto state = formulaEditorState(app, nullptr);
    state->isNew = false;
    Dialog d = formulaEditorSpec(state, nullptr);
    d.title = "指标公式编辑器（修改）";
    runDialog(app, d);
    return;
  }
  // The editor works on a copy, not on a pointer into the store that saving changes.
  FormulaDef copy = *found;
  openFormulaEditor(app, &copy);
}

}  // namespace zor
