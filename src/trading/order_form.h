// The order form of the trading window as data: what the user typed, the figures it shows
// (price grid, default price, maxima, estimate) and the edits of its buttons and boxes. The
// form holds no instrument: every function that needs one is given the instrument the caller
// found for the form (`formInstrument`), or null when there is none. Nothing here paints or
// touches a file, so the quick order ticket and the panel share these rules.
//
// Units: prices in yuan on the instrument's grid, quantities in shares, cash in cents.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "trading/account.h"

namespace zor {

struct StockRecord;

// The two shareholder accounts the form offers (Shanghai first), and the bare accounts the
// order lists and exports show by the code's first digit.
extern const char* const kShanghaiHolderChoice;  // "上海  A123456789"
extern const char* const kShenzhenHolderChoice;  // "深圳  0123456789"
// "A603518927" for Shanghai codes, "0603518927" for codes whose first digit is 0 or 3.
const char* listHolderAccount(std::string_view code);

// Text limits of the form's boxes, in characters.
constexpr size_t kOrderCodeTextMax = 9;
constexpr size_t kOrderPriceTextMax = 12;
constexpr size_t kOrderQtyTextMax = 12;

struct OrderForm {
  int32_t side = 0;           // 0 buy, 1 sell
  std::string codeText;       // code as typed: letters and digits, at most 9
  std::string code;           // the instrument resolved from the typed code; empty: none
  std::string name;           // its name
  std::string priceText;      // price as typed: digits and '.', at most 12
  double price = 0;           // value of the typed or stepped price; 0 none
  std::string qtyText;        // quantity as typed: digits, at most 12
  int64_t qty = 0;            // value of the typed, stepped or computed quantity; 0 none
  bool qtySelectAll = false;  // the next digit typed replaces the quantity text
  std::string holderChoice = kShanghaiHolderChoice;
  int32_t qtyFraction = 0;    // last fraction control used: 0 none, 1 "全部", 2-5 "1/2".."1/5"
};

// The price grid of a code: 0.001 for fund codes (first two digits after any non-digit prefix
// 51, 56, 58, 15 or 16), else 0.01.
double formPriceStep(std::string_view code);
bool isFundCode(std::string_view code);
// "%.3f" for funds, "%.2f" otherwise.
std::string formPriceText(double price, std::string_view code);
// "份" for funds, "股" otherwise.
const char* formQtyUnit(std::string_view code);

// The instrument's reference price: lastPrice, or prevClose when lastPrice is at most 0.001.
double referencePrice(const StockRecord& r);
// The price the form offers when none is typed: the reference price, one step higher on the
// buy form.
double defaultFormPrice(const StockRecord& r, int side);
// The price the form shows and submits: the typed or stepped price when set (0.0005 or more),
// else the default price.
double shownFormPrice(const OrderForm& f, const StockRecord& r);

// Codes compared without a leading market prefix (SH, SZ, BJ in either case).
std::string bareFormCode(std::string_view code);

// The instrument a code typed into the form names: the exact bare code, else the only one
// whose bare code ends with it; -1 when none or ambiguous.
int resolveFormCode(const std::vector<StockRecord>& stocks, std::string_view typed);
// The form's instrument: the one resolved from the typed code; else, in a running game on the
// training tab, the game's (`gameIdx` ≥ 0); else `curIdx`. -1 when none is valid.
int formInstrument(const std::vector<StockRecord>& stocks, const OrderForm& f, int gameIdx, int curIdx);

// The price spinner: one grid step up or down from the shown price, never below one step.
// The typed price text is dropped. Nothing without an instrument.
void stepFormPrice(OrderForm& f, const StockRecord* r, bool up);
// The quantity spinner: 100 shares up or down from the quantity (100 when none), never below
// 100. The typed text is dropped.
void stepFormQty(OrderForm& f, bool up);

// The most the buy form can buy at `price` with the available cash.
int64_t formMaxBuy(int64_t availableCents, double price, const StockRecord& r, FeeModel model);

// "全部" (d = 1) and the fractions "1/2" to "1/5" (d = 2 to 5). Sell form: the sellable
// shares ÷ d, down to whole lots. Buy form: what the available cash ÷ d buys one step above
// the reference price. Nothing without an instrument or for d outside 1..5.
void fillFraction(OrderForm& f, int d, const StockRecord* r, int64_t availableCents, int64_t sellable,
                  FeeModel model);

// The quantity a submit trades: the quantity, else the typed text's value, else 100.
int64_t submitQty(const OrderForm& f);
// The quantity of the estimate line: the quantity, else the typed text's value (0 when it is
// not a positive number), else 100 when nothing is typed.
int64_t estimateQty(const OrderForm& f);
// The quantity as digits for a trade by key (the K-line training's B and S); empty for one
// lot.
std::string keyTradeQtyText(const OrderForm& f);

// Typing into the form's boxes. A character a box does not take, or one past its limit,
// changes nothing; true when the box's text changed. The code box resolves the code after
// every change; the price and quantity boxes keep their value in step with their text.
bool typeFormCode(OrderForm& f, char32_t ch, const std::vector<StockRecord>& stocks);
bool typeFormPrice(OrderForm& f, char32_t ch);
bool typeFormQty(OrderForm& f, char32_t ch);
// Backspace in each box (the quantity also stops replacing on the next digit).
bool backFormCode(OrderForm& f, const std::vector<StockRecord>& stocks);
bool backFormPrice(OrderForm& f);
bool backFormQty(OrderForm& f);
// Focusing a box: the code and price texts start empty (the price value stays); the
// quantity text shows the quantity, selected so that the next digit replaces it.
void focusFormCode(OrderForm& f);
void focusFormPrice(OrderForm& f);
void focusFormQty(OrderForm& f);

// The buy and sell forms (buttons 1 and 2): the side, with quantity and fraction cleared.
void chooseFormSide(OrderForm& f, int side);
// Filling the form from a holding (a double click): its code, the instrument's name, every
// typed text and figure cleared.
void fillFormFromHolding(OrderForm& f, std::string_view bareCode, std::string_view name);
// The typed and computed price and quantity cleared (they were meant for another instrument);
// side, code and shareholder stay.
void forgetFormEntries(OrderForm& f);
// The one-key reset: an empty buy form (the shareholder choice stays).
void clearOrderForm(OrderForm& f);

// What a submit of the form sends, decided before any order is entered.
struct FormSubmit {
  bool ok = false;
  std::string error;  // the refusal when !ok
  double price = 0;
  int64_t qty = 0;
};
// The price and quantity of a submit for the instrument `r` (null: none, refused with
// "请先双击持仓行，联动要交易的标的。").
FormSubmit planFormSubmit(const OrderForm& f, const StockRecord* r);

// "买入成交 浦发银行 10.01 x 100": the status of an order that filled at once.
std::string formFilledText(int side, std::string_view name, double price, int64_t qty);

}  // namespace zor
