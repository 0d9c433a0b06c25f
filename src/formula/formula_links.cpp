// References between formulas and periods, resolved when a formula is compiled.
//
// FORMULA.LINE (KDJ.K) names an output line of another formula, found through the caller's
// scope (user formulas before built-ins) and compiled with its parameters' current values.
// EXPR#PERIOD becomes a program of its own: the statements of the text that EXPR reads,
// then EXPR as its one output, so that X:=MA(C,5); Y:X#WEEK; computes X over weeks. A
// period program reads no further period (no CLOSE#WEEK#MONTH, no formula that itself reads
// another period) and draws nothing; a formula never refers to itself, also not through
// others. Each problem is a compile message with the position of the reference.
#include <algorithm>
#include <map>
#include <set>

#include "formula/builtin_formulas.h"
#include "formula/library.h"
#include "formula/parser.h"
#include "platform/text.h"

namespace zor {

namespace {

struct PeriodName {
  const char* name;
  int32_t period;
};
// The names written after '#'. DAY10 and DAY45 are the 10-day and 45-day bars.
constexpr PeriodName kPeriodNames[] = {
    {"DAY", PeriodOfDay},     {"WEEK", PeriodOfWeek},     {"MONTH", PeriodOfMonth},  {"MIN60", PeriodOfMin60},
    {"MIN30", PeriodOfMin30}, {"MIN15", PeriodOfMin15},   {"MIN5", PeriodOfMin5},    {"MIN1", PeriodOfMin1},
    {"DAY10", PeriodOfDay10}, {"DAY45", PeriodOfDay45},   {"SEASON", PeriodOfSeason}, {"YEAR", PeriodOfYear},
};

// References reach at most this many formulas deep (A refers to B, which refers to C, ...).
constexpr size_t kMaxReferenceDepth = 8;

constexpr std::string_view kCycleMessage = "公式循环引用：";
constexpr std::string_view kSelfMessage = "公式不能引用它自己：";

std::string atPosition(int64_t position) { return strPrintf("（位置 %lld）", (long long)position); }

// A message of a nested compile without its trailing "（位置 N）".
std::string withoutPosition(const std::string& message) {
  const size_t at = message.rfind("（位置 ");
  return at == std::string::npos ? message : message.substr(0, at);
}

const FormulaDef* findIn(const FormulaScope& scope, std::string_view name) {
  return scope.lookup ? scope.lookup(name) : findBuiltinFormula(name);
}

bool isDrawingNode(const ExprNode& node) {
  return node.kind == NodeCall && isDrawingCallName(node.text) && node.text != "DRAWNULL";
}

// Visits every node of the tree, parents before children. The tree's height is bounded by the
// parser, so the recursion is too.
template <class F>
void visit(ExprNode& node, F& f) {
  f(node);
  for (ExprNode& c : node.children) visit(c, f);
}
template <class F>
void visit(const ExprNode& node, F& f) {
  f(node);
  for (const ExprNode& c : node.children) visit(c, f);
}

class Resolver {
 public:
  Resolver(CompiledFormula& program, const FormulaScope& scope, std::vector<std::string>& stack, FormulaError& error)
      : program_(program), scope_(scope), stack_(stack), error_(error) {}

  bool run() {
    // First every FORMULA.LINE, also inside period expressions, so that the period programs
    // can share the table of references.
    for (FormulaStatement& st : program_.statements) {
      auto resolve = [this](ExprNode& node) {
        if (node.kind == NodeReference && !failed()) reference(node);
      };
      visit(st.expr, resolve);
      if (failed()) return false;
    }
    for (const FormulaReference& r : program_.references) program_.usesPeriods |= r.program->usesPeriods;
    for (size_t s = 0; s < program_.statements.size(); ++s) {
      auto periods = [this, s](ExprNode& node) {
        if (node.kind == NodePeriod && !failed()) periodProgram(node, s);
      };
      visit(program_.statements[s].expr, periods);
      if (failed()) return false;
    }
    return true;
  }

 private:
  bool failed() const { return !error_.message.empty(); }
  void fail(const std::string& message, int64_t position) {
    if (failed()) return;
    error_.message = message + atPosition(position);
    error_.position = position;
  }

