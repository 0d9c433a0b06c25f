// Real-time mode over the whole state: the user's load of a code from the quote server and the
// timer's refresh of the live instrument. The fetch itself (minutes, daily bars, quote fields,
// the real-time positions' price) is the quote layer's; here it meets the view, the typed code
// and the status line.
#pragma once

#include <string>

#include "quote/live_fetch.h"

namespace zor {

struct AppState;

// The fetch of `code` with the configured server, the current mode and the real-time clock.
LiveFetchInput liveFetchInput(const AppState& app, std::string code, bool keepView);

// The user's load: the code typed into the real-time row (else the selected instrument's).
// On success the instrument is selected and shown as the intraday chart, and the typed code
// is cleared; statusText tells the outcome either way. Refused outside real-time mode without
// any connection.
void loadLiveStock(AppState& app);

// Whether the refresh timer fetches now: a live instrument with its minutes in memory, the
// mode entered through the connection dialog, real-time mode, and `tradingTime`.
bool liveRefreshDue(const AppState& app, bool tradingTime);

// The timer's refresh of the live instrument (only when liveRefreshDue held): the view is left
// alone and a failure keeps the chart's minutes. Returns the fetch's outcome.
LiveFetchResult refreshLiveStock(AppState& app);

}  // namespace zor
