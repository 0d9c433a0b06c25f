// The native build talks to no update server: its tests inject a transport.
#include "update/http.h"

namespace zor {

bool httpGet(const std::string&, HttpResponse& response, std::string& error) {
  response = HttpResponse{};
  error = "无法初始化网络组件";
  return false;
}

}  // namespace zor
