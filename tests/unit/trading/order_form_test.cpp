// The order form's rules: price grid and steps, fund codes, fractions, maxima, typing, and
// what a submit sends.
#include <gtest/gtest.h>

#include "data/market.h"
#include "trading/order_form.h"
#include "trading_fixture.h"

namespace zor {
namespace {

using test::instrument;

StockRecord stock(std::string code, double last, double prev = 0) {
  StockRecord r = instrument(std::move(code), 1, "名称", last);
  r.prevClose = prev;
  return r;
}

TEST(OrderForm, PriceGridAndUnitsByCode) {
  struct {
    const char* code;
    double step;
    const char* unit;
    const char* text;  // 10.0006 in the code's format
  } cases[] = {
      {"600000", 0.01, "股", "10.00"}, {"000001", 0.01, "股", "10.00"},  {"510300", 0.001, "份", "10.001"},
      {"sh512880", 0.001, "份", "10.001"}, {"159915", 0.001, "份", "10.001"}, {"160105", 0.001, "份", "10.001"},
      {"588000", 0.001, "份", "10.001"}, {"563000", 0.001, "份", "10.001"},  {"300750", 0.01, "股", "10.00"},
      {"5", 0.01, "股", "10.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_DOUBLE_EQ(formPriceStep(c.code), c.step);
    EXPECT_STREQ(formQtyUnit(c.code), c.unit);
    EXPECT_EQ(formPriceText(10.0006, c.code), c.text);
  }
}

TEST(OrderForm, DefaultPriceAndSpinners) {
  StockRecord r = stock("600000", 10.00, 9.50);
  OrderForm f;
  // Buy: one step above the last price; sell: the last price.
  EXPECT_EQ(formPriceText(shownFormPrice(f, r), r.code), "10.01");
  f.side = 1;
  EXPECT_EQ(formPriceText(shownFormPrice(f, r), r.code), "10.00");
  f.side = 0;
  stepFormPrice(f, &r, true);
  stepFormPrice(f, &r, true);
  EXPECT_EQ(formPriceText(f.price, r.code), "10.03");
  EXPECT_DOUBLE_EQ(f.price, 10.03);  // on the grid, not 10.030000000000001

  // Without a last price the previous close is the reference.
  StockRecord unpriced = stock("600000", 0, 9.50);
  OrderForm g;
  EXPECT_EQ(formPriceText(shownFormPrice(g, unpriced), unpriced.code), "9.51");

  // Down never goes below one step, on either grid.
  for (const char* code : {"600000", "510300"}) {
    StockRecord low = stock(code, 0.02);
    OrderForm h;
    h.side = 1;
    for (int i = 0; i < 40; ++i) stepFormPrice(h, &low, false);
    EXPECT_DOUBLE_EQ(h.price, formPriceStep(code)) << code;
  }

  // A typed price is dropped by the spinner, which steps from its value.
  OrderForm t;
  for (char ch : std::string("12.5")) typeFormPrice(t, char32_t(ch));
  EXPECT_DOUBLE_EQ(t.price, 12.5);
  stepFormPrice(t, &r, false);
  EXPECT_TRUE(t.priceText.empty());
  EXPECT_DOUBLE_EQ(t.price, 12.49);

  // No instrument: nothing happens.
  OrderForm n;
  stepFormPrice(n, nullptr, true);
  EXPECT_EQ(n.price, 0);

  // Fund: three decimals.
  StockRecord fund = stock("510300", 4.000);
  OrderForm ff;
  stepFormPrice(ff, &fund, true);
  EXPECT_EQ(formPriceText(ff.price, fund.code), "4.002");
}

TEST(OrderForm, QuantitySpinner) {
  struct {
    int64_t qty;
    bool up;
    int64_t want;
  } cases[] = {{0, true, 200}, {0, false, 100}, {100, false, 100}, {250, false, 150}, {300, true, 400}};
  for (const auto& c : cases) {
    OrderForm f;
    f.qty = c.qty;
    f.qtyText = "7";
    f.qtySelectAll = true;
    stepFormQty(f, c.up);
    EXPECT_EQ(f.qty, c.want) << c.qty << " " << c.up;
    EXPECT_TRUE(f.qtyText.empty());
    EXPECT_FALSE(f.qtySelectAll);
  }
}

TEST(OrderForm, FractionsOnSellAndBuyForms) {
  StockRecord r = stock("600000", 10.00);
  struct {
    int side;
    int d;
    int64_t sellable;
    int64_t cashYuan;
    int64_t want;
  } cases[] = {
      {1, 3, 1000, 0, 300},    // 1/3 of 1,000 sellable, in whole lots
      {1, 3, 250, 0, 0},       // 1/3 of 250 is less than a lot
      {1, 1, 1050, 0, 1000},   // 全部
      {1, 2, 0, 0, 0},         // nothing held
      {0, 1, 0, 100000, 9900},  // all cash at 10.01 with fees: 9,900
      {0, 2, 0, 100000, 4900},
      {0, 5, 0, 1000, 0},
  };
  for (const auto& c : cases) {
    OrderForm f;
    f.side = c.side;
    f.qtyText = "123";
    fillFraction(f, c.d, &r, c.cashYuan * 100, c.sellable, FeeModel::Standard);
    EXPECT_EQ(f.qty, c.want) << c.side << " " << c.d << " " << c.sellable;
    EXPECT_EQ(f.qtyFraction, c.d);
    EXPECT_TRUE(f.qtyText.empty());
  }
  // No instrument, or a fraction that does not exist: nothing changes.
  OrderForm f;
  f.qty = 700;
  fillFraction(f, 2, nullptr, 100000000, 1000, FeeModel::Standard);
  fillFraction(f, 6, &r, 100000000, 1000, FeeModel::Standard);
  EXPECT_EQ(f.qty, 700);
  EXPECT_EQ(f.qtyFraction, 0);
}

TEST(OrderForm, MaximaToBuy) {
  StockRecord r = stock("600000", 10.00);
  // 100,000 yuan at 10.01 with standard fees: 9,900 shares (10,000 would need 100,100 + fees).
  EXPECT_EQ(formMaxBuy(10000000, 10.01, r, FeeModel::Standard), 9900);
  EXPECT_EQ(formMaxBuy(10000000, 0, r, FeeModel::Standard), 0);
  EXPECT_EQ(formMaxBuy(-5, 10.01, r, FeeModel::Standard), 0);
}

TEST(OrderForm, SubmitAndEstimateQuantities) {
  struct {
    int64_t qty;
    const char* text;
    int64_t submit, estimate;
    const char* keyText;
  } cases[] = {
      {0, "", 100, 100, ""},        // empty form trades one lot
      {300, "", 300, 300, "300"},   // stepped or computed quantity
      {0, "500", 500, 500, "500"},  // typed (value kept in qty by typing, but text alone counts too)
      {0, "0", 100, 0, "0"},        // a typed zero estimates nothing, submits one lot
      {200, "999", 200, 200, "200"},
  };
  for (const auto& c : cases) {
    OrderForm f;
    f.qty = c.qty;
    f.qtyText = c.text;
    EXPECT_EQ(submitQty(f), c.submit) << c.qty << " " << c.text;
    EXPECT_EQ(estimateQty(f), c.estimate) << c.qty << " " << c.text;
    EXPECT_EQ(keyTradeQtyText(f), c.keyText);
  }
}

TEST(OrderForm, SubmitPlan) {
  StockRecord r = stock("600000", 10.00);
  OrderForm f;
  FormSubmit s = planFormSubmit(f, &r);
  EXPECT_TRUE(s.ok);
  EXPECT_DOUBLE_EQ(s.price, 10.01);
  EXPECT_EQ(s.qty, 100);

  f.side = 1;
  f.price = 9.87;
  s = planFormSubmit(f, &r);
  EXPECT_DOUBLE_EQ(s.price, 9.87);

  s = planFormSubmit(f, nullptr);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.error, "请先双击持仓行，联动要交易的标的。");

  EXPECT_EQ(formFilledText(0, "浦发银行", 10.01, 100), "买入成交 浦发银行 10.01 x 100");
  EXPECT_EQ(formFilledText(1, "浦发银行", 9.5, 1200), "卖出成交 浦发银行 9.50 x 1200");
}

TEST(OrderForm, TypingIntoTheBoxes) {
  std::vector<StockRecord> stocks = {stock("600000", 10), stock("000001", 12), stock("600001", 5)};
  stocks[0].name = "浦发银行";
  stocks[1].name = "平安银行";

  OrderForm f;
  // Letters and digits only, at most nine.
  for (char ch : std::string("SH6-00.000xyz")) typeFormCode(f, char32_t(ch), stocks);
  EXPECT_EQ(f.codeText, "SH600000x");
  EXPECT_EQ(f.code, "600000");  // resolved once six digits named one instrument
  EXPECT_EQ(f.name, "浦发银行");

  // Fewer than four characters, or an ambiguous ending, keeps the last choice.
  OrderForm g;
  for (char ch : std::string("001")) typeFormCode(g, char32_t(ch), stocks);
  EXPECT_TRUE(g.code.empty());
  typeFormCode(g, U'0', stocks);  // "0010": no code ends with it
  EXPECT_TRUE(g.code.empty());
  OrderForm h;
  for (char ch : std::string("0001")) typeFormCode(h, char32_t(ch), stocks);  // 000001 and 600001 end so
  EXPECT_TRUE(h.code.empty());
  typeFormCode(h, U'1', stocks);  // "00011": none
  backFormCode(h, stocks);
  EXPECT_TRUE(h.code.empty());
  OrderForm k;
  for (char ch : std::string("00000")) typeFormCode(k, char32_t(ch), stocks);
  EXPECT_EQ(k.code, "600000");  // the only code ending so
  typeFormCode(k, U'1', stocks);  // "000001": exactly one code
  EXPECT_EQ(k.code, "000001");
  EXPECT_EQ(k.name, "平安银行");

  // Price: digits and '.', at most twelve; the value follows the text.
  OrderForm p;
  for (char ch : std::string("1a0.5")) typeFormPrice(p, char32_t(ch));
  EXPECT_EQ(p.priceText, "10.5");
  EXPECT_DOUBLE_EQ(p.price, 10.5);
  for (int i = 0; i < 20; ++i) typeFormPrice(p, U'1');
  EXPECT_EQ(p.priceText.size(), 12u);
  while (backFormPrice(p)) {
  }
  EXPECT_EQ(p.price, 0);

  // Quantity: focusing selects the quantity, so the first digit replaces it; a full text
  // starts over; Backspace stops the replacing.
  OrderForm q;
  q.qty = 300;
  focusFormQty(q);
  EXPECT_EQ(q.qtyText, "300");
  EXPECT_TRUE(q.qtySelectAll);
  typeFormQty(q, U'5');
  EXPECT_EQ(q.qtyText, "5");
  EXPECT_EQ(q.qty, 5);
  typeFormQty(q, U'x');
  EXPECT_EQ(q.qtyText, "5");
  for (int i = 0; i < 11; ++i) typeFormQty(q, U'9');
  EXPECT_EQ(q.qtyText, "599999999999");
  typeFormQty(q, U'2');
  EXPECT_EQ(q.qtyText, "2");
  q.qty = 0;
  focusFormQty(q);
  EXPECT_FALSE(q.qtySelectAll);
  q.qtyText = "400";
  q.qtySelectAll = true;
  backFormQty(q);
  EXPECT_FALSE(q.qtySelectAll);
  EXPECT_EQ(q.qty, 40);
}

TEST(OrderForm, InstrumentOfTheForm) {
  std::vector<StockRecord> stocks = {stock("600000", 10), stock("000001", 12), stock("510300", 4)};
  OrderForm f;
  EXPECT_EQ(formInstrument(stocks, f, -1, 1), 1);   // the selected instrument
  EXPECT_EQ(formInstrument(stocks, f, 2, 1), 2);    // the game's, in a game
  EXPECT_EQ(formInstrument(stocks, f, -1, 7), -1);  // none valid
  f.code = "sz000001";
  EXPECT_EQ(formInstrument(stocks, f, 2, 0), 1);  // the typed code wins, its prefix ignored
  f.code = "0300";
  EXPECT_EQ(formInstrument(stocks, f, -1, 0), 2);  // the only code ending so
}

TEST(OrderForm, SidesHoldingsAndReset) {
  OrderForm f;
  f.qty = 500, f.qtyFraction = 3, f.price = 9.9, f.holderChoice = kShenzhenHolderChoice;
  chooseFormSide(f, 1);
  EXPECT_EQ(f.side, 1);
  EXPECT_EQ(f.qty, 0);
  EXPECT_EQ(f.qtyFraction, 0);
  EXPECT_DOUBLE_EQ(f.price, 9.9);  // the price stays with the side change

  f.codeText = "6000", f.priceText = "9.9", f.qtyText = "1", f.qtySelectAll = true;
  fillFormFromHolding(f, "600000", "浦发银行");
  EXPECT_EQ(f.code, "600000");
  EXPECT_EQ(f.name, "浦发银行");
  EXPECT_TRUE(f.codeText.empty() && f.priceText.empty() && f.qtyText.empty());
  EXPECT_FALSE(f.qtySelectAll);
  EXPECT_EQ(f.price, 0);

  clearOrderForm(f);
  EXPECT_EQ(f.side, 0);
  EXPECT_TRUE(f.code.empty());
  EXPECT_EQ(f.holderChoice, kShenzhenHolderChoice);

  EXPECT_STREQ(listHolderAccount("000001"), listHolderAccount("sz300750"));
  EXPECT_STRNE(listHolderAccount("600000"), listHolderAccount("000001"));
  EXPECT_STRNE(listHolderAccount("600000"), "A123456789");  // differs from the form's account
}

}  // namespace
}  // namespace zor
