// Reading version.json: only the outer object's string members count, escapes are decoded, and
// anything that is not a JSON object has no members at all.
#include <gtest/gtest.h>

#include "update/descriptor.h"
#include "update/sha256.h"

namespace zor {
namespace {

TEST(Descriptor, Members) {
  struct {
    const char* text;
    const char *ver, *url, *sha256, *note;
  } cases[] = {
      {R"({"ver":"8.10.0","url":"a.exe","sha256":"AB cd","note":"n"})", "8.10.0", "a.exe", "AB cd", "n"},
      {"\xEF\xBB\xBF{\"ver\":\"1\",\"url\":\"u\"}", "1", "u", "", ""},  // a leading byte-order mark
      {R"({"ver":"1.0","url":"a.exe"})", "1.0", "a.exe", "", ""},
      {R"({"ver":"1.0"})", "1.0", "", "", ""},  // no url
      // Escapes are decoded; an escaped quote does not end the value.
      {R"({"ver":"1","url":"a\/b.exe","note":"say \"hi\"\n\u4e2d\u6587 \ud83d\ude00"})", "1", "a/b.exe", "",
       "say \"hi\"\n中文 😀"},
      // A key written inside another value, or in a nested object, is no member.
      {R"({"ver":"1","note":"see \"url\": \"http://evil/x.exe\""})", "1", "", "", R"(see "url": "http://evil/x.exe")"},
      {R"({"ver":"1","meta":{"url":"x.exe"}})", "1", "", "", ""},
      {R"({"list":["url","x"],"ver":"1"})", "1", "", "", ""},
      // Members that are not strings are ignored.
      {R"({"ver":8.2,"url":["a"],"sha256":null,"note":true})", "", "", "", ""},
      // Not an object, or not JSON: nothing.
      {R"(["ver","1","url","a"])", "", "", "", ""},
      {R"({"ver":"1","url":"a.exe")", "", "", "", ""},  // cut short
      {R"({"ver":"1","url":"a.exe"} trailing)", "", "", "", ""},
      {R"({"ver":"1","url":"bad \x escape"})", "", "", "", ""},
      {"{\"ver\":\"1\",\"url\":\"\xFF\xFE\"}", "", "", "", ""},  // not UTF-8
      {"", "", "", "", ""},
      {"<html>404</html>", "", "", "", ""},
  };
  for (const auto& c : cases) {
    Descriptor d = parseDescriptor(c.text);
    EXPECT_EQ(d.ver, c.ver) << c.text;
    EXPECT_EQ(d.url, c.url) << c.text;
    EXPECT_EQ(d.sha256, c.sha256) << c.text;
    EXPECT_EQ(d.note, c.note) << c.text;
  }
}

TEST(Descriptor, DeepNestingIsHarmless) {
  std::string deep(200000, '[');
  EXPECT_EQ(parseDescriptor(deep).ver, "");
  deep = "{\"ver\":\"1\",\"x\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"url\":\"a\"}";
  Descriptor d = parseDescriptor(deep);
  EXPECT_EQ(d.ver, "1");
  EXPECT_EQ(d.url, "a");
}

TEST(Descriptor, ExpectedDigest) {
  const std::string hex = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
  struct {
    std::string text;
    bool ok;
  } cases[] = {
      {hex, true},
      {"9F86D081884C7D659A2FEAA0C55AD015 A3BF4F1B2B0B822CD15D6C15B0F00A08", true},  // upper case, a space
      {"\t9f86 d081\t884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08 ", true},
      {hex.substr(1), false},
      {hex + "0", false},
      {hex.substr(1) + "g", false},
      {hex.substr(2) + "\n0", false},  // only spaces and tabs are dropped
      {"", false},
  };
  for (const auto& c : cases) {
    std::string got;
    EXPECT_EQ(normaliseSha256(c.text, got), c.ok) << c.text;
    EXPECT_EQ(got, c.ok ? hex : "") << c.text;
  }
}

}  // namespace
}  // namespace zor
