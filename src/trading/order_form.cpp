/*
 * Holds the editing rules of the order form: typing into and erasing from the code, price and
 * quantity boxes, stepping price and quantity, taking a fraction of funds or holding, and planning
 * the submission. The price lives as a number (0 when unset) beside the text being typed. The
 * quantity works the same way, and qtySelectAll marks a shown quantity as selected. An unset price
 * falls back to a default built from the instrument's reference price, and an unset quantity
 * becomes 100 at submission. Fund codes step by 0.001 and print three decimals; other codes use
 * 0.01 and two.
 */
#include "trading/order_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/market.h"

namespace zor {

const char* const kShanghaiHolderChoice = "上海  A123456789";
const char* const kShenzhenHolderChoice = "深圳  0123456789";

std::string bareFormCode(std::string_view code) { return stripMarketPrefix(code); }

// Bare codes starting with 0 or 3 get the first account text; any other code, an empty one
// included, gets the second.
const char* listHolderAccount(std::string_view code) {
  std::string bare = bareFormCode(code);
  char first = bare.empty() ? '\0' : bare[0];
  return first == '0' || first == '3' ? "0163058921" : "A163058921";
}

bool isFundCode(std::string_view code) {
  // Leading non-digits such as a market prefix are skipped, and the first two digits decide.
  // "sh510300" gives "51" and is a fund; "600000" is not; fewer than two digits is never a fund.
  size_t i = 0;
  while (i < code.size() && (code[i] < '0' || code[i] > '9')) ++i;
  std::string_view d = code.substr(i);
  if (d.size() < 2) return false;
  std::string_view two = d.substr(0, 2);
  return two == "51" || two == "56" || two == "58" || two == "15" || two == "16";
}

double formPriceStep(std::string_view code) { return isFundCode(code) ? 0.001 : 0.01; }

std::string formPriceText(double price, std::string_view code) {
  char buf[64];
  std::snprintf(buf, sizeof buf, isFundCode(code) ? "%.3f" : "%.2f", price);
  return buf;
}

const char* formQtyUnit(std::string_view code) { return isFundCode(code) ? "份" : "股"; }

// prevClose is used when lastPrice is 0.001 or less.
double referencePrice(const StockRecord& r) { return r.lastPrice > 0.001 ? r.lastPrice : r.prevClose; }

// A price moved by whole steps lands back on the grid: binary sums of 0.01 drift.
static double onGrid(double price, std::string_view code) {
  double step = formPriceStep(code);
  // Example: 10.00 + 0.01 summing to 10.009999… gives 1000.9999… + 0.5, which floors to 1001, so
  // the result is 10.01.
  return std::floor(price / step + 0.5) * step;
}

double defaultFormPrice(const StockRecord& r, int side) {
  double p = referencePrice(r);
  // A buy defaults to one step above the reference price; a sell uses the reference price itself,
  // not rounded to the grid.
  if (side == 0) p = onGrid(p + formPriceStep(r.code), r.code);
  return p;
}

// A form price counts as set from half the finest step up: a fund stepped down to its one-step
// floor of 0.001 keeps that price instead of jumping back to the default.
constexpr double kPriceSet = 0.0005;

double shownFormPrice(const OrderForm& f, const StockRecord& r) {
  return f.price > kPriceSet ? f.price : defaultFormPrice(r, f.side);
}

int resolveFormCode(const std::vector<StockRecord>& stocks, std::string_view typed) {
  std::string want = bareFormCode(typed);
  if (want.empty()) return -1;
  int found = -1, count = 0;
  for (size_t i = 0; i < stocks.size(); ++i) {
    std::string bare = bareFormCode(stocks[i].code);
    // An exact bare match returns at once, even after suffix matches. Otherwise a code counts when
    // the typed text is a proper suffix of it, and only a single such match resolves: "0001"
    // against both "000001" and "600001" gives −1.
    if (bare == want) return int(i);
    if (bare.size() > want.size() && bare.compare(bare.size() - want.size(), want.size(), want) == 0) {
      found = int(i);
      ++count;
    }
  }
  return count == 1 ? found : -1;
}

int formInstrument(const std::vector<StockRecord>& stocks, const OrderForm& f, int gameIdx, int curIdx) {
  const int n = int(stocks.size());
  if (!f.code.empty()) {
    int i = resolveFormCode(stocks, f.code);
    if (i >= 0) return i;
  }
  // The fallback order is the code typed in the form, then the game instrument, then the current
  // one.
  if (gameIdx >= 0 && gameIdx < n) return gameIdx;
  if (curIdx >= 0 && curIdx < n) return curIdx;
  return -1;
}

void stepFormPrice(OrderForm& f, const StockRecord* r, bool up) {
  if (!r) return;
  double s = formPriceStep(r->code);
  double p = shownFormPrice(f, *r);
  // Clearing the text makes the box show the stepped number. The floor of one step keeps the price
  // positive: a fund at 0.001 stepped down stays at 0.001.
  f.priceText.clear();
  f.price = std::max(s, onGrid(up ? p + s : p - s, r->code));
}

void stepFormQty(OrderForm& f, bool up) {
  // An unset quantity steps from 100, and the result is clamped to between 100 and kMaxQty.
  int64_t q = f.qty >= 1 ? f.qty : 100;
  f.qty = std::max<int64_t>(100, std::min(kMaxQty, up ? q + 100 : q - 100));
  f.qtyText.clear();
  f.qtySelectAll = false;
}

int64_t formMaxBuy(int64_t availableCents, double price, const StockRecord& r, FeeModel model) {
  if (price <= 0.001 || availableCents <= 0) return 0;
  return maxBuyQty(availableCents, price, r.code, model);
}

void fillFraction(OrderForm& f, int d, const StockRecord* r, int64_t availableCents, int64_t sellable,
                  FeeModel model) {
  // Divisors run from 1 (the whole) to 5, and anything else changes nothing.
  if (!r || d < 1 || d > 5) return;
  f.qtyFraction = d;
  f.qtyText.clear();
  f.qtySelectAll = false;
  if (f.side == 1) {
    // Example: 1,000 sellable with d 3 gives 333, which rounds down to the lot of 300.
    f.qty = std::max<int64_t>(0, sellable) / d / 100 * 100;
    return;
  }
  // A buy spends availableCents / d at the default buy price (reference plus one step), not at the
  // form's own price.
  double p = onGrid(referencePrice(*r) + formPriceStep(r->code), r->code);
  f.qty = p > 0.001 ? formMaxBuy(availableCents / d, p, *r, model) : 0;
}

// The value of a digit text of at most 12 digits; 0 when empty or not all digits.
static int64_t digitsValue(std::string_view s) {
  int64_t v = 0;
  // Eighteen digits is the longest text that int64 always holds (10^18 − 1 is below 9.22 × 10^18).
  // Anything longer, empty or with a non-digit gives 0.
  if (s.empty() || s.size() > 18) return 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

int64_t submitQty(const OrderForm& f) {
  int64_t q = f.qty;
  // When qty is unset and the text does not parse, the quantity submitted falls back to 100.
  if (q < 1) q = digitsValue(f.qtyText);
  return q < 1 ? 100 : q;
}

// Unlike submitQty, a text that does not parse gives 0 here; 100 comes only when the text is
// empty.
int64_t estimateQty(const OrderForm& f) {
  if (f.qty >= 1) return f.qty;
  if (!f.qtyText.empty()) return digitsValue(f.qtyText);
  return 100;
}

std::string keyTradeQtyText(const OrderForm& f) {
  // Gives the set quantity as digits, else the raw text, which may be empty.
  if (f.qty >= 1) return std::to_string(f.qty);
  return f.qtyText;
}

enum class BoxChars { Code, Price, Qty };

// One character typed into a box: codes take ASCII letters and digits, prices digits and '.',
// quantities digits. `replaceNext` (the quantity shown selected) makes the character replace
// the text; a quantity already at its limit starts over.
static bool typeInto(std::string& text, char32_t ch, BoxChars kind, bool* replaceNext = nullptr) {
  const bool digit = ch >= '0' && ch <= '9';
  const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
  bool takes = digit || (kind == BoxChars::Code && letter) || (kind == BoxChars::Price && ch == '.');
  if (!takes) return false;
  size_t max = kind == BoxChars::Code ? kOrderCodeTextMax : kind == BoxChars::Price ? kOrderPriceTextMax : kOrderQtyTextMax;
  // A replacement uses up the selection flag. At the length limit, codes and prices refuse further
  // characters, while a quantity restarts from this digit.
  if (replaceNext && *replaceNext) {
    text.clear();
    *replaceNext = false;
  } else if (text.size() >= max) {
    if (kind != BoxChars::Qty) return false;
    text.clear();
  }
  // Only ASCII characters pass the checks above, so the narrowing keeps each one whole.
  text += char(ch);
  return true;
}

// After every change of the code text: a code of at least four characters that names exactly
// one instrument chooses it; anything shorter or ambiguous keeps the last one chosen.
static void resolveTyped(OrderForm& f, const std::vector<StockRecord>& stocks) {
  std::string bare = bareFormCode(f.codeText);
  if (bare.size() < 4) return;
  int i = resolveFormCode(stocks, bare);
  if (i < 0) return;
  f.code = bareFormCode(stocks[size_t(i)].code);
  f.name = stocks[size_t(i)].name;
}

static double priceValue(const std::string& s) {
  if (s.empty()) return 0;
  // strtod reads the leading number, so "1.2.3" gives 1.2. A non-finite or non-positive result
  // counts as unset (0), and the default price shows again.
  double v = std::strtod(s.c_str(), nullptr);
  return std::isfinite(v) && v > 0 ? v : 0;
}

bool typeFormCode(OrderForm& f, char32_t ch, const std::vector<StockRecord>& stocks) {
  if (!typeInto(f.codeText, ch, BoxChars::Code)) return false;
  resolveTyped(f, stocks);
  return true;
}

bool typeFormPrice(OrderForm& f, char32_t ch) {
  if (!typeInto(f.priceText, ch, BoxChars::Price)) return false;
  f.price = priceValue(f.priceText);
  return true;
}

bool typeFormQty(OrderForm& f, char32_t ch) {
  if (!typeInto(f.qtyText, ch, BoxChars::Qty, &f.qtySelectAll)) return false;
  f.qty = digitsValue(f.qtyText);
  return true;
}

bool backFormCode(OrderForm& f, const std::vector<StockRecord>& stocks) {
  if (f.codeText.empty()) return false;
  f.codeText.pop_back();  // letters and digits only: one byte each
  resolveTyped(f, stocks);
  return true;
}

bool backFormPrice(OrderForm& f) {
  if (f.priceText.empty()) return false;
  f.priceText.pop_back();
  f.price = priceValue(f.priceText);
  return true;
}

bool backFormQty(OrderForm& f) {
  // The selection is cleared first, even when the box is already empty.
  f.qtySelectAll = false;
  if (f.qtyText.empty()) return false;
  f.qtyText.pop_back();
  f.qty = digitsValue(f.qtyText);
  return true;
}

// Focusing the code or price box empties its text without touching f.code or f.price, so the price
// shown keeps its value.
void focusFormCode(OrderForm& f) { f.codeText.clear(); }
void focusFormPrice(OrderForm& f) { f.priceText.clear(); }
// The quantity box shows the current quantity selected, so the first digit typed replaces it.
void focusFormQty(OrderForm& f) {
  f.qtyText = f.qty >= 1 ? std::to_string(f.qty) : std::string();
  f.qtySelectAll = !f.qtyText.empty();
}

void chooseFormSide(OrderForm& f, int side) {
  f.side = side == 1 ? 1 : 0;
  // Changing side drops the quantity and the fraction; code and price stay.
  f.qty = 0;
  f.qtyFraction = 0;
}

void forgetFormEntries(OrderForm& f) {
  f.priceText.clear();
  f.qtyText.clear();
  f.qtySelectAll = false;
  f.price = 0;
  f.qty = 0;
  f.qtyFraction = 0;
}

void fillFormFromHolding(OrderForm& f, std::string_view bareCode, std::string_view name) {
  f.code = std::string(bareCode);
  f.name = std::string(name);
  f.codeText.clear();
  forgetFormEntries(f);
}

void clearOrderForm(OrderForm& f) {
  // The holder choice survives the reset, and every other field returns to its default.
  std::string holder = std::move(f.holderChoice);
  f = OrderForm{};
  f.holderChoice = std::move(holder);
}

FormSubmit planFormSubmit(const OrderForm& f, const StockRecord* r) {
  FormSubmit s;
  // The quantity is filled in even when no instrument is linked; then the error is set and ok
  // stays false.
  s.qty = submitQty(f);
  if (!r) {
    s.error = "请先双击持仓行，联动要交易的标的。";
    return s;
  }
  s.price = shownFormPrice(f, *r);
  s.ok = true;
  return s;
}

std::string formFilledText(int side, std::string_view name, double price, int64_t qty) {
  char buf[64];
  // The price is always printed with two decimals, funds included.
  std::snprintf(buf, sizeof buf, " %.2f x %lld", price, static_cast<long long>(qty));
  return std::string(side == 1 ? "卖出成交 " : "买入成交 ") + std::string(name) + buf;
}

}  // namespace zor
