// Addresses of the update server: where the descriptor is asked for, where the new executable
// comes from, and which addresses may be used at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zor {

// The base address when zor.cfg names none. Empty until the project runs a server of its own:
// an empty base leads to the message that no address is configured.
constexpr const char* kDefaultUpdateBaseUrl = "";

// A URL split for the HTTP client.
struct UpdateUrl {
  bool secure = false;    // https
  std::string scheme;     // lower case
  std::string host;       // without brackets for an IPv6 literal
  uint16_t port = 0;      // the scheme's default when the URL names none
  std::string path;       // "/..." with the query, non-ASCII bytes percent-encoded; no fragment
};

// Splits an http or https URL. False ("更新地址格式不正确") for another scheme, an empty or
// malformed host, user information, a bad port, or blanks and control bytes anywhere.
bool parseUpdateUrl(std::string_view url, UpdateUrl& out, std::string& error);

// The descriptor's address: `base` (blanks around it dropped; the default when empty) as it
// is when it ends in ".json", otherwise with "/" (unless it ends in one) and "version.json".
// Empty when there is no base at all: the caller then shows missingUpdateUrlMessage().
std::string descriptorUrlFor(std::string_view base, std::string_view defaultBase = kDefaultUpdateBaseUrl);

// "本机尚未配置更新服务器地址。…": how to configure the address.
const char* missingUpdateUrlMessage();

// The download address of a descriptor's url value: used as it is when it contains "://",
// otherwise put after the descriptor's directory (its address cut after the last "/" of the
// part before any query).
std::string resolveDownloadUrl(std::string_view descriptorUrl, std::string_view url);

// Updates travel over https only; plain http is accepted just for this machine (127.0.0.1, ::1,
// localhost), where a test server runs. False with "更新地址格式不正确" or
// "更新地址必须使用 https://".
bool checkUpdateUrl(std::string_view url, std::string& error);

// The descriptor request's cache breaker: "?t=<ms>" or "&t=<ms>" when the URL has a query
// already, before any fragment. Only the descriptor gets it: a download address may be signed,
// and any change would break it.
std::string addCacheBreaker(std::string_view url, uint64_t ms);

}  // namespace zor
