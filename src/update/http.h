// The HTTP transport of the updater: one GET at a time, its body read in pieces. The program
// uses httpGet (WinHTTP on Windows); tests put in a transport of their own.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zor {

// The body of a response that is still being received.
class HttpBody {
 public:
  virtual ~HttpBody() = default;
  // Bytes read into `data` (at most `size`), 0 at the end of the body, -1 when the read failed
  // (a broken connection, a time-out).
  virtual int64_t read(char* data, size_t size) = 0;
};

struct HttpResponse {
  unsigned status = 0;
  uint64_t contentLength = 0;  // 0 when the server sent no Content-Length
  std::unique_ptr<HttpBody> body;
};

// Sends a GET for `url` and waits for the status and headers. False with one of the error
// texts of httpGet. The URL is requested exactly as given.
using HttpGet = std::function<bool(const std::string& url, HttpResponse& response, std::string& error)>;

// The platform's client: user agent "ZORTerminal/1.0", the system's proxy settings, time-outs
// of 8 s to resolve, 8 s to connect, 10 s to send and 30 s per receive. Errors:
// "更新地址格式不正确", "无法初始化网络组件", "无法连接更新服务器：<host>", "无法创建更新请求",
// "无法访问更新服务器（连接超时或地址不可达）". The native build has no client and fails with
// "无法初始化网络组件".
bool httpGet(const std::string& url, HttpResponse& response, std::string& error);

// What the updater's network work runs on.
struct Transport {
  HttpGet get = httpGet;
  // Milliseconds of a steady clock: the descriptor's cache breaker and its deadline.
  std::function<uint64_t()> nowMs = [] {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
  };
};

// The failed read of a response body (the connection broke or a receive timed out).
constexpr const char* kReadFailedText = "读取服务器数据中断（连接断开或超时）";

// The descriptor as text: status 200 is required ("更新服务器返回错误码 %u"); the body is read
// in pieces of at most 4,096 bytes, and reading stops once more than 262,144 bytes arrived (the
// rest is ignored); an empty body fails with "更新服务器返回内容为空". A server that keeps
// the body trickling in for longer than kFetchTextDeadlineMs fails with "更新服务器响应超时",
// so the check cannot be held open for ever.
constexpr uint64_t kFetchTextLimit = 262144;
constexpr uint64_t kFetchTextDeadlineMs = 30000;
bool fetchText(const Transport& transport, const std::string& url, std::string& body, std::string& error);

}  // namespace zor
