// The program form of a formula: statements with expression trees and line attributes, as
// compileFormula builds them and the evaluator runs them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/formula.h"
#include "formula/lexer.h"

namespace zor {

// Keep the values: they are part of the program form other tools inspect.
enum NodeKind : int32_t {
  NodeNumber = 0,
  NodeString = 1,
  NodeVariable = 2,
  NodeCall = 3,
  NodeBinary = 4,
  NodeUnary = 5,
  NodeReference = 6,  // another formula's output line: KDJ.K
  NodePeriod = 7,     // an expression in another period: CLOSE#WEEK, MACD.DIF#MONTH
};

// Operators resolved when parsing, so the evaluator never compares texts. Keep in the order
// of kBinaryOperators in parser.cpp.
enum BinaryOp : int32_t {
  OpOr, OpAnd, OpGreater, OpLess, OpGreaterEq, OpLessEq, OpEqual, OpNotEqual, OpAdd, OpSub, OpMul, OpDiv,
  OpNegate, OpNot,  // unary
};

struct ExprNode {
  int32_t kind = NodeNumber;
  double number = 0;      // NodeNumber: the literal's value; NodeReference: the line's index
                          // among the formula's outputs; NodePeriod: the FormulaPeriod
  // Variable and Call: the identifier; Binary and Unary: the operator as written;
  // NodeReference: the formula's name; NodePeriod: the period's name
  std::string text;
  std::string string;     // NodeString: the literal's content; NodeReference: the line's name
  // Call: arguments; Binary: left, right; Unary: the operand; NodePeriod: the expression until
  // compiling moves it into a program of its own
  std::vector<ExprNode> children;
  int32_t op = -1;        // Binary and Unary: the BinaryOp
  // Call: index in the function library, -1 for a name it lacks. NodeReference: index in
  // CompiledFormula::references; NodePeriod: index in CompiledFormula::periodPrograms.
  int32_t function = -1;
  int64_t position = -1;  // byte offset of the node's first token, for messages
  int32_t height = 1;     // levels of nodes from here down to the deepest leaf
  // Slot of a value that the formula computes more than once (the same pure expression over
  // the same variables, such as REF(CLOSE,1) written three times): a run computes it once and
  // hands the kept series to every later occurrence. -1 when the node is computed each time.
  int32_t shared = -1;
  // MA(X,N) beside STD(X,N) (or STDP, VAR, VARP) of the same X and N: the slot of the other's
  // value, which one pass computes with this one's. -1 when there is none.
  int32_t companion = -1;
  int32_t companionFunction = -1;  // the other call's index in the function library
};

struct FormulaStatement {
  std::string name;       // empty for an unnamed statement
  bool isOutput = false;  // NAME:expr
  ExprNode expr;
  int32_t colour = -1;    // 0xRRGGBB, -1 when no colour was given
  int32_t thickness = 1;
  int32_t style = StyleLine;
  // A named element-wise statement that is not an output: a run does not store its series but
  // computes its expression where the name is used, fused into the arithmetic there.
  bool inlined = false;
};

struct CompiledFormula;

// Another formula a text refers to, compiled with its own references resolved.
struct FormulaReference {
  std::string name;                                // as found (the formula's own spelling)
  std::shared_ptr<const CompiledFormula> program;
  std::vector<double> values;                      // its parameters' values when compiled
  std::vector<char> usedLines;                     // per output line: the text reads it
};

// EXPR#PERIOD: the expression as the one output of a program of its own, together with the
// statements of the text it reads (X:=MA(C,5); Y:X#WEEK; computes X in weeks).
struct PeriodProgram {
  int32_t period = -1;
  std::shared_ptr<const CompiledFormula> program;  // the formula's parameters, in order
};

struct CompiledFormula {
  std::vector<FormulaStatement> statements;
  std::vector<FormulaParam> params;  // names upper case; parameters the text declares come last
  int32_t sharedValues = 0;  // slots used by ExprNode::shared
  std::vector<FormulaReference> references;
  std::vector<PeriodProgram> periodPrograms;
  bool usesPeriods = false;  // itself or a formula it refers to reads another period
  bool compiled = false;
};

// Limits that turn pathological text into a message instead of a stack overflow or a hang.
constexpr size_t kMaxFormulaBytes = 65536;
constexpr int kMaxFormulaNodes = 20000;
constexpr int kMaxFormulaNesting = 1000;

// Parses the tokens of one formula; on failure `error` holds one message.
bool parseFormula(const std::vector<FormulaToken>& tokens, std::vector<FormulaStatement>& statements,
                  std::string& error);
// The same, with the error's position (FormulaError in formula.h).
bool parseFormula(const std::vector<FormulaToken>& tokens, std::vector<FormulaStatement>& statements,
                  FormulaError& error);
// The same, also collecting the parameters the text declares itself, as other terminals write
// them: "INPUT:N(9,1,60),M(3,1,30);" (default, minimum, maximum) or a first line of
// name:default pairs, "M1:5, M2:35" (minimum 1 and maximum 250, widened to hold the default).
bool parseFormula(const std::vector<FormulaToken>& tokens, std::vector<FormulaStatement>& statements,
                  std::vector<FormulaParam>& declared, FormulaError& error);

// Finds the expressions that the statements compute more than once and numbers their slots
// (ExprNode::shared, CompiledFormula::sharedValues). Calls of drawing functions, unknown
// functions and whatever contains them are never shared: they have effects beyond their value.
// Also marks the statements that runs inline (FormulaStatement::inlined).
void markSharedValues(CompiledFormula& program);

// True when a call of `upperName` makes its statement a drawing statement.
bool isDrawingCallName(const std::string& upperName);

// True for a library or drawing function whose value at a bar depends on later bars (ZIG,
// REFX, BACKSET, ...; the table's LaterBars rows): its past values change as bars are added.
bool functionReadsAhead(std::string_view upperName);
// True when the program calls such a function: in its own statements, in an expression of
// another period (ZIG(3,5)#WEEK), or anywhere in a formula it refers to (KDJ.K), at any depth.
// A referenced formula counts as a whole, whichever of its lines the text reads.
bool formulaReadsAhead(const CompiledFormula& program);

// Resolves the references of a parsed program (formula_links.cpp): each FORMULA.LINE to a
// compiled formula and an output line, each EXPR#PERIOD to a program of its own. `stack` holds
// the upper-case names of the formulas being compiled around this one (recursion is refused).
bool resolveReferences(CompiledFormula& program, const FormulaScope& scope, std::vector<std::string>& stack,
                       FormulaError& error);
// Compiles with the names of the formulas being compiled around this one.
bool compileFormulaIn(const std::string& text, const std::vector<FormulaParam>& params, const FormulaScope& scope,
                      std::vector<std::string>& stack, CompiledFormula& out, FormulaError& error);

}  // namespace zor
