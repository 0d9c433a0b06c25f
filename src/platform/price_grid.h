// The one rounding of a price limit onto a price grid, shared by the formula library's ZTPRICE
// and DTPRICE and by the trading rule that refuses trades beyond the day's limits, so that a
// chart line and the rule never disagree by a step.
#pragma once

namespace zor {

// price × (1 + ratio) rounded to a grid of `stepsPerYuan` steps per yuan (100 for stocks, 1000
// for funds), half a step up as the exchanges round it. A price holds its decimal value only
// nearly (10.05 × 1.1 is 11.054999… in binary), so a millionth of a step is allowed before the
// rounding; an on-grid price times a ratio in whole basis points lands on a multiple of
// 1/10,000 of a step, far from that allowance. Not finite when the inputs are not.
double limitPriceOnGrid(double price, double ratio, double stepsPerYuan);

}  // namespace zor
