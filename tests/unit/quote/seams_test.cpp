// The platform seams the real-time path stands on: IPv4 address text, and the shifted clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/net.h"
#include "quote_fixture.h"

namespace zor {
namespace {

// Only four decimal parts from 0 to 255 are accepted, with no spaces or sign and at most three
// digits each; leading zeros stay decimal, so 010 is 0x0A, and the first part is the top byte.
TEST(QuoteSeams, IPv4Text) {
  struct {
    const char* text;
    bool ok;
    uint32_t address;
  } cases[] = {
      {"127.0.0.1", true, 0x7F000001},
      {"0.0.0.0", true, 0},
      {"255.255.255.255", true, 0xFFFFFFFF},
      {"192.168.001.010", true, 0xC0A8010A},
      {"256.0.0.1", false, 0},
      {"1.2.3", false, 0},
      {"1.2.3.4.5", false, 0},
      {"1..3.4", false, 0},
      {"1.2.3.4 ", false, 0},
      {" 1.2.3.4", false, 0},
      {"1.2.3.0004", false, 0},
      {"+1.2.3.4", false, 0},
      {"example", false, 0},
      {"::1", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    uint32_t a = 0;
    EXPECT_EQ(parseIPv4(c.text, a), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(a, c.address) << c.text;
    }
  }
}

// A bare signed integer is seconds, and a date and time give the distance from now, e.g. 20241231
// 09:45 is 69 days (31 + 28 + 10) plus 10 h 30 min back, and 20250311T0930 is 3 h 45 min to
// midnight plus 9 h 30 min.
TEST(QuoteSeams, ClockShiftText) {
  const LocalTime now = test::testNow(20250310, 20, 15);  // a Monday evening
  struct {
    const char* text;
    bool ok;
    int64_t seconds;
  } cases[] = {
      {"3600", true, 3600},
      {"+3600", true, 3600},
      {"-86400", true, -86400},
      {" 60 ", true, 60},
      {"20250310 20:15", true, 0},
      {"20241231 09:45", true, -(69 * 86400LL + 10 * 3600 + 30 * 60)},
      {"20250311T0930", true, 13 * 3600 + 15 * 60},
      {"20250310 20:15:30", true, 30},
      {"20250230 10:00", false, 0},
      {"20250310 24:00", false, 0},
      {"20250310", true, 20250310},  // digits alone are seconds
      {"12345678901", false, 0},
      {"soon", false, 0},
      {"", false, 0},
      {"-", false, 0},
  };
  for (const auto& c : cases) {
    int64_t s = 0;
    EXPECT_EQ(parseClockShift(c.text, now, s), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(s, c.seconds) << c.text;
    }
  }
}

TEST(QuoteSeams, ShiftedTime) {
  struct {
    int64_t seconds;
    int date, hour, minute, second, weekday;
  } cases[] = {
      {0, 20241231, 10, 0, 0, 2},
      {3600, 20241231, 11, 0, 0, 2},
      {14 * 3600 + 59, 20250101, 0, 0, 59, 3},   // into the new year
      {-10 * 3600 - 1, 20241230, 23, 59, 59, 1}, // back over midnight
      {-366 * 86400LL, 20231231, 10, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Tuesday 2024-12-31 10:00 is shifted each time; 2024 has 366 days, so -366 days lands on
    // Sunday 2023-12-31, weekday 0.
    LocalTime t = shiftLocalTime(test::testNow(20241231, 10, 0), c.seconds);
    EXPECT_EQ(t.yyyymmdd(), c.date) << c.seconds;
    EXPECT_EQ(t.hour, c.hour) << c.seconds;
    EXPECT_EQ(t.minute, c.minute) << c.seconds;
    EXPECT_EQ(t.second, c.second) << c.seconds;
    EXPECT_EQ(t.weekday, c.weekday) << c.seconds;
  }
}

TEST(QuoteSeams, TheLiveClockCanBeReplaced) {
  setLiveClock([] { return test::testNow(20241228, 10, 0); });
  EXPECT_EQ(liveNow().yyyymmdd(), 20241228);
  // Clearing the override keeps the replaced clock out of later tests.
  setLiveClock(nullptr);
  // Without ZOR_CLOCK_SHIFT in the test's environment the clocks agree.
  if (!std::getenv("ZOR_CLOCK_SHIFT")) {
    // Both clocks are reduced to seconds, and the 2-second margin allows for the two reads falling
    // either side of a second boundary.
    auto seconds = [](const LocalTime& t) { return dayNumber(t.yyyymmdd()) * 86400 + t.hour * 3600 + t.minute * 60 + t.second; };
    EXPECT_LE(std::abs(seconds(liveNow()) - seconds(localNow())), 2);
  }
}

}  // namespace
}  // namespace zor
