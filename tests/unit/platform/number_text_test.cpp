// Numbers and text fields as CSV writes them: shortest text that reads back exactly, fields
// quoted only when they must be.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "platform/csv.h"
#include "platform/number_text.h"

namespace zor {
namespace {

// Whole values print without an exponent up to 999999999999999, while 1e15 switches to exponent
// form; NaN and both infinities give empty text.
TEST(NumberText, Forms) {
  struct {
    double v;
    const char* want;
  } cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1500, "1500"},
      {1e8, "100000000"},  // whole numbers stay whole
      {-42, "-42"},
      {999999999999999, "999999999999999"},
      {1e15, "1e+15"},
      {0.1, "0.1"},
      {12.5, "12.5"},
      {1e-5, "1e-05"},
      {0.30000000000000004, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {100000000.5, "100000000.5"},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {std::numeric_limits<double>::infinity(), ""},
      {-std::numeric_limits<double>::infinity(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.v), c.want) << c.v;
  // The float overload picks the shortest text at float precision, while the same value widened to
  // double needs 17 digits to read back.
  EXPECT_EQ(numberText(10.1f), "10.1");  // float precision for floats
  EXPECT_EQ(numberText(double(10.1f)), "10.100000381469727");
}

// Raw random bit patterns reach every exponent range, subnormals included; the fixed seed keeps
// runs repeatable, and non-finite patterns are skipped.
TEST(NumberText, EveryFiniteValueReadsBack) {
  std::mt19937_64 rng(7);
  std::string s;
  for (int i = 0; i < 20000; ++i) {
    double v = std::bit_cast<double>(rng());
    if (!std::isfinite(v)) continue;
    s.clear();
    appendNumber(s, v);
    // Exact equality: the text must parse back to the same value, not merely a close one.
    ASSERT_EQ(std::strtod(s.c_str(), nullptr), v) << s;
    float f = std::bit_cast<float>(uint32_t(rng()));
    if (!std::isfinite(f)) continue;
    s.clear();
    appendNumber(s, f);
    ASSERT_EQ(std::strtof(s.c_str(), nullptr), f) << s;
  }
}

// A field is quoted only when it holds a comma, a quote, CR or LF, and inner quotes are doubled,
// so say "hi" becomes "say ""hi"""; empty text stays empty.
TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  struct {
    const char* text;
    const char* want;
  } cases[] = {
      {"", ""},
      {"浦发银行", "浦发银行"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"\"", "\"\"\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(csvField(c.text), c.want) << c.text;
  // appendCsvField adds to the line as it stands; the separator is the caller's.
  std::string line = "x,";
  appendCsvField(line, "a,b");
  EXPECT_EQ(line, "x,\"a,b\"");
}

// Quotes every field, even empty text and number-like text such as 10.0100, with inner quotes
// still doubled.
TEST(CsvField, AlwaysQuotedField) {
  struct {
    const char* text;
    const char* want;
  } cases[] = {
      {"", "\"\""},
      {"浦发银行", "\"浦发银行\""},
      {"10.0100", "\"10.0100\""},
      {"a\"b,c", "\"a\"\"b,c\""},
  };
  for (const auto& c : cases) {
    std::string out = "x,";
    appendQuotedCsvField(out, c.text);
    EXPECT_EQ(out, std::string("x,") + c.want) << c.text;
  }
}

}  // namespace
}  // namespace zor
