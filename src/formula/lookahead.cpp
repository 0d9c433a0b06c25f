// Which formulas read later bars: a walk over the program form looking for calls of the
// functions the library marks LaterBars. It runs once per compile (the charts keep its answer
// with the formula's cached result), never per bar.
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

// Whether one call reads later bars. The table's column answers for most functions; two read
// ahead only with some arguments, and where those are written as numbers the call is judged
// by them: REF and REFV with a negative period read X[i+|N|]; DRAWSL draws back from a later
// bar only in directions 1 and 2 (a missing direction is 0).
bool callReadsAhead(const ExprNode& call, const LibraryFunction& f) {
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

bool nodeReadsAhead(const ExprNode& node, const CompiledFormula& program) {
  if (node.kind == NodeCall && node.function >= 0) {
    size_t count = 0;
    const LibraryFunction* table = libraryFunctions(count);
    if (size_t(node.function) < count && callReadsAhead(node, table[node.function])) return true;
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
    if (nodeReadsAhead(child, program)) return true;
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
  for (const FormulaStatement& st : program.statements) {
    if (nodeReadsAhead(st.expr, program)) return true;
  }
  return false;
}

}  // namespace zor
