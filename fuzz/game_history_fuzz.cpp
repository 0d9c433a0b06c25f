// libFuzzer target: see fuzzGameHistory in training_fuzz_entries.h. Corpus:
// fuzz/corpus/game_history_fuzz/.
#include <cstddef>
#include <cstdint>

#include "training_fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zor::fuzz::fuzzGameHistory(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
