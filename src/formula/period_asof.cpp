// Programs over a period frame: each base bar's value as it stood at that bar (period_runs.h).
//
// The value at base bar b of group j is the program's value at bar j of the series made of
// the chain's bars 0 .. j-1 and b's partial bar. Every node is evaluated twice: over the
// chain (an ordinary run over the complete bars), and "now", over the partial bars, where a
// function finds the bars before j in the chain's values:
//  - element-wise functions and operators compute the partial bars' values directly;
//  - the smoothings take the chain's result at j-1 and one step more;
//  - MA, SUM, COUNT, HHV and their kin combine the chain's values of the window's earlier bars
//    (prefix sums, a sparse table of extremes) with the partial bar's;
//  - REF reads the chain, BARSLAST and the counters continue the chain's result at j-1, SAR
//    continues the chain's state;
//  - the other window functions run over the window's bars, the chain's then the partial one.
// This holds for functions whose value at a bar depends on no later bar. Where a value may
// (ZIG, PEAK, BACKSET, REFX, CONST, ISLASTBAR, a period read from a series by its last value,
// REF with a negative period), the run gives up and the caller runs the program over each
// prefix of the chain instead.
#if defined(__GNUC__) && !defined(__clang__)
// The steps over the partial bars compile to vector compares and blends. Nothing here reads
// the processor's floating-point exception flags, so their loops may compute both sides of
// a choice (the values are the same).
#pragma GCC optimize("tree-vectorize", "no-trapping-math")
#endif

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "formula/period_runs.h"
#include "platform/text.h"

namespace zor {

namespace {

enum class Rule : int8_t {
  Elementwise,
  Linear,     // EMA, SMA, XMA, MEMA, TMA, AMA
  Dma,
  Sum,        // MA, SUM
  Count,      // COUNT, EVERY, EXIST
  Extreme,    // HHV, LLV, HHVBARS, LLVBARS
  Ref,
  Refx,
  BarsLast,
  BarsSince,
  BarsLastCount,
  Cross,
  ValueWhen,
  Filter,
  BarsCount,
  DynaInfo,
  Sar,
  Range,      // TOPRANGE, LOWRANGE
  Existr,
  Window,     // the window's bars run through the function: STD, WMA, UPNDAY, ...
  Prefix,     // the whole prefix runs through the function (SUMBARS)
  Drawing,    // draws nothing here; its value is 0
  LaterBars,  // depends on later bars
};

struct RuleOf {
  LibraryFn fn;
  Rule rule;
  uint8_t scalarArgs;  // arguments read as one value for the run: they must be constants
};

// Arguments read by their last valid value as one number for the whole run, by bit.
constexpr uint8_t A0 = 1, A1 = 2, A2 = 4;

const RuleOf kRules[] = {
    {fn::abs_, Rule::Elementwise, 0},     {fn::sqrt_, Rule::Elementwise, 0},    {fn::exp_, Rule::Elementwise, 0},
    {fn::ln, Rule::Elementwise, 0},       {fn::log_, Rule::Elementwise, 0},     {fn::sin_, Rule::Elementwise, 0},
    {fn::cos_, Rule::Elementwise, 0},     {fn::tan_, Rule::Elementwise, 0},     {fn::atan_, Rule::Elementwise, 0},
    {fn::asin_, Rule::Elementwise, 0},    {fn::acos_, Rule::Elementwise, 0},    {fn::ceiling, Rule::Elementwise, 0},
    {fn::floor_, Rule::Elementwise, 0},   {fn::intpart, Rule::Elementwise, 0},  {fn::sign, Rule::Elementwise, 0},
    {fn::round_, Rule::Elementwise, 0},   {fn::reverse, Rule::Elementwise, 0},  {fn::max_, Rule::Elementwise, 0},
    {fn::min_, Rule::Elementwise, 0},     {fn::mod, Rule::Elementwise, 0},      {fn::pow_, Rule::Elementwise, 0},
    {fn::between, Rule::Elementwise, 0},  {fn::range, Rule::Elementwise, 0},    {fn::if_, Rule::Elementwise, 0},
    {fn::ifn, Rule::Elementwise, 0},      {fn::isnull, Rule::Elementwise, 0},   {fn::drawnull, Rule::Elementwise, 0},
    {fn::rgb, Rule::Elementwise, A0 | A1 | A2},
    {fn::date, Rule::Elementwise, 0},     {fn::year, Rule::Elementwise, 0},     {fn::month, Rule::Elementwise, 0},
    {fn::day, Rule::Elementwise, 0},      {fn::time_, Rule::Elementwise, 0},    {fn::hour, Rule::Elementwise, 0},
    {fn::minute, Rule::Elementwise, 0},   {fn::fromopen, Rule::Elementwise, 0}, {fn::week, Rule::Elementwise, 0},
    {fn::str2con, Rule::Elementwise, 0},  {fn::textvalue, Rule::Elementwise, 0}, {fn::pricecall, Rule::Elementwise, 0},
    {fn::finance, Rule::Elementwise, 0},  {fn::get, Rule::Elementwise, 0},      {fn::inblock, Rule::Elementwise, 0},
    {fn::setcode, Rule::Elementwise, 0},  {fn::beta, Rule::Elementwise, 0},     {fn::calcstockindex, Rule::Elementwise, 0},
    {fn::missingdata, Rule::Elementwise, 0}, {fn::ztprice, Rule::Elementwise, 0}, {fn::dtprice, Rule::Elementwise, 0},
    {fn::polyline, Rule::Elementwise, 0},
    {fn::ema, Rule::Linear, A1 | A2},     {fn::sma, Rule::Linear, A1 | A2},     {fn::xma, Rule::Linear, A1 | A2},
    {fn::mema, Rule::Linear, A1 | A2},    {fn::tma, Rule::Linear, A1 | A2},     {fn::ama, Rule::Linear, A1 | A2},
    {fn::dma, Rule::Dma, 0},
    {fn::ma, Rule::Sum, 0},               {fn::sum, Rule::Sum, 0},
    {fn::count, Rule::Count, 0},          {fn::every, Rule::Count, 0},          {fn::exist, Rule::Count, 0},
    {fn::hhv, Rule::Extreme, 0},          {fn::llv, Rule::Extreme, 0},          {fn::hhvbars, Rule::Extreme, 0},
    {fn::llvbars, Rule::Extreme, 0},
    {fn::ref, Rule::Ref, 0},              {fn::refx, Rule::Refx, 0},
    {fn::barslast, Rule::BarsLast, 0},    {fn::barssince, Rule::BarsSince, 0},  {fn::barslastcount, Rule::BarsLastCount, 0},
    {fn::cross, Rule::Cross, 0},          {fn::valuewhen, Rule::ValueWhen, 0},  {fn::filter, Rule::Filter, A1},
    {fn::barscount, Rule::BarsCount, 0},  {fn::dynainfo, Rule::DynaInfo, A0},
    {fn::sar, Rule::Sar, A0 | A1 | A2},   {fn::sarturn, Rule::Sar, A0 | A1 | A2},
    {fn::toprange, Rule::Range, 0},       {fn::lowrange, Rule::Range, 0},       {fn::existr, Rule::Existr, A1 | A2},
    {fn::wma, Rule::Window, A1},          {fn::std_, Rule::Window, A1},         {fn::stdp, Rule::Window, A1},
    {fn::var, Rule::Window, A1},          {fn::varp, Rule::Window, A1},         {fn::avedev, Rule::Window, A1},
    {fn::devsq, Rule::Window, A1},        {fn::covar, Rule::Window, A2},        {fn::relate, Rule::Window, A2},
    {fn::slope, Rule::Window, A1},        {fn::forcast, Rule::Window, A1},      {fn::longcross, Rule::Window, A2},
    {fn::upnday, Rule::Window, A1},       {fn::downnday, Rule::Window, A1},     {fn::nday, Rule::Window, A2},
    {fn::sumbars, Rule::Prefix, A1},
    {fn::zig, Rule::LaterBars, 0},        {fn::peak, Rule::LaterBars, 0},       {fn::trough, Rule::LaterBars, 0},
    {fn::peakbars, Rule::LaterBars, 0},   {fn::troughbars, Rule::LaterBars, 0}, {fn::backset, Rule::LaterBars, 0},
    {fn::const_, Rule::LaterBars, 0},     {fn::totalbarscount, Rule::LaterBars, 0},
    {fn::currbarscount, Rule::LaterBars, 0}, {fn::islastbar, Rule::LaterBars, 0},
};

const RuleOf* ruleOf(LibraryFn f) {
  for (const RuleOf& r : kRules)
    if (r.fn == f) return &r;
  return nullptr;  // the drawing functions
}

SeriesValue constantValue(double v) {
  SeriesValue s;
  s.constant = v;
  return s;
}

// Highest (or lowest) valid value over ranges of a series, the latest bar winning ties; -1 for
// a range without a valid value. O(m log m) to build, O(1) a query.
class SparseExtremes {
 public:
  SparseExtremes(const double* x, int m, bool highest) : x_(x), highest_(highest) {
    levels_.emplace_back(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) levels_[0][size_t(i)] = isValid(x[i]) ? i : -1;
    for (int span = 1; 2 * span <= m; span *= 2) {
      const std::vector<int>& prev = levels_.back();
      std::vector<int> next(static_cast<size_t>(m - 2 * span + 1));
      for (size_t i = 0; i < next.size(); ++i) next[i] = pick(prev[i], prev[i + size_t(span)]);
      levels_.push_back(std::move(next));
    }
  }
  // The best bar of [from, to], from <= to.
  int query(int from, int to) const {
    int level = 0;
    while ((2 << level) <= to - from + 1) ++level;
    const std::vector<int>& l = levels_[size_t(level)];
    return pick(l[size_t(from)], l[size_t(to - (1 << level) + 1)]);
  }
  // The later bar k wins ties; -1 stands for none.
  int pick(int j, int k) const {
    if (j < 0) return k;
    if (k < 0) return j;
    if (j > k) std::swap(j, k);
    return (highest_ ? x_[k] >= x_[j] : x_[k] <= x_[j]) ? k : j;
  }

