// The fuzz entry of the drawings files, shared by the libFuzzer target and the unit test that
// replays its corpus. It decodes the bytes, checks that what was read holds only values the
// program can draw and that its rewrite reads back to the same bytes, paints and hit-tests
// what was read over a daily chart (regression tools included), and loads the bytes the way
// the program does: from the instrument's file in a scratch directory.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_file.h"
#include "drawing/drawing_paint.h"
#include "drawing/drawings.h"

namespace zor::fuzz {

// The scratch directory (ends in a separator); the replay test points it at its own.
inline std::string& drawingScratchDir() {
  static std::string dir;
  if (dir.empty()) {
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    auto p = std::filesystem::temp_directory_path() / ("zorfuzz_drawing_" + std::to_string(stamp));
    std::filesystem::create_directories(p);
    dir = p.string() + "/";
  }
  return dir;
}

// A canvas that keeps nothing but reads every point it is handed, so that a point read out of
// bounds shows under the sanitizers.
class NullCanvas : public Canvas {
 public:
  int64_t checksum = 0;
  int width() const override { return 1200; }
  int height() const override { return 700; }
  void fillRect(const Rect& r, Color) override { checksum += r.left + r.top; }
  void frameRect(const Rect& r, Color, int) override { checksum += r.right + r.bottom; }
  void line(Point a, Point b, const Pen&) override { checksum += a.x + a.y + b.x + b.y; }
  void polyline(const Point* pts, size_t n, const Pen&) override { read(pts, n); }
  void polygon(const Point* pts, size_t n, const Pen&, int64_t) override { read(pts, n); }
  void ellipse(const Rect&, const Pen&, int64_t) override {}
  void alphaFill(const Rect&, Color, int) override {}
  void setFont(const Font&) override {}
  Size textSize(std::string_view text) override { return Size{int(text.size()) * 6, 12}; }
  void text(int x, int y, std::string_view text, Color) override { checksum += x + y + int64_t(text.size()); }
  void textInRect(const Rect&, std::string_view, Color, unsigned) override {}
  void icon(int, int, int) override {}
  Color systemColor(SysColor) override { return 0; }
  void captionButton(const Rect&, CaptionButton, ButtonState) override {}
  void pushClip(const Rect&) override {}
  void popClip() override {}

 private:
  void read(const Point* pts, size_t n) {
    for (size_t i = 0; i < n; ++i) checksum += pts[i].x + pts[i].y;
  }
};

inline bool inRange(const DrawingObject& o) {
  return o.type >= 1 && o.type <= kToolCount && drawingIsFinite(o) && o.lineWidth >= 1 && o.lineWidth <= 3 &&
         o.lineStyle >= 0 && o.lineStyle <= 3 && o.extendMode >= 0 && o.extendMode <= 3 && o.arrowMode >= 0 &&
         o.arrowMode <= 2 && o.color >= 0 && o.color <= 0xFFFFFF && o.fillColor >= -1 && o.fillColor <= 0xFFFFFF &&
         o.count >= 0 && o.count <= kMaxDrawingCount && o.text.size() <= kDrawingTextMax &&
         o.text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos && !o.gameMark;
}

// A daily chart of 300 bars seen from bar 200 at 12 pixels a bar.
inline DrawingView fuzzView(const std::vector<DayBar>& bars) {
  DrawingView v;
  v.plot = Rect{2, 102, 1000, 560};
  v.clip = Rect{0, 96, 1060, 586};
  v.start = 200;
  v.slot = 12;
  v.lo = 7.5;
  v.hi = 12.8;
  v.bars = bars;
  v.withCloses = true;
  return v;
}

inline std::vector<DayBar> fuzzBars() {
  std::vector<DayBar> bars(300);
  for (size_t i = 0; i < bars.size(); ++i) {
    const double c = 10 + (i % 7) * 0.1;
    bars[i].open = bars[i].close = c;
    bars[i].high = c + 0.2, bars[i].low = c - 0.2;
  }
  bars[150].close = -1e30;  // a bar that failed validation has no close
  return bars;
}

inline void fuzzDrawingFile(std::string_view bytes) {
  const std::vector<DrawingObject> list = decodeDrawings(bytes);
  for (const DrawingObject& o : list)
    if (!inRange(o)) std::abort();
  // Whatever a file held, the program's rewrite of it reads back whole and rewrites identically.
  const std::string once = encodeDrawings(list);
  const std::vector<DrawingObject> back = decodeDrawings(once);
  if (back.size() != list.size() || encodeDrawings(back) != once) std::abort();

  static const std::vector<DayBar> bars = fuzzBars();
  const DrawingView v = fuzzView(bars);
  NullCanvas canvas;
  const size_t painted = std::min<size_t>(list.size(), 200);
  const std::vector<DrawingObject> some(list.begin(), list.begin() + std::ptrdiff_t(painted));
  paintDrawingLayer(canvas, some, v, false);
  for (int y : {110, 330, 555}) hitTestDrawing(some, v, 500, y, false, false);

  const std::string dir = drawingScratchDir() + "load/";
  std::filesystem::create_directories(std::filesystem::path(dir + "drawings"));
  {
    std::ofstream f(std::filesystem::path(dir + "drawings/600000.txt"), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
  }
  Drawings d;
  d.exeDir = dir;
  loadDrawings(d, "600000");
  const DrawingList* loaded = drawingList(d, "600000");
  if (!loaded || encodeDrawings(*loaded) != once) std::abort();
}

}  // namespace zor::fuzz
