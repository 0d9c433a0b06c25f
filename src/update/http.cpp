/*
 * Reads the descriptor body of one GET into a string, under a size cap and a deadline on the
 * transport's clock; every failure leaves the body empty, so a caller never sees part of a text.
 */
#include "update/http.h"

#include <algorithm>

#include "platform/text.h"

namespace zor {

bool fetchText(const Transport& transport, const std::string& url, std::string& body, std::string& error) {
  body.clear();
  HttpResponse response;
  if (!transport.get(url, response, error)) return false;
  // The deadline covers the body only: reaching the server is bounded by the client's time-outs.
  const uint64_t start = transport.nowMs();
  if (response.status != 200) {
    error = strPrintf("更新服务器返回错误码 %u", response.status);
    return false;
  }
  char chunk[4096];
  // The cap is checked before each read, so the body may pass it by up to 4,096 bytes: at exactly
  // 262,144 one more piece can arrive, ending at 266,240.
  while (body.size() <= kFetchTextLimit) {
    int64_t n = response.body ? response.body->read(chunk, sizeof chunk) : 0;
    if (n < 0) {
      body.clear();
      error = kReadFailedText;
      return false;
    }
    if (n == 0) break;
    body.append(chunk, size_t(std::min<int64_t>(n, int64_t(sizeof chunk))));
    if (transport.nowMs() - start > kFetchTextDeadlineMs) {
      body.clear();
      error = "更新服务器响应超时";
      return false;
    }
  }
  if (body.empty()) {
    error = "更新服务器返回内容为空";
    return false;
  }
  error.clear();
  return true;
}

}  // namespace zor