 private:
  const double* x_;
  bool highest_;
  std::vector<std::vector<int>> levels_;
};

// The input series a program reads (bits of InputSeries), with the formulas it refers to.
uint8_t inputsRead(const CompiledFormula& program) {
  constexpr uint8_t kAll = kFrameAll;
  struct Name {
    const char* name;
    uint8_t bits;
  };
  static const Name kNames[] = {
      {"C", 1 << InClose},   {"CLOSE", 1 << InClose}, {"O", 1 << InOpen},      {"OPEN", 1 << InOpen},
      {"H", 1 << InHigh},    {"HIGH", 1 << InHigh},   {"L", 1 << InLow},       {"LOW", 1 << InLow},
      {"V", 1 << InVolume},  {"VOL", 1 << InVolume},  {"VOLUME", 1 << InVolume}, {"AMOUNT", 1 << InAmount},
      {"AMO", 1 << InAmount},
  };
  uint8_t bits = 0;
  std::vector<const ExprNode*> stack;
  for (const FormulaStatement& st : program.statements) stack.push_back(&st.expr);
  size_t count = 0;
  const LibraryFunction* table = libraryFunctions(count);
  while (!stack.empty() && bits != kAll) {
    const ExprNode& node = *stack.back();
    stack.pop_back();
    for (const ExprNode& c : node.children) stack.push_back(&c);
    if (node.kind == NodeVariable) {
      for (const Name& n : kNames)
        if (node.text == n.name) bits |= n.bits;
    } else if (node.kind == NodeCall && node.function >= 0) {
      // The functions that read the bars themselves.
      const LibraryFn f = table[node.function].fn;
      if (f == fn::dynainfo || f == fn::sar || f == fn::sarturn || f == fn::zig || f == fn::peak || f == fn::trough ||
          f == fn::peakbars || f == fn::troughbars)
        bits = kAll;
      if (f == fn::date || f == fn::year || f == fn::month || f == fn::day || f == fn::time_ || f == fn::hour ||
          f == fn::minute || f == fn::fromopen || f == fn::week)
        bits |= kFrameDates;
    } else if (node.kind == NodeReference && node.function >= 0 && size_t(node.function) < program.references.size()) {
      bits |= inputsRead(*program.references[size_t(node.function)].program);
    }
  }
  return bits;
}

}  // namespace

bool isElementwiseFunction(LibraryFn f) {
  const RuleOf* r = ruleOf(f);
  return r && r->rule == Rule::Elementwise;
}

bool readsArgumentAsOneNumber(LibraryFn f, int k) {
  const RuleOf* r = ruleOf(f);
  return r && k >= 0 && k < 8 && (r->scalarArgs >> k & 1);
}

// ---- the run ----

// A linear smoothing at each base bar: the chain's value before the bar's group `r[g[b]-1]`
// and one step more with the partial bar's x. The first valid value seeds the average, a
// missing one keeps it. Loops without branches (groups end every few bars, and missing values
// come in no order) that compile to vector instructions.
// out[b] = value[group[b]]: each bar takes its group's value.
void groupValues(const int32_t* group, const double* value, double* __restrict out, int n) {
  for (int b = 0; b < n; ++b) out[b] = value[group[b]];
}

void linearAtBars(const double* x, const int32_t* g, const double* r, int m, int n, double keep, double alpha,
                  double* out) {
  Scratch<double> before(size_t(m) + 1);  // the chain's value before each group
  before[0] = noValue;
  std::copy(r, r + m, before.data() + 1);
  groupValues(g, before.data(), out, n);
  for (int b = 0; b < n; ++b) {
    const double y = out[b], v = x[b];
    const double next = y * keep + v * alpha;
    const double stepped = y == y ? next : v;
    out[b] = v == v ? stepped : y;
  }
}

class AsOfRun {
 public:
  struct Dual {
    SeriesValue chain, now;
  };

