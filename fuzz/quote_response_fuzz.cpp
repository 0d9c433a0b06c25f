// libFuzzer target: see fuzzQuoteResponse in quote_fuzz_entries.h. Corpus:
// fuzz/corpus/quote_response_fuzz/.
#include <cstddef>
#include <cstdint>

#include "quote_fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zor::fuzz::fuzzQuoteResponse(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