  void reference(ExprNode& node) {
    const std::string key = toUpperAscii(node.text);
    int32_t index;
    auto known = byName_.find(key);
    if (known != byName_.end()) {
      index = known->second;
    } else {
      for (size_t k = 0; k < stack_.size(); ++k) {
        if (stack_[k] != key) continue;
        if (stack_.size() == 1) {
          fail(std::string(kSelfMessage) + node.text + "." + node.string, node.position);
        } else {
          std::string path;
          for (size_t j = k; j < stack_.size(); ++j) path += stack_[j] + " → ";
          fail(std::string(kCycleMessage) + path + key, node.position);
        }
        return;
      }
      const FormulaDef* def = findIn(scope_, node.text);
      if (!def) {
        fail("找不到公式 '" + node.text + "'（" + node.text + "." + node.string + " 引用的公式不存在）", node.position);
        return;
      }
      if (stack_.size() >= kMaxReferenceDepth) {
        fail("公式之间的引用层次过多（最多 8 层）", node.position);
        return;
      }
      auto compiled = std::make_shared<CompiledFormula>();
      FormulaError inner;
      stack_.push_back(key);
      const bool ok = compileFormulaIn(def->source, def->params, scope_, stack_, *compiled, inner);
      stack_.pop_back();
      if (!ok) {
        // A cycle is told where this text starts it; any other problem as the other
        // formula's own message.
        if (startsWith(inner.message, kCycleMessage) || startsWith(inner.message, kSelfMessage) ||
            startsWith(inner.message, "公式之间的引用层次过多")) {
          fail(withoutPosition(inner.message), node.position);
        } else {
          fail("被引用的公式 " + def->name + " 无法编译：" + inner.message + "；引用", node.position);
        }
        return;
      }
      FormulaReference r;
      r.name = def->name;
      r.program = std::move(compiled);
      for (const FormulaParam& p : def->params) r.values.push_back(p.defaultValue);
      index = int32_t(program_.references.size());
      program_.references.push_back(std::move(r));
      byName_[key] = index;
    }
    const CompiledFormula& target = *program_.references[size_t(index)].program;
    int32_t line = 0;
    std::vector<std::string> names;
    for (const FormulaStatement& st : target.statements) {
      if (!st.isOutput) continue;
      if (st.name == node.string) {
        node.function = index;
        node.number = line;
        std::vector<char>& used = program_.references[size_t(index)].usedLines;
        if (used.size() <= size_t(line)) used.resize(size_t(line) + 1, 0);
        used[size_t(line)] = 1;
        return;
      }
      if (std::find(names.begin(), names.end(), st.name) == names.end()) names.push_back(st.name);
      ++line;
    }
    std::string lines;
    for (const std::string& n : names) lines += (lines.empty() ? "" : "、") + n;
    fail("公式 " + program_.references[size_t(index)].name + " 没有输出线 '" + node.string + "'" +
             (lines.empty() ? std::string("（它没有输出线）") : "（它的输出线有：" + lines + "）"),
         node.position);
  }

  // Statement indices (before `before`) that `expr` reads, with the ones they read, in `need`.
  void dependencies(const ExprNode& expr, size_t before, std::set<size_t>& need) {
    std::vector<std::string> names;
    auto collect = [&names](const ExprNode& node) {
      if (node.kind == NodeVariable) names.push_back(node.text);
    };
    visit(expr, collect);
    for (const std::string& name : names) {
      for (size_t k = before; k-- > 0;) {
        if (program_.statements[k].name != name) continue;
        if (need.insert(k).second) dependencies(program_.statements[k].expr, k, need);
        break;
      }
    }
  }

  // The first node of `expr` that a period program may not hold, or nullptr.
  const ExprNode* refusedIn(const ExprNode& expr, std::string& why) {
    const ExprNode* found = nullptr;
    auto check = [&](const ExprNode& node) {
      if (found) return;
      if (node.kind == NodePeriod) {
        found = &node;
        why = "周期引用里不能再引用其他周期";
      } else if (isDrawingNode(node)) {
        found = &node;
        why = "周期引用里不能画图（" + node.text + "）";
      } else if (node.kind == NodeReference && node.function >= 0 &&
                 program_.references[size_t(node.function)].program->usesPeriods) {
        found = &node;
        why = "公式 " + program_.references[size_t(node.function)].name + " 本身引用了其他周期，不能再按周期引用";
      }
    };
    visit(expr, check);
    return found;
  }

