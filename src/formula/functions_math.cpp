// Element-wise functions, conditions and bar counters. A missing value in gives a missing
// value out unless a function says otherwise.
#include <algorithm>
#include <cmath>

#include "formula/library.h"
#include "platform/price_grid.h"

namespace zor::fn {

namespace {

// Applies f to each valid element; a constant argument is computed once.
template <class F>
void map1(CallArgs& a, double* out, F f) {
  // A constant argument calls f once and fills every bar with the result; an invalid constant
  // fills every bar with noValue without calling f.
  if (a.isConstant(0)) {
    double v = a.constant(0);
    fillSeries(out, a.n, isValid(v) ? f(v) : noValue);
    return;
  }
  const double* x = a.series(0);
  for (int i = 0; i < a.n; ++i) out[i] = isValid(x[i]) ? f(x[i]) : noValue;
}

// Overflow or a pole turns into a missing value: EXP(1000) gives noValue instead of infinity.
double finiteOrNoValue(double r) { return std::isfinite(r) ? r : noValue; }

// Halves round away from zero: 2.5 gives floor(3.0) = 3, and -2.5 gives -floor(3.0) = -3.
double roundHalfAway(double x) { return x < 0 ? -std::floor(0.5 - x) : std::floor(x + 0.5); }

}  // namespace

void abs_(CallArgs& a, double* out) { map1(a, out, [](double x) { return std::fabs(x); }); }
// A negative argument gives 0 here, and so does a non-positive argument to LN and LOG, rather than
// a missing value.
void sqrt_(CallArgs& a, double* out) { map1(a, out, [](double x) { return x < 0 ? 0.0 : std::sqrt(x); }); }
void exp_(CallArgs& a, double* out) { map1(a, out, [](double x) { return finiteOrNoValue(std::exp(x)); }); }
void ln(CallArgs& a, double* out) { map1(a, out, [](double x) { return x > 0 ? std::log(x) : 0.0; }); }
void log_(CallArgs& a, double* out) { map1(a, out, [](double x) { return x > 0 ? std::log10(x) : 0.0; }); }
void sin_(CallArgs& a, double* out) { map1(a, out, [](double x) { return std::sin(x); }); }
void cos_(CallArgs& a, double* out) { map1(a, out, [](double x) { return std::cos(x); }); }
void tan_(CallArgs& a, double* out) { map1(a, out, [](double x) { return finiteOrNoValue(std::tan(x)); }); }
void atan_(CallArgs& a, double* out) { map1(a, out, [](double x) { return std::atan(x); }); }
// Clamping keeps the argument in the domain, so ASIN(1.5) reads as ASIN(1), which is pi/2.
void asin_(CallArgs& a, double* out) { map1(a, out, [](double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }); }
void acos_(CallArgs& a, double* out) { map1(a, out, [](double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }); }
void ceiling(CallArgs& a, double* out) { map1(a, out, [](double x) { return std::ceil(x); }); }
void floor_(CallArgs& a, double* out) { map1(a, out, [](double x) { return std::floor(x); }); }
void intpart(CallArgs& a, double* out) { map1(a, out, [](double x) { return std::trunc(x); }); }
void sign(CallArgs& a, double* out) { map1(a, out, [](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; }); }
void round_(CallArgs& a, double* out) { map1(a, out, roundHalfAway); }
void reverse(CallArgs& a, double* out) { map1(a, out, [](double x) { return -x; }); }

// When one side is missing the other side is the result; when both are missing the result is y's
// noValue.
void max_(CallArgs& a, double* out) {
  const double* x = a.series(0);
  const double* y = a.series(1);
  for (int i = 0; i < a.n; ++i) {
    if (!isValid(x[i])) out[i] = y[i];
    else if (!isValid(y[i])) out[i] = x[i];
    else out[i] = x[i] > y[i] ? x[i] : y[i];
  }
}

void min_(CallArgs& a, double* out) {
  const double* x = a.series(0);
  const double* y = a.series(1);
  for (int i = 0; i < a.n; ++i) {
    if (!isValid(x[i])) out[i] = y[i];
    else if (!isValid(y[i])) out[i] = x[i];
    else out[i] = x[i] < y[i] ? x[i] : y[i];
  }
}

// A zero divisor gives noValue. fmod keeps the sign of x, so MOD(-7, 3) is -1.
void mod(CallArgs& a, double* out) {
  const double* x = a.series(0);
  const double* y = a.series(1);
  for (int i = 0; i < a.n; ++i) {
    out[i] = (!isValid(x[i]) || !isValid(y[i]) || y[i] == 0) ? noValue : std::fmod(x[i], y[i]);
  }
}

void pow_(CallArgs& a, double* out) {
  const double* x = a.series(0);
  const double* y = a.series(1);
  for (int i = 0; i < a.n; ++i) {
    out[i] = (!isValid(x[i]) || !isValid(y[i])) ? noValue : finiteOrNoValue(std::pow(x[i], y[i]));
  }
}

void between(CallArgs& a, double* out) {
  const double* x = a.series(0);
  const double* lo = a.series(1);
  const double* hi = a.series(2);
  // Both bounds are inclusive and taken as given: BETWEEN(5, 6, 4) is 0, whereas RANGE orders its
  // bounds first.
  for (int i = 0; i < a.n; ++i) out[i] = (lo[i] <= x[i] && x[i] <= hi[i]) ? 1 : 0;  // false for noValue
}

void range(CallArgs& a, double* out) {
  const double* x = a.series(0);
  const double* b = a.series(1);
  const double* c = a.series(2);
  for (int i = 0; i < a.n; ++i) {
    // Bounds are sorted, so RANGE(5, 6, 4) is 1. A missing bound always gives 0.
    double lo = std::min(b[i], c[i]), hi = std::max(b[i], c[i]);
    out[i] = (isValid(b[i]) && isValid(c[i]) && lo <= x[i] && x[i] <= hi) ? 1 : 0;
  }
}

// Both branches are already full series, so this only selects between them bar by bar with isTrue.
void if_(CallArgs& a, double* out) {
  const double* c = a.series(0);
  const double* x = a.series(1);
  const double* y = a.series(2);
  for (int i = 0; i < a.n; ++i) out[i] = isTrue(c[i]) ? x[i] : y[i];
}

// IF with the branches swapped: a true condition takes the third argument.
void ifn(CallArgs& a, double* out) {
  const double* c = a.series(0);
  const double* x = a.series(1);
  const double* y = a.series(2);
  for (int i = 0; i < a.n; ++i) out[i] = isTrue(c[i]) ? y[i] : x[i];
}

void isnull(CallArgs& a, double* out) {
  const double* x = a.series(0);
  for (int i = 0; i < a.n; ++i) out[i] = isValid(x[i]) ? 0 : 1;
}

// Every bar gets the one value a.scalar returns for the argument, with noValue as its fallback.
void const_(CallArgs& a, double* out) { fillSeries(out, a.n, a.scalar(0, noValue)); }
void drawnull(CallArgs& a, double* out) { fillSeries(out, a.n, noValue); }
void totalbarscount(CallArgs& a, double* out) { fillSeries(out, a.n, a.n); }

// Without an argument, the bar's number from 1; with one, bars since the argument's first
// valid value, counted from 1 (noValue before it).
void barscount(CallArgs& a, double* out) {
  // Series [noValue, noValue, 5, 6] sets first to 2 and gives [noValue, noValue, 1, 2]. A valid
  // constant keeps first at 0. A missing constant, or a series with no valid value, makes first
  // equal n, so every bar is noValue.
  int first = 0;
  if (a.given(0) && !a.isConstant(0)) {
    const double* x = a.series(0);
    first = a.n;
    for (int i = 0; i < a.n; ++i) {
      if (isValid(x[i])) {
        first = i;
        break;
      }
    }
  } else if (a.given(0) && !isValid(a.constant(0))) {
    first = a.n;
  }
  for (int i = 0; i < a.n; ++i) out[i] = i >= first ? double(i - first + 1) : noValue;
}

// Counts down to the last bar: with 5 bars it gives 5, 4, 3, 2, 1.
void currbarscount(CallArgs& a, double* out) {
  for (int i = 0; i < a.n; ++i) out[i] = double(a.n - i);
}

// Every bar is 0 except the last, which is 1.
void islastbar(CallArgs& a, double* out) {
  fillSeries(out, a.n, 0);
  out[a.n - 1] = 1;
}

namespace {

// The price limit of other terminals' ZTPRICE and DTPRICE: price x (1 + sign x ratio) on the
// instrument's price grid, rounded as the trading rule rounds it (platform/price_grid.h).
void limitPrice(CallArgs& a, double* out, double sign) {
  // Without an environment, or with a non-positive tick, prices step by 0.01. perUnit rounds
  // 1/tick, so a 0.001 tick gives 1000 steps.
  const double tick = a.ctx.environment && a.ctx.environment->priceTick > 0 ? a.ctx.environment->priceTick : 0.01;
  const double perUnit = std::round(1 / tick);  // steps per yuan: 100, or 1000 for funds
  const double* price = a.series(0);
  const double* ratio = a.series(1);
  for (int i = 0; i < a.n; ++i) {
    if (!isValid(price[i]) || !isValid(ratio[i])) {
      out[i] = noValue;
      continue;
    }
    // A missing price or ratio gives noValue, and so does a non-finite grid result.
    out[i] = finiteOrNoValue(limitPriceOnGrid(price[i], sign * ratio[i], perUnit));
  }
}

}  // namespace

// ZTPRICE moves the price up by the ratio and DTPRICE moves it down by the same ratio.
void ztprice(CallArgs& a, double* out) { limitPrice(a, out, 1); }
void dtprice(CallArgs& a, double* out) { limitPrice(a, out, -1); }

void rgb(CallArgs& a, double* out) {
  // Each channel is clamped to 0..255 and the first one goes highest: RGB(255, 0, 0) is 255 *
  // 65536 = 16711680.
  auto channel = [&](int k) { return std::clamp(a.period(k, 0), 0, 255); };
  fillSeries(out, a.n, double(channel(0) * 65536 + channel(1) * 256 + channel(2)));
}

}  // namespace zor::fn
