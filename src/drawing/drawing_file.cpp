#include "drawing/drawing_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/file_io.h"
#include "platform/text.h"

namespace zor {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Reads the values of a line the way scanf's "%d" and "%lf" do: each conversion skips white
// space and takes the longest number at that point; the next one starts right after it.
class ValueReader {
 public:
  explicit ValueReader(std::string_view s) : s_(s) {}

  bool readInt(int32_t& out) {
    skipSpace();
    size_t i = pos_;
    bool negative = false;
    if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) negative = s_[i++] == '-';
    const size_t digits = i;
    while (i < s_.size() && s_[i] >= '0' && s_[i] <= '9') ++i;
    if (i == digits) return false;
    // Saturate instead of overflowing; the caller holds each field to its own range anyway.
    int64_t v = 0;
    for (size_t j = digits; j < i; ++j) v = std::min<int64_t>(v * 10 + (s_[j] - '0'), int64_t(1) << 40);
    if (negative) v = -v;
    out = int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    pos_ = i;
    return true;
  }

  bool readReal(double& out) {
    skipSpace();
    size_t i = pos_;
    bool negative = false;
    if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) negative = s_[i++] == '-';
    if (i >= s_.size() || s_[i] == '+' || s_[i] == '-') return false;
    double v = 0;
    const char* first = s_.data() + i;
    const char* last = s_.data() + s_.size();
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ptr == first) return false;
    if (ec == std::errc::result_out_of_range) {
      // Too large reads as infinite (and the line is then dropped), too small as zero.
      const std::string_view token(first, size_t(ptr - first));
      const size_t e = token.find_first_of("eE");
      const bool tiny = e != std::string_view::npos && e + 1 < token.size() && token[e + 1] == '-';
      v = tiny ? 0.0 : HUGE_VAL;
    }
    out = negative ? -v : v;
    pos_ = size_t(ptr - s_.data());
    return true;
  }

 private:
  void skipSpace() {
    while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
  }
  std::string_view s_;
  size_t pos_ = 0;
};

// One line without its line end; false when it holds no drawing.
bool decodeLine(std::string_view line, DrawingObject& o) {
  o = DrawingObject{};
  // A NUL ends the line's content, as it would end a C string.
  line = line.substr(0, line.find('\0'));
  std::string_view values = line;
  const size_t bar = line.find('|');
  if (bar != std::string_view::npos) {
    o.text = drawingText(line.substr(bar + 1));
    // The values end at the bar: a text that begins with digits is never read as values.
    values = line.substr(0, bar);
  }

  ValueReader r(values);
  int32_t type = 0;
  double reals[6] = {};
  int32_t color = 0;
  if (!r.readInt(type)) return false;
  for (double& v : reals)
    if (!r.readReal(v)) return false;
  if (!r.readInt(color)) return false;
  if (type < 1 || type > kToolCount) return false;
  for (double v : reals)
    if (!std::isfinite(v)) return false;
  o.type = type;
  o.x1 = reals[0], o.p1 = reals[1], o.x2 = reals[2], o.p2 = reals[3], o.x3 = reals[4], o.p3 = reals[5];
  o.color = std::clamp<int32_t>(color, 0, 0xFFFFFF);

  // The optional rest, in file order; reading stops at the first value that is not there.
  int32_t ints[8] = {o.lineWidth, o.lineStyle, o.extendMode, o.arrowMode, o.fillColor, 0, 1, o.count};
  size_t read = 0;
  while (read < std::size(ints) && r.readInt(ints[read])) ++read;
  double ratio = 0;
  if (read == std::size(ints) && r.readReal(ratio) && !std::isfinite(ratio)) return false;
  o.lineWidth = std::clamp<int32_t>(ints[0], 1, kMaxDrawingWidth);
  o.lineStyle = ints[1] >= LineSolid && ints[1] <= LineDashDot ? ints[1] : LineSolid;
  o.extendMode = ints[2] >= ExtendNone && ints[2] <= ExtendBoth ? ints[2] : ExtendNone;
  o.arrowMode = ints[3] >= ArrowNone && ints[3] <= ArrowAtPoint2 ? ints[3] : ArrowNone;
  o.fillColor = ints[4] < 0 ? -1 : std::min<int32_t>(ints[4], 0xFFFFFF);
  o.locked = ints[5] != 0;
  o.visible = ints[6] != 0;
  o.count = std::clamp<int32_t>(ints[7], 0, kMaxDrawingCount);
  o.ratio = ratio;
  return true;
}

bool isPrefix(std::string_view code) {
  return code.size() > 2 &&
         (startsWithIgnoreCase(code, "sh") || startsWithIgnoreCase(code, "sz") || startsWithIgnoreCase(code, "bj"));
}

}  // namespace

bool drawingIsFinite(const DrawingObject& o) {
  return std::isfinite(o.x1) && std::isfinite(o.p1) && std::isfinite(o.x2) && std::isfinite(o.p2) &&
         std::isfinite(o.x3) && std::isfinite(o.p3) && std::isfinite(o.ratio);
}

std::string drawingText(std::string_view s) {
  s = s.substr(0, s.find_first_of(std::string_view("\r\n\0", 3)));
  return cutUtf8(s, kDrawingTextMax);
}

std::string drawingsDirectory(std::string_view exeDir) { return joinPath(exeDir, "drawings"); }

bool isDrawingCode(std::string_view code) {
  if (code.empty() || code.size() > 31) return false;
  for (char c : code) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string drawingFileName(std::string_view dir, std::string_view code) {
  std::vector<std::string> candidates;
  if (isPrefix(code))
    candidates = {std::string(code), std::string(code.substr(2))};
  else
    candidates = {std::string(code), "sz" + std::string(code), "sh" + std::string(code)};
  for (const std::string& name : candidates)
    if (fileExists(joinPath(dir, name + ".txt"))) return name;
  return isPrefix(code) ? candidates[1] : candidates[0];
}

std::string encodeDrawingLine(const DrawingObject& o) {
  auto format = [&](char* buf, size_t size) {
    return std::snprintf(buf, size, "%d %.6f %.6f %.6f %.6f %.6f %.6f %d %d %d %d %d %d %d %d %d %.6f |", o.type,
                         o.x1, o.p1, o.x2, o.p2, o.x3, o.p3, o.color, o.lineWidth, o.lineStyle, o.extendMode,
                         o.arrowMode, o.fillColor, o.locked ? 1 : 0, o.visible ? 1 : 0, o.count, o.ratio);
  };
  char buf[512];
  const int n = format(buf, sizeof buf);
  std::string line;
  if (n < 0) return line;
  if (size_t(n) < sizeof buf) {
    line.assign(buf, size_t(n));
  } else {
    // Coordinates of hundreds of digits: a price of 1e300 is legal, if of no use.
    line.resize(size_t(n) + 1);
    format(line.data(), line.size());
    line.pop_back();
  }
  line += drawingText(o.text);
  line += "\r\n";
  return line;
}

std::string encodeDrawings(const std::vector<DrawingObject>& list) {
  std::string out;
  for (const DrawingObject& o : list)
    if (drawingIsFinite(o)) out += encodeDrawingLine(o);
  return out;
}

std::vector<DrawingObject> decodeDrawings(std::string_view bytes, size_t maxDrawings) {
  std::vector<DrawingObject> out;
  bytes = stripUtf8Bom(bytes);
  DrawingObject o;
  while (!bytes.empty() && out.size() < maxDrawings) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (decodeLine(line, o)) out.push_back(std::move(o));
  }
  return out;
}

}  // namespace zor