  AsOfRun(PeriodFrame& frame, const FormulaEnvironment* env) : f_(frame) {
    m_ = int(frame.chain.close.size());
    nb_ = int(frame.partial.close.size());
    for (EvalContext* c : {&chain_, &now_}) c->environment = env;
    chain_.input = &frame.chain;
    chain_.n = m_;
    now_.input = &frame.partial;
    now_.n = nb_;
  }

  // The output lines of `program` run with `values`: each line's values over the chain and at
  // every base bar. False when the run failed (message set) or gave up (gaveUp()).
  bool outputs(const CompiledFormula& program, const std::vector<double>& values, std::string* error,
               const std::vector<Dual>*& out, const std::vector<char>* usedLines = nullptr) {
    chain_.error = now_.error = error;
    auto known = results_.find(&program);
    if (known != results_.end()) {
      gaveUp_ = known->second.gaveUp;
      out = &known->second.lines;
      return !gaveUp_;
    }
    Result& r = results_[&program];  // a map: the runs of referenced formulas add entries meanwhile
    gaveUp_ = false;
    f_.ensure(inputsRead(program));
    const bool ok = runOver(program, values, r.lines, usedLines);
    r.gaveUp = gaveUp_;
    out = &r.lines;
    return ok && !gaveUp_ && !failed();
  }
  bool gaveUp() const { return gaveUp_; }
  int64_t takeSteps() {
    const int64_t s = chain_.steps + now_.steps;
    chain_.steps = now_.steps = 0;
    return s;
  }

 private:
  struct Result {
    std::vector<Dual> lines;
    bool gaveUp = false;
  };
  struct Program {
    const CompiledFormula* program;
    const std::vector<double>* values;
    std::unordered_map<std::string, Dual> variables;
  };

  bool failed() const { return !chain_.error->empty(); }
  void giveUp() { gaveUp_ = true; }
  bool stopped() const { return gaveUp_ || failed(); }

  void release(Dual& d) {
    chain_.releaseValue(d.chain);
    now_.releaseValue(d.now);
  }
  static Dual both(double v) { return {constantValue(v), constantValue(v)}; }

  // The statements the wanted output lines read, with the ones those read (all of them
  // without a list of lines).
  static std::vector<char> neededStatements(const CompiledFormula& program, const std::vector<char>* usedLines) {
    const std::vector<FormulaStatement>& sts = program.statements;
    std::vector<char> need(sts.size(), usedLines ? 0 : 1);
    if (!usedLines) return need;
    size_t line = 0;
    for (size_t s = 0; s < sts.size(); ++s) {
      if (!sts[s].isOutput) continue;
      if (line < usedLines->size() && (*usedLines)[line]) need[s] = 1;
      ++line;
    }
    std::vector<const ExprNode*> stack;
    for (size_t s = sts.size(); s-- > 0;) {
      if (!need[s]) continue;
      stack.push_back(&sts[s].expr);
      while (!stack.empty()) {
        const ExprNode& node = *stack.back();
        stack.pop_back();
        for (const ExprNode& c : node.children) stack.push_back(&c);
        if (node.kind != NodeVariable) continue;
        for (size_t k = s; k-- > 0;) {
          if (sts[k].name != node.text) continue;
          need[k] = 1;
          break;
        }
      }
    }
    return need;
  }

  bool runOver(const CompiledFormula& program, const std::vector<double>& values, std::vector<Dual>& lines,
               const std::vector<char>* usedLines) {
    Program p{&program, &values, {}};
    const std::vector<char> need = neededStatements(program, usedLines);
    for (size_t s = 0; s < program.statements.size(); ++s) {
      const FormulaStatement& st = program.statements[s];
      if (!need[s]) {
        if (st.isOutput) lines.push_back(both(noValue));  // a line nobody reads
        continue;
      }
      Dual v = evaluate(p, st.expr);
      if (stopped() || !chain_.charge(m_) || !now_.charge(nb_)) return false;
      clean(chain_, v.chain);
      clean(now_, v.now);
      if (!st.name.empty()) p.variables[st.name] = v;  // its buffers stay with the run
      if (st.isOutput) lines.push_back(v);
    }
    return true;
  }

  // Infinities and NaNs other than noValue become noValue, as after every statement of a run.
  void clean(EvalContext& ctx, SeriesValue& v) {
    if (!v.data) {
      v.constant = cleanValue(v.constant);
      return;
    }
    if (v.clean) return;
    if (v.buffer < 0) {
      const int32_t b = ctx.acquire();
      std::copy(v.data, v.data + ctx.n, ctx.bufferData(b));
      v.buffer = b;
      v.data = ctx.bufferData(b);
    }
    cleanFunctionResult(ctx.bufferData(v.buffer), ctx.n);
    v.clean = true;
  }

  Dual evaluate(Program& p, const ExprNode& node) {
    if (stopped()) return both(noValue);
    switch (node.kind) {
      case NodeNumber: return both(node.number);
      case NodeString: return both(noValue);
      case NodeVariable: return variable(p, node);
      case NodeUnary:
      case NodeBinary: return operation(p, node);
      case NodeCall: return call(p, node);
      case NodeReference: return reference(p, node);
      default:
        // Period programs hold no further period (refused when compiling).
        chain_.fail("周期引用里不能再引用其他周期");
        return both(noValue);
    }
  }

