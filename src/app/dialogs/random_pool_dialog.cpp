/*
 * Builds and runs the random-pick settings dialog over cfg.pool. The fields start from the stored
 * pool, and followListChoice greys the four board boxes whenever the list box is ticked: once at
 * build time, on each change of that box and after a browse. On confirm, validate reads the fields
 * back through settingsOf and refuses the confirm in four cases: no board, an empty list path, a
 * list file that cannot be read, or a list with no codes. Only then does apply store the settings
 * in cfg and try to write zor.cfg, reporting a failed write through saveFailed.
 */
#include "app/dialogs/random_pool_dialog.h"

#include <string>

#include "app/app_state.h"
#include "app/config.h"
#include "app/dialogs/run_dialog.h"
#include "platform/text.h"
#include "training/random_pool.h"
#include "ui/dialog_fields.h"

namespace zor {

namespace {

const FieldBuilder kFields{Font{"宋体", 12, false}};

// Index b is Board(b), the same order as boardBit and boardName, so this array must stay in the
// order of `Board`.
constexpr int kBoardFields[kBoardCount] = {FieldPoolMain, FieldPoolChiNext, FieldPoolStar, FieldPoolBeijing};

// Spaces and tabs at either end are dropped, so a path of blanks counts as empty in validate and
// in browse.
std::string listPathOf(const Dialog& d) { return std::string(trim(d.text(FieldPoolListPath), " \t")); }

// The board boxes do not apply while the list is the pool.
void followListChoice(Dialog& d) {
  bool list = d.field(FieldPoolUseList)->checked;
  for (int id : kBoardFields) d.field(id)->enabled = !list;
}

// The board mask is rebuilt from zero out of the ticked boxes; with the first and third boxes
// ticked it is boardBit(Board(0)) | boardBit(Board(2)).
PoolSettings settingsOf(const Dialog& d) {
  PoolSettings s;
  s.boards = 0;
  for (int b = 0; b < kBoardCount; ++b)
    if (d.field(kBoardFields[b])->checked) s.boards |= boardBit(Board(b));
  s.noSt = d.field(FieldPoolNoSt)->checked;
  s.minHistory = d.field(FieldPoolMinHistory)->checked;
  s.useList = d.field(FieldPoolUseList)->checked;
  s.listPath = listPathOf(d);
  return s;
}

// In board mode only the mask matters and the list path is not checked. In list mode the boards
// are ignored, and the file that poolListFile gives for these settings and exeDir is read here
// only to prove it holds at least one code.
DialogCheck validate(const Dialog& d, const std::string& exeDir) {
  PoolSettings s = settingsOf(d);
  if (!s.useList) {
    if (s.boards == 0) return DialogCheck::refuse(kPoolNoBoard, FieldPoolMain);
    return DialogCheck::pass();
  }
  if (s.listPath.empty()) return DialogCheck::refuse(kPoolNoListFile, FieldPoolListPath);
  std::vector<ListedCode> codes;
  std::string file = poolListFile(s, exeDir);
  if (!readCodeList(file, codes)) return DialogCheck::refuse(strPrintf(kPoolListUnreadable, file.c_str()), FieldPoolListPath);
  if (codes.empty()) return DialogCheck::refuse(kPoolListHasNoCode, FieldPoolListPath);
  return DialogCheck::pass();
}

DialogReply browse(Dialog& d, DialogEnv& env) {
  FileDialogRequest req;
  req.title = "选择代码列表文件";
  req.filters = {{"文本文件 (*.txt)", "*.txt"}, {"所有文件 (*.*)", "*.*"}};
  req.defaultExtension = "txt";
  std::string path = listPathOf(d);
  // The dialog opens where the list already is.
  size_t cut = path.find_last_of("/\\");
  if (cut != std::string::npos) {
    req.initialFolder = path.substr(0, cut);
    req.fileName = path.substr(cut + 1);
  } else {
    req.fileName = path;
  }
  // A cancelled choice returns an empty reply and leaves the fields untouched; a chosen file also
  // ticks the list box and greys the boards.
  if (!env.host.chooseFile(req, path)) return {};
  d.setText(FieldPoolListPath, path);
  d.field(FieldPoolUseList)->checked = true;
  followListChoice(d);
  DialogReply r;
  r.refresh = true;
  return r;
}

}  // namespace

// validate and apply capture `cfg` and `saveFailed` by reference, so both must outlive the run of
// the returned dialog.
Dialog randomPoolDialogSpec(Config& cfg, bool& saveFailed) {
  const PoolSettings& s = cfg.pool;
  Dialog d;
  d.className = kRandomPoolClass;
  d.title = kRandomPoolTitle;
  d.frame = DialogFrame::Window;
  d.size = Size{460, 300};
  d.topMost = true;
  d.gbCharset = true;
  d.fields.push_back(kFields.label(fieldRect(20, 16, 400, 18), "随机开局时从以下板块抽取："));
  for (int b = 0; b < kBoardCount; ++b)
    d.fields.push_back(kFields.checkBox(kBoardFields[b], fieldRect(28 + 96 * b, 40, 88, 22), boardName(Board(b)),
                                        (s.boards & boardBit(Board(b))) != 0));
  d.fields.push_back(kFields.checkBox(FieldPoolNoSt, fieldRect(20, 74, 400, 22), "剔除ST", s.noSt));
  d.fields.push_back(kFields.checkBox(FieldPoolMinHistory, fieldRect(20, 100, 400, 22),
                                      "剔除历史不足的标的（K线少于本局所需）", s.minHistory));
  d.fields.push_back(kFields.checkBox(FieldPoolUseList, fieldRect(20, 134, 400, 22),
                                      "从代码列表文件抽取（不再按板块）", s.useList));
  DialogField path = kFields.edit(FieldPoolListPath, fieldRect(20, 160, 316, 24), s.listPath);
  path.limit = kPathMax;
  path.limitMessage = "代码列表文件的路径过长（超过 259 字节），请选择较短的路径。";
  d.fields.push_back(std::move(path));
  d.fields.push_back(kFields.button(FieldPoolBrowse, fieldRect(344, 160, 80, 24), "浏览…"));
  d.fields.push_back(kFields.label(fieldRect(20, 190, 420, 18), "每行一个代码，可带 sh/sz/bj 前缀；# 开头为注释；未知代码跳过"));
  kFields.addButtonRow(d.fields, 132, 222, Size{90, 28}, 16,
                       {{FieldPoolOk, "确定", ButtonRole::Submit, true}, {FieldPoolCancel, "取消", ButtonRole::Cancel}});
  // Run once here so the boards already start greyed when the stored pool uses a list.
  followListChoice(d);
  d.validate = [&cfg](const Dialog& dlg) { return validate(dlg, cfg.exeDir); };
  d.apply = [&cfg, &saveFailed](Dialog& dlg, DialogEnv&) {
    // The settings go into cfg before the write, so they stay in force for this run even when
    // writing zor.cfg fails.
    cfg.pool = settingsOf(dlg);
    // The pool holds for this run either way: the next random game uses it.
    saveFailed = !writeConfig(cfg);
    dlg.result = 1;
    return DialogReply{true, false, false};
  };
  d.onCommand = [](Dialog& dlg, int id, DialogEnv& env) { return id == FieldPoolBrowse ? browse(dlg, env) : DialogReply{}; };
  // Only the list box changes which other fields are enabled; every other change needs no reply.
  d.onChange = [](Dialog& dlg, int id, DialogEnv&) {
    if (id != FieldPoolUseList) return DialogReply{};
    followListChoice(dlg);
    DialogReply r;
    r.refresh = true;
    return r;
  };
  // Cancel and a failed run both give 0, so randomPoolDialog treats them the same way.
  d.cancelResult = d.failResult = 0;
  // Cleared at build time, so a flag left set by an earlier run cannot report a failure that did
  // not happen.
  saveFailed = false;
  return d;
}

void randomPoolDialog(AppState& app) {
  bool saveFailed = false;
  Dialog d = randomPoolDialogSpec(app.config, saveFailed);
  // Only an applied dialog (result 1) can report a failed save; runDialog has already asked for a
  // repaint in every case.
  if (runDialog(app, d) != 1) return;
  if (saveFailed) setStatus(app, kConfigSaveFailed);
  app.ui->requestRepaint();
}

}  // namespace zor
