/*
 * Writes CSV fields. appendCsvField quotes a field only when it holds a comma, a quote, CR or LF,
 * and csvField returns that result as a new string.
 */
#include "platform/csv.h"

namespace zor {

void appendQuotedCsvField(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Each inner quote is doubled, so a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void appendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  appendQuotedCsvField(out, text);
}

std::string csvField(std::string_view text) {
  std::string s;
  appendCsvField(s, text);
  return s;
}

}  // namespace zor
