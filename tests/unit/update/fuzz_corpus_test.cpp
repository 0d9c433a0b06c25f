// Replays the descriptor fuzz corpus: broken, hostile and cut-short descriptors give a failed
// check or a refused download, never a crash, a hang or a read out of bounds.
#include <gtest/gtest.h>

#include "../../../fuzz/update_fuzz_entries.h"
#include "fuzz_corpus.h"

namespace zor {
namespace {

TEST(UpdateFuzzCorpus, EveryFileReplays) {
  replayFuzzCorpus("update_descriptor_fuzz", fuzz::fuzzUpdateDescriptor, 20);
}

}  // namespace
}  // namespace zor
