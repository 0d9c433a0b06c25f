// The quote link's part of the application state: which instrument the real-time fetch keeps
// fresh, and how the fetches went.
#pragma once

namespace zor {

struct LiveLink {
  int liveStockIdx = -1;  // index of the live instrument in Market::stocks, -1 for none
  bool liveOK = false;    // the live instrument was entered through the connection dialog
  // Fetches that reached for the server this run (a load or a refresh; calls refused before
  // connecting, for a bad code or outside real-time mode, are not fetches). Every successful
  // fetch is one of the live instrument, which it makes or keeps live.
  int fetchSuccesses = 0;
  int lastFetchOutcome = -1;  // 1 success, 0 failure, -1 no fetch yet
};

}  // namespace zor
