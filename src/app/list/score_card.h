// The training score card at the foot of the quote panel: the grade of the running game (or
// of the history account) with the statistics behind it, recomputed at every paint.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/hit_area.h"
#include "training/scoring.h"

namespace zor {

struct AppState;

// `text` broken between UTF-8 characters into lines no wider than `width` (each at most 179
// bytes), at most `maxLines` of them.
std::vector<std::string> wrapText(Canvas& c, std::string_view text, int width, int maxLines);

// `text` in at most `maxLines` lines of `width`; when it needs more, the last line ends in "…"
// and `cut` is set.
struct FittedText {
  std::vector<std::string> lines;
  bool cut = false;
};
FittedText fitText(Canvas& c, std::string_view text, int width, int maxLines);

// Paints the card from (left, top), `width` wide, down to `bottom`: nothing when fewer than
// 120 pixels remain; "未开始训练" without an input, the note of an unscored result, else the
// score, rating, bar, statistics, verdict and advice. A `compact` card gives the verdict and
// the advice one line each. A verdict or advice cut short registers its line in `areas`
// (kind ScoreCardText, index 0 verdict, 1 advice): a click shows it whole.
void drawScoreCard(const AppState& app, Canvas& c, int top, int left, int width, int bottom, bool compact = false,
                   std::vector<HitArea>* areas = nullptr);

// The pixels the card needs down to the last line of its advice (its footnotes only show
// where there is room to spare).
int scoreCardHeight(const AppState& app, Canvas& c, int width, bool compact);

// The whole verdict (which 0) or advice (1) of the card now; empty without a scored result.
std::string scoreCardText(const AppState& app, int which);

}  // namespace zor
