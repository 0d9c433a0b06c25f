// The geometry of the 64 tools. Points are first computed as reals, then stored as pixels by
// truncation toward zero; every stored pixel is held within +-10^6, so that a drawing far
// off-screen (or with a price of 1e300) still gives ordinary integers and bounded loops.
#include "drawing/drawing_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zor {

namespace {

constexpr double kPi = std::numbers::pi;

int pixel(double v) { return drawingPixel(v); }

Point pixelPoint(double x, double y) { return Point{pixel(x), pixel(y)}; }

// cos and sin of 2 pi i / N for i = 0..N, the steps of a circle or of one sine period.
template <int N>
const std::array<std::array<double, 2>, N + 1>& turnTable() {
  static const auto table = [] {
    std::array<std::array<double, 2>, N + 1> t{};
    for (int i = 0; i <= N; ++i) t[size_t(i)] = {std::cos(2 * kPi * i / N), std::sin(2 * kPi * i / N)};
    return t;
  }();
  return table;
}

// sin(pi i / 30) for i = 0..30: the half-waves of the three-point curve.
const std::array<double, 31>& halfWaveTable() {
  static const auto table = [] {
    std::array<double, 31> t{};
    for (int i = 0; i <= 30; ++i) t[size_t(i)] = std::sin(i / 30.0 * kPi);
    return t;
  }();
  return table;
}

constexpr Level kLevels19[] = {{0, "0%"},       {0.236, "23.6%"}, {0.382, "38.2%"}, {0.5, "50%"},
                               {0.618, "61.8%"}, {0.786, "78.6%"}, {1, "100%"}};
constexpr Level kLevels20[] = {{0, "0%"}, {0.382, "38.2%"}, {0.5, "50%"}, {0.618, "61.8%"}, {1, "100%"}};
constexpr Level kLevels21[] = {{0, "0%"}, {0.618, "61.8%"}, {1, "100%"}, {1.272, "127.2%"}, {1.618, "161.8%"}};
constexpr Level kLevels22[] = {{0, "0%"},       {0.125, "12.5%"}, {0.25, "25%"},   {0.333, "33.3%"}, {0.5, "50%"},
                               {0.667, "66.7%"}, {0.75, "75%"},    {0.875, "87.5%"}, {1, "100%"}};
constexpr Level kLevels26[] = {{0, "0%"},       {0.5, "50%"},  {1, "100%"},      {1.272, "127.2%"},
                               {1.618, "161.8%"}, {2, "200%"}, {2.618, "261.8%"}, {3.618, "361.8%"}};

constexpr double kTimeFractions[] = {0, 0.236, 0.382, 0.5, 0.618, 0.786, 1};
constexpr double kCircleFractions[] = {1, 0.786, 0.618, 0.5, 0.382, 0.236};
constexpr int kFibonacci[] = {1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610};
constexpr int kLucas[] = {2, 1, 3, 4, 7, 11, 18, 29, 47, 76};

// `count` where the tool has one: the default below `minimum`, never above the file limit.
int countOr(const DrawingObject& o, int minimum, int fallback, int most = kMaxDrawingCount) {
  return o.count < minimum ? fallback : std::min(o.count, most);
}

// The range of t over which p + t d lies inside [lo0, hi0] x [lo1, hi1] (Liang-Barsky); false
// when the line misses it. The caller makes sure d is not zero.
bool clipLine(double px, double py, double dx, double dy, double lo0, double hi0, double lo1, double hi1, double& t0,
              double& t1) {
  t0 = -HUGE_VAL, t1 = HUGE_VAL;
  const double ps[4] = {-dx, dx, -dy, dy};
  const double qs[4] = {px - lo0, hi0 - px, py - lo1, hi1 - py};
  for (int i = 0; i < 4; ++i) {
    if (ps[i] == 0) {
      if (qs[i] < 0) return false;
      continue;
    }
    const double r = qs[i] / ps[i];
    if (ps[i] < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
  }
  return t0 <= t1;
}

struct Builder {
  const DrawingObject& o;
  const DrawingView& v;
  DrawingGeometry& g;
  int L, R, T, B;  // the plot's edges
  Point A1, A2, A3;
  double P, Q;                    // p2 - p1, x2 - x1
  double pmin, pmax, pspan;       // of p1, p2
  double xmin, xmax, xspan;       // of x1, x2

  Builder(const DrawingObject& obj, const DrawingView& view, DrawingGeometry& out)
      : o(obj), v(view), g(out), L(view.plot.left), R(view.plot.right), T(view.plot.top), B(view.plot.bottom) {
    A1 = Point{v.xOf(o.x1), v.yOf(o.p1)};
    A2 = Point{v.xOf(o.x2), v.yOf(o.p2)};
    A3 = Point{v.xOf(o.x3), v.yOf(o.p3)};
    P = o.p2 - o.p1;
    Q = o.x2 - o.x1;
    pmin = std::min(o.p1, o.p2), pmax = std::max(o.p1, o.p2), pspan = pmax - pmin;
    if (pspan < 1e-9) pspan = 0;
    xmin = std::min(o.x1, o.x2), xmax = std::max(o.x1, o.x2), xspan = xmax - xmin;
    if (xspan < 1e-9) xspan = 0;
  }

  Point at(double x, double p) const { return Point{v.xOf(x), v.yOf(p)}; }
  void seg(Point a, Point b) { g.segments.push_back(Segment{a, b}); }
  // The horizontal line of price p across the plot; the vertical line of position x over it.
  void H(double p) {
    const int y = v.yOf(p);
    seg(Point{L, y}, Point{R, y});
  }
  void V(double x) {
    const int px = v.xOf(x);
    seg(Point{px, T}, Point{px, B});
  }
  // A polyline as segments joining consecutive points.
  void polyline(std::initializer_list<Point> pts) {
    const Point* prev = nullptr;
    for (const Point& p : pts) {
      if (prev) seg(*prev, p);
      prev = &p;
    }
  }
  struct Path {
    Builder& b;
    bool started = false;
    Point last{};
    void to(Point p) {
      if (started) b.seg(last, p);
      last = p, started = true;
    }
  };
  // A closed outline of `n` polygon points, also kept as the fill polygon.
  void shape(std::initializer_list<Point> pts) {
    g.polygon.assign(pts);
    g.filled = o.fillColor >= 0;
    for (size_t i = 0; i < g.polygon.size(); ++i) seg(g.polygon[i], g.polygon[(i + 1) % g.polygon.size()]);
  }
  // An ellipse of N steps (the table's) around c with radii rx, ry.
  template <int N>
  void circle(Point c, double rx, double ry) {
    Path path{*this};
    for (const auto& [cs, sn] : turnTable<N>()) path.to(pixelPoint(c.x + std::trunc(cs * rx), c.y + std::trunc(sn * ry)));
  }
  // The pixel length of A1-A2, truncated.
  double length12() const { return std::trunc(std::hypot(double(A2.x - A1.x), double(A2.y - A1.y))); }

  void straight();
  void ray();
  void channel();
  void regression();
  void zigzag(int legs);
  void fibonacciTime(const int* numbers, int available);
  void build();
};

// Tools 1 and 3: A1-A2, moved out to the plot's edge beyond either end on request. An end that
// already lies beyond that edge stays: extending never shortens the line.
void Builder::straight() {
  double ax = A1.x, ay = A1.y, bx = A2.x, by = A2.y;
  const int mode = o.extendMode;
  if (mode != ExtendNone && !samePoint(A1, A2) && std::fabs(bx - ax) > 1e-9) {
    const double slope = (by - ay) / (bx - ax);
    const double x1 = ax, y1 = ay;
    auto along = [&](double x) { return y1 + slope * (x - x1); };
    const bool rightward = bx > ax;
    if (mode == ExtendPoint2 || mode == ExtendBoth) {
      const double edge = rightward ? R : L;
      if (rightward ? edge > bx : edge < bx) by = along(edge), bx = edge;
    }
    if (mode == ExtendPoint1 || mode == ExtendBoth) {
      const double edge = rightward ? L : R;
      if (rightward ? edge < ax : edge > ax) ay = along(edge), ax = edge;
    }
  }
  seg(pixelPoint(ax, ay), pixelPoint(bx, by));
}

// Tools 2 and 4: from point 1 through point 2 to where the half-line leaves the plot, worked
// out in bars and prices; with extension 1 or 3 the whole line between its two exits. A line
// that misses the plot keeps the segment between its points, so it can still be seen near
// them and selected.
void Builder::ray() {
  const double dx = o.x2 - o.x1, dp = o.p2 - o.p1;
  if (dx == 0 && dp == 0) {
    seg(A2, A1);
    return;
  }
  const double barLeft = v.start, barRight = v.start + (R - L) / v.slot;
  double t0 = 0, t1 = 0;
  const bool whole = o.extendMode == ExtendPoint1 || o.extendMode == ExtendBoth;
  if (!clipLine(o.x1, o.p1, dx, dp, barLeft, barRight, v.lo, v.hi, t0, t1) || (!whole && t1 < 0)) {
    seg(A1, A2);
    return;
  }
  if (!whole) t0 = 0;
  seg(at(o.x1 + t0 * dx, o.p1 + t0 * dp), at(o.x1 + t1 * dx, o.p1 + t1 * dp));
}

// Tool 8: A1-A2 and the line through A3 parallel to it, cut to the plot.
void Builder::channel() {
  seg(A1, A2);
  const double dx = A2.x - A1.x, dy = A2.y - A1.y;
  if (dx == 0 && dy == 0) return;
  double t0 = 0, t1 = 0;
  if (!clipLine(A3.x, A3.y, dx, dy, L, R, T, B, t0, t1)) return;
  seg(pixelPoint(A3.x + t0 * dx, A3.y + t0 * dy), pixelPoint(A3.x + t1 * dx, A3.y + t1 * dy));
}

// Tools 9-13: the least-squares line of the closes of bars first..last (whole bars of the two
// points), and for 10-13 the lines k standard deviations above and below it.
//
// Bars outside the series count with a close of 0; their sums are taken in closed form, so a
// drawing reaching millions of bars past the data costs no more than the bars it covers. A bar
// whose prices failed validation has no close and is left out. Positions are counted from
// `first` (u = b - first), which gives the same line as counting from 0 with less rounding.
void Builder::regression() {
  if (!v.withCloses) {
    seg(A2, A1);
    return;
  }
  auto wholeBar = [](double x) { return int64_t(std::trunc(std::clamp(x, -1e12, 1e12))); };
  const int64_t first = wholeBar(xmin), last = wholeBar(xmax);
  const int64_t size = int64_t(v.bars.size());
  // Sums of u and u^2 for u = a..b.
  auto sum1 = [](double a, double b) { return (a + b) * (b - a + 1) / 2; };
  auto sum2 = [](double a, double b) {
    auto f = [](double m) { return m * (m + 1) * (2 * m + 1) / 6; };
    return f(b) - f(a - 1);
  };
  double n = 0, su = 0, suu = 0, suy = 0, sy = 0;
  double nOut = 0, suOut = 0, suuOut = 0;
  auto outside = [&](int64_t from, int64_t to) {
    if (from > to) return;
    const double a = double(from - first), b = double(to - first);
    nOut += b - a + 1, suOut += sum1(a, b), suuOut += sum2(a, b);
  };
  outside(first, std::min(last, int64_t(-1)));
  outside(std::max(first, size), last);
  n = nOut, su = suOut, suu = suuOut;
  const int64_t inFirst = std::max<int64_t>(first, 0), inLast = std::min<int64_t>(last, size - 1);
  for (int64_t b = inFirst; b <= inLast; ++b) {
    double y = 0;
    if (!v.closeAt(b, y)) continue;
    const double u = double(b - first);
    n += 1, su += u, suu += u * u, suy += u * y, sy += y;
  }
  if (n == 0) {
    seg(A2, A1);
    return;
  }
  const double den = n * suu - su * su;
  const double a = std::fabs(den) > 1e-9 ? (n * suy - sy * su) / den : 0;
  const double c = (sy - a * su) / n;
  const double uLast = double(last - first);
  auto line = [&](double shift) {
    seg(at(double(last), a * uLast + c + shift), at(double(first), c + shift));
  };
  line(0);
  if (o.type == 9) return;

  double sigma = 0;
  if (n > 1) {
    double ss = a * a * suuOut + 2 * a * c * suOut + c * c * nOut;
    for (int64_t b = inFirst; b <= inLast; ++b) {
      double y = 0;
      if (!v.closeAt(b, y)) continue;
      const double r = y - (a * double(b - first) + c);
      ss += r * r;
    }
    sigma = std::sqrt(std::max(0.0, ss) / (n - 1));
  }
  // Closes on a straight line leave only rounding in the residuals: no bands then.
  if (!(sigma > 1e-9)) return;
  switch (o.type) {
    case 10: line(sigma), line(-sigma); break;
    case 11: line(2 * sigma), line(-2 * sigma); break;
    case 12: line(1.5 * sigma); break;
    case 13: line(-1.5 * sigma); break;
    default: break;
  }
}

// Tools 14-16: `legs` legs from point 1, every odd point and the last at point 2's price, the
// even points between at the middle price.
void Builder::zigzag(int legs) {
  const double s = xspan > 0 ? xspan : 1;
  Path path{*this};
  for (int i = 0; i <= legs; ++i) {
    const double p = i == 0 ? o.p1 : (i == legs || i % 2 == 1) ? o.p2 : (o.p1 + o.p2) / 2;
    path.to(at(xmin + i * s / legs, p));
  }
}

// Tools 29, 31 and 36: vertical lines at the running sums of the first n numbers, scaled so
// that the last falls on the later point.
void Builder::fibonacciTime(const int* numbers, int available) {
  const int n = o.count < 2 ? 8 : std::min(o.count, available);
  double total = 0;
  for (int j = 0; j < n; ++j) total += numbers[j];
  double running = 0;
  for (int j = 0; j < n; ++j) {
    running += numbers[j];
    V(xmin + xspan * running / total);
  }
}

void Builder::build() {
  switch (o.type) {
    case 1: case 3: straight(); break;
    case 2: case 4: ray(); break;
    case 5: H(o.p1); break;
    case 6: V(o.x1); break;
    case 7:
      seg(A1, A2);
      seg(A3, Point{pixel(double(A3.x) + A2.x - A1.x), pixel(double(A3.y) + A2.y - A1.y)});
      break;
    case 8: channel(); break;
    case 9: case 10: case 11: case 12: case 13: regression(); break;
    case 14: zigzag(8); break;
    case 15: zigzag(5); break;
    case 16: zigzag(3); break;
    case 17: polyline({at(o.x1, pmin), at(o.x2, pmax), at(2 * o.x2 - o.x1, pmin)}); break;
    case 18: polyline({at(xmin, o.p1), at((xmin + xmax) / 2, pmax), at(xmax, o.p2)}); break;
    case 19: case 20: case 21: case 22: case 23: case 26:
      for (const Level& l : toolLevels(o.type)) H(pmin + l.f * pspan);
      break;
    case 24:
      for (int i = 0; i <= 13; ++i) {
        const int y = v.yOf(pmin + pspan * i / 13);
        seg(Point{A1.x, y}, Point{A2.x, y});
      }
      break;
    case 25: H(2 * o.p2 - o.p1), H(o.p1); break;
    case 27:
      for (int i = 0; i <= 4; ++i) H(pmin + pspan * i / 4);
      break;
    case 28: {
      const int n = countOr(o, 2, 8);
      for (int i = 0; i <= n; ++i) V(o.x1 + Q * i / n);
      break;
    }
    case 29: case 31: fibonacciTime(kFibonacci, int(std::size(kFibonacci))); break;
    case 30: {
      const double k = o.ratio == 0 ? 1.618 : o.ratio;
      for (double f : {0.0, 0.382, 0.618, 1.0, k, k * k}) V(o.x1 + f * Q);
      break;
    }
    case 32: {
      // A ratio of 1 would divide by zero: its limit, even spacing, is drawn instead. A ratio
      // at or below 0 has no fractional powers and takes the default.
      const double k = o.ratio == 0 || o.ratio < 0 ? 2 : o.ratio;
      for (int i = 0; i <= 10; ++i) {
        const double f = std::fabs(k - 1) < 1e-9 ? i / 5.0 : (std::pow(k, i / 5.0) - 1) / (k - 1);
        V(o.x1 + f * Q);
      }
      break;
    }
    case 33:
      for (int i = 0; i <= 13; ++i) V(o.x1 + Q * i / 13);
      break;
    case 34: V((o.x1 + o.x2) / 2), seg(A1, A2); break;
    case 35: {
      const double q = Q == 0 ? 1 : Q, m = (o.x1 + o.x2) / 2;
      const Point M = at(m, o.p1 + P / q * (m - o.x1));
      seg(M, A1), seg(M, A2);
      break;
    }
    case 36: fibonacciTime(kLucas, int(std::size(kLucas))); break;
    case 37:
      for (double f : kTimeFractions) V(xmin + f * xspan);
      break;
    case 38:
      for (int i = 1; i <= 8; ++i) {
        const int y = v.yOf(o.p2 + i * (o.p1 - o.p2));
        seg(Point{A1.x, y}, Point{R, y});
      }
      break;
    case 39: {
      const int xa = std::min(A1.x, A2.x), xb = std::max(A1.x, A2.x);
      const int ya = std::min(A1.y, A2.y), yb = std::max(A1.y, A2.y);
      g.polygon = {Point{xa, ya}, Point{xb, ya}, Point{xb, yb}, Point{xa, yb}};
      g.filled = o.fillColor >= 0;
      for (int k = 1; k <= 7; ++k) {
        const int y = ya + int(int64_t(yb - ya) * k / 8);
        seg(Point{xa, y}, Point{xb, y});
      }
      break;
    }
    case 40:
      for (double k : {1.0, 2.0, 4.0, 8.0, 0.5, 0.25}) seg(Point{A1.x, v.yOf(o.p1 + k * P)}, Point{R, v.yOf(o.p1 + 1.5 * k * P)});
      break;
    case 41:
      for (int i = 1; i <= 8; ++i) H(o.p1 + i * P);
      break;
    case 42:
      for (int i = 1; i <= 8; ++i) H(o.p1 - i * P);
      break;
    case 43: {
      const int xm = A1.x + (A2.x - A1.x) / 2;
      seg(A1, A2);
      seg(A1, Point{xm, v.yOf(o.p1 + P / 2)});
      seg(A1, Point{xm, v.yOf(o.p1 + 2 * P)});
      break;
    }
    case 44: {
      const int n = countOr(o, 2, 5);
      const double dx = A2.x - A1.x, dy = A2.y - A1.y, len = std::hypot(dx, dy);
      if (len <= 1e-9) break;
      const double nx = -dy / len, ny = dx / len, s = 0.12 * len;
      for (int i = -n; i <= n; ++i)
        seg(pixelPoint(A1.x + i * s * nx, A1.y + i * s * ny), pixelPoint(A2.x + i * s * nx, A2.y + i * s * ny));
      break;
    }
    case 45: {
      const int n = countOr(o, 1, 4);
      const int xa = std::min(A1.x, A2.x), xb = std::max(A1.x, A2.x);
      const int ya = std::min(A1.y, A2.y), yb = std::max(A1.y, A2.y);
      for (int k = 0; k <= n; ++k) {
        const int x = xa + int(int64_t(xb - xa) * k / n);
        seg(Point{x, ya}, Point{x, yb});
      }
      for (int k = 0; k <= n; ++k) {
        const int y = ya + int(int64_t(yb - ya) * k / n);
        seg(Point{xa, y}, Point{xb, y});
      }
      break;
    }
    case 46: case 47: case 48: {
      const int xa = std::min(A1.x, A2.x), xb = std::max(A1.x, A2.x);
      // The box line: one side at the lower price of points 1 and 2, the other at point 3's.
      const int y1 = o.type == 48 ? std::max(A1.y, A2.y) : A1.y;
      const int y2 = o.type == 48 ? A3.y : A2.y;
      const int top = std::min(y1, y2), bottom = std::max(y1, y2);
      shape({Point{xa, top}, Point{xb, top}, Point{xb, bottom}, Point{xa, bottom}});
      break;
    }
    case 49: shape({A1, A2, A3}); break;
    case 50: shape({A1, A2, Point{pixel(double(A3.x) + A2.x - A1.x), pixel(double(A3.y) + A2.y - A1.y)}, A3}); break;
    case 51: {
      const int xa = std::min(A1.x, A2.x), xb = std::max(A1.x, A2.x);
      const int ya = std::min(A1.y, A2.y), yb = std::max(A1.y, A2.y);
      const Point c{int((int64_t(xa) + xb) / 2), int((int64_t(ya) + yb) / 2)};
      const int rx = xb - xa < 4 ? 2 : (xb - xa) / 2;
      const int ry = std::max(2, (yb - ya) / 2);
      circle<48>(c, rx, ry);
      break;
    }
    case 52: case 54: {
      const Point c{int((int64_t(A1.x) + A2.x) / 2), int((int64_t(A1.y) + A2.y) / 2)};
      const int len = int(length12());
      if (o.type == 52) {
        const int r = len < 4 ? 2 : len / 2;
        for (double f : kCircleFractions) {
          const int radius = int(r * f);
          if (radius != 0) circle<32>(c, radius, radius);
        }
      } else {
        const int n = countOr(o, 1, 3);
        const int r = std::max(2, len / 2), step = r / (n + 1);
        for (int k = 0, radius = r; k < n && radius > 0; ++k, radius -= step) circle<32>(c, radius, radius);
      }
      break;
    }
    case 53: {
      const double r = std::max(2.0, std::trunc(std::hypot(double(A1.x - A3.x), double(A1.y - A3.y))));
      const double a0 = std::atan2(double(A1.y - A3.y), double(A1.x - A3.x));
      double sweep = std::atan2(double(A2.y - A3.y), double(A2.x - A3.x)) - a0;
      while (sweep > kPi) sweep -= 2 * kPi;
      while (sweep <= -kPi) sweep += 2 * kPi;
      Path path{*this};
      for (int i = 0; i <= 48; ++i) {
        const double a = a0 + sweep * i / 48;
        path.to(pixelPoint(A3.x + std::trunc(std::cos(a) * r), A3.y + std::trunc(std::sin(a) * r)));
      }
      break;
    }
    case 55: {
      Path path{*this};
      for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0, u = 1 - t;
        path.to(pixelPoint(u * u * A1.x + 2 * u * t * A3.x + t * t * A2.x, u * u * A1.y + 2 * u * t * A3.y + t * t * A2.y));
      }
      break;
    }
    case 56: {
      const auto& wave = halfWaveTable();
      Path path{*this};
      for (int i = 0; i <= 30; ++i) {
        const double s = i / 30.0;
        path.to(pixelPoint(A1.x + s * (A2.x - A1.x), A1.y + s * (A2.y - A1.y) - 8 * wave[size_t(i)]));
      }
      for (int i = 0; i <= 30; ++i) {
        const double s = i / 30.0;
        path.to(pixelPoint(A2.x + s * (A3.x - A2.x), A2.y + s * (A3.y - A2.y) + 8 * wave[size_t(i)]));
      }
      break;
    }
    case 57: {
      const int xa = std::min(A1.x, A2.x), xb = std::max(A1.x, A2.x);
      const auto& turn = turnTable<60>();
      Path path{*this};
      for (int i = 0; i <= 60; ++i)
        path.to(Point{xa + int(int64_t(xb - xa) * i / 60), v.yOf((o.p1 + o.p2) / 2 + P / 2 * turn[size_t(i)][1])});
      break;
    }
    case 58: {
      const double len = std::max(2.0, length12());
      for (double f : kCircleFractions) {
        const int radius = int(len * f);
        if (radius != 0) circle<32>(A1, radius, radius);
      }
      break;
    }
    case 59: {
      const int n = countOr(o, 1, 3);
      const double len = std::max(4.0, length12());
      // The angle n (i / 120) 2 pi is a whole number of 120ths of a turn: read from a table.
      const auto& turn = turnTable<120>();
      Path path{*this};
      for (int i = 0; i <= 120; ++i) {
        const auto& [cs, sn] = turn[size_t(n * i % 120)];
        const double rho = std::trunc(len * i / 120);
        path.to(pixelPoint(A1.x + std::trunc(cs * rho), A1.y + std::trunc(sn * rho)));
      }
      break;
    }
    case 60: case 61: case 62: case 63: case 64: g.anchors.push_back(A1); break;
    default: break;
  }
}

}  // namespace

