/*
 * Builds the quote server's request packets and reads its answers, with every integer
 * little-endian. A response header gives the body's size, and unpackBody turns the received bytes
 * into that body, either as sent or inflated. decodeBody then reads the bar records: a date, four
 * delta-coded prices in thousandths and two packed floats. barDefect judges each decoded bar.
 */
#include "quote/protocol.h"

#include <zlib.h>

#include <cmath>
#include <cstring>

#include "platform/calendar.h"

namespace zor {

namespace {

const unsigned char kHandshake1[] = {0x0c, 0x02, 0x18, 0x93, 0x00, 0x01, 0x03, 0x00, 0x03, 0x00, 0x0d, 0x00, 0x01};
const unsigned char kHandshake2[] = {0x0c, 0x02, 0x18, 0x94, 0x00, 0x01, 0x03, 0x00, 0x03, 0x00, 0x0d, 0x00, 0x02};
const unsigned char kHandshake3[] = {0x0c, 0x03, 0x18, 0x99, 0x00, 0x01, 0x20, 0x00, 0x20, 0x00, 0xdb, 0x0f, 0xd5, 0xd0,
                                     0xc9, 0xcc, 0xd6, 0xa4, 0xa8, 0xaf, 0x00, 0x00, 0x00, 0x8f, 0xc2, 0x25, 0x40, 0x13,
                                     0x00, 0x00, 0xd5, 0x00, 0xc9, 0xcc, 0xbd, 0xf0, 0xd7, 0xea, 0x00, 0x00, 0x00, 0x02};

void put16(std::string& out, uint16_t v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}

void put32(std::string& out, uint32_t v) {
  put16(out, uint16_t(v & 0xFFFF));
  put16(out, uint16_t(v >> 16));
}

uint16_t get16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t get32(const unsigned char* p) { return uint32_t(get16(p)) | (uint32_t(get16(p + 2)) << 16); }

// days of `month` in `year` on the Gregorian calendar; 0 for a month outside 1..12.
int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // Leap years are divisible by 4 and not by 100, or divisible by 400: 1900 gives February 28
  // days, 2000 gives it 29.
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return days[month - 1];
}

// 2^k as a double, for the exponents a packed float can have (-150..383): built from its bits,
// exactly what ldexp(1, k) gives, at a fraction of its cost (eight of them per record).
double pow2(int k) {
  // k + 1023 lands in the exponent field with a zero fraction: k = 0 gives 1023 << 52, the bits of
  // 1.0. Every k in -150..383 gives a normal double.
  uint64_t bits = uint64_t(k + 1023) << 52;
  double r;
  std::memcpy(&r, &bits, sizeof r);
  return r;
}

bool validPrice(double p) { return std::isfinite(p) && p > 0.01 && p <= 10000; }
bool validQuantity(double q) { return std::isfinite(q) && q >= 0 && q <= 1e13; }

}  // namespace

std::string_view handshakePacket(int index) {
  switch (index) {
    case 0: return {reinterpret_cast<const char*>(kHandshake1), sizeof kHandshake1};
    case 1: return {reinterpret_cast<const char*>(kHandshake2), sizeof kHandshake2};
    case 2: return {reinterpret_cast<const char*>(kHandshake3), sizeof kHandshake3};
    default: return {};
  }
}

std::string barRequest(int market, std::string_view code, int category, uint16_t start, uint16_t count) {
  std::string r;
  r.reserve(kBarRequestSize);
  put16(r, 0x010C);
  put32(r, 0x01016408);
  put16(r, 0x001C);
  put16(r, 0x001C);
  put16(r, 0x052D);
  put16(r, uint16_t(market));
  // The code fills exactly six bytes: a longer one is cut, and a shorter one is padded with zero
  // bytes.
  for (size_t i = 0; i < 6; ++i) r += i < code.size() ? code[i] : '\0';
  put16(r, uint16_t(category));
  put16(r, 1);
  put16(r, start);
  put16(r, count);
  put32(r, 0);
  put32(r, 0);
  put16(r, 0);
  return r;
}

// Reads the two 16-bit fields at bytes 12 and 14, so the caller must hold at least 16 bytes.
ResponseHeader parseResponseHeader(const unsigned char* bytes) { return {get16(bytes + 12), get16(bytes + 14)}; }

bool unpackBody(std::string_view wire, uint16_t bodySize, std::string& body) {
  body.clear();
  if (wire.size() == bodySize) {
    body.assign(wire);
    return true;
  }
  if (wire.size() < 2) return false;
  unsigned first = static_cast<unsigned char>(wire[0]), second = static_cast<unsigned char>(wire[1]);
  // Otherwise the first two bytes, read big-endian, must be a multiple of 31, as a zlib stream
  // header is.
  if ((first * 256 + second) % 31 != 0) return false;

  if (bodySize == 0) return true;  // nothing to produce: the body reads as empty
  body.resize(bodySize);
  z_stream z{};
  // Negative window bits inflate raw deflate data, so the two header bytes are skipped and no
  // trailing checksum is checked.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(wire.data() + 2));
  z.avail_in = uInt(wire.size() - 2);
  z.next_out = reinterpret_cast<Bytef*>(body.data());
  z.avail_out = uInt(bodySize);
  // One call: the output buffer is the whole announced body. A full buffer ends the inflate
  // (what lies beyond the announced size is never produced); an input that runs out before
  // the end of the stream is a cut-short body.
  int r = inflate(&z, Z_FINISH);
  size_t produced = size_t(bodySize) - z.avail_out;
  inflateEnd(&z);
  bool full = z.avail_out == 0;
  // Accepted when the stream ended, or when the buffer filled while the inflate merely asked for
  // room or more input.
  if (r != Z_STREAM_END && !(full && (r == Z_OK || r == Z_BUF_ERROR))) {
    body.clear();
    return false;
  }
  body.resize(produced);
  return true;
}

