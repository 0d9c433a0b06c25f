// The real-time fetch: one exchange with the quote server turned into the live instrument's
// minutes, daily bars and quote fields, the real-time positions valued at the new price, and
// the check that the daily bars agree with the live price.
//
// These functions take the market part, the live link and the real-time account plus explicit
// inputs (server, code, clock, mode); what belongs to the view (selecting the instrument,
// showing the intraday chart, the list's view order) is left to the caller, which the result
// tells what changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/market.h"
#include "platform/clock.h"
#include "quote/live_link.h"
#include "quote/protocol.h"
#include "trading/account.h"

namespace zor {

// Monday to Friday, 09:30 to 11:30 and 13:00 to 15:00, both ends included.
bool withinTradingHours(const LocalTime& t);
// withinTradingHours at the time `clock` gives (the real-time clock unless told otherwise).
bool isTradingTime(LocalTime (*clock)() = liveNow);

// The market of a typed code: Shenzhen (0) for codes starting 12, 15, 16 or 18 (its bonds and
// funds, such as 159919); Shanghai (1) for other codes starting 6, 1, 5 or 9; else Shenzhen.
int marketOfCode(std::string_view code);

struct LiveFetchInput {
  std::string code;       // six characters
  std::string host;       // the quote server (SERVER of zor.cfg)
  int port = 0;
  bool keepView = false;  // false: the user's load; true: the timer's refresh
  TradeMode mode = TradeMode::RealTime;
  LocalTime now = liveNow();  // the real-time clock: trading day and newest valid date
  int curIdx = -1;        // the selected instrument, for the trace line only
};

struct LiveFetchResult {
  bool ok = false;
  std::string message;    // the outcome text for the status line
  bool fetched = false;   // the server was asked (false for a refusal before any connection)
  int index = -1;         // the instrument fetched, on success
  // A new instrument was added at the end of Market::stocks (only ever after a successful
  // load): the caller appends `index` to the quote list's view order.
  bool appended = false;
};

// One fetch of `in.code`: on a user's load the last day's minutes and the paged daily history,
// on a refresh the minutes alone (the day's daily bar then follows the minutes). On success the
// instrument becomes live (`live.liveStockIdx`) and the real-time positions in its code take
// the new price. A failed load leaves the instrument with empty minutes and no live
// instrument; a failed refresh leaves the minutes as they were and the instrument live.
// Counts the outcome in `live`. The caller shows the instrument after a successful load.
LiveFetchResult fetchIntradayData(Market& m, LiveLink& live, Account& liveAccount, const LiveFetchInput& in);

// The check of daily bars against the live price, on a user's load.
struct DailyConsistency {
  int lastDate = 0;       // date of the last daily bar
  int today = 0;          // date of the last minute
  double lastClose = 0;   // close of the last daily bar
  double live = 0;        // the live price
  bool stale = false;     // the daily bars end 15 or more calendar days before the minutes
  bool off = false;       // the last close is more than 25 % away from the live price
  std::string note;       // the warning for StockRecord::note, empty when both hold
};
DailyConsistency checkDailyConsistency(const std::vector<DayBar>& k, int today, double live);

// The quote fields of the day: last, open, high, low, volume and amount from the day's minutes
// (`day`, not empty); the previous close from `prevClose`.
void setQuoteFromMinutes(StockRecord& rec, const std::vector<MinuteBar>& day, double prevClose);

// The previous close of a day fetched as `response` (ascending, the day last): the last close
// in the response before its last date; else the close of the last valid daily bar dated before
// it; else the day's first open.
double previousClose(const std::vector<ServerBar>& response, const std::vector<DayBar>& k);

// Sets the daily bar dated like `day` (appending it when the bars end earlier) to the day's
// open, high, low, close, volume and amount.
void setDayBarFromMinutes(std::vector<DayBar>& k, const std::vector<MinuteBar>& day);

}  // namespace zor
