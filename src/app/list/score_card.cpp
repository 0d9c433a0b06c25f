/*
 * Measures and paints the training score card from a grade worked out fresh on each call, with no
 * state kept between calls. scoreCardHeight and drawScoreCard share the layout constants, the
 * font, the text width (width − 14) and the line rules, so the height a caller plans with matches
 * what the card paints. scoreCardText returns the whole text that a cut-short section hides.
 * wrapText breaks text by measured width and by byte count, and fitText builds on it to add the
 * ellipsis and the cut flag.
 */
#include "app/list/score_card.h"

#include "app/app_state.h"
#include "app/game/training_ops.h"
#include "platform/text.h"

namespace zor {

namespace {

constexpr Color kYellowTitle = rgb(0xFF, 0xE6, 0x5A);
constexpr Color kDim = rgb(0x7A, 0x7A, 0x7A);
// A line is broken once it would pass this many bytes, even when it would still fit the width.
constexpr size_t kLineBytesMax = 179;

// Above 1e-9 gets the red tone and below −1e-9 the green one; anything else is grey, so a return
// that is zero up to rounding noise stays neutral.
Color returnColor(double v) {
  return v > 1e-9 ? rgb(0xD6, 0x30, 0x30) : v < -1e-9 ? rgb(0x28, 0xB4, 0x6E) : rgb(0x8C, 0x8C, 0x96);
}

// d is read as yyyymmdd: d / 10000 is the year, d / 100 % 100 the month and d % 100 the day, each
// zero-padded.
std::string dateText(int d) { return strPrintf("%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100); }

// The card is both measured and painted in this font; drawScoreCard's `simsun` has the same face
// and size, so the line counts in scoreCardHeight hold for the paint.
const Font kCardFont{"SimSun", 12, false};
constexpr int kRowsTop = 112;    // the statistics rows
constexpr int kRowStep = 19;
constexpr int kTextTop = 237;    // "评语", below six rows
constexpr int kLineStep = 18;
constexpr int kSectionGap = 8;   // between the verdict and "建议"
constexpr int kTextHeight = 14;  // of the last line
constexpr int kUnscoredHeight = 60;

// A full card gives the verdict and the advice two lines each, a compact one gives each a single
// line.
int textLines(bool compact) { return compact ? 1 : 2; }

// A game's card carries a seventh row, buy-and-hold, which moves the rule and the texts down.
// A compact card (a low window) packs its seven rows 17 pixels apart, so that it needs only 5
// pixels more than six rows did and still fits where it fitted before.
constexpr int kCompactRowStep = 17;
int rowStep(const ScoreResult& r, bool compact) { return r.hasHold && compact ? kCompactRowStep : kRowStep; }
// With the hold row, a full card moves the rule and texts down by 7 × 19 − 6 × 19 = 19 pixels and
// a compact one by 7 × 17 − 114 = 5.
int rowsShift(const ScoreResult& r, bool compact) { return r.hasHold ? 7 * rowStep(r, compact) - 6 * kRowStep : 0; }

}  // namespace

FittedText fitText(Canvas& c, std::string_view text, int width, int maxLines) {
  FittedText out;
  // Asking for one line more than allowed shows whether the text overflows, without wrapping the
  // rest of it.
  out.lines = wrapText(c, text, width, maxLines + 1);
  if (int(out.lines.size()) <= maxLines) return out;
  out.lines.resize(size_t(maxLines));
  out.cut = true;
  // The last line gives up characters until the ellipsis fits after it.
  std::string& last = out.lines.back();
  while (!last.empty() && c.textSize(last + "…").cx > width) {
    // Stepping back over UTF-8 continuation bytes (10xxxxxx) makes the cut fall at the start of a
    // character, never inside one; if nothing fits, the line ends up as the ellipsis alone.
    size_t cut = last.size() - 1;
    while (cut > 0 && (uint8_t(last[cut]) & 0xC0) == 0x80) --cut;
    last.resize(cut);
  }
  last += "…";
  return out;
}

int scoreCardHeight(const AppState& app, Canvas& c, int width, bool compact) {
  ScoreInput in;
  // Without an input or a scored result the card shows one centred line, and 60 pixels are
  // reserved for it.
  if (!scoreInput(app, in)) return kUnscoredHeight;
  ScoreResult r = gradeScore(in);
  if (!r.scored) return kUnscoredHeight;
  c.setFont(kCardFont);
  const int n = textLines(compact);
  int verdict = int(fitText(c, r.verdict, width - 14, n).lines.size());
  int advice = int(fitText(c, r.advice, width - 14, n).lines.size());
  // This is the verdict title at 237 plus the hold shift, 18 per verdict line, 18 for the "建议"
  // title, the 8-pixel gap, 18 per advice line and 14 for the last line's text; a full card with
  // two lines each and no hold row needs 237 + 36 + 18 + 8 + 36 + 14 = 349.
  return kTextTop + rowsShift(r, compact) + kLineStep * verdict + kLineStep + kSectionGap + kLineStep * advice + kTextHeight;
}

std::string scoreCardText(const AppState& app, int which) {
  ScoreInput in;
  if (!scoreInput(app, in)) return {};
  ScoreResult r = gradeScore(in);
  if (!r.scored) return {};
  // Any nonzero `which` gives the advice.
  return which == 0 ? r.verdict : r.advice;
}

std::vector<std::string> wrapText(Canvas& c, std::string_view text, int width, int maxLines) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size() && int(lines.size()) < maxLines) {
    char32_t cp = 0;
    size_t n = decodeUtf8(text, i, cp);
    // A byte that does not decode counts as one byte, so the scan always moves forward.
    if (n == 0) n = 1;
    std::string next = line + std::string(text.substr(i, n));
    // A character that would pass the width or the byte limit ends the current line and is tried
    // again on a fresh one, since i is not advanced; an empty line takes it even when it alone is
    // too wide, so the loop cannot stall.
    if (!line.empty() && (c.textSize(next).cx > width || next.size() > kLineBytesMax)) {
      lines.push_back(line);
      line.clear();
      continue;
    }
    line = std::move(next);
    i += n;
  }
  // Text left over once maxLines lines are full is dropped; fitText relies on this to test for
  // overflow.
  if (!line.empty() && int(lines.size()) < maxLines) lines.push_back(line);
  return lines;
}

void drawScoreCard(const AppState& app, Canvas& c, int top, int left, int width, int bottom, bool compact,
                   std::vector<HitArea>* areas) {
  // With fewer than 120 pixels between top and bottom − 2, nothing is painted, not even the title
  // band.
  if (bottom - 2 - top < 120) return;
  auto at = [&](int x, int y) { return Point{left + x, top + y}; };
  auto textAt = [&](int x, int y, std::string_view s, Color col) { c.text(left + x, top + y, s, col); };
  // Centred on x, or right-aligned ending at x.
  auto centred = [&](int x, int y, std::string_view s, Color col) { textAt(x - c.textSize(s).cx / 2, y, s, col); };
  auto rightAt = [&](int x, int y, std::string_view s, Color col) { textAt(x - c.textSize(s).cx, y, s, col); };
  const Font simsun{"SimSun", 12, false}, small{"SimSun", 11, false};

  c.setFont(simsun);
  c.fillRect(Rect{left - 2, top, left + width + 2, top + 20}, rgb(0x38, 0x38, 0x38));
  centred(width / 2, 4, "训练评分", kYellowTitle);

  ScoreInput in;
  if (!scoreInput(app, in)) {
    centred(width / 2, 42, "未开始训练", rgb(0x96, 0x96, 0x96));
    return;
  }
  ScoreResult r = gradeScore(in);
  if (!r.scored) {
    centred(width / 2, 42, r.note, rgb(0x96, 0x96, 0x96));
    return;
  }
  const Color rc = r.ratingColor;
  c.setFont(Font{"SimSun", 40, true});
  // The score sits left of centre so that "分", drawn at width / 2 + 12, follows it.
  centred(width / 2 - 20, 30, std::to_string(r.score), rc);
  c.setFont(simsun);
  textAt(width / 2 + 12, 58, "分", rc);
  // The badge spans width − 74 to width − 8, so the rating centred at width − 41 sits in its
  // middle.
  Rect badge{left + width - 74, top + 36, left + width - 8, top + 64};
  c.fillRect(badge, rgb(0x2E, 0x2A, 0x0C));
  c.frameRect(badge, rc, 1);
  centred(width - 41, 43, r.rating, rc);

  const int trackW = width - 16;
  c.fillRect(Rect{left + 8, top + 84, left + width - 8, top + 92}, rgb(0x20, 0x20, 0x20));
  // The filled part is trackW × score / 100 in whole pixels: with width 200, trackW is 184 and a
  // score of 75 fills 138.
  c.fillRect(Rect{left + 8, top + 84, left + 8 + trackW * r.score / 100, top + 92}, rc);
  c.setFont(small);
  for (int pct : {60, 80}) {
    // The ticks sit at 60 and 80 percent of the track: with trackW 184, the 60 mark is at 8 + 110
    // = 118.
    int x = 8 + trackW * pct / 100;
    c.line(at(x, 84), at(x, 92), Pen{rgb(0, 0, 0)});
    centred(x, 94, std::to_string(pct), kDim);
  }
  rightAt(width - 8, 94, "100", kDim);

  c.setFont(simsun);
  struct Row {
    const char* label;
    std::string value;
    Color color;
  };
  // A drawdown or win rate of 0.0001 percent or less shows "--" in the dim colour.
  const bool drawdown = in.maxDrawdownPct > 0.0001, winRate = in.winRatePct > 0.0001;
  const Row rows[] = {
      {"年化回报", strPrintf("%+.2f%%", r.annualPct), returnColor(r.annualPct)},
      {"累计回报", strPrintf("%+.2f%%", r.cumulativePct), returnColor(r.cumulativePct)},
      {"最大回撤", drawdown ? strPrintf("%.2f%%", in.maxDrawdownPct) : "--", drawdown ? rgb(0x00, 0xE6, 0x66) : kDim},
      {"胜率", winRate ? strPrintf("%.1f%%", in.winRatePct) : "--", winRate ? rgb(0xC0, 0xC0, 0x00) : kDim},
      {"交易", strPrintf("%d 笔 / %d 天", in.dealCount, r.distinctDays), rgb(0xE6, 0xE6, 0xE6)},
      {"跨度", strPrintf("%d 日", r.spanDays), rgb(0xC0, 0xC0, 0xC0)},
  };
  int y = kRowsTop;
  const int step = rowStep(r, compact);
  // y leaves this loop at 112 + 6 × step, which is where the hold row goes.
  for (const Row& row : rows) {
    textAt(6, y, row.label, rgb(0xC0, 0xC0, 0xC0));
    rightAt(width - 3, y, row.value, row.color);
    y += step;
  }
  // Buy-and-hold over the same bars, and how the account did against it. Percentages only: a
  // blind game shows no price or date here.
  if (r.hasHold) {
    textAt(6, y, "同期持有", rgb(0xC0, 0xC0, 0xC0));
    textAt(58, y, strPrintf("%.2f%%", r.holdPct), returnColor(r.holdPct));
    // The comparison keeps grey for values within ±0.005, a wider neutral band than returnColor's.
    const Color vs = r.vsHoldPct >= 0.005 ? rgb(0xD6, 0x30, 0x30) : r.vsHoldPct <= -0.005 ? rgb(0x28, 0xB4, 0x6E)
                                                                                       : rgb(0x8C, 0x8C, 0x96);
    rightAt(width - 3, y, vsHoldText(r.vsHoldPct), vs);
  }
  const int shift = rowsShift(r, compact);
  // The rule sits at 227 plus the shift, just above the verdict title; on a full card with the
  // hold row, that row is at 226 and the rule at 246.
  c.line(at(6, 227 + shift), at(width - 3, 227 + shift), Pen{rgb(0xB0, 0, 0)});

  // The verdict and the advice, each under its title; a text cut short can be clicked for the
  // whole of it.
  auto section = [&](int& y, const char* title, const std::string& text, Color color, int which) {
    textAt(6, y, title, kYellowTitle);
    FittedText fitted = fitText(c, text, width - 14, textLines(compact));
    // first is the top of the first text line, where the clickable area begins; y is left on the
    // last line's top for the caller.
    int first = y + kLineStep;
    for (const std::string& line : fitted.lines) {
      y += kLineStep;
      textAt(6, y, line, color);
    }
    // Only text that was cut registers an area, from its first line down to 14 pixels below its
    // last.
    if (fitted.cut && areas)
      areas->push_back(HitArea::of(Rect{left, top + first, left + width, top + y + kTextHeight}, HitKind::ScoreCardText,
                                   which));
  };
  y = kTextTop + shift;
  section(y, "评语", r.verdict, rgb(0xD8, 0xD8, 0xD8), 0);
  // The advice title comes 26 pixels below the last verdict line.
  y += kLineStep + kSectionGap;
  section(y, "建议", r.advice, rgb(0xB8, 0xB8, 0xB8), 1);
  y += 26;
  // The footnotes start 26 pixels below the last advice line and show only when more than 33
  // pixels remain to the bottom.
  if (bottom - (top + y) <= 33) return;
  c.setFont(small);
  textAt(6, y, strPrintf("年化 = 累计 %+.2f%% × 250 ÷ 跨度 %d 日", r.cumulativePct, r.spanDays), kDim);
  // Without a first deal date, only the annualisation note is drawn.
  if (r.firstDate <= 0) return;
  // The deal dates of a blind game are the game's own: they stay masked.
  std::string span;
  if (trnBlind(app.train) && app.train.active)
    span = strPrintf("成交日 %s", kMaskedDate);
  else if (r.firstDate == r.lastDate)
    span = "成交日 " + dateText(r.firstDate);
  else
    span = "成交日 " + dateText(r.firstDate) + " ~ " + dateText(r.lastDate);
  // The deal span goes 15 pixels below the annualisation note, inside the 33 pixels checked above.
  textAt(6, y + 15, span, kDim);
}

}  // namespace zor
