// A transport that answers from a table instead of a network, and records what was asked.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "update/http.h"

namespace zor::test {

struct FakeReply {
  unsigned status;
  std::string body;
  int64_t contentLength;  // -1: the body's size; 0: no Content-Length
  int64_t failAfter;      // a read fails once this many bytes were delivered
  size_t piece;           // at most this many bytes per read
  std::string error;      // non-empty: the request itself fails with this text
  uint64_t msPerRead;     // the fake clock moves on by this much per read

  FakeReply(unsigned status = 200, std::string body = {}, int64_t contentLength = -1, int64_t failAfter = -1,
            size_t piece = 100000, std::string error = {}, uint64_t msPerRead = 0)
      : status(status), body(std::move(body)), contentLength(contentLength), failAfter(failAfter), piece(piece),
        error(std::move(error)), msPerRead(msPerRead) {}
};

class FakeServer {
 public:
  std::map<std::string, FakeReply> replies;  // by the exact URL requested
  std::vector<std::string> requests;
  uint64_t clockMs = 1234;

  Transport transport() {
    Transport t;
    t.get = [this](const std::string& url, HttpResponse& r, std::string& error) { return get(url, r, error); };
    t.nowMs = [this] { return clockMs; };
    return t;
  }

 private:
  class Body : public HttpBody {
   public:
    Body(FakeServer& server, const FakeReply& reply) : server_(server), reply_(reply) {}
    int64_t read(char* data, size_t size) override {
      server_.clockMs += reply_.msPerRead;
      if (reply_.failAfter >= 0 && int64_t(pos_) >= reply_.failAfter) return -1;
      size_t n = std::min({size, reply_.piece, reply_.body.size() - pos_});
      if (reply_.failAfter >= 0) n = std::min(n, size_t(reply_.failAfter) - pos_);
      std::copy_n(reply_.body.data() + pos_, n, data);
      pos_ += n;
      return int64_t(n);
    }

   private:
    FakeServer& server_;
    FakeReply reply_;
    size_t pos_ = 0;
  };

  bool get(const std::string& url, HttpResponse& r, std::string& error) {
    requests.push_back(url);
    r = HttpResponse{};
    auto it = replies.find(url);
    if (it == replies.end()) {
      error = "无法访问更新服务器（连接超时或地址不可达）";
      return false;
    }
    const FakeReply& reply = it->second;
    if (!reply.error.empty()) {
      error = reply.error;
      return false;
    }
    r.status = reply.status;
    r.contentLength = reply.contentLength < 0 ? reply.body.size() : uint64_t(reply.contentLength);
    r.body = std::make_unique<Body>(*this, reply);
    return true;
  }
};

}  // namespace zor::test
