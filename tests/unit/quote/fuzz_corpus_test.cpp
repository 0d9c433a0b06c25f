// Replays the quote response corpus through the fuzz entry: crafted bad responses (cut
// headers and bodies, zlib streams that fail their check, are cut short or inflate far beyond
// their claim, garbage counts, six-byte integers, garbled dates and prices) end in one of the
// client's error texts or in clean bars, without a crash, a hang or a read out of bounds.
#include <gtest/gtest.h>

#include <set>

#include "../../../fuzz/quote_fuzz_entries.h"
#include "fuzz_corpus.h"

namespace zor {
namespace {

TEST(QuoteFuzzCorpus, EveryFileReplays) {
  const std::set<std::string> texts = {"接收响应头失败", "响应大小异常", "接收响应体失败", "响应解压失败",
                                       "响应数据为空",   "K线记录数异常", "未解析到K线数据"};
  int fetched = 0;
  replayFuzzCorpus(
      "quote_response_fuzz",
      [&](const std::string& bytes) {
        fuzz::QuoteFuzzResult r = fuzz::fuzzQuoteResponse(bytes);
        if (r.ok) {
          fetched += 1;
          EXPECT_GT(r.bars, 0u);
        } else if (!bytes.empty()) {
          EXPECT_TRUE(texts.count(r.error)) << r.error;
        }
      },
      15);
  // The well-formed responses of the corpus (plain and compressed, and the one whose
  // compressed body is cut at its claim) give bars.
  EXPECT_GE(fetched, 3);
}

}  // namespace
}  // namespace zor