bool DrawingView::usable() const {
  return slot > 0 && std::isfinite(slot) && !plot.empty() && std::isfinite(lo) && std::isfinite(hi);
}

bool DrawingView::closeAt(int64_t b, double& close) const {
  close = 0;
  if (b < 0 || b >= int64_t(bars.size())) return true;
  const DayBar& bar = bars[size_t(b)];
  if (!isValidBar(bar)) return false;
  close = bar.close;
  return true;
}

std::optional<DrawingPoint> mouseToDrawingPoint(const DrawingView& v, int mouseX, int mouseY) {
  if (!v.usable()) return std::nullopt;
  const double h = v.plot.bottom - v.plot.top;
  return DrawingPoint{(mouseX - v.plot.left) / v.slot + v.start, (v.plot.bottom - mouseY) / h * (v.hi - v.lo) + v.lo};
}

void drawingGeometry(const DrawingObject& o, const DrawingView& v, DrawingGeometry& out) {
  out.clear();
  if (o.type < 1 || o.type > kToolCount || !v.usable()) return;
  Builder b(o, v, out);
  b.build();
}

DrawingGeometry drawingGeometry(const DrawingObject& o, const DrawingView& v) {
  DrawingGeometry g;
  drawingGeometry(o, v, g);
  return g;
}

double segmentDistance2(Point a, Point b, double x, double y) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double wx = x - a.x, wy = y - a.y;
  const double dot = wx * dx + wy * dy;
  if (dot <= 0) return wx * wx + wy * wy;  // nearest to a (also for a point segment)
  const double len2 = dx * dx + dy * dy;
  if (dot >= len2) return (x - b.x) * (x - b.x) + (y - b.y) * (y - b.y);
  const double cross = wx * dy - wy * dx;
  return cross * cross / len2;
}

double segmentDistance(Point a, Point b, double x, double y) { return std::sqrt(segmentDistance2(a, b, x, y)); }

std::span<const Level> toolLevels(int toolId) {
  switch (toolId) {
    case 19: case 23: return kLevels19;
    case 20: return kLevels20;
    case 21: return kLevels21;
    case 22: return kLevels22;
    case 26: return kLevels26;
    default: return {};
  }
}

}  // namespace zor
