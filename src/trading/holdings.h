// The figures of the holdings table, the funds page and the summary strip: an account's funds
// summary, a position's profit of the day, and the cells of a holdings row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trading/account.h"
#include "trading/money.h"

namespace zor {

struct StockRecord;

struct FundsSummary {
  double cash = 0, available = 0, frozen = 0;
  double marketValue = 0;  // Σ qty × (lastPrice when above 0, else avgCost)
  double cost = 0;         // Σ qty × avgCost
  double equity = 0;       // cash + market value
  double profit = 0;       // market value − cost
  double returnPct = 0;    // profit ÷ cost × 100, 0 when nothing is held
  int positions = 0;
};
FundsSummary fundsSummary(const Account& a, int64_t availableCents);

// What an account's deals say of one position: the fee parts recomputed deal by deal under
// the account's fee model, the fees charged (the stored totals), and the shares bought on
// `today` with their amount.
struct PositionDeals {
  FeeBreakdown fees;
  int64_t feesCharged = 0;
  int64_t boughtToday = 0, boughtTodayCents = 0;
};
PositionDeals positionDealsOf(const Account& a, const Position& p, int today);
// The same for every position of the account, in its order, in one pass over the deals (a
// table of holdings would otherwise read every deal once per row).
std::vector<PositionDeals> positionDeals(const Account& a, int today);

// A position's profit of day `today` valued at `r`: shares bought that day count from their
// purchase price, older shares from the close of the last daily bar before that day. False
// when it cannot be computed (nothing held, no day, no valid earlier close for old shares).
bool todayPnl(const Account& a, const Position& p, double r, int today, const StockRecord* instrument, double& pnl);
bool todayPnl(const PositionDeals& deals, const Position& p, double r, int today, const StockRecord* instrument,
              double& pnl);

// The 18 columns of the holdings table.
extern const char* const kHoldingHeaders[18];
extern const int kHoldingLefts[19];  // relative to the table's left; the last is the right end

struct HoldingRowText {
  std::vector<std::string> cells;
  bool profit = false;  // market value above cost: the row is red, else blue
};
// One row's cells. `totalMarketValue` is the funds summary's; `masked` hides code and name.
HoldingRowText holdingRow(const Account& a, const Position& p, bool tPlusOne, int today, double totalMarketValue,
                          const StockRecord* instrument, bool masked);
// The same from the position's deals as `positionDeals` gives them.
HoldingRowText holdingRow(const Account& a, const Position& p, const PositionDeals& deals, bool tPlusOne, int today,
                          double totalMarketValue, const StockRecord* instrument, bool masked);

}  // namespace zor
