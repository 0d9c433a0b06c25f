/*
 * Holds the formula editor's help data as constant tables and answers lookups on them with linear,
 * exact, case-sensitive searches. The spans it returns point straight at those static arrays, and
 * no state changes at run time. translateFormula cuts a source into statements and splits each
 * into a name, a kind and an expression. It drops trailing modifiers from the expression, then
 * rebuilds it word by word: each word is replaced through findFunctionHelp, or failing that
 * dataWordText, and is otherwise kept.
 */
#include "formula/formula_help.h"

#include <iterator>
#include <vector>

#include "formula/parser.h"
#include "platform/text.h"

namespace zor {

namespace {

// Row 50 reads as row 74 does: the library's ZIG takes K 0 as the open.
constexpr FunctionHelp kHelp[] = {
    {"MA", "MA(X,N)", "简单移动平均：X 的 N 周期均值"},
    {"EMA", "EMA(X,N)", "指数移动平均"},
    {"EXPMA", "EXPMA(X,N)", "指数移动平均（同 EMA）"},
    {"SMA", "SMA(X,N,M)", "移动平均（M 为权重，岳衡舟口径）"},
    {"DMA", "DMA(X,A)", "动态移动平均"},
    {"WMA", "WMA(X,N)", "加权移动平均"},
    {"XMA", "XMA(X,N)", "偏移移动平均"},
    {"HHV", "HHV(X,N)", "N 周期内 X 的最高值"},
    {"LLV", "LLV(X,N)", "N 周期内 X 的最低值"},
    {"HHVBARS", "HHVBARS(X,N)", "最高值距今周期数"},
    {"LLVBARS", "LLVBARS(X,N)", "最低值距今周期数"},
    {"SUM", "SUM(X,N)", "累加（N=0 表示从头累加）"},
    {"COUNT", "COUNT(X,N)", "统计 N 周期内 X 为真的次数"},
    {"EVERY", "EVERY(X,N)", "N 周期内 X 一直为真"},
    {"EXIST", "EXIST(X,N)", "N 周期内 X 曾经为真"},
    {"STD", "STD(X,N)", "标准差（样本）"},
    {"STDP", "STDP(X,N)", "标准差（总体）"},
    {"VAR", "VAR(X,N)", "方差"},
    {"AVEDEV", "AVEDEV(X,N)", "平均绝对偏差"},
    {"DEVSQ", "DEVSQ(X,N)", "数据偏差平方和"},
    {"REF", "REF(X,N)", "N 周期前的 X 值"},
    {"BARSLAST", "BARSLAST(X)", "上一次 X 为真距今多少周期"},
    {"BARSSINCE", "BARSSINCE(X)", "X 首次为真距今多少周期"},
    {"BARSCOUNT", "BARSCOUNT(X)", "有效数据周期数"},
    {"CURRBARSCOUNT", "CURRBARSCOUNT", "距离最后一个有效值还有多少周期"},
    {"FILTER", "FILTER(X,N)", "X 为真后 N 周期内不再信号"},
    {"BACKSET", "BACKSET(X,N)", "向前赋值 N 周期"},
    {"CROSS", "CROSS(A,B)", "A 上穿 B（金叉）"},
    {"LONGCROSS", "LONGCROSS(A,B,N)", "N 周期后 A 上穿 B"},
    {"UPNDAY", "UPNDAY(X,N)", "连续 N 周期上涨"},
    {"DOWNNDAY", "DOWNNDAY(X,N)", "连续 N 周期下跌"},
    {"NDAY", "NDAY(X,Y,N)", "连续 N 周期 X 大于 Y"},
    {"IF", "IF(X,A,B)", "条件取值：X 为真取 A，否则取 B"},
    {"IFN", "IFN(X,A,B)", "条件取值：X 为真取 B，否则取 A"},
    {"MAX", "MAX(A,B)", "较大值"},
    {"MIN", "MIN(A,B)", "较小值"},
    {"ABS", "ABS(X)", "绝对值"},
    {"SQRT", "SQRT(X)", "平方根"},
    {"POW", "POW(X,Y)", "X 的 Y 次方"},
    {"LOG", "LOG(X)", "常用对数"},
    {"LN", "LN(X)", "自然对数"},
    {"EXP", "EXP(X)", "e 的 X 次方"},
    {"INTPART", "INTPART(X)", "取整数部分"},
    {"ROUND", "ROUND(X)", "四舍五入"},
    {"SIGN", "SIGN(X)", "符号：正1 负-1 零0"},
    {"BETWEEN", "BETWEEN(X,LO,HI)", "X 是否在区间内"},
    {"RANGE", "RANGE(X,LO,HI)", "X 是否在区间内（可反向）"},
    {"SLOPE", "SLOPE(X,N)", "线性回归斜率"},
    {"FORCAST", "FORCAST(X,N)", "线性回归预测值"},
    {"ZIG", "ZIG(K,N)", "之字转向（K：0开1高2低3收，N 为百分比）"},
    {"SAR", "SAR(N,S,M)", "抛物线转向"},
    {"DRAWICON", "DRAWICON(COND,PRICE,TYPE)", "条件成立时在 PRICE 画图标"},
    {"DRAWTEXT", "DRAWTEXT(COND,PRICE,'文字')", "条件成立时写文字"},
    {"DRAWNUMBER", "DRAWNUMBER(COND,PRICE,NUMBER)", "条件成立时写数字"},
    {"DRAWLINE", "DRAWLINE(C1,P1,C2,P2,EXPAND)", "两点连线"},
    {"STICKLINE", "STICKLINE(COND,P1,P2,WIDTH,EMPTY)", "画柱线"},
    {"DRAWTEXT_FIX", "DRAWTEXT_FIX(COND,X,Y,ALIGN,'文字')", "屏幕固定位置写字"},
    {"DRAWNULL", "DRAWNULL", "无效值（该点不画）"},
    {"RGB", "RGB(R,G,B)", "由三原色组成颜色值"},
    {"DYNAINFO", "DYNAINFO(N)", "动态行情（3昨收 4今开 5最新 6均价…）"},
    {"DATE", "DATE", "日期 YYYYMMDD"},
    {"TIME", "TIME", "时间"},
    {"YEAR", "YEAR", "年"},
    {"MONTH", "MONTH", "月"},
    {"DAY", "DAY", "日"},
    {"HOUR", "HOUR", "小时"},
    {"MINUTE", "MINUTE", "分钟"},
    {"FROMOPEN", "FROMOPEN", "距开盘多少分钟"},
    {"ISLASTBAR", "ISLASTBAR", "是否最后一根 K 线"},
    {"PEAK", "PEAK(K,N,M)", "ZIG 转向的第 M 个波峰值（未来函数）"},
    {"TROUGH", "TROUGH(K,N,M)", "ZIG 转向的第 M 个波谷值（未来函数）"},
    {"PEAKBARS", "PEAKBARS(K,N,M)", "第 M 个波峰到当前的周期数"},
    {"TROUGHBARS", "TROUGHBARS(K,N,M)", "第 M 个波谷到当前的周期数"},
    {"ZIG", "ZIG(K,N)", "之字转向（K：0开1高2低3收，N 为百分比）"},
    {"VALUEWHEN", "VALUEWHEN(COND,X)", "条件成立时取 X，否则沿用上一次的值"},
    {"REFX", "REFX(X,A)", "引用 A 周期后的值（未来函数）"},
    {"REFXV", "REFXV(X,A)", "引用 A 周期后的值（同 REFX）"},
    {"REFV", "REFV(X,A)", "引用 A 周期前的值"},
    {"TMA", "TMA(X,A,B)", "递归平滑 Y=A*Y'+B*X"},
    {"MEMA", "MEMA(X,N)", "平滑移动平均（等同 SMA(X,N,1)）"},
    {"AMA", "AMA(X,A)", "自适应均线"},
    {"EXISTR", "EXISTR(X,A,B)", "前 A 日到前 B 日之间是否存在 X"},
    {"COVAR", "COVAR(X,Y,N)", "N 周期协方差"},
    {"RELATE", "RELATE(X,Y,N)", "N 周期相关系数"},
    {"SARTURN", "SARTURN(N,S,M)", "抛物转向点（上转1 / 下转-1）"},
    {"DRAWSL", "DRAWSL(COND,PRICE,SLOPE,LEN,DIR)", "画斜线（0右 1左 2双向）"},
    {"DRAWBAND", "DRAWBAND(V1,C1,V2,C2)", "两条线之间填充色带"},
    {"DRAWNUMBER_FIX", "DRAWNUMBER_FIX(COND,X,Y,ALIGN,NUM)", "屏幕固定位置显示数字"},
    {"DRAWRECTREL", "DRAWRECTREL(L,T,R,B)", "按千分比画矩形"},
    {"DRAWGBK", "DRAWGBK(COND,C1,C2,...)", "填充背景色"},
    {"CON2STR", "CON2STR(X,N)", "数值转文字（用于 DRAWTEXT 标注）"},
    {"STRCAT", "STRCAT(A,B)", "拼接两个字符串"},
    {"STR2CON", "STR2CON('文字')", "文字转数值"},
};
// Fails the build when rows are added or removed without updating the count here.
static_assert(std::size(kHelp) == 93);

// Each source is a complete formula whose lines all end in a line feed, so it can be inserted or
// translated as it stands.
constexpr FormulaTemplate kTemplates[] = {
    {"均线多头排列（MA5>MA10>MA20 时标红）",
       "{均线多头}\n"
       "MA5:MA(C,5),COLORWHITE;\n"
       "MA10:MA(C,10),COLORYELLOW;\n"
       "MA20:MA(C,20),COLORMAGENTA;\n"
       "多头:IF(MA5>MA10 AND MA10>MA20,1,0),NODRAW;\n"
       "DRAWICON(多头 AND REF(多头,1)=0,L*0.99,1);\n"},
    {"MACD 金叉买入提示（副图）",
       "DIF:EMA(C,12)-EMA(C,26);\n"
       "DEA:EMA(DIF,9);\n"
       "MACD:(DIF-DEA)*2,COLORSTICK;\n"
       "DRAWICON(CROSS(DIF,DEA),DIF,1);\n"
       "DRAWICON(CROSS(DEA,DIF),DIF,2);\n"},
    {"KDJ 超卖反弹（副图）",
       "RSV:=(C-LLV(L,9))/(HHV(H,9)-LLV(L,9))*100;\n"
       "K:SMA(RSV,3,1);\n"
       "D:SMA(K,3,1);\n"
       "J:3*K-2*D,COLORMAGENTA;\n"
       "超卖:CROSS(K,D) AND K<20,NODRAW;\n"
       "DRAWICON(超卖,J,1);\n"},
    {"放量突破前高（副图 量比）",
       "量比:V/(MA(V,5)+0.0001),NODRAW;\n"
       "放量:量比>1.8 AND C>REF(HHV(H,20),1),NODRAW;\n"
       "STICKLINE(放量,0,量比,3,0),COLORRED;\n"
       "DRAWTEXT(放量,量比*1.05,'放量突破');\n"},
    {"回踩 5 日均线不破（主图叠加）",
       "MA5:MA(C,5),COLORWHITE;\n"
       "MA10:MA(C,10),COLORYELLOW;\n"
       "贴近:=L<=MA5*1.01 AND C>=MA5 AND MA5>REF(MA5,1);\n"
       "DRAWICON(贴近,L*0.995,1);\n"
       "DRAWTEXT(贴近,L*0.985,'回踩');\n"},
    {"主力控盘（换手率与量能，副图）",
       "换手:=VOL/CAPITAL*100;\n"
       "活跃:换手>3,NODRAW;\n"
       "控盘:EMA(换手,5),COLORYELLOW;\n"
       "STICKLINE(活跃,0,控盘,3,0),COLORMAGENTA;\n"},
    {"涨幅达标标记（涨幅≥9.8%，主图叠加）",
       "涨幅:=(C-REF(C,1))/REF(C,1)*100;\n"
       "达标:涨幅>=9.8,NODRAW;\n"
       "DRAWICON(达标,H*1.01,9);\n"
       "DRAWTEXT(达标,H*1.03,'涨幅');\n"},
    {"BIAS 乖离率（副图）",
       "BIAS6:(C-MA(C,6))/MA(C,6)*100,COLORWHITE;\n"
       "BIAS12:(C-MA(C,12))/MA(C,12)*100,COLORYELLOW;\n"
       "BIAS24:(C-MA(C,24))/MA(C,24)*100,COLORMAGENTA;\n"
       "0,COLORGRAY;\n"},
    {"布林带 BOLL（主图叠加）",
       "MID:MA(C,20),COLORYELLOW;\n"
       "UP:MID+2*STD(C,20),COLORMAGENTA;\n"
       "DN:MID-2*STD(C,20),COLORGREEN;\n"},
    {"量价齐升筛选条件（副图 打标记）",
       "价升:=C>REF(C,1);\n"
       "量升:=V>REF(V,1);\n"
       "齐升:=价升 AND 量升 AND V>MA(V,5),NODRAW;\n"
       "DRAWICON(齐升,L*0.99,1);\n"},
};

// Maps an upper-case price or volume word to its description; dataWordText reads it.
struct DataWord {
  const char* word;
  const char* text;
};
// Several spellings share one text, such as C and CLOSE; matching is exact, so callers must
// upper-case the word first.
constexpr DataWord kDataWords[] = {
    {"C", "收盘价"}, {"CLOSE", "收盘价"}, {"O", "开盘价"},     {"OPEN", "开盘价"},   {"H", "最高价"},
    {"HIGH", "最高价"}, {"L", "最低价"}, {"LOW", "最低价"},     {"V", "成交量"},      {"VOL", "成交量"},
    {"VOLUME", "成交量"}, {"AMOUNT", "成交额"}, {"AMO", "成交额"},
};

// Line modifiers as upper-case words; translateFormula removes them only when one stands alone
// after the statement's last comma.
constexpr const char* kModifiers[] = {
    "COLORRED",   "COLORGREEN", "COLORBLUE",  "COLORYELLOW", "COLORWHITE", "COLORMAGENTA", "COLORCYAN",
    "COLORBLACK", "COLORLIRED", "COLORLIGREEN", "LINETHICK1", "LINETHICK2", "LINETHICK3",  "LINETHICK4",
    "LINETHICK5", "DOTLINE",    "CROSSDOT",   "CIRCLEDOT",   "POINTDOT",   "STICK",        "COLORSTICK",
    "VOLSTICK",   "LINESTICK",  "NODRAW",     "COLORRGB",
};

// ASCII only: the bytes of UTF-8 names, such as Chinese variable names, are never identifier
// starts, so renderExpression copies them byte by byte unchanged.
bool identStart(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; }
bool identPart(char ch) { return identStart(ch) || (ch >= '0' && ch <= '9'); }

// Counts code points, not bytes, so a multi-byte character is never split. For example, with
// maxChars 3, "ab中c" keeps "ab中", which is 5 bytes.
std::string cutChars(std::string_view s, size_t maxChars) {
  size_t i = 0, chars = 0;
  while (i < s.size() && chars < maxChars) {
    char32_t cp;
    size_t n = decodeUtf8(s, i, cp);
    // A zero length from decodeUtf8 advances one byte and counts it as a character, so the loop
    // always ends.
    i += n ? n : 1;
    ++chars;
  }
  return std::string(s.substr(0, i));
}

// One statement's line, without its number's prefix.
std::string renderExpression(std::string_view expr) {
  std::string out;
  for (size_t i = 0; i < expr.size();) {
    // Operators, digits, quotes and non-ASCII bytes are copied through one at a time.
    if (!identStart(expr[i])) {
      out += expr[i++];
      continue;
    }
    size_t end = i;
    while (end < expr.size() && identPart(expr[end])) ++end;
    std::string word(expr.substr(i, end - i));
    std::string upper = word;
    for (char& ch : upper)
      if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    // Function names win over data words. In "MA(C,5)", MA is replaced by its help text, C by its
    // data-word text, and "(", "," and "5)" are copied.
    if (const FunctionHelp* row = findFunctionHelp(upper))
      out += row->text;
    else if (const char* data = dataWordText(upper))
      out += data;
    else
      out += word;
    i = end;
  }
  return out;
}

}  // namespace

// Returns a view of the static table, which stays valid for the whole program.
std::span<const FunctionHelp> functionHelpTable() { return kHelp; }

// With ZIG listed twice, the later row can never be returned.
const FunctionHelp* findFunctionHelp(std::string_view key) {
  for (const FunctionHelp& row : kHelp)
    if (key == row.key) return &row;
  return nullptr;
}

// Joins signature and description with "    —— ", then appends the lookahead mark when
// functionReadsAhead says so.
std::string functionHelpLine(const FunctionHelp& row) {
  std::string line = std::string(row.signature) + "    —— " + row.text;
  if (functionReadsAhead(row.key) && line.find("未来函数") == std::string::npos) line += kLookaheadHelpMark;
  return line;
}

std::string functionInsertText(const FunctionHelp& row) {
  std::string_view sig = row.signature;
  size_t open = sig.find('(');
  // "MA(X,N)" gives "MA(", so the caret lands inside the parentheses; "DATE" has no "(" and is
  // returned whole.
  return std::string(open == std::string_view::npos ? sig : sig.substr(0, open + 1));
}

const char* dataWordText(std::string_view word) {
  for (const DataWord& w : kDataWords)
    if (word == w.word) return w.text;
  return nullptr;
}

bool isModifierWord(std::string_view word) {
  for (const char* m : kModifiers)
    if (word == m) return true;
  return false;
}

std::span<const FormulaTemplate> formulaTemplates() { return kTemplates; }

std::string translateFormula(std::string_view source) {
  // Cut into statements: ";" and line feeds end one, except inside quotes (either quote
  // character switches the same state).
  std::vector<std::string> statements(1);
  bool quoted = false;
  for (char ch : source) {
    // The quote character itself is still appended to the statement; only the splitting state
    // changes.
    if (ch == '\'' || ch == '"') quoted = !quoted;
    if (!quoted && (ch == ';' || ch == '\n')) {
      // Consecutive separators make empty statements, which the loop below skips without giving
      // them a number.
      statements.emplace_back();
      continue;
    }
    statements.back() += ch;
  }
  std::string lines;
  int number = 0;
  for (const std::string& raw : statements) {
    std::string_view st = trim(raw, " \t\r\n");
    if (st.empty()) continue;
    // Numbers count only non-empty statements, so blank lines leave no gaps.
    ++number;
    std::string_view name, expr = st;
    bool output = false;
    // Only the first colon splits. A colon at position 0 is not a name, so such a statement is
    // read whole with an empty name and labelled as an assignment.
    size_t colon = st.find(':');
    if (colon != std::string_view::npos && colon > 0) {
      name = st.substr(0, colon);
      // "RSV:=X" skips both ":" and "=" and is an assignment; "MA5:MA(C,5)" is an output with
      // expression "MA(C,5)".
      if (colon + 1 < st.size() && st[colon + 1] == '=') {
        expr = st.substr(colon + 2);
      } else {
        output = true;
        expr = st.substr(colon + 1);
      }
    }
    // Repeats from the right, so "X,COLORRED,LINETHICK2" becomes "X". It stops at the first suffix
    // that is not exactly a modifier, as with "MA(C,5)", where the suffix "5)" ends the loop.
    for (size_t comma; (comma = expr.rfind(',')) != std::string_view::npos && isModifierWord(expr.substr(comma + 1));)
      expr = expr.substr(0, comma);
    std::string head = strPrintf("%d. %s %s ＝ ", number, output ? "输出" : "赋值", std::string(name).c_str());
    // Only the heading is cut, to 63 code points, so a very long name is shortened; the rendered
    // expression is never cut.
    lines += cutChars(head, 63) + renderExpression(expr) + "\n";
  }
  // Reached when the source is empty or holds only blanks and separators.
  if (number == 0) return "（没有可翻译的语句）";
  return "动态翻译（按引擎支持的函数表逐词对照）：\n\n" + lines;
}

}  // namespace zor