  Dual variable(Program& p, const ExprNode& node) {
    auto it = p.variables.find(node.text);
    if (it != p.variables.end()) {
      Dual d = it->second;
      d.chain.buffer = d.now.buffer = -1;  // borrowed
      return d;
    }
    const std::vector<FormulaParam>& params = p.program->params;
    for (size_t k = 0; k < params.size(); ++k) {
      if (params[k].name != node.text) continue;
      return both(k < p.values->size() ? (*p.values)[k] : params[k].defaultValue);
    }
    Dual d;
    if (dataNameValue(chain_, node.text, d.chain)) {
      dataNameValue(now_, node.text, d.now);
      return d;
    }
    chain_.fail("未定义的标识符 '" + node.text + "'");
    return both(noValue);
  }

  Dual reference(Program& p, const ExprNode& node) {
    const CompiledFormula& program = *p.program;
    if (node.function < 0 || size_t(node.function) >= program.references.size()) {
      chain_.fail("公式引用 " + node.text + "." + node.string + " 未解析");
      return both(noValue);
    }
    const FormulaReference& ref = program.references[size_t(node.function)];
    const std::vector<Dual>* lines = nullptr;
    std::string* error = chain_.error;
    if (!outputs(*ref.program, ref.values, error, lines, &ref.usedLines)) return both(noValue);
    if (size_t(node.number) >= lines->size()) return both(noValue);
    Dual d = (*lines)[size_t(node.number)];
    d.chain.buffer = d.now.buffer = -1;
    return d;
  }

  // A constant's n values in a buffer of the context (owned by the returned value).
  const double* series(EvalContext& ctx, SeriesValue& v) {
    if (v.data) return v.data;
    v.buffer = ctx.acquire();
    fillSeries(ctx.bufferData(v.buffer), ctx.n, v.constant);
    v.data = ctx.bufferData(v.buffer);
    return v.data;
  }

  SeriesValue apply(EvalContext& ctx, int32_t op, SeriesValue a, SeriesValue b, bool unary) {
    if (!a.data && (unary || !b.data)) {
      double r = 0;
      runOperator(op, &r, &a.constant, &b.constant, 1);
      return constantValue(r);
    }
    const bool cleanResult = op != OpNegate || a.clean;
    const double* pa = series(ctx, a);
    const double* pb = unary ? pa : series(ctx, b);
    int32_t out = a.buffer >= 0 ? a.buffer : (!unary && b.buffer >= 0) ? b.buffer : ctx.acquire();
    runOperator(op, ctx.bufferData(out), pa, pb, ctx.n);
    if (a.buffer >= 0 && a.buffer != out) ctx.release(a.buffer);
    if (!unary && b.buffer >= 0 && b.buffer != out) ctx.release(b.buffer);
    SeriesValue r;
    r.buffer = out;
    r.data = ctx.bufferData(out);
    r.clean = cleanResult;
    return r;
  }

  Dual operation(Program& p, const ExprNode& node) {
    const bool unary = node.kind == NodeUnary;
    Dual a = evaluate(p, node.children[0]);
    Dual b = unary ? both(noValue) : evaluate(p, node.children[1]);
    if (stopped()) {
      release(a);
      release(b);
      return both(noValue);
    }
    chain_.charge(m_);
    now_.charge(nb_);
    return {apply(chain_, node.op, a.chain, b.chain, unary), apply(now_, node.op, a.now, b.now, unary)};
  }

  Dual call(Program& p, const ExprNode& node) {
    size_t tableSize = 0;
    const LibraryFunction* table = libraryFunctions(tableSize);
    const LibraryFunction* f = node.function >= 0 ? &table[node.function] : nullptr;
    const int keep = f ? std::min<int>(f->maxArgs, 6) : 0;
    Dual args[6];
    int given = 0;
    for (const ExprNode& child : node.children) {
      Dual v = evaluate(p, child);
      if (given < keep) args[given++] = v;
      else release(v);
    }
    auto done = [&](Dual r) {
      for (int k = 0; k < given; ++k) release(args[k]);
      return r;
    };
    if (stopped()) return done(both(noValue));
    if (!f) {
      chain_.fail("未实现的公式函数 '" + node.text + "'（请在 formula 的函数分派里补上）");
      return done(both(noValue));
    }
    const RuleOf* rule = ruleOf(f->fn);
    if (!rule) return done(both(0));  // a drawing: nothing is drawn for another period
    if (rule->rule == Rule::LaterBars) {
      giveUp();
      return done(both(noValue));
    }
    for (int k = 0; k < given; ++k) {
      if ((rule->scalarArgs >> k & 1) && args[k].chain.data) {
        giveUp();  // one value for the whole run, taken from its last bar
        return done(both(noValue));
      }
    }
    SeriesValue chainArgs[6], nowArgs[6];
    for (int k = 0; k < given; ++k) chainArgs[k] = args[k].chain, nowArgs[k] = args[k].now;
    CallArgs ch{chain_, node, chainArgs, given, m_};
    CallArgs nw{now_, node, nowArgs, given, nb_};
    if (!laterBarsRead(*rule, f->fn, ch)) {
      Dual r;
      r.chain.buffer = chain_.acquire();
      r.chain.data = chain_.bufferData(r.chain.buffer);
      if (chain_.charge(m_)) f->fn(ch, chain_.bufferData(r.chain.buffer));
      r.chain.clean = ch.clean;
      r.now.buffer = now_.acquire();
      r.now.data = now_.bufferData(r.now.buffer);
      if (now_.charge(nb_) && !failed()) {
        if (rule->rule == Rule::Elementwise) {
          f->fn(nw, now_.bufferData(r.now.buffer));
          r.now.clean = nw.clean;
        } else {
          atBars(rule->rule, f->fn, node, ch, nw, r.chain.data, now_.bufferData(r.now.buffer));
        }
      }
      // The arguments' buffers, with those of constants the functions spread into buffers.
      for (int k = 0; k < given; ++k) {
        chain_.releaseValue(chainArgs[k]);
        now_.releaseValue(nowArgs[k]);
      }
      given = 0;
      return r;
    }
    giveUp();
    return done(both(noValue));
  }

