// No function looks at later bars unless the function table says so: for every function of
// the library, its output at bar i - the values, and the drawings over bars 0..i - is the same
// whether the run has the bars after i or not. Every call the compile-time analysis marks as
// reading ahead is shown to do so on the test bars, and every other call is shown not to, so
// the table's column and the analysis are proven both ways.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <type_traits>

#include "formula/library.h"
#include "formula/parser.h"
#include "formula_test_support.h"

namespace zor::test {
namespace {

// Functions that cannot be tried on bars: they refuse to run, since the data they need does
// not exist in this program (FINANCE and the rest, and the missingdata rows such as COST).
const std::set<std::string> kRefused = {"FINANCE", "GET", "INBLOCK", "SETCODE", "BETA", "CALCSTOCKINDEX"};

// Arguments that exercise a function; the others get "C", "C,5" or "C,5,3" by their count.
// Each entry is one call; a function with arguments that change what it reads has a call of
// each kind.
const std::map<std::string, std::vector<std::string>> kArguments = {
    {"IF", {"C>O,H,L"}}, {"IFF", {"C>O,H,L"}}, {"IFN", {"C>O,H,L"}}, {"IFELSE", {"C>O,H,L"}},
    {"BETWEEN", {"C,L,H"}}, {"RANGE", {"C,L,H"}}, {"MAX", {"C,O"}}, {"MIN", {"C,O"}},
    {"MOD", {"C,3"}}, {"POW", {"C,0.5"}}, {"RGB", {"255,0,0"}},
    {"CROSS", {"C,MA(C,5)"}}, {"LONGCROSS", {"C,MA(C,5),3"}},
    {"COVAR", {"C,V,10"}}, {"RELATE", {"C,V,10"}},
    {"SMA", {"C,6,1", "C,6,MIN(2,1)", "C,BARSLAST(C>O)+2,1"}}, {"TMA", {"C,0.3,0.7"}}, {"AMA", {"C,0.2"}},
    {"DMA", {"C,0.1", "C,V/100000"}},
    // A number read from the last bar: a period given as a series moves every bar's value.
    {"EMA", {"C,5", "C,2*3", "C,BARSLAST(C>O)+2"}}, {"WMA", {"C,5", "C,BARSLAST(C>O)+2"}},
    {"SLOPE", {"C,5", "C,BARSLAST(C>O)+2"}}, {"UPNDAY", {"C,3", "C,CAPITAL/1000000", "C,BARSLAST(C<O)+1"}},
    {"EXISTR", {"C>O,5,2"}}, {"NDAY", {"C,O,3"}}, {"DOWNNDAY", {"C,3"}},
    {"SUMBARS", {"V,300000", "V,MA(V,3)*2"}}, {"BARSLAST", {"C>O"}}, {"BARSSINCE", {"C>O"}}, {"BARSLASTCOUNT", {"C>O"}},
    {"BARSCOUNT", {"", "REF(C,3)"}}, {"FILTER", {"C>O,3", "C>O,BARSLAST(C<O)+1"}}, {"VALUEWHEN", {"C>O,H"}}, {"ISNULL", {"C"}},
    {"DYNAINFO", {"3", "4", "5", "6", "7", "8", "9", "10", "11"}},
    {"ZIG", {"3,5"}}, {"PEAK", {"1,5,1"}}, {"TROUGH", {"2,5,1"}}, {"PEAKBARS", {"1,5,1"}}, {"TROUGHBARS", {"2,5,1"}},
    {"SAR", {"10,2,20"}}, {"SARTURN", {"10,2,20"}}, {"BACKSET", {"C>O,3"}}, {"CONST", {"C"}},
    {"REFX", {"C,2"}}, {"REFXV", {"C,2"}}, {"ZTPRICE", {"C,0.1"}}, {"DTPRICE", {"C,0.1"}},
    {"STR2CON", {"'12.5'"}}, {"STRCAT", {"'A','B'"}}, {"CON2STR", {"C,2"}}, {"VAR2STR", {"C,2"}},
    {"DRAWICON", {"C>O,L,1"}}, {"DRAWTEXT", {"C>O,L,'x'", "C>O,L,CON2STR(C,1)"}},
    {"DRAWNUMBER", {"C>O,H,C"}}, {"DRAWLINE", {"C>O,H,C<O,L,0"}}, {"STICKLINE", {"C>O,O,C,2,0"}},
    {"DRAWBAND", {"C,RGB(255,0,0),O,RGB(0,255,0)"}},
    // Direction 0 draws from the bar onwards, 1 back to LEN bars before it, 2 both ways.
    {"DRAWSL", {"C>O,H,0.5,3,0", "C>O,H,0.5,3", "C>O,H,0.5,3,1", "C>O,H,0.5,3,2", "C>O,H,0.5,3,3-2"}},
    {"DRAWNUMBER_FIX", {"C>O,0.1,0.2,0,C"}}, {"DRAWTEXT_FIX", {"C>O,0.1,0.2,0,'x'"}}, {"VERTLINE", {"C>O"}},
    {"POLYLINE", {"C>O,C"}}, {"PLOYLINE", {"C>O,C"}}, {"PARTLINE", {"C>O,C"}}, {"DRAWKLINE", {"H,O,L,C"}},
    {"DRAWRECTREL", {"0,0,100,100,RGB(255,0,0)"}}, {"DRAWGBK", {"C>O,RGB(255,0,0),RGB(0,0,255)"}},
    // The functions that read their period bar by bar: a constant and a per-bar period. REF
    // and REFV read later bars with a negative period.
    {"REF", {"C,3", "C,BARSLAST(C>O)+1", "C,-2", "C,0-1"}}, {"REFV", {"C,3", "C,BARSLAST(C>O)+1", "C,-1"}},
    {"MA", {"C,5", "C,BARSLAST(C>O)+1"}}, {"SUM", {"C,5", "C,0", "C,BARSLAST(C>O)+1"}},
    {"HHV", {"H,5", "H,0", "H,BARSLAST(C>O)+1"}}, {"LLV", {"L,5", "L,0", "L,BARSLAST(C>O)+1"}},
    {"HHVBARS", {"H,5", "H,BARSLAST(C>O)+1"}}, {"LLVBARS", {"L,5", "L,BARSLAST(C>O)+1"}},
    {"COUNT", {"C>O,5", "C>O,BARSLAST(C<O)+1"}}, {"EVERY", {"C>O,2", "C>O,BARSLAST(C<O)+1"}},
    {"EXIST", {"C>O,5", "C>O,BARSLAST(C<O)+1"}},
    {"STD", {"C,5", "C,BARSLAST(C>O)+2"}}, {"STDP", {"C,5"}}, {"VAR", {"C,5"}}, {"VARP", {"C,5"}}, {"AVEDEV", {"C,5"}}, {"DEVSQ", {"C,5"}},
};

std::vector<std::string> argumentsFor(const LibraryFunction& f) {
  auto it = kArguments.find(f.name);
  if (it != kArguments.end()) return it->second;
  static const char* const kByCount[] = {"", "C", "C,5", "C,5,3", "C>O,H,L,2", "C>O,H,L,2,0"};
  return {kByCount[f.maxArgs]};
}

// 200 bars with dates and times; bars 17, 18 and 120 have no prices.
FormulaInput barsWithDates(int n) {
  FormulaInput in = randomBars(n, 777, true);
  for (int i = 0; i < n; ++i) {
    in.dates.push_back(20240101 + (i / 28) * 100 + i % 28);
    in.times.push_back(930 + (i % 4) * 100 + (i * 7) % 60);
  }
  return in;
}

FormulaInput firstBars(const FormulaInput& in, size_t count) {
  FormulaInput out;
  auto cut = [count](const auto& v) { return std::decay_t<decltype(v)>(v.begin(), v.begin() + std::min(count, v.size())); };
  out.open = cut(in.open);
  out.high = cut(in.high);
  out.low = cut(in.low);
  out.close = cut(in.close);
  out.volume = cut(in.volume);
  out.amount = cut(in.amount);
  out.dates = cut(in.dates);
  out.times = cut(in.times);
  return out;
}

// The drawings of a run as they look over bars 0..last: the items at those bars, a segment
// cut at `last` (its value there on the line between its ends). Items placed on the panel
// rather than at a bar (DRAWTEXT_FIX, DRAWGBK, ...) show the state at the last bar, as the
// title's values do, and are left out.
std::vector<DrawingItem> drawingsUpTo(const std::vector<DrawingItem>& items, int last) {
  std::vector<DrawingItem> out;
  for (DrawingItem d : items) {
    if (d.bar < 0 || d.bar > last) continue;
    if (d.kind == ItemSegment && d.param > last) {
      const double span = double(d.param - d.bar);
      d.value2 = d.value1 + (d.value2 - d.value1) * double(last - d.bar) / span;
      d.param = last;
    }
    if (d.kind == ItemSegment && d.param == d.bar) continue;  // nothing left of it
    out.push_back(d);
  }
  return out;
}

bool sameDrawings(const std::vector<DrawingItem>& a, const std::vector<DrawingItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const DrawingItem &x = a[i], &y = b[i];
    if (x.kind != y.kind || x.bar != y.bar || x.param != y.param || x.text != y.text || x.colour != y.colour ||
        !sameValue(x.value1, y.value1) || !sameValue(x.value2, y.value2))
      return false;
  }
  return true;
}

// The first bar i (of `cuts`, else of every bar) whose output over bars 0..i - every output
// line and the drawings - differs from the full run's, -1 when none.
int firstLookAhead(const std::string& text, const FormulaInput& in, std::vector<int> cuts = {}) {
  const RunResult full = runText(text, in);
  EXPECT_TRUE(full.ok) << text << ": " << full.error;
  if (!full.ok) return -2;
  const int n = int(in.close.size());
  if (cuts.empty()) {
    for (int i = 0; i < n; ++i) cuts.push_back(i);
  }
  for (int i : cuts) {
    const RunResult part = runText(text, firstBars(in, size_t(i) + 1));
    EXPECT_TRUE(part.ok) << text << " over " << i + 1 << " bars: " << part.error;
    if (!part.ok || part.lines.size() != full.lines.size()) return i;
    for (size_t l = 0; l < full.lines.size(); ++l) {
      for (int j = 0; j <= i; ++j) {
        if (!sameValue(part.line(l)[size_t(j)], full.line(l)[size_t(j)])) return i;
      }
    }
    if (!sameDrawings(drawingsUpTo(part.drawings, i), drawingsUpTo(full.drawings, i))) return i;
  }
  return -1;
}

bool analysedAsReadingAhead(const std::string& text) {
  CompiledFormula compiled;
  std::string error;
  EXPECT_TRUE(compileFormula(text, {}, compiled, error)) << text << ": " << error;
  return formulaReadsAhead(compiled);
}

TEST(Causality, EveryFunctionReadsLaterBarsExactlyAsTheTableSays) {
  const FormulaInput in = barsWithDates(200);
  size_t count = 0;
  const LibraryFunction* table = libraryFunctions(count);
  std::set<std::string> provenAhead;
  for (size_t k = 0; k < count; ++k) {
    const LibraryFunction& f = table[k];
    if (kRefused.count(f.name) || f.fn == fn::missingdata) {
      RunResult r = runText(std::string("X:") + f.name + "(1);", in);
      EXPECT_FALSE(r.ok) << f.name;
      EXPECT_FALSE(readsAhead(f)) << f.name;
      continue;
    }
    for (const std::string& args : argumentsFor(f)) {
      const std::string text = std::string("X:") + f.name + "(" + args + ");";
      const bool analysed = analysedAsReadingAhead(text);
      const int at = firstLookAhead(text, in);
      if (analysed) {
        EXPECT_GE(at, 0) << text << " is marked as reading later bars, but no cut of the test bars shows it";
        provenAhead.insert(f.name);
      } else {
        EXPECT_EQ(at, -1) << text << " reads bars after bar " << at << " but is not marked";
      }
    }
    // The column stays honest: every marked function reads ahead on these bars.
    if (readsAhead(f)) EXPECT_TRUE(provenAhead.count(f.name)) << f.name << " is marked as reading later bars";
  }
  for (const std::string& name : kRefused) EXPECT_GE(findLibraryFunction(name), 0) << name;
  for (const auto& [name, calls] : kArguments) EXPECT_GE(findLibraryFunction(name), 0) << name;
}

// The analysis sees a marked function wherever a formula reaches it: nested in arguments, in
// a statement whose name is used later, in another period, or in a formula it refers to.
TEST(Causality, FormulasUsingAMarkedFunction) {
  FormulaDef zigLine;
  zigLine.name = "ZL";
  zigLine.source = "A:ZIG(3,10); B:MA(C,5);";
  FormulaDef plain;
  plain.name = "PL";
  plain.source = "A:MA(C,5);";
  FormulaDef viaZl;  // a formula that reads a formula that reads ahead
  viaZl.name = "VIA";
  viaZl.source = "X:ZL.B*2;";
  FormulaScope scope;
  scope.lookup = [&](std::string_view name) -> const FormulaDef* {
    for (const FormulaDef* d : {&zigLine, &plain, &viaZl})
      if (name == d->name) return d;
    return nullptr;
  };
  const struct {
    const char* text;
    bool ahead;
  } cases[] = {
      {"X:MA(C,5)+REF(C,1);", false},
      {"X:MA(ZIG(3,10),5);", true},
      {"Z:=BACKSET(C>O,3); X:IF(Z,H,L);", true},
      {"X:C>REF(C,-1);", true},
      {"X:C>REF(C,1);", false},
      {"X:REF(C,BARSLAST(C>O));", false},
      {"DRAWSL(C>O,H,0.5,3,0);", false},
      {"DRAWSL(C>O,H,0.5,3,N);", true},  // a direction only the run knows
      {"X:EMA(C,N);", false},
      {"P:=5; X:EMA(C,P*2);", false},
      {"P:=BARSLAST(C>O)+2; X:EMA(C,P);", true},
      {"N:=C; X:EMA(C,N);", true},  // the statement replaces the parameter
      {"X:SARTURN(C,2,20);", false},  // its first argument is not used
      {"X:MA(C,5)#WEEK;", false},
      {"X:ZIG(3,10)#WEEK;", true},
      {"X:PL.A;", false},
      {"X:ZL.B;", true},  // the referenced formula counts as a whole
      {"X:VIA.X;", true},
      {"X:PL.A#WEEK;", false},
      {"X:ZL.A#MONTH;", true},
  };
  for (const auto& c : cases) {
    CompiledFormula compiled;
    FormulaError error;
    const std::vector<FormulaParam> params = {{"N", 0, 2, 1}};
    ASSERT_TRUE(compileFormula(c.text, params, scope, compiled, error)) << c.text << ": " << error.message;
    EXPECT_EQ(formulaReadsAhead(compiled), c.ahead) << c.text;
  }
  EXPECT_TRUE(functionReadsAhead("ZIG"));
  EXPECT_FALSE(functionReadsAhead("FILTER"));
  EXPECT_FALSE(functionReadsAhead("zig"));  // names as the lexer writes them
  EXPECT_FALSE(functionReadsAhead("NOSUCH"));
}

// Operators, shared expressions and names used in later statements keep the property too.
TEST(Causality, FormulasOfManyStatements) {
  const FormulaInput in = barsWithDates(90);
  const char* texts[] = {
      "LC:=REF(CLOSE,1); X:SMA(MAX(C-LC,0),6,1)/SMA(ABS(C-LC),6,1)*100;",
      "TR1:=SUM(MAX(MAX(H-L,ABS(H-REF(C,1))),ABS(REF(C,1)-L)),14); HD:=H-REF(H,1); LD:=REF(L,1)-L;"
      "P:SUM(IF(HD>0 AND HD>LD,HD,0),14)*100/TR1;",
      "M:=MA(C,20); X:M+2*STD(C,20)-REF(M+2*STD(C,20),2);",
      "A:=C; B:=A*2; A:=O; X:B-A+NOT(C>O)+(-V);",
  };
  for (const char* text : texts) EXPECT_EQ(firstLookAhead(text, in), -1) << text;
}

// Long series cross the block boundaries of the fused arithmetic (256 bars) and the bars where
// the running sums are taken afresh (every 1024 bars for a short MA or SUM, 256 for STD).
TEST(Causality, AcrossBlockBoundaries) {
  const FormulaInput in = barsWithDates(2100);
  const std::vector<int> cuts = {254, 255, 256, 257, 300, 511, 512, 1022, 1023, 1024, 1025, 2047, 2048, 2049};
  const char* texts[] = {
      "X:MA(C,5);", "X:SUM(V,20);", "X:STD(C,20);", "X:VARP(C,3);", "X:DEVSQ(C,300);", "X:HHV(H,7);",
      "X:LLVBARS(L,7);", "X:EMA(C,12)-REF(C,2)*ABS(O-C)/MAX(H-L,0.01);", "X:SMA(IF(C>O,C-O,0),6,1);",
  };
  for (const char* text : texts) EXPECT_EQ(firstLookAhead(text, in, cuts), -1) << text;
}

}  // namespace
}  // namespace zor::test
