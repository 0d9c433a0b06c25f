/*
 * Rounds price × (1 + ratio) to the nearest grid step, a half step going up.
 */
#include "platform/price_grid.h"

#include <cmath>

namespace zor {

double limitPriceOnGrid(double price, double ratio, double stepsPerYuan) {
  const double steps = std::floor(price * (1 + ratio) * stepsPerYuan + 0.5 + 1e-6);
  return steps / stepsPerYuan;
}

}  // namespace zor
