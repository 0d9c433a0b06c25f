/*
 * Paints the quote panel beside the chart for one instrument: a title, the code and name, a
 * five-level order book, a quote block, a fund block, the instrument's note and finally the score
 * card. The book and several quote figures are not read from market data; they are formed from a
 * number sequence derived from the instrument's code, so the same code always gives the same
 * values. planQuotePanel first decides how many book levels and which blocks fit above the score
 * card, and the painter then lays the rows out top to bottom in steps of kRowStep.
 * quotePanelInstrument decides which instrument is shown.
 */
#include "app/list/quote_panel.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/list/quote_list.h"
#include "app/list/score_card.h"
#include "platform/text.h"

namespace zor {

namespace {

constexpr Color kLabel = rgb(192, 192, 192);
constexpr Color kDivider = rgb(176, 0, 0);
constexpr Color kRed = rgb(255, 50, 50);
constexpr Color kGreen = rgb(0, 230, 0);
constexpr Color kOlive = rgb(192, 192, 0);
constexpr int kRowStep = 19;

// White within half a cent of the previous close, red above, green below.
Color priceColor(double price, double prevClose) {
  double d = price - prevClose;
  // The band of half a cent either side of the close is drawn white.
  return std::fabs(d) < 0.005 ? rgb(255, 255, 255) : d > 0 ? kRed : kGreen;
}

Color signColor(double v) { return v >= 0 ? kRed : kGreen; }

struct Columns {
  int label1, value1, label2, value2;  // x of the labels, right edges of the values
};

constexpr int kBookTop = 66;       // below the title, the code line and 委比
constexpr int kQuoteBlock = 5 * kRowStep + 1;
constexpr int kFundBlock = 3 * kRowStep + 1;
constexpr int kCardMargin = 2;     // the card keeps two pixels above the panel's bottom

// Where the card starts, from the panel's top, under a plan.
int cardTop(const QuotePanelPlan& p) {
  // With five levels and both blocks this is 66 + 2 × 96 + 96 + 58 = 412 pixels.
  return kBookTop + 2 * (p.levels * kRowStep + 1) + (p.quoteBlock ? kQuoteBlock : 0) + (p.fundBlock ? kFundBlock : 0);
}

constexpr Color kNoteColor = rgb(255, 160, 40);

// `text` broken into lines of at most `width` pixels, between characters.
std::vector<std::string> wrapText(Canvas& c, std::string_view text, int width) {
  // Starts with one empty line, so empty text still yields a single line.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    size_t n = decodeUtf8(text, i, cp);
    std::string next = lines.back() + std::string(text.substr(i, n));
    // A line's first character is always kept, so a character wider than `width` still gets a line
    // of its own.
    if (!lines.back().empty() && c.textSize(next).cx > width)
      lines.emplace_back(text.substr(i, n));
    else
      lines.back() = std::move(next);
    i += n;
  }
  return lines;
}

}  // namespace

QuotePanelPlan planQuotePanel(int height, int cardFull, int cardCompact) {
  QuotePanelPlan p;
  auto fits = [&](const QuotePanelPlan& q) {
    return cardTop(q) + (q.compactCard ? cardCompact : cardFull) + kCardMargin <= height;
  };
  // More book levels are given up before anything else: with height 450 and a full card of 80,
  // five and four levels need 494 and 456 pixels, and three levels, needing 418, fit.
  for (p.levels = 5; p.levels >= 1; --p.levels)
    if (fits(p)) return p;
  // The loop leaves levels at 0, so it is put back to 1 before the blocks are dropped.
  p.levels = 1;
  p.fundBlock = false;
  if (fits(p)) return p;
  p.compactCard = true;
  if (fits(p)) return p;
  p.quoteBlock = false;
  if (fits(p)) return p;
  // When even that does not fit, the book is dropped as well and this plan is returned whether it
  // fits or not.
  p.levels = 0;
  return p;
}

