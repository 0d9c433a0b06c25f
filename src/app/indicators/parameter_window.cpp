/*
 * Builds the parameter window for a panel's formula and stores the typed values as that formula's
 * defaults. The dialog spec keeps a copy of the formula in a shared ParamState, which each apply
 * replaces with the updated formula. Each of the eight rows pairs an edit with a spin whose range
 * comes from the parameter. Apply reads the row texts through withTypedDefaults, saves the result
 * as a user formula and writes the stored values back into the edits. Restore first puts the
 * built-in defaults into the edits and then runs the same apply.
 */
#include "app/indicators/parameter_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/app_state.h"
#include "app/dialogs/run_dialog.h"
#include "app/formulas/tool_window.h"
#include "app/indicators/indicator_choice.h"
#include "formula/builtin_formulas.h"
#include "platform/text.h"

namespace zor {

namespace {

constexpr int kRowTop = 30, kRowStep = 20;
constexpr Color kDivider = rgb(160, 160, 160);

struct ParamState {
  AppState* app = nullptr;
  FormulaDef def;  // the formula as the window shows it; its defaults change with each apply
};

// A parameter's range as the spin holds it (whole steps inside the range).
void spinRange(const FormulaParam& p, int& lo, int& hi) {
  // Minimum and maximum may come in either order; the range is narrowed to whole numbers, so
  // 1.5..3.2 gives 2..3.
  lo = int(std::ceil(std::min(p.minimum, p.maximum)));
  hi = int(std::floor(std::max(p.minimum, p.maximum)));
  // A range holding no whole number, such as 2.2..2.8 (lo 3, hi 2), collapses to the single value
  // lo.
  if (hi < lo) hi = lo;
}

std::vector<std::string> rowTexts(const Dialog& d) {
  std::vector<std::string> rows;
  for (int i = 0; i < kParameterRows; ++i) rows.push_back(d.text(ParamEditFirst + i));
  return rows;
}

// Stores the rows as the formula's defaults; false when the save failed (the box was shown).
bool applyRows(Dialog& d, ParamState& s, UiServices& ui) {
  s.def = withTypedDefaults(s.def, rowTexts(d));
  // Clearing both flags makes the saved copy an ordinary user formula.
  s.def.builtin = false;
  s.def.temporary = false;
  bool saved = upsertUserFormula(s.app->formulas, s.def, ui);
  for (size_t i = 0; i < s.def.params.size() && i < kParameterRows; ++i)
    d.setText(ParamEditFirst + int(i), strPrintf("%g", s.def.params[i].defaultValue));
  // The repaint is requested whether or not the save succeeded.
  s.app->ui->requestRepaint();
  return saved;
}

}  // namespace

std::string parameterWindowTitle(const std::string& name, int period) {
  const char* label = periodLabel(period);
  // A period with an empty label is shown as 日线.
  return "[" + name + "]指标参数调整（" + (*label ? label : "日线") + "）";
}

FormulaDef withTypedDefaults(const FormulaDef& def, const std::vector<std::string>& rows) {
  FormulaDef out = def;
  for (size_t i = 0; i < out.params.size() && i < rows.size(); ++i) {
    std::string t(trim(rows[i]));
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The whole trimmed text must parse: "12abc", an empty row and "inf" all keep the old default.
    if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(v)) continue;
    FormulaParam& p = out.params[i];
    // Held to the range in either order; with range 2..250 a typed 300 becomes 250.
    p.defaultValue = std::clamp(v, std::min(p.minimum, p.maximum), std::max(p.minimum, p.maximum));
  }
  return out;
}

Dialog parameterWindowSpec(AppState& app, int slot, const FormulaDef& def, int period) {
  auto s = std::make_shared<ParamState>();
  s->app = &app;
  s->def = def;
  Dialog d = toolWindowDialog(kParameterWindowClass, parameterWindowTitle(def.name, period), Size{417, 246});
  const FieldBuilder& b = kToolFields;
  // The notes appear for every slot except the K-line main panel, where only the MA formula shows
  // them.
  bool notes = slot != SlotMain || def.name == "MA";
  for (int i = 0; i < kParameterRows; ++i) {
    int y = kRowTop + kRowStep * i;
    double value = 0;
    int lo = 0, hi = 250;
    // Rows beyond the formula's parameters show 0 with a spin range of 0..250.
    if (size_t(i) < def.params.size()) {
      value = def.params[size_t(i)].defaultValue;
      spinRange(def.params[size_t(i)], lo, hi);
    }
    d.fields.push_back(b.edit(ParamEditFirst + i, fieldRect(35, y, 40, 20), strPrintf("%g", value)));
    DialogField spin = b.spin(ParamSpinFirst + i, fieldRect(76, y, 17, 20), ParamEditFirst + i, lo, hi,
                              int(std::lround(value)));
    spin.buddyInt = true;
    d.fields.push_back(spin);
    d.fields.push_back(b.label(fieldRect(95, y + 2, 200, 16), notes ? "日移动平均线" : "", ParamNoteFirst + i));
  }
  b.addButtonColumn(d.fields, 331, 136, Size{81, 24}, 0, {{ParamApplyAll, "应用所有周期"}});
  b.addButtonColumn(d.fields, 331, 175, Size{81, 24}, 0, {{ParamRestore, "恢复成缺省"}});
  b.addButtonColumn(d.fields, 331, 219, Size{81, 24}, 0, {{ParamClose, "关闭", ButtonRole::Cancel}});
  d.focus = ParamEditFirst;

  d.onCommand = [s](Dialog& dlg, int id, DialogEnv& env) {
    if (id == ParamApplyAll) {
      applyRows(dlg, *s, env.ui);
      dlg.result = 1;
      // 应用所有周期 applies and closes with result 1.
      return DialogReply{true};
    }
    if (id == ParamRestore) {
      // Without a built-in of that name the rows keep their texts, and the apply below saves them
      // as typed.
      if (const FormulaDef* builtin = findBuiltinFormula(s->def.name))
        for (size_t i = 0; i < builtin->params.size() && i < kParameterRows; ++i)
          dlg.setText(ParamEditFirst + int(i), strPrintf("%g", builtin->params[i].defaultValue));
      applyRows(dlg, *s, env.ui);
      // Unlike 应用所有周期, restoring keeps the window open.
      return DialogReply{false, true, false};
    }
    return DialogReply{};
  };
  // The row labels are right-aligned, which the platform's static texts are not here: painted.
  d.paint = [](const Dialog&, Canvas& c) {
    c.setFont(Font{"宋体", 12, false});
    for (int i = 0; i < kParameterRows; ++i) {
      int y = kRowTop + kRowStep * i;
      // Row labels end at x 33, just left of the edits at x 35.
      c.textInRect(Rect{0, y + 2, 33, y + 18}, strPrintf("第%d条:", i + 1), rgb(0, 0, 0), AlignRight);
    }
    // The vertical line at x 325 separates the rows from the button column at x 331.
    c.line(Point{325, 22}, Point{325, c.height()}, Pen{kDivider, 1});
  };
  d.cancelResult = d.failResult = 0;
  return d;
}

void openParameterDialog(AppState& app, int slot) {
  // The formula is looked up under the slot's current indicator name.
  const FormulaDef* def = findFormula(app.formulas, currentIndicatorName(app, slot));
  if (!def) {
    app.ui->messageBox(kNoCurrentFormula, "调整指标参数", MsgInfo | MsgOk);
    return;
  }
  Dialog d = parameterWindowSpec(app, slot, *def, app.view.period);
  runDialog(app, d);
}

}  // namespace zor