  // True when this call reads bars after a bar: REF with a negative period, REFX with a
  // positive one.
  bool laterBarsRead(const RuleOf& rule, LibraryFn fn, CallArgs& ch) {
    if (rule.rule != Rule::Ref && rule.rule != Rule::Refx) return false;
    const bool refx = rule.rule == Rule::Refx;
    if (!ch.given(1)) return refx;  // REFX's period defaults to 1
    if (ch.isConstant(1)) {
      if (!isValid(ch.constant(1))) return false;
      const int p = roundToInt(ch.constant(1), 1);
      return refx ? p > 0 : p < 0;
    }
    if (refx) return true;
    const double* periods = ch.series(1);
    for (int i = 0; i < m_; ++i) {
      int p;
      if (CallArgs::periodAt(periods[i], p) && p < 0) return true;
    }
    return false;
  }

  // ---- values at the base bars ----

  int groupOf(int b) const { return f_.group[size_t(b)]; }

  void atBars(Rule rule, LibraryFn fn, const ExprNode& node, CallArgs& ch, CallArgs& nw, const double* r,
              double* out) {
    switch (rule) {
      case Rule::Linear: linear(fn, ch, nw, r, out); break;
      case Rule::Dma: dma(nw, r, out); break;
      case Rule::Sum: sums(fn == fn::ma, ch, nw, r, out); break;
      case Rule::Count: counts(fn, ch, nw, out); break;
      case Rule::Extreme: extremes(fn, ch, nw, out); break;
      case Rule::Ref: refs(ch, nw, out); break;
      case Rule::Refx: refx(nw, out); break;
      case Rule::BarsLast: barslast(nw, r, out); break;
      case Rule::BarsSince: barssince(nw, r, out); break;
      case Rule::BarsLastCount: barslastcount(nw, r, out); break;
      case Rule::Cross: cross(ch, nw, out); break;
      case Rule::ValueWhen: valuewhen(nw, r, out); break;
      case Rule::Filter: filter(ch, nw, r, out); break;
      case Rule::BarsCount: barscount(ch, nw, out); break;
      case Rule::DynaInfo: dynainfo(fn, ch, nw, out); break;
      case Rule::Sar: sar(fn == fn::sarturn, ch, out); break;
      case Rule::Range: ranges(fn == fn::toprange, ch, nw, r, out); break;
      case Rule::Existr: existr(ch, nw, out); break;
      case Rule::Window: window(fn, node, ch, nw, lookback(fn, ch), out); break;
      case Rule::Prefix: window(fn, node, ch, nw, -1, out); break;
      default: fillSeries(out, nb_, noValue); break;
    }
  }

  // Bars before a bar that the Window functions read.
  static int lookback(LibraryFn fn, CallArgs& ch) {
    if (fn == fn::covar || fn == fn::relate) return std::max(1, ch.period(2, 1)) - 1;
    if (fn == fn::slope || fn == fn::forcast) return std::max(2, ch.period(1, 1)) - 1;
    // These test the N bars before the bar as well (and give 0 before bar N).
    if (fn == fn::longcross || fn == fn::nday) return std::max(1, ch.period(2, 1));
    if (fn == fn::upnday || fn == fn::downnday) return std::max(1, ch.period(1, 1));
    return std::max(1, ch.period(1, 1)) - 1;  // WMA, STD, STDP, VAR, VARP, AVEDEV, DEVSQ
  }

  // Calls `f(b, j)` for every base bar b of every group j, group by group.
  template <class F>
  void eachBar(F f) const {
    const std::vector<int32_t>& starts = f_.starts;
    for (int j = 0; j < m_; ++j) {
      const int end = starts[size_t(j) + 1];
      for (int b = starts[size_t(j)]; b < end; ++b) f(b, j);
    }
  }

  void linear(LibraryFn fn, CallArgs& ch, CallArgs& nw, const double* r, double* out) {
    double weights[2] = {0, 0};
    linearSmoothingWeights(fn, ch, weights[0], weights[1]);
    linearAtBars(nw.series(0), f_.group.data(), r, m_, nb_, weights[0], weights[1], out);
  }

  void dma(CallArgs& nw, const double* r, double* out) {
    const double* x = nw.series(0);
    const double* w = nw.series(1);
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      double y = j > 0 ? r[j - 1] : noValue;
      if (isValid(x[b]) && isValid(w[b])) {
        if (!isValid(y)) {
          y = x[b];
        } else {
          double d = w[b] > 1 ? 1 / w[b] : w[b];
          d = std::min(1.0, d);
          y = y * (1 - d) + x[b] * d;
        }
      }
      out[b] = y;
    }
  }

  // The period of a window function at base bar b: fixed, or the partial bar's own. False when
  // it is missing.
  struct Period {
    bool given = false, perBar = false, missing = false;
    int fixed = 0;
    const double* series = nullptr;
    bool at(int b, int& p) const {
      if (missing) return false;
      if (!perBar) {
        p = fixed;
        return true;
      }
      return CallArgs::periodAt(series[b], p);
    }
  };
  static Period periodOf(CallArgs& nw, int k, int fallback) {
    Period p;
    if (!nw.given(k)) {
      p.fixed = fallback;
    } else if (nw.isConstant(k)) {
      p.missing = !isValid(nw.constant(k));
      p.fixed = roundToInt(nw.constant(k), fallback);
    } else {
      p.perBar = true;
      p.series = nw.series(k);
    }
    return p;
  }
  static int windowStart(int j, int period) { return period <= 0 ? 0 : std::max(0, j - period + 1); }