int quotePanelInstrument(const AppState& app) {
  const Market& m = app.market;
  // A K-line training tab's instrument comes first, then the live instrument in real-time mode
  // outside replay training, and otherwise the current one.
  if (app.train.active && isKlineTrainingTab(app.mode.tradeTab) && m.valid(app.train.stockIdx)) return app.train.stockIdx;
  int idx = app.view.curIdx;
  if (!app.replay.training && app.live.liveStockIdx >= 0 && app.mode.tradeMode == TradeMode::RealTime)
    idx = app.live.liveStockIdx;
  return m.valid(idx) ? idx : -1;
}

std::array<uint32_t, 21> decorationSequence(std::string_view code) {
  std::array<uint32_t, 21> s{};
  uint32_t h = 5381;
  // The hash and the recurrence below work in uint32_t and wrap around, so the sequence depends on
  // the code's bytes alone.
  for (unsigned char b : code) h = h * 33 + b;
  s[0] = h;
  for (size_t k = 1; k < s.size(); ++k) s[k] = 1103515245u * s[k - 1] + 12345u;
  return s;
}

SimulatedBook simulatedBook(std::string_view code, double ref, double step) {
  const std::array<uint32_t, 21> s = decorationSequence(code);
  SimulatedBook b{};
  // Slot k's volumes use s[4k-3] .. s[4k]; the nearer slots weigh more.
  const long ask[5] = {long((s[1] % 116 * 5 + 25) / 3 + s[2] % 30 + 1), long((s[5] % 116 * 4 + 20) / 3 + s[6] % 30 + 1),
                       long(s[9] % 116 + s[10] % 30 + 6), long((s[13] % 116 * 2 + 10) / 3 + s[14] % 30 + 1),
                       long((s[17] % 116 + 5) / 3 + s[18] % 30 + 1)};
  const long bid[5] = {long((s[3] % 146 * 5 + 25) / 3 + s[4] % 40 + 1), long((s[7] % 146 * 4 + 20) / 3 + s[8] % 40 + 1),
                       long(s[11] % 146 + s[12] % 40 + 6), long((s[15] % 146 * 2 + 10) / 3 + s[16] % 40 + 1),
                       long((s[19] % 146 + 5) / 3 + s[20] % 40 + 1)};
  long sumAsk = 0, sumBid = 0;
  for (int k = 0; k < 5; ++k) {
    // Asks step upward and bids downward from the reference, one price step per level.
    b.askPrice[k] = ref + (k + 1) * step;
    b.bidPrice[k] = ref - (k + 1) * step;
    b.askVolume[k] = ask[k];
    b.bidVolume[k] = bid[k];
    sumAsk += ask[k];
    sumBid += bid[k];
  }
  // The ratio lies strictly between -100 and 100 because the denominator is one more than the
  // total volume.
  b.ratio = double(sumBid - sumAsk) * 100 / double(sumBid + sumAsk + 1);
  b.difference = sumBid - sumAsk;
  return b;
}

double priceStep(std::string_view code) {
  size_t i = 0;
  while (i < code.size() && !(code[i] >= '0' && code[i] <= '9')) ++i;
  std::string_view two = code.substr(i, 2);
  for (const char* fund : {"51", "56", "58", "15", "16"})
    if (two == fund) return 0.001;
  return 0.01;
}

