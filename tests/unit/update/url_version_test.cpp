// Update addresses and version numbers: where the descriptor and the file are fetched from,
// which addresses are refused, and how versions compare.
#include <gtest/gtest.h>

#include "update/update_url.h"
#include "update/version.h"

namespace zor {
namespace {

// Blanks around the configured base are dropped; a base is a directory to which version.json is
// added, unless it already names a .json file as in the beta.json case; an empty base falls back
// to the default, and with neither the result is empty.
TEST(UpdateUrl, DescriptorAddressFromBase) {
  struct {
    const char* base;
    const char* defaultBase;
    const char* want;
  } cases[] = {
      {"https://u.example.cn/release", "", "https://u.example.cn/release/version.json"},
      {"https://u.example.cn/release/", "", "https://u.example.cn/release/version.json"},
      {"https://u.example.cn/zor/beta.json", "", "https://u.example.cn/zor/beta.json"},  // used as it is
      {"  https://u.example.cn/a/ \t", "", "https://u.example.cn/a/version.json"},       // blanks of zor.cfg
      {"", "https://d.example.cn/", "https://d.example.cn/version.json"},                 // the default base
      {"", "", ""},                                                                       // nothing configured
      {" ", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(descriptorUrlFor(c.base, c.defaultBase), c.want) << c.base;
  // Nothing is configured until the project runs a server of its own.
  EXPECT_EQ(descriptorUrlFor(""), "");
  // The message shown when no address is configured; it tells the user to add UPDATE_URL to
  // zor.cfg.
  EXPECT_STREQ(missingUpdateUrlMessage(),
               "本机尚未配置更新服务器地址。\n\n请在程序目录的 zor.cfg 中加入一行：\n    "
               "UPDATE_URL=https://你的服务器地址/\n\n（填目录即可，程序会自动请求其中的 version.json）");
}

// A relative file name replaces the descriptor's last path segment; a "/" inside the query does
// not count as a directory, and an absolute address is kept as written.
TEST(UpdateUrl, DownloadAddressResolvesAgainstTheDescriptor) {
  struct {
    const char* descriptor;
    const char* url;
    const char* want;
  } cases[] = {
      {"https://u.example.cn/release/version.json", "zor_terminal_v2.0.0.exe",
       "https://u.example.cn/release/zor_terminal_v2.0.0.exe"},
      {"https://u.example.cn/release/version.json", "files/a.exe", "https://u.example.cn/release/files/a.exe"},
      {"https://u.example.cn/release/version.json", "https://cdn.example.cn/x/a.exe?sig=1/2",
       "https://cdn.example.cn/x/a.exe?sig=1/2"},  // absolute: unchanged
      {"https://u.example.cn/r/v.json?channel=a/b", "a.exe", "https://u.example.cn/r/a.exe"},  // "/" in a query
      {"https://u.example.cn/version.json", "a.exe", "https://u.example.cn/a.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolveDownloadUrl(c.descriptor, c.url), c.want) << c.url;
}

TEST(UpdateUrl, OnlyHttpsLeavesThisMachine) {
  struct {
    const char* url;
    const char* error;  // empty: accepted
  } cases[] = {
      {"https://u.example.cn/version.json", ""},
      {"HTTPS://U.example.cn:8443/a", ""},
      {"http://127.0.0.1:8080/version.json", ""},
      {"http://localhost/version.json", ""},
      {"http://LocalHost:9/x", ""},
      {"http://[::1]:8080/version.json", ""},
      {"http://u.example.cn/version.json", "更新地址必须使用 https://"},
      {"http://127.0.0.2/version.json", "更新地址必须使用 https://"},
      {"http://localhost.example.cn/x", "更新地址必须使用 https://"},
      {"ftp://u.example.cn/version.json", "更新地址必须使用 https://"},
      {"file:///C:/x.exe", "更新地址必须使用 https://"},
      {"u.example.cn/version.json", "更新地址格式不正确"},
      {"https:///version.json", "更新地址格式不正确"},
      {"https://u.example.cn:/x", "更新地址格式不正确"},
      {"https://u.example.cn:0/x", "更新地址格式不正确"},
      {"https://u.example.cn:65536/x", "更新地址格式不正确"},
      {"https://u.example.cn:8a/x", "更新地址格式不正确"},
      {"https://127.0.0.1@evil.example/x", "更新地址格式不正确"},  // user information
      {"https://u.example.cn/a b.exe", "更新地址格式不正确"},
      {"https://u.example.cn/a\\b.exe", "更新地址格式不正确"},
      {"https://u.example.cn/a\r\nHost: x", "更新地址格式不正确"},
      {"https://[::1/x", "更新地址格式不正确"},
      {"https://例子.cn/x", "更新地址格式不正确"},
  };
  for (const auto& c : cases) {
    // Preset so the test shows the error is overwritten on failure and cleared on success.
    std::string error = "stale";
    // An empty expected error means the address must be accepted.
    EXPECT_EQ(checkUpdateUrl(c.url, error), *c.error == 0) << c.url;
    EXPECT_EQ(error, c.error) << c.url;
  }
}

// https defaults to port 443 and an empty path to "/"; the query is kept and the fragment dropped,
// IPv6 brackets are removed from the host, and non-ASCII path characters are percent-encoded from
// their UTF-8 bytes.
TEST(UpdateUrl, SplitForTheClient) {
  struct {
    const char* url;
    bool secure;
    const char* host;
    int port;
    const char* path;
  } cases[] = {
      {"https://u.example.cn", true, "u.example.cn", 443, "/"},
      {"https://u.example.cn?t=5", true, "u.example.cn", 443, "/?t=5"},
      {"http://127.0.0.1:8080/r/version.json?t=5#top", false, "127.0.0.1", 8080, "/r/version.json?t=5"},
      {"https://[::1]:9443/a", true, "::1", 9443, "/a"},
      {"https://u.example.cn/新版/a.exe", true, "u.example.cn", 443, "/%E6%96%B0%E7%89%88/a.exe"},
  };
  for (const auto& c : cases) {
    UpdateUrl u;
    std::string error;
    ASSERT_TRUE(parseUpdateUrl(c.url, u, error)) << c.url;
    EXPECT_EQ(u.secure, c.secure) << c.url;
    EXPECT_EQ(u.host, c.host) << c.url;
    EXPECT_EQ(u.port, c.port) << c.url;
    EXPECT_EQ(u.path, c.path) << c.url;
  }
}

// "t=" is joined with "?" or "&", depending on whether a query exists, and is placed before any
// fragment.
TEST(UpdateUrl, CacheBreaker) {
  struct {
    const char* url;
    const char* want;
  } cases[] = {
      {"https://u.example.cn/version.json", "https://u.example.cn/version.json?t=987"},
      {"https://u.example.cn/v.json?ch=beta", "https://u.example.cn/v.json?ch=beta&t=987"},
      {"https://u.example.cn/v.json#x", "https://u.example.cn/v.json?t=987#x"},
  };
  for (const auto& c : cases) EXPECT_EQ(addCacheBreaker(c.url, 987), c.want);
}

// Fields are compared as numbers, so 2 is below 10; a missing field counts as zero, non-digits are
// ignored, and a field too large saturates.
TEST(Version, Compare) {
  struct {
    const char* a;
    const char* b;
    int want;
  } cases[] = {
      {"8.10.0", "8.9.5", 1},  {"8.9.5", "8.10.0", -1}, {"8.2", "8.2.0", 0},   {"8.2.0", "8.2", 0},
      {"1.0.0", "1.0.0", 0},   {"1.0.1", "1.0", 1},     {"", "0.0.0", 0},      {"2", "10", -1},
      {"1.2b.3", "1.2.3", 0},  // characters other than digits inside a field are ignored
      {"v1.5", "1.5", 0},      {"1..2", "1.0.2", 0},    {"1.0.0.1", "1.0.0", 1},
      {"99999999999999999999999", "1", 1},  // saturates instead of wrapping
  };
  for (const auto& c : cases) EXPECT_EQ(compareVersions(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

// One to four non-empty fields of ASCII digits: nine digits pass and ten are refused, and a
// full-width digit, a blank, a slash or a backslash fails, so the version is safe to put into a
// file name.
TEST(Version, OfferedVersionMustBeDigitsAndDots) {
  struct {
    const char* ver;
    bool ok;
  } cases[] = {
      {"1", true},         {"1.2.3", true},    {"1.2.3.4", true},   {"123456789.0", true},
      {"1.2.3.4.5", false}, {"1234567890", false}, {"9:s", false},  {"9\\..\\x", false},
      {"../1", false},     {"1.", false},      {".1", false},       {"1..2", false},
      {"", false},         {"1.2 ", false},    {"１.2", false},     {"1/2", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidOfferedVersion(c.ver), c.ok) << c.ver;
}

TEST(Version, LocalVersionText) {
  EXPECT_EQ(formatLocalVersion(true, 8, 10, 3), "8.10.3");
  EXPECT_EQ(formatLocalVersion(true, 65535, 0, 65535), "65535.0.65535");
  // Without a version resource the text is 0.0.0 whatever fields are passed.
  EXPECT_EQ(formatLocalVersion(false, 1, 2, 3), "0.0.0");
#ifndef _WIN32
  EXPECT_EQ(localVersion(), "0.0.0");  // the native build has no version resource
#else
  // On Windows the program's own version must pass the same check as an offered one.
  EXPECT_TRUE(isValidOfferedVersion(localVersion()));
#endif
}

}  // namespace
}  // namespace zor