  void periodProgram(ExprNode& node, size_t statement) {
    ExprNode expr = std::move(node.children[0]);
    node.children.clear();
    std::string why;
    if (const ExprNode* bad = refusedIn(expr, why)) {
      fail(why, bad->position >= 0 ? bad->position : node.position);
      return;
    }
    std::set<size_t> need;
    dependencies(expr, statement, need);
    auto sub = std::make_shared<CompiledFormula>();
    for (size_t k : need) {
      const FormulaStatement& from = program_.statements[k];
      if (const ExprNode* bad = refusedIn(from.expr, why)) {
        fail(why + "（" + node.text + " 周期引用用到的 " + from.name + "）", bad->position >= 0 ? bad->position : node.position);
        return;
      }
      FormulaStatement st;
      st.name = from.name;
      st.expr = from.expr;
      sub->statements.push_back(std::move(st));
    }
    FormulaStatement out;
    out.name = "#";
    out.isOutput = true;
    out.expr = std::move(expr);
    sub->statements.push_back(std::move(out));
    sub->params = program_.params;
    sub->references = program_.references;
    markSharedValues(*sub);
    sub->compiled = true;
    node.function = int32_t(program_.periodPrograms.size());
    program_.periodPrograms.push_back({int32_t(node.number), std::move(sub)});
    program_.usesPeriods = true;
  }

  CompiledFormula& program_;
  const FormulaScope& scope_;
  std::vector<std::string>& stack_;
  FormulaError& error_;
  std::map<std::string, int32_t> byName_;
};

// The formula names of the FORMULA.LINE tokens of a text, in order of first use.
std::vector<std::string> referencedNames(const std::string& text) {
  std::vector<std::string> names;
  if (text.find('.') == std::string::npos) return names;
  std::vector<FormulaToken> tokens;
  std::string error;
  if (!tokenizeFormula(text, tokens, error)) return names;
  for (const FormulaToken& t : tokens) {
    if (t.kind != TokenIdentifier) continue;
    const size_t dot = t.text.find('.');
    if (dot == std::string::npos) continue;
    std::string name = t.text.substr(0, dot);
    bool listed = false;
    for (const std::string& n : names) listed = listed || n == name;
    if (!listed) names.push_back(std::move(name));
  }
  return names;
}

void appendReferenceKey(const std::string& text, const FormulaScope& scope, std::set<std::string>& seen,
                        std::string& key, size_t depth) {
  for (const std::string& name : referencedNames(text)) {
    if (!seen.insert(toUpperAscii(name)).second) continue;
    const FormulaDef* def = findIn(scope, name);
    key += name;
    if (!def) {
      key += "\n!\n";
      continue;
    }
    key += '\n' + def->name + '\n' + def->source + '\n';
    for (const FormulaParam& p : def->params)
      key += strPrintf("%s=%.17g,%.17g,%.17g;", p.name.c_str(), p.minimum, p.maximum, p.defaultValue);
    key += '\n';
    if (depth + 1 < kMaxReferenceDepth) appendReferenceKey(def->source, scope, seen, key, depth + 1);
  }
}

}  // namespace

const char* formulaPeriodName(int32_t period) {
  for (const PeriodName& p : kPeriodNames)
    if (p.period == period) return p.name;
  return "";
}

int32_t formulaPeriodOf(std::string_view upperName) {
  for (const PeriodName& p : kPeriodNames)
    if (upperName == p.name) return p.period;
  return -1;
}

FormulaEnvironment dailyEnvironment() {
  FormulaEnvironment env;
  env.period = PeriodOfDay;
  return env;
}

bool resolveReferences(CompiledFormula& program, const FormulaScope& scope, std::vector<std::string>& stack,
                       FormulaError& error) {
  bool any = false;
  for (const FormulaStatement& st : program.statements) {
    auto look = [&any](const ExprNode& node) { any = any || node.kind == NodeReference || node.kind == NodePeriod; };
    visit(st.expr, look);
  }
  if (!any) return true;
  Resolver resolver(program, scope, stack, error);
  return resolver.run();
}

std::string formulaReferenceKey(const std::string& text, const FormulaScope& scope) {
  std::string key;
  std::set<std::string> seen;
  appendReferenceKey(text, scope, seen, key, 0);
  return key;
}

}  // namespace zor
