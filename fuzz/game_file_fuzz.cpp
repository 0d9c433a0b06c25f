// libFuzzer target: see fuzzGameFile in training_fuzz_entries.h. Corpus:
// fuzz/corpus/game_file_fuzz/.
#include <cstddef>
#include <cstdint>

#include "training_fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zor::fuzz::fuzzGameFile(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
