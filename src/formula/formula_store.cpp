// The user formula list and its file.
#include "formula/formula_store.h"

#include <utility>

#include "formula/builtin_formulas.h"
#include "formula/formula_file.h"
#include "platform/file_io.h"
#include "platform/text.h"

namespace zor {
namespace {

// Loads the list on first use and matches names case-insensitively. The pointer points into
// store.formulas, so a later push_back or erase can invalidate it. `index` is written only when a
// match is found.
FormulaDef* findMutable(FormulaStore& store, std::string_view name, size_t* index = nullptr) {
  loadUserFormulas(store);
  for (size_t i = 0; i < store.formulas.size(); ++i)
    if (equalsIgnoreCase(store.formulas[i].name, name)) {
      if (index) *index = i;
      return &store.formulas[i];
    }
  return nullptr;
}

// Saves pass true, so temporary formulas never reach the user file; export passes false and writes
// them all.
std::string fileText(const std::vector<FormulaDef>& list, bool skipTemporary) {
  std::string out;
  for (const FormulaDef& def : list)
    if (!(skipTemporary && def.temporary)) out += formulaBlockText(def);
  return out;
}

}  // namespace

std::string userFormulaPath() { return executableDirectory() + "userformula.txt"; }

FormulaStore makeUserFormulaStore() {
  FormulaStore s;
  s.path = userFormulaPath();
  return s;
}

// The flag is set before any read, so a missing or unreadable file is not tried again and the list
// stays empty.
void loadUserFormulas(FormulaStore& store) {
  if (store.loaded) return;
  store.loaded = true;
  store.formulas.clear();
  uint64_t size = 0;
  if (!fileSize(store.path, size)) return;  // no file yet: an empty list
  std::string bytes;
  // The size is checked before reading so an oversized file is not loaded, and readFile is capped
  // at the same limit.
  if (size > store.maxFileBytes || !readFile(store.path, bytes, store.maxFileBytes)) {
    // The file exists but was not read: a save must not replace it unseen.
    store.keepOriginal = true;
    return;
  }
  FormulaFileContent content = parseFormulaFile(bytes);
  store.formulas = std::move(content.formulas);
  // A damaged parse also keeps the original, so the next save copies it to .bak before overwriting
  // it.
  store.keepOriginal = content.damaged;
}

bool saveUserFormulas(FormulaStore& store, UiServices& ui) {
  loadUserFormulas(store);
  bool ok = true;
  // The backup is made only while keepOriginal is set. If the copy fails, the write is skipped and
  // the warning below is shown.
  if (store.keepOriginal && fileExists(store.path)) ok = copyFile(store.path, store.path + ".bak");
  if (ok) ok = writeFileAtomic(store.path, fileText(store.formulas, true));
  if (!ok) {
    ui.messageBox(kFormulaSaveFailedText, kFormulaSaveCaption, MsgWarning | MsgOk);
    return false;
  }
  // The original is safe in the .bak copy; later saves may replace the file freely.
  store.keepOriginal = false;
  return true;
}

const FormulaDef* findUserFormula(FormulaStore& store, std::string_view name) { return findMutable(store, name); }

bool isUserFormula(FormulaStore& store, std::string_view name) { return findMutable(store, name) != nullptr; }

// Loads first, then defers to the const overload, where a user formula hides a built-in of the
// same name.
const FormulaDef* findFormula(FormulaStore& store, std::string_view name) {
  loadUserFormulas(store);
  return findFormula(std::as_const(store), name);
}

// Does not load: on a store not yet loaded, only built-ins are found.
const FormulaDef* findFormula(const FormulaStore& store, std::string_view name) {
  for (const FormulaDef& def : store.formulas)
    if (equalsIgnoreCase(def.name, name)) return &def;
  return findBuiltinFormula(name);
}

// A formula with an existing name is replaced in place, keeping its position. Clearing temporary
// turns a temporary formula of that name into a saved one.
void putUserFormula(FormulaStore& store, const FormulaDef& def) {
  FormulaDef copy = def;
  copy.builtin = false;
  copy.temporary = false;
  if (FormulaDef* existing = findMutable(store, def.name)) *existing = std::move(copy);
  else store.formulas.push_back(std::move(copy));
}

bool upsertUserFormula(FormulaStore& store, const FormulaDef& def, UiServices& ui) {
  putUserFormula(store, def);
  return saveUserFormulas(store, ui);
}

bool deleteUserFormula(FormulaStore& store, std::string_view name, UiServices& ui) {
  size_t index = 0;
  if (!findMutable(store, name, &index)) return false;
  store.formulas.erase(store.formulas.begin() + ptrdiff_t(index));
  return saveUserFormulas(store, ui);
}

bool moveUserFormula(FormulaStore& store, std::string_view name, bool up, UiServices& ui) {
  size_t index = 0;
  if (!findMutable(store, name, &index)) return false;
  if (up ? index == 0 : index + 1 >= store.formulas.size()) return false;
  size_t other = up ? index - 1 : index + 1;
  std::swap(store.formulas[index], store.formulas[other]);
  saveUserFormulas(store, ui);
  return true;
}

// Appended without a name check and not saved. When names repeat, findMutable returns the earlier
// entry.
void addTemporaryFormula(FormulaStore& store, const FormulaDef& def) {
  loadUserFormulas(store);
  FormulaDef copy = def;
  copy.builtin = false;
  copy.temporary = true;
  store.formulas.push_back(std::move(copy));
}

// Checks run in order: the old name exists, the new one is not blank, it fits kFormulaNameMax, and
// no other formula has it. Because findFormula includes built-ins, a built-in's name is refused.
// Matching the formula itself allows a case-only rename such as "kdj" to "KDJ".
bool renameUserFormula(FormulaStore& store, std::string_view oldName, std::string_view newName, UiServices& ui,
                       std::string& error) {
  error.clear();
  FormulaDef* def = findMutable(store, oldName);
  if (!def) {
    error = "没有名为「" + std::string(oldName) + "」的用户公式。";
    return false;
  }
  if (trim(newName).empty()) {
    error = "公式名称不能为空。";
    return false;
  }
  if (newName.size() > kFormulaNameMax) {
    error = "公式名称不能超过 31 个字节（约 10 个汉字）。";
    return false;
  }
  const FormulaDef* clash = findFormula(store, newName);
  if (clash && clash != def) {
    error = "已存在名为「" + std::string(newName) + "」的公式。";
    return false;
  }
  def->name = std::string(newName);
  return saveUserFormulas(store, ui);
}

// A built-in formula is copied into the user list with the flag toggled, and from then on it hides
// the built-in.
bool toggleFavouriteFormula(FormulaStore& store, std::string_view name, UiServices& ui, bool& nowFavourite) {
  const FormulaDef* found = findFormula(store, name);
  if (!found) return false;
  FormulaDef copy = *found;
  copy.favourite = !copy.favourite;
  nowFavourite = copy.favourite;
  return upsertUserFormula(store, copy, ui);
}

// Unlike a save, the export includes temporary formulas.
bool exportFormulas(const std::vector<FormulaDef>& list, const std::string& path) {
  return writeFileAtomic(path, fileText(list, false));
}

}  // namespace zor