  // MA and SUM: the chain's valid values from the window's start to j-1, and the partial bar's.
  void sums(bool mean, CallArgs& ch, CallArgs& nw, const double* r, double* out) {
    const double* chainX = ch.series(0);
    const double* x = nw.series(0);
    const double empty = mean ? noValue : 0;
    const Period period = periodOf(nw, 1, mean ? 1 : 0);
    // SUM from bar 0 continues the chain's running total, in the order it adds.
    const bool running = !mean && !period.perBar && !period.missing && period.fixed <= 0;
    std::vector<double> prefix;
    std::vector<int> valid;
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      int p;
      if (!period.at(b, p)) {
        out[b] = empty;
        continue;
      }
      if (mean && p <= 0) p = 1;
      if (running) {
        const double total = j > 0 ? r[j - 1] : 0;
        out[b] = isValid(x[b]) ? cleanValue(total + x[b]) : total;
        continue;
      }
      const int s = windowStart(j, p);
      double sum = 0;
      int count = 0;
      if (j - s <= 512) {
        for (int k = s; k < j; ++k) {
          if (isValid(chainX[k])) sum += chainX[k], ++count;
        }
      } else {
        if (prefix.empty()) {
          prefix.assign(size_t(m_) + 1, 0);
          valid.assign(size_t(m_) + 1, 0);
          for (int k = 0; k < m_; ++k) {
            const bool v = isValid(chainX[k]);
            prefix[size_t(k) + 1] = prefix[size_t(k)] + (v ? chainX[k] : 0);
            valid[size_t(k) + 1] = valid[size_t(k)] + (v ? 1 : 0);
          }
        }
        sum = prefix[size_t(j)] - prefix[size_t(s)];
        count = valid[size_t(j)] - valid[size_t(s)];
      }
      if (isValid(x[b])) sum += x[b], ++count;
      out[b] = count == 0 ? empty : cleanValue(mean ? sum / count : sum);
    }
  }

  void counts(LibraryFn fn, CallArgs& ch, CallArgs& nw, double* out) {
    const double* chainX = ch.series(0);
    const double* x = nw.series(0);
    std::vector<int> trues(size_t(m_) + 1, 0);
    for (int k = 0; k < m_; ++k) trues[size_t(k) + 1] = trues[size_t(k)] + (isTrue(chainX[k]) ? 1 : 0);
    const Period period = periodOf(nw, 1, 0);
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      int p;
      if (!period.at(b, p)) {
        out[b] = 0;
        continue;
      }
      const int s = windowStart(j, p);
      const int t = trues[size_t(j)] - trues[size_t(s)] + (isTrue(x[b]) ? 1 : 0);
      const int length = j - s + 1;
      out[b] = fn == fn::count ? t : fn == fn::every ? (t == length ? 1 : 0) : (t > 0 ? 1 : 0);
    }
  }

  void extremes(LibraryFn fn, CallArgs& ch, CallArgs& nw, double* out) {
    const bool highest = fn == fn::hhv || fn == fn::hhvbars;
    const bool distance = fn == fn::hhvbars || fn == fn::llvbars;
    const double* chainX = ch.series(0);
    const double* x = nw.series(0);
    const Period period = periodOf(nw, 1, 0);
    const SparseExtremes table(chainX, m_, highest);
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      int p;
      if (!period.at(b, p)) {
        out[b] = noValue;
        continue;
      }
      const int s = windowStart(j, p);
      const int best = s <= j - 1 ? table.query(s, j - 1) : -1;
      const bool now = isValid(x[b]) && (best < 0 || (highest ? x[b] >= chainX[best] : x[b] <= chainX[best]));
      if (now) out[b] = distance ? 0 : x[b];
      else out[b] = best < 0 ? noValue : distance ? double(j - best) : chainX[best];
    }
  }

  void refs(CallArgs& ch, CallArgs& nw, double* out) {
    const double* chainX = ch.series(0);
    const double* x = nw.series(0);
    const Period period = periodOf(nw, 1, 1);
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      int p;
      if (!period.at(b, p) || p < 0) {
        out[b] = noValue;
        continue;
      }
      out[b] = p == 0 ? x[b] : j - p >= 0 ? chainX[j - p] : noValue;
    }
  }

  void refx(CallArgs& nw, double* out) {  // a period of 0 or below: the bar itself
    const double* x = nw.series(0);
    if (nw.isConstant(1) && !isValid(nw.constant(1))) {
      fillSeries(out, nb_, noValue);
      return;
    }
    std::copy(x, x + nb_, out);
  }

  void barslast(CallArgs& nw, const double* r, double* out) {
    const double* x = nw.series(0);
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      out[b] = isTrue(x[b]) ? 0 : (j > 0 && isValid(r[j - 1])) ? r[j - 1] + 1 : noValue;
    }
  }

  void barssince(CallArgs& nw, const double* r, double* out) {
    const double* x = nw.series(0);
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      out[b] = (j > 0 && isValid(r[j - 1])) ? r[j - 1] + 1 : isTrue(x[b]) ? 0 : noValue;
    }
  }

  void barslastcount(CallArgs& nw, const double* r, double* out) {
    const double* x = nw.series(0);
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      out[b] = isTrue(x[b]) ? (j > 0 ? r[j - 1] : 0) + 1 : 0;
    }
  }

  void cross(CallArgs& ch, CallArgs& nw, double* out) {
    const double *cx = ch.series(0), *cy = ch.series(1), *x = nw.series(0), *y = nw.series(1);
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      out[b] = (j > 0 && x[b] > y[b] && cx[j - 1] <= cy[j - 1]) ? 1 : 0;
    }
  }

  void valuewhen(CallArgs& nw, const double* r, double* out) {
    const double *c = nw.series(0), *x = nw.series(1);
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      out[b] = (isTrue(c[b]) && isValid(x[b])) ? x[b] : j > 0 ? r[j - 1] : noValue;
    }
  }

  void filter(CallArgs& ch, CallArgs& nw, const double* r, double* out) {
    const double* x = nw.series(0);
    const int64_t period = ch.period(1, 1);
    std::vector<int> last(static_cast<size_t>(m_));  // the last accepted bar of the chain up to k, -1 none
    for (int k = 0; k < m_; ++k) last[size_t(k)] = r[k] == 1 ? k : k > 0 ? last[size_t(k) - 1] : -1;
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      const int64_t before = j > 0 ? last[size_t(j) - 1] : -1;
      out[b] = (isTrue(x[b]) && (before < 0 || j > before + period)) ? 1 : 0;
    }
  }

  void barscount(CallArgs& ch, CallArgs& nw, double* out) {
    const bool series = ch.given(0) && !ch.isConstant(0);
    const bool none = ch.given(0) && ch.isConstant(0) && !isValid(ch.constant(0));
    int first = m_;  // the chain's first valid bar of the argument
    if (series) {
      const double* cx = ch.series(0);
      for (int k = 0; k < m_ && first == m_; ++k)
        if (isValid(cx[k])) first = k;
    }
    const double* x = series ? nw.series(0) : nullptr;
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      if (none) out[b] = noValue;
      else if (!series) out[b] = j + 1;
      else out[b] = first < j ? double(j - first + 1) : isValid(x[b]) ? 1 : noValue;
    }
  }

  void dynainfo(LibraryFn, CallArgs& ch, CallArgs& nw, double* out) {
    const int k = ch.period(0, 0);
    const FormulaInput& c = f_.chain;
    const FormulaInput& p = f_.partial;
    if (k == 3 || k == 9) {
      const double factor = k == 9 ? 1.1 : 1.0;
      for (int b = 0; b < nb_; ++b) {
        const int j = groupOf(b);
        out[b] = (j > 0 && isValid(c.close[size_t(j) - 1])) ? c.close[size_t(j) - 1] * factor : noValue;
      }
    } else if (k == 4) {
      for (int b = 0; b < nb_; ++b) out[b] = groupOf(b) > 0 ? c.open[0] : p.open[size_t(b)];
    } else if (k == 6) {
      std::vector<double> amount(size_t(m_) + 1, 0), volume(size_t(m_) + 1, 0);
      for (int i = 0; i < m_; ++i) {
        const bool both = isValid(c.amount[size_t(i)]) && isValid(c.volume[size_t(i)]);
        amount[size_t(i) + 1] = amount[size_t(i)] + (both ? c.amount[size_t(i)] : 0);
        volume[size_t(i) + 1] = volume[size_t(i)] + (both ? c.volume[size_t(i)] : 0);
      }
      for (int b = 0; b < nb_; ++b) {
        const int j = groupOf(b);
        double a = amount[size_t(j)], v = volume[size_t(j)];
        if (isValid(p.amount[size_t(b)]) && isValid(p.volume[size_t(b)])) a += p.amount[size_t(b)], v += p.volume[size_t(b)];
        const double average = v > 0 ? a / v : noValue;
        out[b] = (v > 0 && average > 0) ? average : noValue;
      }
    } else {
      fn::dynainfo(nw, out);  // the bar's own data (or the message for a K without data)
    }
  }

  // SAR and SARTURN continue the chain's state by the partial bar. The state follows the
  // library's steps exactly: the first priced bar, the trend set by the second, then the
  // parabolic steps over the priced bars.
  void sar(bool turns, CallArgs& ch, double* out) {
    double step = ch.scalar(1, 2) / 100;
    if (!(step > 0)) step = 0.02;
    double maximum = ch.scalar(2, 20) / 100;
    if (!(maximum > 0)) maximum = 0.2;
    struct State {
      int phase = 0;  // 0 no priced bar yet, 1 one, 2 the trend runs
      double h0 = 0, l0 = 0, c0 = 0;
      bool up = false;
      double sar = 0, ep = 0, af = 0;
    };
    // One bar; returns the SAR at it (noValue when not priced) and the turn in `turn`.
    auto advance = [&](State& s, double h, double l, double c, int& turn) {
      turn = 0;
      if (!(isValid(h) && isValid(l) && isValid(c))) return noValue;
      if (s.phase == 0) {
        s.phase = 1;
        s.h0 = h, s.l0 = l, s.c0 = c;
        return l;  // alone, the first priced bar's stop is its low
      }
      if (s.phase == 1) {
        s.phase = 2;
        s.up = c >= s.c0;
        s.sar = s.up ? s.l0 : s.h0;
        s.ep = s.up ? s.h0 : s.l0;
        s.af = step;
      }
      s.sar = s.sar + (s.ep - s.sar) * s.af;
      if (s.up) {
        if (s.sar > l) {
          s.up = false, s.sar = s.ep, s.af = step, s.ep = l, turn = -1;
        } else if (h > s.ep) {
          s.af = std::min(s.af + step, maximum), s.ep = h;
        }
      } else {
        if (h > s.sar) {
          s.up = true, s.sar = s.ep, s.af = step, s.ep = h, turn = 1;
        } else if (l < s.ep) {
          s.af = std::min(s.af + step, maximum), s.ep = l;
        }
      }
      return s.sar;
    };
    const FormulaInput& c = f_.chain;
    const FormulaInput& p = f_.partial;
    std::vector<State> after(static_cast<size_t>(m_));
    State s;
    int turn = 0;
    for (int k = 0; k < m_; ++k) {
      advance(s, c.high[size_t(k)], c.low[size_t(k)], c.close[size_t(k)], turn);
      after[size_t(k)] = s;
    }
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      State t = j > 0 ? after[size_t(j) - 1] : State();
      const double v = advance(t, p.high[size_t(b)], p.low[size_t(b)], p.close[size_t(b)], turn);
      out[b] = turns ? turn : v;
    }
  }

  // TOPRANGE, LOWRANGE: the run of the chain's bars before j not beyond the partial bar's
  // value. The chain's result at a bar covers the run before it, so the walk jumps over runs.
  void ranges(bool top, CallArgs& ch, CallArgs& nw, const double* r, double* out) {
    const double* cx = ch.series(0);
    const double* x = nw.series(0);
    int64_t walked = 0;
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      if (!isValid(x[b])) {
        out[b] = 1;
        continue;
      }
      int k = j - 1;
      int count = 0;
      while (k >= 0 && isValid(cx[k]) && (top ? cx[k] <= x[b] : cx[k] >= x[b])) {
        const int run = int(r[k]);
        count += run;
        k -= run;
        ++walked;
      }
      out[b] = 1 + count;
    }
    now_.charge(walked);
  }

  void existr(CallArgs& ch, CallArgs& nw, double* out) {
    const double* cx = ch.series(0);
    const double* x = nw.series(0);
    const int p1 = std::max(0, ch.period(1, 0)), p2 = std::max(0, ch.period(2, 0));
    const int hi = std::max(p1, p2), lo = std::min(p1, p2);
    std::vector<int> trues(size_t(m_) + 1, 0);
    for (int k = 0; k < m_; ++k) trues[size_t(k) + 1] = trues[size_t(k)] + (isTrue(cx[k]) ? 1 : 0);
    for (int b = 0; b < nb_; ++b) {
      const int64_t j = groupOf(b);
      const int64_t first = hi == 0 ? 0 : std::max<int64_t>(0, j - hi);
      const int64_t last = j - lo;
      if (last < first) {
        out[b] = 0;
        continue;
      }
      // Bars first .. min(last, j-1) of the chain, and bar j itself when lo is 0.
      const int64_t chainLast = std::min(last, j - 1);
      int t = chainLast >= first ? trues[size_t(chainLast) + 1] - trues[size_t(first)] : 0;
      if (lo == 0 && isTrue(x[b])) ++t;
      out[b] = t > 0 ? 1 : 0;
    }
  }

  // The function over the window's bars: the chain's `lookback` bars before j (all of them
  // for -1) and the partial bar; the value at the last of them.
  void window(LibraryFn fn, const ExprNode& node, CallArgs& ch, CallArgs& nw, int lookback, double* out) {
    const int maxLen = lookback < 0 ? m_ : std::min(lookback, m_ - 1) + 1;
    EvalContext tail;  // buffers of maxLen values for the constants the function spreads
    tail.error = chain_.error;
    tail.environment = chain_.environment;
    tail.input = &f_.partial;
    tail.n = maxLen;
    const int count = ch.count;
    std::vector<std::vector<double>> bars(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
      if (!ch.isConstant(k)) bars[size_t(k)].resize(size_t(maxLen));
    std::vector<double> result(static_cast<size_t>(maxLen));
    int64_t work = 0;
    for (int b = 0; b < nb_; ++b) {
      const int j = groupOf(b);
      const int start = lookback < 0 ? 0 : std::max(0, j - lookback);
      const int len = j - start + 1;
      SeriesValue args[6];
      for (int k = 0; k < count; ++k) {
        if (ch.isConstant(k)) {
          args[k] = constantValue(ch.constant(k));
          continue;
        }
        std::vector<double>& v = bars[size_t(k)];
        const double* cx = ch.series(k);
        std::copy(cx + start, cx + j, v.begin());
        v[size_t(len) - 1] = nw.series(k)[b];
        args[k].data = v.data();
        args[k].clean = ch.isClean(k) && nw.isClean(k);
      }
      CallArgs a{tail, node, args, count, len};
      fn(a, result.data());
      out[b] = result[size_t(len) - 1];
      for (int k = 0; k < count; ++k) tail.releaseValue(args[k]);
      work += len;
      if (failed()) break;
    }
    now_.charge(work);
  }

  PeriodFrame& f_;
  int m_ = 0, nb_ = 0;
  EvalContext chain_, now_;
  bool gaveUp_ = false;
  std::map<const CompiledFormula*, Result> results_;
};

