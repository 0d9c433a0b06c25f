// httpGet over WinHTTP. Certificates are checked by the system as for any program: a test
// server's certificate has to be trusted by the machine, never waved through here.
#include <windows.h>
#include <winhttp.h>

#include <cstdlib>

#include "platform/text.h"
#include "platform/trace_log.h"
#include "update/http.h"
#include "update/update_url.h"

namespace zor {

namespace {

struct InternetHandle {
  HINTERNET h = nullptr;
  InternetHandle() = default;
  explicit InternetHandle(HINTERNET handle) : h(handle) {}
  ~InternetHandle() {
    if (h) WinHttpCloseHandle(h);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
};

// The response body keeps the session, the connection and the request open until it is gone;
// they close in reverse order of opening.
class WinHttpBody : public HttpBody {
 public:
  InternetHandle session, connection, request;

  int64_t read(char* data, size_t size) override {
    DWORD got = 0;
    DWORD want = size > 0x7fffffff ? 0x7fffffff : DWORD(size);
    if (!WinHttpReadData(request.h, data, want, &got)) {
      traceLine("UPDATE read failed err=%lu", GetLastError());
      return -1;
    }
    return int64_t(got);
  }
};

// Content-Length as a 64-bit count; 0 when absent or not a number.
uint64_t contentLength(HINTERNET request) {
  wchar_t text[64];
  DWORD size = sizeof text;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                           WINHTTP_NO_HEADER_INDEX))
    return 0;
  uint64_t v = 0;
  for (const wchar_t* p = text; *p; ++p) {
    if (*p < L'0' || *p > L'9') return 0;
    if (v > (UINT64_MAX - 9) / 10) return 0;
    v = v * 10 + unsigned(*p - L'0');
  }
  return v;
}

}  // namespace

bool httpGet(const std::string& url, HttpResponse& response, std::string& error) {
  response = HttpResponse{};
  UpdateUrl u;
  std::wstring host, path;
  if (!parseUpdateUrl(url, u, error) || !utf8ToWide(u.host, host) || !utf8ToWide(u.path, path)) {
    error = "更新地址格式不正确";
    return false;
  }
  auto body = std::make_unique<WinHttpBody>();
  body->session.h = WinHttpOpen(L"ZORTerminal/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                WINHTTP_NO_PROXY_BYPASS, 0);
  if (!body->session.h || !WinHttpSetTimeouts(body->session.h, 8000, 8000, 10000, 30000)) {
    traceLine("UPDATE WinHttpOpen failed err=%lu", GetLastError());
    error = "无法初始化网络组件";
    return false;
  }
  // Never follow a redirect from https to plain http; plain http (this machine only) follows
  // none, so it cannot be bounced to another host.
  DWORD policy = u.secure ? WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP : WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(body->session.h, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);

  body->connection.h = WinHttpConnect(body->session.h, host.c_str(), u.port, 0);
  if (!body->connection.h) {
    traceLine("UPDATE WinHttpConnect host=%s failed err=%lu", u.host.c_str(), GetLastError());
    error = "无法连接更新服务器：" + u.host;
    return false;
  }
  body->request.h = WinHttpOpenRequest(body->connection.h, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                       WINHTTP_DEFAULT_ACCEPT_TYPES, u.secure ? WINHTTP_FLAG_SECURE : 0);
  if (!body->request.h) {
    traceLine("UPDATE WinHttpOpenRequest failed err=%lu", GetLastError());
    error = "无法创建更新请求";
    return false;
  }
  if (!WinHttpSendRequest(body->request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(body->request.h, nullptr)) {
    // 12157 and 12175 are certificate and secure-channel failures, 12002 a time-out.
    traceLine("UPDATE request to %s failed err=%lu", u.host.c_str(), GetLastError());
    error = "无法访问更新服务器（连接超时或地址不可达）";
    return false;
  }
  DWORD status = 0, size = sizeof status;
  if (!WinHttpQueryHeaders(body->request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    status = 0;
  response.status = unsigned(status);
  response.contentLength = contentLength(body->request.h);
  // The query stays out of the log: a download address may carry a signature.
  std::string where = u.host + u.path.substr(0, u.path.find('?'));
  traceLine("UPDATE GET %s status=%u length=%llu", where.c_str(), response.status,
            (unsigned long long)response.contentLength);
  response.body = std::move(body);
  error.clear();
  return true;
}

}  // namespace zor
