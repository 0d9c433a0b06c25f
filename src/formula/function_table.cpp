// The function library as one table, sorted by name (binary search; a test checks the
// order). maxArgs is the number of arguments a function reads: surplus arguments are still
// evaluated, since they may draw or fail, but their values are dropped at once.
//
// No function waits for a full window before its first value: windows are partial near the
// first bar. Where a function has a warm-up it is stated with its family (REF gives noValue
// for the first N bars, UPNDAY and NDAY give 0 before bar N, CROSS gives 0 at bar 0).
//
// The last column says which bars a function's value at bar i may depend on. LaterBars marks
// the functions whose values at earlier bars change when bars are added after them, so that
// a chart of a game in progress shows a past that the game's later steps will rewrite:
//   REFX, REFXV                     read X[i+N];
//   ZIG, PEAK, TROUGH, PEAKBARS,    a turning point counts from its own bar, but is confirmed
//   TROUGHBARS                      only by a later reversal (and ZIG's last leg ends at the
//                                   last bar's price);
//   BACKSET                         a true bar sets the N bars before it;
//   CONST, TOTALBARSCOUNT,          the last valid value, the bar count, the distance to the
//   CURRBARSCOUNT, ISLASTBAR        last bar and the last bar itself;
//   SAR                             bar 0's stop is the low or the high as bar 1's close
//                                   decides the first trend;
//   DRAWLINE                        a segment from bar s appears once its end bar arrives;
//   DRAWSL                          directions 1 and 2 draw from bar i back to bar i - LEN.
// FILTER, XMA and the other smoothings only look back. The formula tests prove every row of
// the column on a test series, both ways.
#include <algorithm>
#include <cstring>

#include "formula/library.h"

