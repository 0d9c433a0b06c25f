/*
 * Computes the figures shown for an account's holdings: the funds summary, each position's fee
 * totals and shares bought today, its profit of the day, and the text cells of a holdings row.
 * positionDealsOf scans every deal for one position, and positionDeals covers all positions in one
 * pass. Both aggregates feed todayPnl and holdingRow; the overloads without a PositionDeals
 * argument build one themselves. A position is valued at its last price when that is positive,
 * else at its average cost, so a position never priced shows zero profit.
 */
#include "trading/holdings.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "data/market.h"
#include "platform/text.h"

namespace zor {

const char* const kHoldingHeaders[18] = {"代码", "名称", "数量", "可卖数量", "参考成本价", "当日盈亏",
                                         "参考市价", "参考市值", "参考盈亏", "盈亏比例(%)", "成本金额", "持仓占比(%)",
                                         "交易所名称", "佣金", "规费", "印花税", "过户费", "费用合计"};
const int kHoldingLefts[19] = {0,   57,  118, 176, 234, 303,  392,  460,  530, 600,
                               675, 745, 820, 889, 979, 1069, 1159, 1249, 1339};

static double valuation(const Position& p) { return p.lastPrice > 0 ? p.lastPrice : p.avgCost; }

FundsSummary fundsSummary(const Account& a, int64_t availableCents) {
  FundsSummary s;
  s.cash = yuanOf(a.cashCents);
  s.available = yuanOf(availableCents);
  // Frozen is the cash that is not available, never below zero: 1,000 yuan of cash with 800
  // available gives 200 frozen.
  s.frozen = std::max(0.0, s.cash - s.available);
  for (const Position& p : a.positions) {
    s.marketValue += double(p.qty) * valuation(p);
    s.cost += double(p.qty) * p.avgCost;
  }
  s.equity = s.cash + s.marketValue;
  s.profit = s.marketValue - s.cost;
  s.returnPct = s.cost != 0 ? s.profit / s.cost * 100 : 0;
  s.positions = int(a.positions.size());
  return s;
}

namespace {

// The fee parts are recomputed from the deal's amount under the account's current fee model (a
// sell when side is 1), so their sum can differ from the stored fee, which feesCharged adds
// unchanged. Only buys dated `today` count toward boughtToday.
void addDeal(PositionDeals& out, const Deal& d, FeeModel model, int today) {
  const FeeBreakdown f = computeFees(d.amountCents, d.side == 1, d.code, model);
  out.fees.commission += f.commission;
  out.fees.regulatoryFee += f.regulatoryFee;
  out.fees.stampDuty += f.stampDuty;
  out.fees.transferFee += f.transferFee;
  out.feesCharged += d.feeCents;  // the fee charged is the total, whatever the parts say
  if (d.side == 0 && d.date == today) {
    out.boughtToday += d.qty;
    out.boughtTodayCents += d.amountCents;
  }
}

}  // namespace

PositionDeals positionDealsOf(const Account& a, const Position& p, int today) {
  PositionDeals out;
  for (const Deal& d : a.deals)
    if (sameCode(d.code, p.code)) addDeal(out, d, a.feeModel, today);
  return out;
}

std::vector<PositionDeals> positionDeals(const Account& a, int today) {
  std::vector<PositionDeals> out(a.positions.size());
  // Positions by their bare code. Two positions of one code (no path of the program makes
  // them, a file might hold them) each get all of the code's deals, as a scan per position
  // gives them.
  std::unordered_map<std::string_view, size_t> first;
  // The keys are views into the positions' own code strings, which stay put for the whole call.
  // emplace keeps the first index of a repeated bare code, so all deals of that code collect on
  // its first position.
  for (size_t k = 0; k < a.positions.size(); ++k) first.emplace(bareCode(a.positions[k].code), k);
  for (const Deal& d : a.deals) {
    auto it = first.find(bareCode(d.code));
    if (it != first.end()) addDeal(out[it->second], d, a.feeModel, today);
  }
  // Each position copies the totals gathered on the first position with its bare code. For that
  // first position this is a copy onto itself; a duplicate gets the same totals.
  for (size_t k = 0; k < a.positions.size(); ++k) out[k] = out[first.at(bareCode(a.positions[k].code))];
  return out;
}

bool todayPnl(const Account& a, const Position& p, double r, int today, const StockRecord* instrument, double& pnl) {
  return todayPnl(positionDealsOf(a, p, today), p, r, today, instrument, pnl);
}

bool todayPnl(const PositionDeals& deals, const Position& p, double r, int today, const StockRecord* instrument,
              double& pnl) {
  if (p.qty <= 0 || today <= 0) return false;
  const int64_t bought = deals.boughtToday, amount = deals.boughtTodayCents;
  const int64_t m = std::min(p.qty, bought);
  // When every held share was bought today, the profit runs from avgCost and no earlier close is
  // needed.
  if (p.qty == m) {
    pnl = (r - p.avgCost) * double(p.qty);
    return true;
  }
  double y = 0;
  // The previous close is the newest bar dated before `today`, found by scanning from the end.
  // Without an instrument or such a bar, y stays 0 and the range check below returns false.
  if (instrument)
    for (auto it = instrument->k.rbegin(); it != instrument->k.rend(); ++it)
      if (it->dateInt() < today) {
        y = it->close;
        break;
      }
  if (!(y > 0 && y < 1000000)) return false;
  // Worked numbers: 300 held, 100 bought today for 105,000 cents, previous close 10.00, r 11.00.
  // The older shares give (11 − 10) × 200 = 200 and today's give (11 − 10.50) × 100 = 50, so the
  // total is 250.
  pnl = (r - y) * double(p.qty - m);
  if (m > 0) pnl += (r - yuanOf(amount) / double(bought)) * double(m);
  return true;
}

HoldingRowText holdingRow(const Account& a, const Position& p, bool tPlusOne, int today, double totalMarketValue,
                          const StockRecord* instrument, bool masked) {
  return holdingRow(a, p, positionDealsOf(a, p, today), tPlusOne, today, totalMarketValue, instrument, masked);
}

HoldingRowText holdingRow(const Account& a, const Position& p, const PositionDeals& deals, bool tPlusOne, int today,
                          double totalMarketValue, const StockRecord* instrument, bool masked) {
  const double r = valuation(p);
  const double cost = double(p.qty) * p.avgCost, mv = double(p.qty) * r;
  const FeeBreakdown& sum = deals.fees;
  double pnl = 0;
  const bool pnlKnown = todayPnl(deals, p, r, today, instrument, pnl);
  // The share column divides market value by total market value plus cash, which is the account's
  // equity.
  const double share = totalMarketValue + yuanOf(a.cashCents);
  HoldingRowText out;
  // A gain of 0.001 yuan or less counts as no profit, so such a row takes the loss colour.
  out.profit = mv - cost > 0.001;
  // Quantities print with two decimals. The exchange cell shows Shanghai for market 1 and Shenzhen
  // for any other market value.
  out.cells = {masked ? "******" : stripMarketPrefix(p.code),
               masked ? "******" : p.name,
               strPrintf("%.2f", double(p.qty)),
               strPrintf("%.2f", double(sellableQty(p, tPlusOne, today))),
               strPrintf("%.4f", p.avgCost),
               pnlKnown ? strPrintf("%.2f", pnl) : "--",
               strPrintf("%.4f", r),
               strPrintf("%.2f", mv),
               strPrintf("%.2f", mv - cost),
               strPrintf("%.3f", cost != 0 ? (mv - cost) / cost * 100 : 0.0),
               strPrintf("%.2f", cost),
               strPrintf("%.2f", share != 0 ? mv / share * 100 : 0.0),
               p.market == 1 ? "上海" : "深圳",
               strPrintf("%.2f", yuanOf(sum.commission)),
               strPrintf("%.2f", yuanOf(sum.regulatoryFee)),
               strPrintf("%.2f", yuanOf(sum.stampDuty)),
               strPrintf("%.2f", yuanOf(sum.transferFee)),
               strPrintf("%.2f", yuanOf(deals.feesCharged))};
  return out;
}

}  // namespace zor
