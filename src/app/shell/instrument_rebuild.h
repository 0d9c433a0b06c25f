// Building the instrument table again after the data directories changed.
#pragma once


namespace zor {

struct AppState;

// After the data directories changed: builds the instrument table again (no splash window) and
// resets every index that could now name another instrument. False when the loader kept the
// old table (it has said why), which leaves every index valid.
bool rebuildInstrumentTable(AppState& app);

}  // namespace zor
