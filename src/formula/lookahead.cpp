// Which formulas read later bars: a walk over the program form looking for calls of the
// functions the library marks LaterBars, and for calls whose arguments make them read ahead
// (a period taken from the last bar, a negative REF period). It runs once per compile (the
// charts keep its answer with the formula's cached result), never per bar.
#include <string>
#include <unordered_set>

#include "formula/library.h"
#include "formula/parser.h"

namespace zor {

namespace {

// The value of an expression made only of number literals and arithmetic (-1, 2*3), as a run
// computes it; false when it holds anything else, whose value only a run knows.
bool literalValue(const ExprNode& node, double& out) {
  if (node.kind == NodeNumber) {
    out = node.number;
    return true;
  }
  if (node.kind == NodeUnary && node.op == OpNegate && node.children.size() == 1) {
    if (!literalValue(node.children[0], out)) return false;
    out = -out;
    return true;
  }
  if (node.kind != NodeBinary || node.children.size() != 2) return false;
  double a = 0, b = 0;
  if (!literalValue(node.children[0], a) || !literalValue(node.children[1], b)) return false;
  switch (node.op) {
    case OpAdd: out = a + b; return true;
    case OpSub: out = a - b; return true;
    case OpMul: out = a * b; return true;
    case OpDiv: out = b == 0 ? 0 : a / b; return true;  // the language's division by zero
    default: return false;
  }
}

// The names whose value is one number for the whole run at the statement being walked: the
// parameters, CAPITAL, and the statements before it whose expression is such a number.
using ConstantNames = std::unordered_set<std::string>;

// True when the expression's value is the same number on every bar (a literal, a parameter,
// arithmetic and element-wise functions of them): a function that reads it by its last value
// then reads nothing of the last bar.
bool constantExpression(const ExprNode& node, const ConstantNames& constants) {
  switch (node.kind) {
    case NodeNumber:
    case NodeString: return true;
    case NodeVariable: return constants.count(node.text) > 0;
    case NodeUnary:
    case NodeBinary: break;
    case NodeCall: {
      size_t count = 0;
      const LibraryFunction* table = libraryFunctions(count);
      if (node.function < 0 || size_t(node.function) >= count || !isElementwiseFunction(table[node.function].fn))
        return false;
      break;
    }
    default: return false;  // another formula's line, another period
  }
  for (const ExprNode& child : node.children) {
    if (!constantExpression(child, constants)) return false;
  }
  return true;
}

// Whether one call reads later bars. The table's column answers for the function itself; its
// arguments can make a call read ahead too:
//  - an argument the function reads as one number for the run (EMA's period) given as a
//    series takes that number from the last bar;
//  - REF and REFV with a negative period read X[i+|N|] (judged where the period is written as
//    a number; a period from a series, such as BARSLAST, is taken as looking back);
//  - DRAWSL draws back from a later bar only in directions 1 and 2 (a missing direction is 0);
//    a direction that is not written as a number counts as one of them.
bool callReadsAhead(const ExprNode& call, const LibraryFunction& f, const ConstantNames& constants) {
  for (size_t k = 0; k < call.children.size(); ++k) {
    if (f.fn == fn::sarturn && k == 0) continue;  // read but not used
    if (readsArgumentAsOneNumber(f.fn, int(k)) && !constantExpression(call.children[k], constants)) return true;
  }
  double v = 0;
  if (f.fn == fn::ref) {
    return call.children.size() >= 2 && literalValue(call.children[1], v) && roundToInt(v, 1) < 0;
  }
  if (f.fn == fn::drawsl) {
    if (call.children.size() < 5) return false;
    if (!literalValue(call.children[4], v)) return true;
    const int direction = roundToInt(v, 0);
    return direction == 1 || direction == 2;
  }
  return readsAhead(f);
}

bool nodeReadsAhead(const ExprNode& node, const CompiledFormula& program, const ConstantNames& constants) {
  if (node.kind == NodeCall && node.function >= 0) {
    size_t count = 0;
    const LibraryFunction* table = libraryFunctions(count);
    if (size_t(node.function) < count && callReadsAhead(node, table[node.function], constants)) return true;
  }
  if (node.kind == NodeReference && node.function >= 0 && size_t(node.function) < program.references.size()) {
    const FormulaReference& ref = program.references[size_t(node.function)];
    if (ref.program && formulaReadsAhead(*ref.program)) return true;
  }
  if (node.kind == NodePeriod && node.function >= 0 && size_t(node.function) < program.periodPrograms.size()) {
    const PeriodProgram& period = program.periodPrograms[size_t(node.function)];
    if (period.program && formulaReadsAhead(*period.program)) return true;
  }
  for (const ExprNode& child : node.children) {
    if (nodeReadsAhead(child, program, constants)) return true;
  }
  return false;
}

}  // namespace

bool functionReadsAhead(std::string_view upperName) {
  const int k = findLibraryFunction(upperName);
  if (k < 0) return false;
  size_t count = 0;
  return readsAhead(libraryFunctions(count)[k]);
}

// Compiling refuses recursion among formulas and bounds the nesting of expressions, so the
// walk ends; its depth is that of the deepest expression.
bool formulaReadsAhead(const CompiledFormula& program) {
  ConstantNames constants = {"CAPITAL"};
  for (const FormulaParam& p : program.params) constants.insert(p.name);
  for (const FormulaStatement& st : program.statements) {
    if (nodeReadsAhead(st.expr, program, constants)) return true;
    if (st.name.empty()) continue;
    // A later statement of the same name replaces the variable, and a parameter with it.
    if (constantExpression(st.expr, constants)) constants.insert(st.name);
    else constants.erase(st.name);
  }
  return false;
}

}  // namespace zor