namespace zor {

namespace {

const LibraryFunction kLibrary[] = {
    {"ABS", fn::abs_, 1, PastBars},
    {"ACOS", fn::acos_, 1, PastBars},
    {"ADVANCE", fn::missingdata, 0, PastBars},
    {"AMA", fn::ama, 2, PastBars},
    {"AMO", fn::pricecall, 0, PastBars},
    {"AMOUNT", fn::pricecall, 0, PastBars},
    {"ASIN", fn::asin_, 1, PastBars},
    {"ASKPRICE", fn::missingdata, 0, PastBars},
    {"ASKVOL", fn::missingdata, 0, PastBars},
    {"ATAN", fn::atan_, 1, PastBars},
    {"AVEDEV", fn::avedev, 2, PastBars},
    {"BACKSET", fn::backset, 2, LaterBars},
    {"BARSCOUNT", fn::barscount, 1, PastBars},
    {"BARSLAST", fn::barslast, 1, PastBars},
    {"BARSLASTCOUNT", fn::barslastcount, 1, PastBars},
    {"BARSSINCE", fn::barssince, 1, PastBars},
    {"BETA", fn::beta, 0, PastBars},
    {"BETWEEN", fn::between, 3, PastBars},
    {"BIDPRICE", fn::missingdata, 0, PastBars},
    {"BIDVOL", fn::missingdata, 0, PastBars},
    {"BUYVOL", fn::missingdata, 0, PastBars},
    {"C", fn::pricecall, 0, PastBars},
    {"CALCSTOCKINDEX", fn::calcstockindex, 0, PastBars},
    {"CEILING", fn::ceiling, 1, PastBars},
    {"CLOSE", fn::pricecall, 0, PastBars},
    {"CON2STR", fn::textvalue, 0, PastBars},
    {"CONST", fn::const_, 1, LaterBars},
    {"COS", fn::cos_, 1, PastBars},
    {"COST", fn::missingdata, 0, PastBars},
    {"COSTEX", fn::missingdata, 0, PastBars},
    {"COUNT", fn::count, 2, PastBars},
    {"COVAR", fn::covar, 3, PastBars},
    {"CROSS", fn::cross, 2, PastBars},
    {"CURRBARSCOUNT", fn::currbarscount, 0, LaterBars},
    {"DATE", fn::date, 0, PastBars},
    {"DAY", fn::day, 0, PastBars},
    {"DECLINE", fn::missingdata, 0, PastBars},
    {"DEVSQ", fn::devsq, 2, PastBars},
    {"DMA", fn::dma, 2, PastBars},
    {"DOWNNDAY", fn::downnday, 2, PastBars},
    {"DRAWBAND", fn::drawband, 4, PastBars},
    {"DRAWGBK", fn::drawgbk, 3, PastBars},
    {"DRAWICON", fn::drawicon, 3, PastBars},
    {"DRAWKLINE", fn::drawkline, 4, PastBars},
    {"DRAWLINE", fn::drawline, 4, LaterBars},
    {"DRAWNULL", fn::drawnull, 0, PastBars},
    {"DRAWNUMBER", fn::drawnumber, 3, PastBars},
    {"DRAWNUMBER_FIX", fn::drawnumberfix, 5, PastBars},
    {"DRAWRECTREL", fn::drawrectrel, 4, PastBars},
    {"DRAWSL", fn::drawsl, 5, LaterBars},
    {"DRAWTEXT", fn::drawtext, 2, PastBars},
    {"DRAWTEXT_FIX", fn::drawtextfix, 4, PastBars},
    {"DTPRICE", fn::dtprice, 2, PastBars},
    {"DYBLOCK", fn::missingdata, 0, PastBars},
    {"DYNAINFO", fn::dynainfo, 1, PastBars},
    {"EMA", fn::ema, 2, PastBars},
    {"EVERY", fn::every, 2, PastBars},
    {"EXIST", fn::exist, 2, PastBars},
    {"EXISTR", fn::existr, 3, PastBars},
    {"EXP", fn::exp_, 1, PastBars},
    {"EXPMA", fn::ema, 2, PastBars},
    {"EXPMEMA", fn::ema, 2, PastBars},
    {"FILTER", fn::filter, 2, PastBars},
    {"FINANCE", fn::finance, 0, PastBars},
    {"FINONE", fn::missingdata, 0, PastBars},
    {"FINVALUE", fn::missingdata, 0, PastBars},
    {"FLOOR", fn::floor_, 1, PastBars},
    {"FORCAST", fn::forcast, 2, PastBars},
    {"FROMOPEN", fn::fromopen, 0, PastBars},
    {"GET", fn::get, 0, PastBars},
    {"GNBLOCK", fn::missingdata, 0, PastBars},
    {"GPJYONE", fn::missingdata, 0, PastBars},
    {"GPJYVALUE", fn::missingdata, 0, PastBars},
    {"H", fn::pricecall, 0, PastBars},
    {"HHV", fn::hhv, 2, PastBars},
    {"HHVBARS", fn::hhvbars, 2, PastBars},
    {"HIGH", fn::pricecall, 0, PastBars},
    {"HOUR", fn::hour, 0, PastBars},
    {"HYBLOCK", fn::missingdata, 0, PastBars},
    {"IF", fn::if_, 3, PastBars},
    {"IFELSE", fn::if_, 3, PastBars},
    {"IFF", fn::if_, 3, PastBars},
    {"IFN", fn::ifn, 3, PastBars},
    {"INBLOCK", fn::inblock, 0, PastBars},
    {"INDEXA", fn::missingdata, 0, PastBars},
    {"INDEXADV", fn::missingdata, 0, PastBars},
    {"INDEXC", fn::missingdata, 0, PastBars},
    {"INDEXDEC", fn::missingdata, 0, PastBars},
    {"INDEXH", fn::missingdata, 0, PastBars},
    {"INDEXL", fn::missingdata, 0, PastBars},
    {"INDEXO", fn::missingdata, 0, PastBars},
    {"INDEXV", fn::missingdata, 0, PastBars},
    {"INTPART", fn::intpart, 1, PastBars},
    {"ISBUYORDER", fn::missingdata, 0, PastBars},
    {"ISLASTBAR", fn::islastbar, 0, LaterBars},
    {"ISNULL", fn::isnull, 1, PastBars},
    {"ISSELLORDER", fn::missingdata, 0, PastBars},
    {"L", fn::pricecall, 0, PastBars},
    {"LLV", fn::llv, 2, PastBars},
    {"LLVBARS", fn::llvbars, 2, PastBars},
    {"LN", fn::ln, 1, PastBars},
    {"LOG", fn::log_, 1, PastBars},
    {"LONGCROSS", fn::longcross, 3, PastBars},
    {"LOW", fn::pricecall, 0, PastBars},
    {"LOWRANGE", fn::lowrange, 1, PastBars},
    {"LWINNER", fn::missingdata, 0, PastBars},
    {"MA", fn::ma, 2, PastBars},
    {"MAX", fn::max_, 2, PastBars},
    {"MEMA", fn::mema, 2, PastBars},
    {"MIN", fn::min_, 2, PastBars},
    {"MINUTE", fn::minute, 0, PastBars},
    {"MOD", fn::mod, 2, PastBars},
    {"MONTH", fn::month, 0, PastBars},
    {"NDAY", fn::nday, 3, PastBars},
    {"O", fn::pricecall, 0, PastBars},
    {"OPEN", fn::pricecall, 0, PastBars},
    {"PARTLINE", fn::polyline, 2, PastBars},
    {"PEAK", fn::peak, 3, LaterBars},
    {"PEAKBARS", fn::peakbars, 3, LaterBars},
    {"PLOYLINE", fn::polyline, 2, PastBars},
    {"POLYLINE", fn::polyline, 2, PastBars},
    {"POW", fn::pow_, 2, PastBars},
    {"PPART", fn::missingdata, 0, PastBars},
    {"PWINNER", fn::missingdata, 0, PastBars},
    {"RANGE", fn::range, 3, PastBars},
    {"REF", fn::ref, 2, PastBars},
    {"REFV", fn::ref, 2, PastBars},
    {"REFX", fn::refx, 2, LaterBars},
    {"REFXV", fn::refx, 2, LaterBars},
    {"RELATE", fn::relate, 3, PastBars},
    {"REVERSE", fn::reverse, 1, PastBars},
    {"RGB", fn::rgb, 3, PastBars},
    {"ROUND", fn::round_, 1, PastBars},
    {"ROUND2", fn::round_, 1, PastBars},
    {"SAR", fn::sar, 3, LaterBars},
    {"SARTURN", fn::sarturn, 3, PastBars},
    {"SELLVOL", fn::missingdata, 0, PastBars},
    {"SETCODE", fn::setcode, 0, PastBars},
    {"SIGN", fn::sign, 1, PastBars},
    {"SIN", fn::sin_, 1, PastBars},
    {"SLOPE", fn::slope, 2, PastBars},
    {"SMA", fn::sma, 3, PastBars},
    {"SQRT", fn::sqrt_, 1, PastBars},
    {"STD", fn::std_, 2, PastBars},
    {"STDP", fn::stdp, 2, PastBars},
    {"STICKLINE", fn::stickline, 4, PastBars},
    {"STR2CON", fn::str2con, 0, PastBars},
    {"STRCAT", fn::textvalue, 0, PastBars},
    {"SUM", fn::sum, 2, PastBars},
    {"SUMBARS", fn::sumbars, 2, PastBars},
    {"TAN", fn::tan_, 1, PastBars},
    {"TIME", fn::time_, 0, PastBars},
    {"TMA", fn::tma, 3, PastBars},
    {"TOPRANGE", fn::toprange, 1, PastBars},
    {"TOTALBARSCOUNT", fn::totalbarscount, 0, LaterBars},
    {"TROUGH", fn::trough, 3, LaterBars},
    {"TROUGHBARS", fn::troughbars, 3, LaterBars},
    {"UPNDAY", fn::upnday, 2, PastBars},
    {"V", fn::pricecall, 0, PastBars},
    {"VALUEWHEN", fn::valuewhen, 2, PastBars},
    {"VAR", fn::var, 2, PastBars},
    {"VAR2STR", fn::textvalue, 0, PastBars},
    {"VARP", fn::varp, 2, PastBars},
    {"VERTLINE", fn::vertline, 1, PastBars},
    {"VOL", fn::pricecall, 0, PastBars},
    {"VOLUME", fn::pricecall, 0, PastBars},
    {"WEEK", fn::week, 0, PastBars},
    {"WINNER", fn::missingdata, 0, PastBars},
    {"WMA", fn::wma, 2, PastBars},
    {"XMA", fn::xma, 2, PastBars},
    {"YEAR", fn::year, 0, PastBars},
    {"ZIG", fn::zig, 2, LaterBars},
    {"ZTPRICE", fn::ztprice, 2, PastBars},
};

}  // namespace

const LibraryFunction* libraryFunctions(size_t& count) {
  count = sizeof kLibrary / sizeof kLibrary[0];
  return kLibrary;
}

int findLibraryFunction(std::string_view name) {
  const LibraryFunction* end = kLibrary + sizeof kLibrary / sizeof kLibrary[0];
  const LibraryFunction* it =
      std::lower_bound(kLibrary, end, name, [](const LibraryFunction& f, std::string_view k) { return k.compare(f.name) > 0; });
  if (it == end || name != it->name) return -1;
  return int(it - kLibrary);
}

}  // namespace zor
