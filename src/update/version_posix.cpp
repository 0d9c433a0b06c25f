// The native build has no version resource.
#include "update/version.h"

namespace zor {

std::string localVersion() { return formatLocalVersion(false, 0, 0, 0); }

}  // namespace zor