size_t readPackedInt(const unsigned char* p, size_t size, int64_t& value) {
  if (size == 0) return 0;
  // The first byte holds six value bits, with bit 6 the sign and bit 7 meaning more to come; each
  // further byte adds seven bits. 0x85 0x01 gives 5 | 1 << 6 = 69 and returns 2, while 0x45 gives
  // -5.
  uint64_t v = p[0] & 0x3F;
  bool negative = (p[0] & 0x40) != 0;
  size_t used = 1;
  bool more = (p[0] & 0x80) != 0;
  int shift = 6;
  while (more) {
    if (used >= size || used >= size_t(kMaxPackedIntBytes)) return 0;
    unsigned char b = p[used++];
    v |= uint64_t(b & 0x7F) << shift;
    shift += 7;
    more = (b & 0x80) != 0;
  }
  value = negative ? -int64_t(v) : int64_t(v);
  return used;
}

double packedFloat(uint32_t v) {
  // The top byte, doubled, is the exponent e, and the three lower bytes add terms at falling
  // powers of two, with bit 23 doubling the two lowest. 0x40000000 gives e = 128, a = 2^1 and zero
  // other terms: 2.
  const int e = int(v >> 24) * 2;
  const unsigned h = (v >> 16) & 0xFF, m = (v >> 8) & 0xFF, l = v & 0xFF;
  const double a = pow2(e - 127);
  const double b = h <= 128 ? h * pow2(e - 134) : (h & 0x7F) * pow2(e - 133) + 128 * pow2(e - 134);
  double c = m * pow2(e - 142);
  double d = l * pow2(e - 150);
  if (v & 0x800000) c *= 2, d *= 2;
  return a + b + c + d;
}

bool hasPackedDate(int category) {
  switch (category) {
    // These categories carry a packed date and minute of day; the others carry a yyyymmdd number,
    // with the time set to 15:00.
    case 0: case 1: case 2: case 3: case 7: case 8: return true;
    default: return false;
  }
}

bool decodeBody(std::string_view body, int category, DecodedPage& out, uint32_t maxRecords) {
  out = DecodedPage{};
  if (body.size() < 2) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(body.data());
  const size_t size = body.size();
  out.count = get16(p);
  uint32_t want = out.count < maxRecords ? out.count : maxRecords;
  // Never more records than the bytes can hold.
  size_t fits = (size - 2) / kMinRecordSize;
  out.bars.reserve(want < fits ? want : fits);

  const bool packedDate = hasPackedDate(category);
  size_t pos = 2;
  int64_t base = 0;
  uint32_t done = 0;
  for (; done < want; ++done) {
    if (size - pos < 4) break;
    ServerBar b;
    if (packedDate) {
      uint16_t d = get16(p + pos), t = get16(p + pos + 2);
      // d = 2048 × (year − 2004) + 100 × month + day, and t = 570 gives hour 9, minute 30.
      b.year = d / 2048 + 2004;
      b.month = (d % 2048) / 100;
      b.day = (d % 2048) % 100;
      b.hour = t / 60;
      b.minute = t % 60;
    } else {
      uint32_t ymd = get32(p + pos);
      b.year = int32_t(ymd / 10000);
      b.month = int32_t(ymd / 100 % 100);
      b.day = int32_t(ymd % 100);
      b.hour = 15;
      b.minute = 0;
    }
    size_t at = pos + 4;
    int64_t delta[4];
    bool ok = true;
    for (int64_t& d : delta) {
      size_t used = readPackedInt(p + at, size - at, d);
      if (used == 0) {
        ok = false;
        break;
      }
      at += used;
    }
    // A record cut short ends the loop, and the page still decodes with fewer bars.
    if (!ok || size - at < 8) break;
    // Open is a delta from the previous close (0 before the first record), and close, high and low
    // are deltas from the open, in thousandths. Base 10000 with deltas 50, -20, 80, -30 gives
    // 10.050, 10.030, 10.130 and 10.020.
    int64_t open = base + delta[0];
    int64_t close = open + delta[1];
    b.open = double(open) / 1000;
    b.close = double(close) / 1000;
    b.high = double(open + delta[2]) / 1000;
    b.low = double(open + delta[3]) / 1000;
    b.volume = packedFloat(get32(p + at));
    b.amount = packedFloat(get32(p + at + 4));
    base = close;
    pos = at + 8;
    out.bars.push_back(b);
  }
  // Counts the records announced but not decoded, those beyond maxRecords included.
  out.undecoded = out.count - done;
  return true;
}

BarDefect barDefect(const ServerBar& b, int today) {
  // A month outside 1..12 has 0 days, so any day fails this check. The checks run in order, and
  // the first defect found is returned.
  if (b.year < 1990 || b.year > 9999 || b.day < 1 || b.day > daysInMonth(b.year, b.month)) return BarDefect::Date;
  if (b.date() > today) return BarDefect::Future;
  if (b.hour < 0 || b.hour > 23 || b.minute < 0 || b.minute > 59) return BarDefect::Time;
  if (!validPrice(b.open) || !validPrice(b.close) || !validPrice(b.high) || !validPrice(b.low))
    return BarDefect::Price;
  if (b.high < b.open || b.high < b.close || b.low > b.open || b.low > b.close)
    return BarDefect::Price;
  if (!validQuantity(b.volume) || !validQuantity(b.amount)) return BarDefect::Volume;
  return BarDefect::None;
}

}  // namespace zor
