// libFuzzer target: see fuzzUpdateDescriptor in update_fuzz_entries.h. Corpus:
// fuzz/corpus/update_descriptor_fuzz/.
#include <cstddef>
#include <cstdint>

#include "update_fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zor::fuzz::fuzzUpdateDescriptor(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
