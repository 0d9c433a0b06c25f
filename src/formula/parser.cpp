// Recursive-descent parser over the tokens of one formula, and compileFormula with its two
// program checks. Binary operators are parsed by precedence climbing over one table, so a
// chain such as A+B+C+... costs a loop, not a recursion per term.
//
// Limits: the parser counts nesting (each parenthesis, argument list and unary operator
// entered, and each binary operator whose left operand is itself a binary node) and the
// height of every node it builds. Both stay within kMaxFormulaNesting, so the evaluator's and
// the destructor's recursion stay within about a thousand frames whatever the text.
#include "formula/parser.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "formula/library.h"
#include "platform/text.h"

namespace zor {

namespace {

struct BinaryOperator {
  std::string_view text;
  bool identifier;  // written as a word (OR, AND)
  int32_t op;
  int priority;     // higher binds tighter
};
// Keep in the order of BinaryOp.
constexpr BinaryOperator kBinaryOperators[] = {
    {"OR", true, OpOr, 1},       {"||", false, OpOr, 1},      {"AND", true, OpAnd, 2},     {"&&", false, OpAnd, 2},
    {">", false, OpGreater, 3},  {"<", false, OpLess, 3},     {">=", false, OpGreaterEq, 3}, {"<=", false, OpLessEq, 3},
    {"=", false, OpEqual, 3},    {"==", false, OpEqual, 3},   {"<>", false, OpNotEqual, 3}, {"!=", false, OpNotEqual, 3},
    {"+", false, OpAdd, 4},      {"-", false, OpSub, 4},      {"*", false, OpMul, 5},      {"/", false, OpDiv, 5},
};

// Names that may be written without parentheses and then mean a call without arguments.
constexpr std::string_view kBareCallNames[] = {"DATE", "TIME", "YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "WEEK",
                                          "FROMOPEN", "CURRBARSCOUNT", "TOTALBARSCOUNT", "BARSCOUNT",
                                          "ISLASTBAR", "DRAWNULL", "ISNULL"};

struct ColourName {
  const char* name;
  int32_t rgb;
};
constexpr ColourName kColourNames[] = {
    {"COLORBLACK", 0x000000},    {"COLORBLUE", 0x0000FF},       {"COLORGREEN", 0x00FF00},
    {"COLORCYAN", 0x00FFFF},     {"COLORRED", 0xFF0000},        {"COLORMAGENTA", 0xFF00FF},
    {"COLORBROWN", 0x804000},    {"COLORWHITE", 0xFFFFFF},      {"COLORGRAY", 0x808080},
    {"COLORLIGRAY", 0xC0C0C0},   {"COLORLIRED", 0xFF9696},      {"COLORLIGREEN", 0x96FF96},
    {"COLORLIBLUE", 0x9696FF},   {"COLORLICYAN", 0x96FFFF},     {"COLORLIMAGENTA", 0xFF96FF},
    {"COLORYELLOW", 0xFFFF00},   {"COLORLIGHTGRAY", 0xC0C0C0},  {"COLORLIGHTRED", 0xFF9696},
    {"COLORLIGHTGREEN", 0x96FF96}, {"COLORLIGHTBLUE", 0x9696FF},
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Attributes of other terminals that change nothing here (text placement, layers, frames):
// accepted after a statement like the ones that do something.
bool isIgnoredAttribute(const std::string& m) {
  static constexpr std::string_view kWords[] = {"NOTEXT", "NOFRAME", "DRAWABOVE", "NOTITLE", "NOKEEP"};
  for (std::string_view w : kWords)
    if (m == w) return true;
  static constexpr std::string_view kNumbered[] = {"ALIGN", "VALIGN", "FONTSIZE", "LAYER"};
  for (std::string_view w : kNumbered) {
    if (m.size() <= w.size() || !startsWith(m, w)) continue;
    bool digits = true;
    for (size_t k = w.size(); k < m.size(); ++k) digits = digits && m[k] >= '0' && m[k] <= '9';
    if (digits) return true;
  }
  return false;
}

// Applies one modifier identifier to the statement. Returns whether it is an attribute at all:
// after a comma anything else is ignored, but only attributes may follow an expression after
// a blank (MA(C,5) COLORRED DOTLINE).
bool applyModifier(FormulaStatement& st, const std::string& m) {
  struct StyleName {
    const char* name;
    int32_t style;
  };
  static constexpr StyleName kStyles[] = {
      {"COLORSTICK", StyleColorStick}, {"VOLSTICK", StyleVolStick}, {"STICK", StyleStick},
      {"CIRCLEDOT", StyleCircleDot},   {"POINTDOT", StylePointDot}, {"DOTLINE", StyleDotLine},
      {"LINEDOT", StyleDotLine},       {"CROSSDOT", StyleCrossDot}, {"NODRAW", StyleNoDraw},
  };
  for (const StyleName& s : kStyles) {
    if (m == s.name) {
      st.style = s.style;
      return true;
    }
  }
  if (m.size() > 9 && startsWith(m, "LINETHICK")) {
    // The value is held at 6 once it passes 5, so a long digit run cannot overflow.
    int value = 0;
    for (size_t k = 9; k < m.size() && m[k] >= '0' && m[k] <= '9'; ++k) {
      value = value * 10 + (m[k] - '0');
      if (value > 5) value = 6;
    }
    if (value >= 1 && value <= 5) st.thickness = value;
    return true;
  }
  if (startsWith(m, "PRECIS")) return true;
  if (m.size() == 11 && startsWith(m, "COLOR")) {
    int32_t rgb = 0;
    bool hex = true;
    for (size_t k = 5; k < 11 && hex; ++k) {
      int d = hexDigit(m[k]);
      if (d < 0) hex = false;
      rgb = rgb * 16 + d;
    }
    if (hex) {
      st.colour = rgb;
      return true;
    }
  }
  for (const ColourName& c : kColourNames) {
    if (m == c.name) {
      st.colour = c.rgb;
      return true;
    }
  }
  return isIgnoredAttribute(m);
}

// The list of period names for messages: "MIN1、MIN5、…、DAY45".
std::string periodNameList() {
  std::string out;
  static constexpr int32_t kOrder[] = {PeriodOfMin1,  PeriodOfMin5,  PeriodOfMin15,  PeriodOfMin30,
                                       PeriodOfMin60, PeriodOfDay,   PeriodOfWeek,   PeriodOfMonth,
                                       PeriodOfSeason, PeriodOfYear, PeriodOfDay10, PeriodOfDay45};
  for (int32_t p : kOrder) {
    if (!out.empty()) out += "、";
    out += formulaPeriodName(p);
  }
  return out;
}

constexpr double kDeclaredMin = 1, kDeclaredMax = 250;

class Parser {
 public:
  Parser(const std::vector<FormulaToken>& tokens, FormulaError& error, std::vector<FormulaParam>& declared)
      : toks_(tokens), error_(error), declared_(declared) {}

  bool run(std::vector<FormulaStatement>& statements) {
    declarePairs();
    while (cur().kind != TokenEnd) {
      if (declareInputs()) continue;
      if (failed()) return false;
      FormulaStatement st;
      if (cur().kind == TokenIdentifier && isAssign(peek())) {
        if (cur().text.find('.') != std::string::npos)
          return fail(strPrintf("语句名 %s 不能含有 '.'（位置 %lld）", cur().text.c_str(), (long long)cur().position),
                      cur());
        st.name = cur().text;
        st.isOutput = peek().text == ":";
        pos_ += 2;
      }
      subexpr(0, st.expr);
      if (failed()) return false;
      // Attributes: after commas, or after blanks as other terminals allow (MA(C,5) COLORRED).
      for (;;) {
        if (isOperator(cur(), ",")) {
          ++pos_;
          if (cur().kind != TokenIdentifier) return fail("修饰符位置应为标识符", cur());
          applyModifier(st, cur().text);
          ++pos_;
        } else if (cur().kind == TokenIdentifier && !isAssign(peek())) {
          FormulaStatement probe;
          if (!applyModifier(probe, cur().text)) break;
          applyModifier(st, cur().text);
          ++pos_;
        } else {
          break;
        }
      }
      if (isOperator(cur(), ";")) {
        ++pos_;
      } else if (cur().kind != TokenEnd && !(cur().kind == TokenIdentifier && isAssign(peek()))) {
        return fail("语句之间需要用分号 ';' 分隔（位置 " + std::to_string(cur().position) + "）", cur());
      }
      statements.push_back(std::move(st));
    }
    return true;
  }

 private:
  const FormulaToken& cur() const { return toks_[pos_]; }
  // The End token is last, so looking past it stays on it.
  const FormulaToken& peek() const { return toks_[pos_ + 1 < toks_.size() ? pos_ + 1 : pos_]; }
  static bool isOperator(const FormulaToken& t, std::string_view text) { return t.kind == TokenOperator && t.text == text; }
  static bool isAssign(const FormulaToken& t) { return isOperator(t, ":") || isOperator(t, ":="); }
  bool failed() const { return !error_.message.empty(); }

  // A number token, with an optional minus before it, at pos_ + k; advances k past it.
  bool numberAt(size_t& k, double& value) const {
    bool negative = false;
    if (pos_ + k < toks_.size() && isOperator(toks_[pos_ + k], "-")) {
      negative = true;
      ++k;
    }
    if (pos_ + k >= toks_.size() || toks_[pos_ + k].kind != TokenNumber) return false;
    value = negative ? -toks_[pos_ + k].number : toks_[pos_ + k].number;
    ++k;
    return true;
  }
  const FormulaToken& tokenAt(size_t k) const { return toks_[std::min(pos_ + k, toks_.size() - 1)]; }
  bool isParamName(const FormulaToken& t) const {
    return t.kind == TokenIdentifier && t.text.find('.') == std::string::npos && t.text.size() <= 23 &&
           findLibraryFunction(t.text) < 0;
  }
  void declare(const std::string& name, double minimum, double maximum, double value) {
    for (const FormulaParam& p : declared_)
      if (p.name == name) return;  // the first declaration of a name counts
    declared_.push_back({name, minimum, maximum, value});
  }

  // A first line of two or more name:default pairs ("M1:5, M2:35"): no statement can be
  // written so (an attribute cannot be followed by ':'), so it declares parameters.
  void declarePairs() {
    size_t k = 0;
    std::vector<FormulaParam> pairs;
    for (;;) {
      double v = 0;
      if (!isParamName(tokenAt(k)) || !isOperator(tokenAt(k + 1), ":")) return;
      const std::string& name = tokenAt(k).text;
      k += 2;
      if (!numberAt(k, v)) return;
      pairs.push_back({name, std::min(kDeclaredMin, v), std::max(kDeclaredMax, v), v});
      if (!isOperator(tokenAt(k), ",")) break;
      ++k;
    }
    const FormulaToken& after = tokenAt(k);
    if (pairs.size() < 2 || !(after.kind == TokenEnd || isOperator(after, ";") || after.lineStart)) return;
    for (const FormulaParam& p : pairs) declare(p.name, p.minimum, p.maximum, p.defaultValue);
    pos_ += k + (isOperator(after, ";") ? 1 : 0);
  }

  // "INPUT:N(9,1,60),M(3,1,30);": parameters with default, minimum and maximum. True when the
  // statement was one (consumed); a statement INPUT:NAME(... whose NAME is not a function
  // but that does not have this form is refused with a message.
  bool declareInputs() {
    const FormulaToken& first = cur();
    if (first.kind != TokenIdentifier || first.text != "INPUT" || !isOperator(peek(), ":")) return false;
    if (!isParamName(tokenAt(2)) || !isOperator(tokenAt(3), "(")) return false;
    size_t k = 2;
    std::vector<FormulaParam> items;
    for (;;) {
      double v[3];
      bool ok = isParamName(tokenAt(k)) && isOperator(tokenAt(k + 1), "(");
      const std::string name = tokenAt(k).text;
      if (ok) k += 2;
      for (int a = 0; ok && a < 3; ++a) {
        ok = numberAt(k, v[a]) && isOperator(tokenAt(k), a < 2 ? "," : ")");
        ++k;
      }
      if (!ok) {
        fail(strPrintf("参数声明 INPUT 的写法应为 INPUT:名称(缺省值,最小值,最大值),...;（位置 %lld）",
                       (long long)tokenAt(k > 0 ? k - 1 : 0).position),
             tokenAt(k > 0 ? k - 1 : 0));
        return false;
      }
      items.push_back({name, v[1], v[2], v[0]});
      if (!isOperator(tokenAt(k), ",")) break;
      ++k;
    }
    const FormulaToken& after = tokenAt(k);
    if (!(after.kind == TokenEnd || isOperator(after, ";") ||
          (after.kind == TokenIdentifier && isAssign(tokenAt(k + 1))))) {
      fail("语句之间需要用分号 ';' 分隔（位置 " + std::to_string(after.position) + "）", after);
      return false;
    }
    for (const FormulaParam& p : items) declare(p.name, p.minimum, p.maximum, p.defaultValue);
    pos_ += k + (isOperator(after, ";") ? 1 : 0);
    return true;
  }
  // Keeps the first message, with the position of the token it is about.
  bool fail(std::string message, const FormulaToken& at) {
    if (error_.message.empty()) {
      error_.message = std::move(message);
      error_.position = at.position;
    }
    return false;
  }

  bool enter(const FormulaToken& at) {
    if (++depth_ > kMaxFormulaNesting) return fail(nestingMessage(at), at);
    return true;
  }
  static std::string nestingMessage(const FormulaToken& at) {
    return strPrintf("表达式嵌套过深（位置 %lld）", (long long)at.position);
  }

  // Counts the node and checks its height; false (with the message) past a limit.
  bool admit(ExprNode& node, const FormulaToken& at) {
    int32_t h = 0;
    for (const ExprNode& c : node.children) h = c.height > h ? c.height : h;
    node.height = h + 1;
    if (node.height > kMaxFormulaNesting) return fail(nestingMessage(at), at);
    if (++nodes_ > kMaxFormulaNodes) return fail("公式过于复杂（表达式节点超过 20000 个）", at);
    return true;
  }

  const BinaryOperator* binaryAt(const FormulaToken& t) const {
    if (t.kind != TokenOperator && t.kind != TokenIdentifier) return nullptr;
    for (const BinaryOperator& b : kBinaryOperators) {
      if (b.identifier == (t.kind == TokenIdentifier) && t.text == b.text) return &b;
    }
    return nullptr;
  }

  // The parse functions write into `out` instead of returning a node, and build new nodes on
  // the heap, so that each level of recursion keeps only a few words on the stack.
  void subexpr(int limit, ExprNode& out) {
    unary(out);
    int chained = 0;
    while (!failed()) {
      const FormulaToken& opTok = cur();
      const BinaryOperator* b = binaryAt(opTok);
      if (!b || b->priority <= limit) break;
      if (out.kind == NodeBinary) {
        ++chained;
        if (!enter(opTok)) break;
      }
      ++pos_;
      auto node = std::make_unique<ExprNode>();
      node->kind = NodeBinary;
      node->text = opTok.text;
      node->op = b->op;
      node->children.reserve(2);
      node->children.push_back(std::move(out));
      node->children.emplace_back();
      subexpr(b->priority, node->children[1]);
      if (failed()) break;
      if (!admit(*node, opTok)) break;
      out = std::move(*node);
    }
    depth_ -= chained;
  }

  // Prefix operators are collected in a loop and applied after the operand, so a long run of
  // them costs no recursion.
  void unary(ExprNode& out) {
    struct Prefix {
      size_t token;
      int32_t op;  // -1 for a prefix + (no node)
    };
    std::vector<Prefix> prefixes;
    for (;;) {
      const FormulaToken& t = cur();
      int32_t op;
      if (isOperator(t, "-")) {
        op = OpNegate;
      } else if (isOperator(t, "+")) {
        op = -1;
      } else if (isOperator(t, "!") || (t.kind == TokenIdentifier && t.text == "NOT")) {
        op = OpNot;
      } else {
        break;
      }
      if (!enter(t)) {
        depth_ -= int(prefixes.size()) + 1;
        return;
      }
      prefixes.push_back({pos_, op});
      ++pos_;
    }
    primary(out);
    postfix(out);
    for (size_t k = prefixes.size(); k-- > 0 && !failed();) {
      if (prefixes[k].op < 0) continue;
      auto u = std::make_unique<ExprNode>();
      u->kind = NodeUnary;
      u->op = prefixes[k].op;
      u->text = prefixes[k].op == OpNegate ? "-" : "NOT";
      u->children.push_back(std::move(out));
      if (!admit(*u, toks_[prefixes[k].token])) break;
      out = std::move(*u);
    }
    depth_ -= int(prefixes.size());
  }

  void primary(ExprNode& out) {
    const FormulaToken& t = cur();
    out.position = t.position;
    if (t.kind == TokenNumber) {
      out.kind = NodeNumber;
      out.number = t.number;
      ++pos_;
      admit(out, t);
      return;
    }
    if (t.kind == TokenString) {
      out.kind = NodeString;
      out.string = t.text;
      ++pos_;
      admit(out, t);
      return;
    }
    if (isOperator(t, "(")) {
      if (!enter(t)) return;
      ++pos_;
      subexpr(0, out);
      --depth_;
      if (!failed() && !isOperator(cur(), ")")) {
        fail("缺少右括号 ')'", cur());
        return;
      }
      ++pos_;
      return;
    }
    if (t.kind == TokenIdentifier) {
      out.text = t.text;
      out.position = t.position;
      if (isOperator(peek(), "(")) {
        call(out);
        return;
      }
      const size_t dot = t.text.find('.');
      if (dot != std::string::npos) {
        out.kind = NodeReference;
        out.text = t.text.substr(0, dot);
        out.string = t.text.substr(dot + 1);
        ++pos_;
        admit(out, t);
        return;
      }
      out.kind = NodeVariable;
      for (std::string_view bare : kBareCallNames) {
        if (out.text == bare) {
          out.kind = NodeCall;
          out.function = findLibraryFunction(out.text);
          break;
        }
      }
      ++pos_;
      admit(out, t);
      return;
    }
    syntaxError(t);
  }

  // EXPR#PERIOD: the expression in another period. The period is named by an identifier of
  // the period table; one period per expression.
  void postfix(ExprNode& out) {
    while (!failed() && isOperator(cur(), "#")) {
      const FormulaToken& mark = cur();
      const FormulaToken& name = peek();
      if (out.kind == NodePeriod) {
        fail(strPrintf("一个表达式只能引用一个周期：位置 %lld 处的 '#' 多余", (long long)mark.position), mark);
        return;
      }
      if (name.kind != TokenIdentifier) {
        fail(strPrintf("'#' 后面应为周期名（位置 %lld），可用的周期：", (long long)name.position) + periodNameList(),
             name);
        return;
      }
      const int32_t period = formulaPeriodOf(name.text);
      if (period < 0) {
        fail(strPrintf("未知的周期 '%s'（位置 %lld），可用的周期：", name.text.c_str(), (long long)name.position) +
                 periodNameList(),
             name);
        return;
      }
      auto node = std::make_unique<ExprNode>();
      node->kind = NodePeriod;
      node->number = period;
      node->text = name.text;
      node->position = mark.position;
      node->children.push_back(std::move(out));
      pos_ += 2;
      if (!admit(*node, mark)) return;
      out = std::move(*node);
    }
  }

  void call(ExprNode& out) {
    const FormulaToken& name = cur();
    out.kind = NodeCall;
    out.function = findLibraryFunction(out.text);
    if (!enter(peek())) return;
    pos_ += 2;
    if (!isOperator(cur(), ")")) {
      for (;;) {
        out.children.emplace_back();
        subexpr(0, out.children.back());
        if (failed() || !isOperator(cur(), ",")) break;
        ++pos_;
      }
    }
    --depth_;
    if (failed()) return;
    if (!isOperator(cur(), ")")) {
      fail("函数 " + out.text + " 缺少右括号 ')'", cur());
      return;
    }
    ++pos_;
    admit(out, name);
  }

  void syntaxError(const FormulaToken& t) {
    fail("表达式语法错误：位置 " + std::to_string(t.position) + " 处为 '" +
             (t.kind == TokenEnd ? std::string("<结束>") : t.text) + "'",
         t);
  }

  const std::vector<FormulaToken>& toks_;
  FormulaError& error_;
  std::vector<FormulaParam>& declared_;
  size_t pos_ = 0;
  int depth_ = 0;
  int nodes_ = 0;
};

// The tree's height is bounded by the parser, so this recursion is too.
bool containsDrawingCall(const ExprNode& node) {
  if (node.kind == NodeCall && isDrawingCallName(node.text)) return true;
  for (const ExprNode& c : node.children) {
    if (containsDrawingCall(c)) return true;
  }
  return false;
}

}  // namespace

bool isDrawingCallName(const std::string& n) {
  return startsWith(n, "DRAW") || n == "STICKLINE" || n == "PARTLINE" || n == "PLOYLINE" || n == "POLYLINE" ||
         n == "VERTLINE" || n == "FILLRGN";
}

bool parseFormula(const std::vector<FormulaToken>& tokens, std::vector<FormulaStatement>& statements,
                  std::string& message) {
  FormulaError error;
  const bool ok = parseFormula(tokens, statements, error);
  message = std::move(error.message);
  return ok;
}

bool parseFormula(const std::vector<FormulaToken>& tokens, std::vector<FormulaStatement>& statements,
                  FormulaError& error) {
  std::vector<FormulaParam> declared;
  return parseFormula(tokens, statements, declared, error);
}

bool parseFormula(const std::vector<FormulaToken>& tokens, std::vector<FormulaStatement>& statements,
                  std::vector<FormulaParam>& declared, FormulaError& error) {
  statements.clear();
  declared.clear();
  error = FormulaError();
  if (tokens.empty() || tokens.back().kind != TokenEnd) {
    error.message = "表达式语法错误：位置 0 处为 '<结束>'";
    error.position = 0;
    return false;
  }
  Parser parser(tokens, error, declared);
  return parser.run(statements);
}

bool compileFormula(const std::string& text, const std::vector<FormulaParam>& params, CompiledFormula& out,
                    std::string& message) {
  FormulaError error;
  const bool ok = compileFormula(text, params, out, error);
  message = std::move(error.message);
  return ok;
}

bool compileFormula(const std::string& text, const std::vector<FormulaParam>& params, CompiledFormula& out,
                    FormulaError& error) {
  return compileFormula(text, params, FormulaScope(), out, error);
}

bool compileFormula(const std::string& text, const std::vector<FormulaParam>& params, const FormulaScope& scope,
                    CompiledFormula& out, std::string& message) {
  FormulaError error;
  const bool ok = compileFormula(text, params, scope, out, error);
  message = std::move(error.message);
  return ok;
}

bool compileFormula(const std::string& text, const std::vector<FormulaParam>& params, const FormulaScope& scope,
                    CompiledFormula& out, FormulaError& error) {
  std::vector<std::string> stack;
  if (!scope.self.empty()) stack.push_back(toUpperAscii(scope.self));
  return compileFormulaIn(text, params, scope, stack, out, error);
}

bool compileFormulaIn(const std::string& text, const std::vector<FormulaParam>& params, const FormulaScope& scope,
                      std::vector<std::string>& stack, CompiledFormula& out, FormulaError& error) {
  error = FormulaError();
  out = CompiledFormula();
  if (text.size() > kMaxFormulaBytes) {
    error.message = "公式过长（超过 65536 字节）";
    return false;
  }
  std::vector<FormulaToken> tokens;
  if (!tokenizeFormula(text, tokens, error)) return false;
  std::vector<FormulaParam> declared;
  if (!parseFormula(tokens, out.statements, declared, error)) {
    out.statements.clear();
    return false;
  }
  if (out.statements.empty()) {
    error.message = "公式内容为空";
    return false;
  }
  bool drawsOrOutputs = false;
  for (const FormulaStatement& st : out.statements) {
    if (st.isOutput || containsDrawingCall(st.expr)) {
      drawsOrOutputs = true;
      break;
    }
  }
  if (!drawsOrOutputs) {
    out.statements.clear();
    error.message = "公式既没有输出线也没有绘图语句。输出线写法：`名称:表达式;`；绘图写法：`STICKLINE(...);`、`DRAWTEXT(...);` 等。";
    return false;
  }
  out.params = params;
  // Parameter names are matched against upper-cased formula text.
  for (FormulaParam& p : out.params) p.name = toUpperAscii(p.name);
  // A parameter of the table takes precedence over the text's own declaration of it.
  for (const FormulaParam& d : declared) {
    bool inTable = false;
    for (const FormulaParam& p : out.params) inTable = inTable || p.name == d.name;
    if (!inTable) out.params.push_back(d);
  }
  if (!resolveReferences(out, scope, stack, error)) {
    out = CompiledFormula();
    return false;
  }
  markSharedValues(out);
  out.compiled = true;
  return true;
}

}  // namespace zor
