// Replays every file of the drawings fuzz corpus through the fuzz entry: NaN and infinite
// values, huge counts, unknown tools, overlong lines, binary garbage, files without line ends
// load what is valid without a crash, a hang or a read out of bounds, and what they load
// rewrites byte for byte.
#include <gtest/gtest.h>

#include "../../../fuzz/drawing_fuzz_entries.h"
#include "fuzz_corpus.h"
#include "temp_dir.h"

namespace zor {
namespace {

TEST(DrawingFuzzCorpus, EveryFileReplays) {
  TempDir scratch("zordrawcorpus");
  fuzz::drawingScratchDir() = scratch.path();
  replayFuzzCorpus("drawing_file_fuzz", fuzz::fuzzDrawingFile, 10);
}

// What some of the hostile files hold that can be drawn.
TEST(DrawingFuzzCorpus, HostileFilesLoadWhatIsValid) {
  struct Case {
    const char* file;
    size_t drawings;
  } cases[] = {
      {"nan_values", 1},       {"infinite_values", 2},    {"huge_counts", 5},   {"unknown_tools", 1},
      {"overlong_lines", 2},   {"many_lines", 10000},     {"no_line_end", 1},   {"bom_and_lf", 2},
      {"nul_bytes", 2},        {"fields_out_of_range", 3}, {"texts", 4},        {"every_tool_extreme", 256},
  };
  const std::string dir = std::string(ZOR_TEST_DATA) + "/../../fuzz/corpus/drawing_file_fuzz/";
  for (const Case& c : cases) {
    std::string bytes;
    ASSERT_TRUE(readFile(dir + c.file, bytes)) << c.file;
    const std::vector<DrawingObject> list = decodeDrawings(bytes);
    EXPECT_EQ(list.size(), c.drawings) << c.file;
  }
}

}  // namespace
}  // namespace zor
