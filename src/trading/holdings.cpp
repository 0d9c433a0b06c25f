#include "trading/holdings.h"

#include <algorithm>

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

bool todayPnl(const Account& a, const Position& p, double r, int today, const StockRecord* instrument, double& pnl) {
  if (p.qty <= 0 || today <= 0) return false;
  int64_t bought = 0, amount = 0;
  for (const Deal& d : a.deals)
    if (d.side == 0 && d.date == today && sameCode(d.code, p.code)) {
      bought += d.qty;
      amount += d.amountCents;
    }
  const int64_t m = std::min(p.qty, bought);
  if (p.qty == m) {
    pnl = (r - p.avgCost) * double(p.qty);
    return true;
  }
  double y = 0;
  if (instrument)
    for (auto it = instrument->k.rbegin(); it != instrument->k.rend(); ++it)
      if (it->dateInt() < today) {
        y = it->close;
        break;
      }
  if (!(y > 0 && y < 1000000)) return false;
  pnl = (r - y) * double(p.qty - m);
  if (m > 0) pnl += (r - yuanOf(amount) / double(bought)) * double(m);
  return true;
}

HoldingRowText holdingRow(const Account& a, const Position& p, bool tPlusOne, int today, double totalMarketValue,
                          const StockRecord* instrument, bool masked) {
  const double r = valuation(p);
  const double cost = double(p.qty) * p.avgCost, mv = double(p.qty) * r;
  FeeBreakdown sum;
  int64_t stored = 0;
  for (const Deal& d : a.deals) {
    if (!sameCode(d.code, p.code)) continue;
    FeeBreakdown f = computeFees(d.amountCents, d.side == 1, d.code, a.feeModel);
    sum.commission += f.commission;
    sum.regulatoryFee += f.regulatoryFee;
    sum.stampDuty += f.stampDuty;
    sum.transferFee += f.transferFee;
    stored += d.feeCents;  // the fee charged is the total, whatever the parts say
  }
  double pnl = 0;
  const bool pnlKnown = todayPnl(a, p, r, today, instrument, pnl);
  const double share = totalMarketValue + yuanOf(a.cashCents);
  HoldingRowText out;
  out.profit = mv - cost > 0.001;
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
               strPrintf("%.2f", yuanOf(stored))};
  return out;
}

}  // namespace zor
