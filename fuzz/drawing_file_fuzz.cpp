// libFuzzer target: see fuzzDrawingFile in drawing_fuzz_entries.h. Corpus:
// fuzz/corpus/drawing_file_fuzz/.
#include <cstddef>
#include <cstdint>

#include "drawing_fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zor::fuzz::fuzzDrawingFile(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
