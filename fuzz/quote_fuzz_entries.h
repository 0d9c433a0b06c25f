// The fuzz entry of the quote client's response reader, shared by the libFuzzer target and the
// unit test that replays its corpus. The input's first byte picks the category (even: daily
// bars, odd: 1-minute bars); the rest is what the server sends after the handshake: a 16-byte
// header and a body, compressed or not, possibly followed by more pages.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "quote/protocol.h"
#include "quote/quote_client.h"

namespace zor::fuzz {

// Serves three well-formed handshake answers, then the given bytes, then nothing (a receive
// past the end fails as a time-out would).
class ReplayLink : public QuoteLink {
 public:
  explicit ReplayLink(std::string_view pages) {
    for (int i = 0; i < kHandshakePackets; ++i) {
      unsigned char h[kResponseHeaderSize] = {};
      h[12] = 1, h[14] = 1;
      bytes_.append(reinterpret_cast<const char*>(h), sizeof h);
      bytes_ += 'x';
    }
    bytes_.append(pages);
  }
  NetStatus send(const void*, size_t) override { return {}; }
  NetStatus receive(void* out, size_t size) override {
    if (bytes_.size() - at_ < size) return {NetError::TimedOut, 0};
    std::memcpy(out, bytes_.data() + at_, size);
    at_ += size;
    return {};
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

struct QuoteFuzzResult {
  bool ok = false;
  size_t bars = 0;
  std::string error;
};

inline QuoteFuzzResult fuzzQuoteResponse(std::string_view input) {
  QuoteFuzzResult result;
  if (input.empty()) return result;
  const int category = (static_cast<unsigned char>(input[0]) & 1) ? kCategoryMinute : kCategoryDay;
  std::string_view stream = input.substr(1);

  // The reader alone: header, body, records, filter.
  if (stream.size() >= kResponseHeaderSize) {
    ResponseHeader h = parseResponseHeader(reinterpret_cast<const unsigned char*>(stream.data()));
    std::string_view wire = stream.substr(kResponseHeaderSize, h.wireSize);
    std::string body;
    if (unpackBody(wire, h.bodySize, body)) {
      // Never more than announced (or, uncompressed, than arrived).
      if (body.size() > std::max<size_t>(h.bodySize, wire.size())) std::abort();
      DecodedPage page;
      if (decodeBody(body, category, page)) {
        if (page.bars.size() > page.count || page.bars.size() * kMinRecordSize > body.size()) std::abort();
        for (const ServerBar& b : page.bars) barDefect(b, 20991231);
      }
    }
  }

  // The whole fetch, paging through whatever follows.
  ReplayLink link(stream);
  BarQuery q;
  q.market = 1;
  q.code = "600000";
  q.category = category;
  q.paginate = true;
  q.today = 20991231;
  std::vector<ServerBar> bars;
  result.ok = fetchBarsOver(link, q, bars, result.error);
  result.bars = bars.size();
  if (result.ok == bars.empty() || (result.ok && !result.error.empty()) || (!result.ok && result.error.empty()))
    std::abort();
  for (size_t i = 1; i < bars.size(); ++i) {
    const ServerBar &a = bars[i - 1], &b = bars[i];
    if (a.date() > b.date() || (a.date() == b.date() && a.minuteOfDay() >= b.minuteOfDay())) std::abort();
  }
  for (const ServerBar& b : bars)
    if (barDefect(b, q.today) != BarDefect::None) std::abort();
  return result;
}

}  // namespace zor::fuzz
