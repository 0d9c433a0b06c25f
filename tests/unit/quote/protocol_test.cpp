// The wire format read byte by byte: packets, packed integers and floats, date fields, zlib
// bodies, records and the garbled-record filter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quote_fixture.h"

namespace zor {
namespace {

// Each int is narrowed to char, so values 0x80 to 0xFF land as those exact bytes whatever the
// signedness of char.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += char(b);
  return s;
}

// Handshake packets 0 and 1 differ only at bytes 3 and 12, packet 2 is pinned by its 42-byte
// length and its tail, and index 3 yields an empty string.
TEST(QuoteProtocol, PacketsAreByteExact) {
  EXPECT_EQ(handshakePacket(0), bytes({0x0c, 0x02, 0x18, 0x93, 0x00, 0x01, 0x03, 0x00, 0x03, 0x00, 0x0d, 0x00, 0x01}));
  EXPECT_EQ(handshakePacket(1), bytes({0x0c, 0x02, 0x18, 0x94, 0x00, 0x01, 0x03, 0x00, 0x03, 0x00, 0x0d, 0x00, 0x02}));
  ASSERT_EQ(handshakePacket(2).size(), 42u);
  EXPECT_EQ(handshakePacket(2).substr(38), bytes({0x00, 0x00, 0x00, 0x02}));
  EXPECT_TRUE(handshakePacket(3).empty());

  // The request is 38 bytes: the code as ASCII at offsets 14 to 19, then start 800 as 0x20 0x03 at
  // offset 24 and count 700 as 0xBC 0x02 at offset 26, both little-endian, which is where the
  // fixture's requestStart and requestCount read them.
  std::string r = barRequest(1, "600000", 4, 800, 700);
  EXPECT_EQ(r, bytes({0x0c, 0x01, 0x08, 0x64, 0x01, 0x01, 0x1c, 0x00, 0x1c, 0x00, 0x2d, 0x05, 0x01, 0x00, '6', '0', '0',
                      '0', '0', '0', 0x04, 0x00, 0x01, 0x00, 0x20, 0x03, 0xbc, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Only bytes 12 to 15 of the 16-byte header matter here; they read as two little-endian 16-bit
  // sizes, and 0xFFFF must come back as 65535, not as a negative value.
  unsigned char header[16] = {0};
  header[12] = 0x34, header[13] = 0x12, header[14] = 0xff, header[15] = 0xff;
  ResponseHeader h = parseResponseHeader(header);
  EXPECT_EQ(h.wireSize, 0x1234);
  EXPECT_EQ(h.bodySize, 0xffff);
}

// The cases pin the layout: the first byte holds a continuation flag (0x80), a sign flag (0x40)
// and six value bits, and each later byte holds seven more bits above those, so 0x85 0x01 is 5 + 1
// * 64 = 69 and five bytes carry at most 6 + 4 * 7 = 34 bits.
TEST(QuoteProtocol, PackedIntegers) {
  struct {
    std::string in;
    size_t used;  // 0: refused
    int64_t value;
  } cases[] = {
      {bytes({0x45}), 1, -5},
      {bytes({0x85, 0x01}), 2, 69},  // 5 + 1 * 64
      {bytes({0x05}), 1, 5},
      {bytes({0x00}), 1, 0},
      {bytes({0x40}), 1, 0},  // negative zero
      {bytes({0x3f}), 1, 63},
      {bytes({0x7f}), 1, -63},
      {bytes({0xc1, 0x7f}), 2, -(1 + 127 * 64)},
      {bytes({0xbf, 0xff, 0xff, 0xff, 0x7f}), 5, (int64_t(1) << 34) - 1},  // the longest accepted
      {bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), 0, 0},                 // six bytes: too long
      {bytes({0x85}), 0, 0},                                               // cut inside
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    // v starts nonzero so the cases that decode to zero (0x00 and 0x40) prove readPackedInt really
    // wrote it; after a refusal v is not checked.
    int64_t v = 12345;
    size_t used = readPackedInt(reinterpret_cast<const unsigned char*>(c.in.data()), c.in.size(), v);
    EXPECT_EQ(used, c.used);
    if (c.used) {
      EXPECT_EQ(v, c.value);
    }
  }
  // What the server writes reads back.
  for (int64_t v : {int64_t(0), int64_t(1), int64_t(-1), int64_t(63), int64_t(64), int64_t(-64), int64_t(8191),
                    int64_t(8192), int64_t(-1048575), int64_t(123456789), int64_t(-17179869183)}) {
    // The values straddle the size limits: 63/64 at one byte, 8191/8192 at two, and -17179869183
    // is -(2^34 - 1), the most negative value five bytes can hold.
    std::string s;
    qs::appendPackedInt(s, v);
    int64_t back = 0;
    EXPECT_EQ(readPackedInt(reinterpret_cast<const unsigned char*>(s.data()), s.size(), back), s.size()) << v;
    EXPECT_EQ(back, v);
  }
}

// Results are doubles and can exceed float range: 0xFF000000 gives 2^383, far above float max,
// while 0x7F7FFFFF maps exactly to float max.
TEST(QuoteProtocol, PackedFloats) {
  struct {
    uint32_t v;
    double want;
  } cases[] = {
      {0x00000000, std::ldexp(1.0, -127)},  // the formula always adds A
      {0x3F800000, 1.0},                    // h = 128: the lower fields doubled
      {0x3FC00000, 1.5},                    // h > 128
      {0x40000000, 2.0},                    // h = 0
      {0x4B3C614E, 12345678.0},
      {0x47C35000, 100000.0},
      {0x7F7FFFFF, double(std::numeric_limits<float>::max())},
      {0xFF000000, std::ldexp(1.0, 383)},  // the top byte is exponent, not sign
  };
  for (const auto& c : cases) EXPECT_EQ(packedFloat(c.v), c.want) << std::hex << c.v;
  // The server's packing reads back as the value at float precision.
  for (double v : {1.0, 100.0, 123456.0, 67577500.0, 218951100.0, 15031057647.0, 0.5, 3.25e12}) {
    // A value such as 15031057647 is not exact in a float, so the expectation rounds it through
    // float first.
    EXPECT_EQ(packedFloat(qs::packFloat(v)), double(float(v))) << v;
  }
  // Zero packs to all-zero bits, which read back as 2^-127 rather than 0; the filter test below
  // builds its zero volume from packedFloat(0) for that reason.
  EXPECT_EQ(qs::packFloat(0), 0u);
}

TEST(QuoteProtocol, DateFieldsByCategory) {
  // Minute categories: a packed date and a minute of the day; others a yyyymmdd at 15:00.
  std::string minute = bytes({1, 0, 0x35, 0x49, 0x3b, 0x02, 0x01, 0x00, 0x00, 0x00, 0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x3f});
  // The body is a two-byte count of 1, a two-byte packed date, the two-byte minute 0x023B, four
  // one-byte packed prices (1, 0, 0, 0) in thousandths of a yuan, so the open is 0.001, then two
  // little-endian floats of 0x3F800000, which is 1.0.
  DecodedPage page;
  ASSERT_TRUE(decodeBody(minute, kCategoryMinute, page));
  ASSERT_EQ(page.bars.size(), 1u);
  const ServerBar& b = page.bars[0];
  EXPECT_EQ(b.date(), 20130309);  // d = 0x4935
  EXPECT_EQ(b.hour, 9);
  EXPECT_EQ(b.minute, 31);  // 0x023B = 571
  EXPECT_EQ(b.open, 0.001);
  EXPECT_EQ(b.volume, 1.0);

  std::string day = bytes({1, 0, 0xd9, 0xd8, 0x34, 0x01, 0x01, 0x00, 0x00, 0x00, 0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x3f});
  // The day record swaps the date and minute pair for one four-byte little-endian yyyymmdd, and
  // its bar is stamped 15:00, minute 900.
  ASSERT_TRUE(decodeBody(day, kCategoryDay, page));
  ASSERT_EQ(page.bars.size(), 1u);
  EXPECT_EQ(page.bars[0].date(), 20240601);  // 0x0134D8D9
  EXPECT_EQ(page.bars[0].minuteOfDay(), 900);

  // Categories 0 to 3, 7 and 8 carry the packed date and minute; every other category from 0 to 10
  // carries the yyyymmdd field.
  for (int c = 0; c <= 10; ++c) EXPECT_EQ(hasPackedDate(c), c <= 3 || c == 7 || c == 8) << c;
}

TEST(QuoteProtocol, RecordsFollowTheRunningBase) {
  std::vector<qs::WireBar> bars = {test::wireBar(20240102, 900, 10.00, 10.50, 10.80, 9.90),
                                   test::wireBar(20240103, 900, 10.40, 10.20, 10.45, 10.10),
                                   test::wireBar(20240104, 900, 10.20, 11.22, 11.22, 10.20)};
  std::string body = qs::encodeBody(bars, kCategoryDay);
  // The second open is sent as its distance from the first close: -0.1 yuan = -100.
  int64_t v = 0;
  // Skip the two-byte count and the first record's four-byte date, then read the first record's
  // four packed prices.
  size_t at = 2 + 4;
  for (int i = 0; i < 4; ++i) at += readPackedInt(reinterpret_cast<const unsigned char*>(body.data()) + at, body.size() - at, v);
  // Skip its two four-byte floats and the second record's date, which lands on the second open:
  // 10.40 - 10.50 = -0.10 yuan, or -100 thousandths.
  at += 8 + 4;
  readPackedInt(reinterpret_cast<const unsigned char*>(body.data()) + at, body.size() - at, v);
  EXPECT_EQ(v, -100);

  DecodedPage page;
  ASSERT_TRUE(decodeBody(body, kCategoryDay, page));
  ASSERT_EQ(page.bars.size(), 3u);
  EXPECT_EQ(page.undecoded, 0u);
  EXPECT_DOUBLE_EQ(page.bars[1].open, 10.40);
  EXPECT_DOUBLE_EQ(page.bars[1].close, 10.20);
  EXPECT_DOUBLE_EQ(page.bars[1].high, 10.45);
  EXPECT_DOUBLE_EQ(page.bars[1].low, 10.10);
  EXPECT_DOUBLE_EQ(page.bars[2].close, 11.22);
}

TEST(QuoteProtocol, BodiesEndingEarly) {
  // Records of 16 bytes: a price of 0.01 yuan packs into one byte.
  std::vector<qs::WireBar> bars(3, test::wireBar(20240102, 900, 0.01, 0.01, 0.01, 0.01));
  // Each record is 4 date bytes, 4 one-byte prices and 8 float bytes, so 16 bytes.
  std::string body = qs::encodeBody(bars, kCategoryDay);
  // A packed integer of six bytes where the third record's open should be.
  std::string tooLong = body.substr(0, 2 + 2 * 16) + bytes({0, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}) + std::string(20, '\0');
  struct {
    const char* name;
    std::string body;
    uint32_t decoded, undecoded;
  } cases[] = {
      {"whole", body, 3, 0},
      {"cut in the last record", body.substr(0, body.size() - 1), 2, 1},
      {"cut in the count", body.substr(0, 1), 0, 0},
      {"count only", body.substr(0, 2), 0, 3},
      {"six-byte integer", tooLong, 2, 1},
      {"count above the records", bytes({0xff, 0xff}) + body.substr(2), 3, 65532},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedPage page;
    bool ok = decodeBody(c.body, kCategoryDay, page, 0xFFFF);
    // decodeBody fails only when the two-byte count is missing; records the count names but that
    // cannot be read are reported as undecoded, e.g. 0xFFFF - 3 = 65532.
    EXPECT_EQ(ok, c.body.size() >= 2);
    EXPECT_EQ(page.bars.size(), c.decoded);
    EXPECT_EQ(page.undecoded, c.undecoded);
  }
}

TEST(QuoteProtocol, Bodies) {
  std::string plain(300, 'x');
  std::string z = qs::compressBody(plain);
  ASSERT_GE(z.size(), 2u);
  ASSERT_EQ(uint8_t(z[0]), 0x78);
  ASSERT_EQ(uint8_t(z[1]), 0x9C);
  std::string badCheck = z;
  // 0x789D is not a multiple of 31, so the zlib header check fails, while 0x789C = 31 * 996
  // passes.
  badCheck[1] = char(0x9D);
  // A megabyte of one repeated byte compresses small; announced as 100 bytes it may inflate only
  // those 100.
  std::string bomb = qs::compressBody(std::string(1 << 20, 'y'));
  std::string corrupt = z.substr(0, 2) + std::string(z.size() - 2, char(0xff));
  struct {
    const char* name;
    std::string wire;
    uint16_t announced;
    bool ok;
    std::string want;
  } cases[] = {
      {"equal lengths: read as it is", plain, 300, true, plain},
      {"78 9C passes", z, 300, true, plain},
      {"78 9D fails", badCheck, 300, false, ""},
      {"one byte", z.substr(0, 1), 300, false, ""},
      {"cut-short stream", z.substr(0, z.size() / 2), 300, false, ""},
      {"corrupt stream", corrupt, 300, false, ""},
      {"inflates beyond its claim: cut there", bomb, 100, true, std::string(100, 'y')},
      {"ends before its claim: what came", z, 400, true, plain},
      {"claims nothing", z, 0, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The body starts non-empty so the failing cases show that unpackBody empties it.
    std::string body = "old";
    EXPECT_EQ(unpackBody(c.wire, c.announced, body), c.ok);
    EXPECT_EQ(body, c.want);
    // Memory follows the announced size, never what the stream would make.
    EXPECT_LE(body.capacity(), size_t(c.announced) + 64);
  }
}

TEST(QuoteProtocol, GarbledRecordFilter) {
  const int today = 20240315;
  // The defaults of 15:00 and low 9.5 <= open 10 <= close 10.5 <= high 11 make bar() pass, so each
  // case changes one thing.
  auto bar = [](int y, int m, int d, int h = 15, int mi = 0) {
    ServerBar b;
    b.year = y, b.month = m, b.day = d, b.hour = h, b.minute = mi;
    b.open = 10, b.close = 10.5, b.high = 11, b.low = 9.5, b.volume = 1000, b.amount = 10000;
    return b;
  };
  auto priced = [&](double o, double c, double h, double l) {
    ServerBar b = bar(2024, 3, 1);
    b.open = o, b.close = c, b.high = h, b.low = l;
    return b;
  };
  auto quantities = [&](double v, double a) {
    ServerBar b = bar(2024, 3, 1);
    b.volume = v, b.amount = a;
    return b;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct {
    const char* name;
    ServerBar b;
    BarDefect want;
  } cases[] = {
      {"an ordinary bar", bar(2024, 3, 1), BarDefect::None},
      {"1991 is kept", bar(1991, 5, 20), BarDefect::None},
      {"1989 is not", bar(1989, 12, 29), BarDefect::Date},
      {"29 February of a leap year", bar(2024, 2, 29), BarDefect::None},
      {"29 February of 2023", bar(2023, 2, 29), BarDefect::Date},
      {"29 February of 2000", bar(2000, 2, 29), BarDefect::None},
      {"31 April", bar(2023, 4, 31), BarDefect::Date},
      {"month 13", bar(2023, 13, 1), BarDefect::Date},
      {"day 0", bar(2023, 1, 0), BarDefect::Date},
      {"today", bar(2024, 3, 15), BarDefect::None},
      {"tomorrow", bar(2024, 3, 16), BarDefect::Future},
      {"23:59", bar(2024, 3, 1, 23, 59), BarDefect::None},
      {"24 o'clock", bar(2024, 3, 1, 24, 0), BarDefect::Time},
      {"minute 60", bar(2024, 3, 1, 10, 60), BarDefect::Time},
      {"close 0", priced(10, 0, 11, 0), BarDefect::Price},
      {"a price of 0.01", priced(0.01, 0.02, 0.02, 0.01), BarDefect::Price},
      {"10,000 yuan", priced(10000, 10000, 10000, 10000), BarDefect::None},
      {"above 10,000 yuan", priced(10000, 10000.001, 10000.001, 10000), BarDefect::Price},
      {"high below the close", priced(10, 10.5, 10.4, 9.9), BarDefect::Price},
      {"low above the open", priced(10, 10.5, 10.6, 10.1), BarDefect::Price},
      {"negative volume", quantities(-1, 100), BarDefect::Volume},
      {"NaN amount", quantities(100, nan), BarDefect::Volume},
      {"infinite volume", quantities(inf, 100), BarDefect::Volume},
      {"amount above 10^13", quantities(100, 1.1e13), BarDefect::Volume},
      {"zero volume", quantities(packedFloat(0), 0), BarDefect::None},
  };
  // 2000 is a leap year (divisible by 400) and 2023 is not, so 29 February splits; today is kept
  // but tomorrow is Future.
  for (const auto& c : cases) EXPECT_EQ(barDefect(c.b, today), c.want) << c.name;
}

}  // namespace
}  // namespace zor
