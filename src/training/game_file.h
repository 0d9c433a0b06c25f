// The saved K-line game: train_game.dat beside the training account, rewritten whole after
// every step that changes the game, so that a game survives closing the program and a crash.
//
// Layout, little-endian and unpadded (version 1):
//
//   magic "ZTGM"  version u32
//   market i32  code[10]
//   start i32  startDate i32  cur i32  curDate i32       bar indices and their yyyymmdd dates
//   days i32  jumpPeriod i32  sub i32  flags u32  autoplayMs i32
//   peakEquity f64  maxDrawdown f64                      yuan; a fraction 0..1
//   deal mark: count i64  date i32  time i32  side i32  qty i64  amountCents i64
//   E u32  E × equity f64                                yuan, oldest first; nothing follows
//
// flags: bit 0 hidden, bit 1 revealed, bit 2 finished.
//
// The deal mark names the training account's last deal when the game was written. The account
// file is always written before this one, so after a kill between the two writes the account
// may hold deals the game file does not know yet, never the reverse (see reconcileWithAccount).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/market.h"
#include "trading/account.h"

namespace zor {

constexpr const char* kGameFileName = "train_game.dat";
constexpr uint32_t kGameFileVersion = 1;
// Samples kept in the file: a game stepped bar by bar over decades stays far below; beyond it
// only the newest samples are written (peak and drawdown are stored on their own).
constexpr size_t kMaxGameEquitySamples = 1000000;
// Largest file a reader looks at: the fixed part plus the most samples.
constexpr uint64_t kGameFileReadMax = 128 + 8ull * kMaxGameEquitySamples;

// The training account's last deal, as the game file names it.
struct DealMark {
  int64_t count = 0;  // number of deals in the account; the fields below describe the last
  int32_t date = 0, time = 0, side = 0;
  int64_t qty = 0;
  int64_t amountCents = 0;
};

DealMark dealMarkOf(const Account& account);

struct SavedGame {
  int32_t market = 0;
  std::string code;  // the game instrument's bare code
  int32_t start = 0, startDate = 0;
  int32_t cur = 0, curDate = 0;
  int32_t days = 90;
  int32_t jumpPeriod = 0;
  int32_t sub = -1;
  bool hidden = true, revealed = false, finished = false;
  bool recorded = false;  // already in the game history
  int32_t autoplayMs = 1500;
  double peakEquity = 0;
  double maxDrawdown = 0;
  DealMark lastDeal;
  std::vector<double> equity;
};

std::string encodeGameFile(const SavedGame& game);

// Reads a whole file. False when anything is wrong with it: a foreign or newer magic and
// version, a cut or overlong file, a field out of its range (indices, dates, periods, flags,
// non-finite or impossible money, counts larger than the bytes present). `why` then says what,
// for the trace log; `out` is only meaningful on success.
bool decodeGameFile(std::string_view bytes, SavedGame& out, std::string& why);

// Places the saved game on the instrument's bars as they are now: each index is kept when its
// bar still carries the saved date, else looked up by that date (older history added in
// front shifts the indices). False when a date is no longer among the bars.
bool fitGameToBars(SavedGame& game, const std::vector<DayBar>& k, std::string& why);

enum class AccountAgreement {
  Same,       // the account's last deal is the one the game names
  Ahead,      // the account holds later deals of the game (a kill after the account's write):
              // the game moved to the bar of the newest of them
  Disagrees,  // the account is not the one the game was played on (reset, replaced, or its
              // write failed while the game's succeeded): the game cannot be continued
};

// Checks the saved game against the training account loaded at start-up. Later deals are
// accepted only in the game's instrument and on its bars from the start on. When the newest
// lies beyond the current bar the game moves to its bar (by days: no jump period, no sub-bar)
// and is no longer finished; when it lies on the current bar of a minute jump after the current
// sub-bar, the game moves to the sub-bar it was booked at (`minAll`, the instrument's minutes,
// give the sub-bars), or to the whole day when none is late enough. `k` are the instrument's
// bars, the game already fitted to them.
AccountAgreement reconcileWithAccount(SavedGame& game, const Account& account, const std::vector<DayBar>& k,
                                      const std::vector<MinuteBar>& minAll, std::string& why);

}  // namespace zor