// ---- period programs ----

RunLinks::RunLinks() = default;
RunLinks::~RunLinks() {
  for (auto& [program, kept] : lines) recycleOutputLines(kept);
  for (auto& [program, values] : periodValues) giveDoubles(std::move(values));
}

namespace {

// Runs the program over each prefix of the chain that a run bar reads: the program may read
// later bars, so the values over the whole chain would not be the ones a bar could have seen.
bool prefixRuns(EvalContext& ctx, PeriodFrame& f, const PeriodProgram& pp, std::vector<double>& out) {
  const int n = ctx.n;
  f.ensure(kFrameAll);
  const FormulaInput& c = f.chain;
  const FormulaInput& p = f.partial;
  const bool dated = p.dates.size() == p.close.size();
  FormulaInput prefix;
  std::vector<OutputLine> lines;
  std::vector<DrawingItem> drawings;
  std::string message;
  int32_t lastBar = -1;
  double lastValue = noValue;
  for (int i = 0; i < n; ++i) {
    const int32_t b = f.lastOf(size_t(i));
    if (b < 0) continue;
    if (b != lastBar) {
      const size_t j = size_t(f.group[size_t(b)]);
      auto take = [&](std::vector<double>& to, const std::vector<double>& chain, const std::vector<double>& now) {
        to.assign(chain.begin(), chain.begin() + std::ptrdiff_t(j));
        to.push_back(now[size_t(b)]);
      };
      take(prefix.open, c.open, p.open);
      take(prefix.high, c.high, p.high);
      take(prefix.low, c.low, p.low);
      take(prefix.close, c.close, p.close);
      take(prefix.volume, c.volume, p.volume);
      take(prefix.amount, c.amount, p.amount);
      if (dated) {
        prefix.dates.assign(c.dates.begin(), c.dates.begin() + std::ptrdiff_t(j));
        prefix.dates.push_back(p.dates[size_t(b)]);
        prefix.times.assign(c.times.begin(), c.times.begin() + std::ptrdiff_t(j));
        prefix.times.push_back(p.times[size_t(b)]);
      }
      RunLinks links;
      links.env = ctx.environment;
      int64_t steps = 0;
      const bool ok = runProgram(*pp.program, prefix, *ctx.paramValues, links, lines, drawings, message, steps);
      if (!ctx.charge(steps)) return false;
      if (!ok) {
        ctx.fail(message);
        return false;
      }
      lastBar = b;
      lastValue = lines.empty() ? noValue : lines[0].values[j];
    }
    out[size_t(i)] = lastValue;
  }
  recycleOutputLines(lines);
  return true;
}

}  // namespace