void paintQuotePanel(const AppState& app, Canvas& c, const Rect& area, std::vector<HitArea>* areas) {
  if (area.empty()) return;
  const int L = area.left, R = area.right, T = area.top;
  c.fillRect(area, rgb(0, 0, 0));
  auto separator = [&] {
    if (L > 0) c.line(Point{L, T}, Point{L, area.bottom}, Pen{kDivider});
  };
  separator();
  c.pushClip(area);
  c.setFont(Font{"SimSun", 12, false});
  const int idx = quotePanelInstrument(app);
  // Without an instrument the panel stays black, with a loading hint in real-time mode only.
  if (idx < 0) {
    if (app.mode.tradeMode == TradeMode::RealTime) {
      const Color grey = rgb(140, 140, 150);
      c.text(L + 8, T + 8, "实时行情", grey);
      c.text(L + 8, T + 28, "(未加载标的)", grey);
      c.text(L + 8, T + 50, "请在左侧输入代码", grey);
      c.text(L + 8, T + 72, "并点【加载】", grey);
    }
    c.popClip();
    return;
  }
  const StockRecord& s = app.market.stocks[size_t(idx)];
  const int f = R - L - 4;
  // The value columns end at 51 percent of the width and at the right edge; the second labels
  // start at 53 percent.
  const Columns col{L + 2 + 6, L + 2 + int(0.51 * f), L + 2 + int(0.53 * f), R - 2 - 3};
  auto divider = [&](int y) { c.line(Point{L + 2, y}, Point{R - 2, y}, Pen{kDivider}); };
  auto rightText = [&](int right, int y, std::string_view t, Color color) {
    c.text(right - c.textSize(t).cx, y, t, color);
  };
  // One row of two label/value pairs.
  auto pair = [&](int y, const char* l1, const std::string& v1, Color c1, const char* l2, const std::string& v2,
                  Color c2) {
    c.text(col.label1, y, l1, kLabel);
    rightText(col.value1, y, v1, c1);
    c.text(col.label2, y, l2, kLabel);
    rightText(col.value2, y, v2, c2);
  };

  const double step = priceStep(s.code);
  // A 0.001 step prints prices with three decimals.
  const char* fmt = step < 0.005 ? "%.3f" : "%.2f";
  const double last = s.lastPrice, pc = s.prevClose;
  // Before any trade the last price is 0, so the book is centred on the previous close.
  const double ref = last > 0.001 ? last : pc;

  c.fillRect(Rect{L, T + 2, R, T + 22}, rgb(56, 56, 56));
  c.textInRect(Rect{L, T + 6, R, T + 22}, "模拟数据盘口", rgb(255, 230, 90), AlignCenter);
  divider(T + 22);

  // During blind training the instrument under training shows kMaskedName for both code and name.
  const bool masked = trnBlind(app.train) && idx == app.train.stockIdx;
  c.text(L + 2, T + 26, "R", kRed);
  c.text(L + 16, T + 26, masked ? std::string(kMaskedName) : stripMarketPrefix(s.code), rgb(255, 80, 80));
  c.text(L + 60, T + 26, masked ? std::string(kMaskedName) : s.name, rgb(255, 255, 0));
  divider(T + 42);

  const QuotePanelPlan plan = planQuotePanel(area.height(), scoreCardHeight(app, c, f, false),
                                             scoreCardHeight(app, c, f, true));
  // The book rows are drawn in 12-pixel SimSun; the font is set again after the score-card heights
  // were measured on the same canvas.
  c.setFont(Font{"SimSun", 12, false});
  const SimulatedBook book = simulatedBook(s.code, ref, step);
  pair(T + 46, "委比", strPrintf("%.2f%%", book.ratio), signColor(book.ratio), "委差", strPrintf("%ld", book.difference),
       book.difference < 0 ? kGreen : kRed);
  divider(T + 62);
  static const char* const kLevels[5] = {"一", "二", "三", "四", "五"};
  int y = T + 66;
  // The ask rows run from 五 at the top down to 一 just above the bids; with three levels, rows 2..4
  // draw levels 三, 二 and 一.
  for (int row = 5 - plan.levels; row < 5; ++row, y += kRowStep) {
    int level = 4 - row;  // 五 down to 一; the 五 row carries slot 1's volume
    c.text(L + 11, y, "卖", kLabel);
    c.text(L + 27, y, kLevels[level], kLabel);
    rightText(col.value1, y, strPrintf(fmt, book.askPrice[level]), priceColor(book.askPrice[level], pc));
    rightText(col.value2, y, strPrintf("%.0f", double(book.askVolume[row])), kOlive);
    // Only the 卖一 row gets a frame around its label and price.
    if (level == 0) c.frameRect(Rect{L + 9, y - 2, col.value1 + 2, y + 15}, rgb(96, 96, 96), 1);
  }
  divider(y - 3);
  y += 1;
  for (int level = 0; level < plan.levels; ++level, y += kRowStep) {
    c.text(L + 11, y, "买", kLabel);
    c.text(L + 27, y, kLevels[level], kLabel);
    rightText(col.value1, y, strPrintf(fmt, book.bidPrice[level]), priceColor(book.bidPrice[level], pc));
    rightText(col.value2, y, strPrintf("%.0f", double(book.bidVolume[level])), kOlive);
  }
  divider(y - 3);
  y += 1;

  const std::array<uint32_t, 21> seq = decorationSequence(s.code);
  const double change = last - pc;
  const Color changeCol = change > 0.0005 ? kRed : change < -0.0005 ? kGreen : rgb(255, 255, 255);
  const double pct = pc > 0.001 ? change / pc * 100 : 0;
  if (plan.quoteBlock) {
    pair(y, "现价", strPrintf(fmt, last), changeCol, "今开", strPrintf(fmt, s.open), priceColor(s.open, pc));
    y += kRowStep;
    pair(y, "涨跌", strPrintf(fmt, change), changeCol, "最高", strPrintf(fmt, s.high), priceColor(s.high, pc));
    y += kRowStep;
    pair(y, "涨幅", strPrintf("%.2f%%", pct), changeCol, "最低", strPrintf(fmt, s.low), priceColor(s.low, pc));
    y += kRowStep;
    // The volume ratio ranges from 0.80 to 2.50 and is red at 1 and above.
    const double volumeRatio = double(seq[1] % 171 + 80) / 100;
    pair(y, "总量", largeNumberText(s.volume / 100), kOlive, "量比", strPrintf("%.2f", volumeRatio),
         volumeRatio >= 1 ? kRed : kGreen);
    y += kRowStep;
    // The outer and inner volumes are 30 to 70 percent and 30 to 60 percent of the shown volume,
    // so they need not add up to it.
    pair(y, "外盘", largeNumberText((double(seq[3] % 41) / 100 + 0.3) * s.volume / 100), kRed, "内盘",
         largeNumberText((double(seq[2] % 31) / 100 + 0.3) * s.volume / 100), kGreen);
    y += kRowStep;
    divider(y - 3);
    y += 1;
  }
  if (plan.fundBlock) {
    // The IOPV lies within ±0.30 percent of the last price.
    const double iopv = (1 + (double(seq[4] % 61) - 30) / 10000) * last;
    pair(y, "IOPV", strPrintf("%.4f", iopv), kOlive, "昨PV", strPrintf("%.4f", pc), kOlive);
    y += kRowStep;
    const double pvChange = pc > 0 ? (iopv - pc) / pc * 100 : 0;
    const std::string turnover = s.turnover > 0.0001 ? strPrintf("%.2f%%", s.turnover)
                                                     : strPrintf("%d.%02d%%", int(seq[5] % 9), int(seq[6] % 100));
    pair(y, "PV涨", strPrintf("%.2f%%", pvChange), signColor(pvChange), "换手", turnover, kOlive);
    y += kRowStep;
    const double premium = last - iopv;
    pair(y, "溢价", strPrintf("%.4f", premium), signColor(premium), "溢率",
         strPrintf("%.2f%%", iopv > 0.001 ? premium / iopv * 100 : 0), kOlive);
    y += kRowStep;
    divider(y - 3);
    y += 1;
  }

  // The real-time fetch's warning that the daily bars disagree with the live price.
  if (!s.note.empty()) {
    // The note is wrapped to eight pixels less than the panel's inner width.
    for (const std::string& line : wrapText(c, s.note, f - 8)) {
      c.text(col.label1, y, line, kNoteColor);
      y += kRowStep;
    }
    divider(y - 3);
    y += 1;
  }

  // The score card starts at the running y, after whichever rows the plan kept.
  drawScoreCard(app, c, y, L + 2, f, area.bottom, plan.compactCard, areas);
  c.popClip();
  // The left separator is drawn again after the contents, once the clip has been removed.
  separator();
}

}  // namespace zor
