// libFuzzer target: see fuzzCodeList in pool_fuzz_entries.h. Corpus: fuzz/corpus/code_list_fuzz/.
#include <cstddef>
#include <cstdint>

#include "pool_fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zor::fuzz::fuzzCodeList(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