bool periodProgramValues(EvalContext& ctx, const PeriodProgram& pp, std::vector<double>& out) {
  RunLinks& links = *ctx.links;
  static const FormulaEnvironment kNone;
  const FormulaEnvironment& env = links.env ? *links.env : kNone;
  std::unique_ptr<PeriodFrame>& frame = links.frames[pp.period];
  if (!frame) {
    frame = std::make_unique<PeriodFrame>();
    std::string message;
    if (!buildPeriodFrame(*ctx.input, env, pp.period, *frame, message)) {
      frame.reset();
      ctx.fail(message);
      return false;
    }
  }
  const int n = ctx.n;
  if (frame->identity) {
    std::vector<OutputLine> lines;
    std::vector<DrawingItem> drawings;
    std::string message;
    int64_t steps = 0;
    const bool ok = runProgram(*pp.program, *ctx.input, *ctx.paramValues, links, lines, drawings, message, steps);
    if (!ctx.charge(steps)) return false;
    if (!ok) {
      ctx.fail(message);
      return false;
    }
    out = std::move(lines[0].values);
    recycleOutputLines(lines);
    return true;
  }
  out = takeDoubles(size_t(n));
  fillSeries(out.data(), n, noValue);
  if (!frame->available) return true;

  std::unique_ptr<AsOfRun>& run = links.asOf[pp.period];
  if (!run) run = std::make_unique<AsOfRun>(*frame, links.env);
  const std::vector<AsOfRun::Dual>* lines = nullptr;
  const bool ok = run->outputs(*pp.program, *ctx.paramValues, ctx.error, lines);
  if (!ctx.charge(run->takeSteps())) return false;
  if (!ok) {
    if (!run->gaveUp() || ctx.failed()) return false;
    return prefixRuns(ctx, *frame, pp, out);
  }
  const SeriesValue& now = (*lines)[0].now;
  if (frame->ownLast) {
    if (now.data) std::copy(now.data, now.data + n, out.begin());
    else fillSeries(out.data(), n, now.constant);
    return true;
  }
  for (int i = 0; i < n; ++i) {
    const int32_t b = frame->lastBase[size_t(i)];
    if (b >= 0) out[size_t(i)] = now.data ? now.data[b] : now.constant;
  }
  return true;
}

}  // namespace zor
