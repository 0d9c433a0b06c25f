// The formula editor's writing aids as data: the function help table (插入函数, and the words of
// 动态翻译), the data words and line modifiers 动态翻译 knows, the ten scenario templates of
// AI写公式, and translateFormula, the statement-by-statement reading of a source in Chinese.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zor {

struct FunctionHelp {
  const char* key;        // the function's name; ZIG occurs twice and the first row wins
  const char* signature;  // "MA(X,N)"
  const char* text;       // what it does
};

// The 93 rows in their order.
std::span<const FunctionHelp> functionHelpTable();
// The first row with that key (compared exactly), or nullptr.
const FunctionHelp* findFunctionHelp(std::string_view key);
// The row as 插入函数 lists it: signature + "    —— " + description, and "（未来函数）" after a
// function that reads later bars (ZIG, BACKSET, REFX, ...) unless its description already says
// so.
std::string functionHelpLine(const FunctionHelp& row);
// The mark of those functions in the help.
inline constexpr const char* kLookaheadHelpMark = "（未来函数）";
// What 插入函数 inserts for a row: its signature up to and including the first "(", or the
// whole signature when it has none.
std::string functionInsertText(const FunctionHelp& row);

// The text of a price or volume word (C, CLOSE, ... AMO), or nullptr.
const char* dataWordText(std::string_view word);
// Whether `word` is one of the line modifiers 动态翻译 drops from a statement's end.
bool isModifierWord(std::string_view word);

struct FormulaTemplate {
  const char* title;
  const char* source;  // lines each ending in one line feed
};
std::span<const FormulaTemplate> formulaTemplates();

// 动态翻译: each statement of `source` (cut at ";" and line feeds outside quotes) as a numbered
// line "N. 输出 NAME ＝ …" or "N. 赋值 NAME ＝ …" whose words are replaced by their help text or
// data word; "（没有可翻译的语句）" when there is none.
std::string translateFormula(std::string_view source);

}  // namespace zor
