/*
 * Turns day and minute bars into the quote protocol's wire records and wraps a response body in
 * its frame. wireBarOf converts a bar into a WireBar with integer prices. encodeBody writes the
 * record count, then each record: prices as packed deltas against a running base, and volume and
 * amount as packed floats. frameResponse puts the 16-byte header from responseHeader in front of
 * the body, deflating the body through compressBody first when that shortens it. Every fixed-width
 * integer goes out low byte first.
 */
#include "quote_server/wire_encode.h"

#include <zlib.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "quote/protocol.h"

namespace zor::qs {

int64_t priceUnits(double yuan) { return int64_t(std::llround(yuan * 1000)); }

WireBar wireBarOf(const DayBar& b) {
  WireBar w;
  int d = b.dateInt();
  // dateInt is read as yyyymmdd: 20240315 gives year 2024, month 3, day 15.
  w.year = d / 10000, w.month = d / 100 % 100, w.day = d % 100;
  // A day bar carries no time of day, so it gets the same fixed minute value as a default WireBar.
  w.minuteOfDay = 900;
  w.open = priceUnits(b.open), w.high = priceUnits(b.high), w.low = priceUnits(b.low), w.close = priceUnits(b.close);
  w.volume = b.volume, w.amount = b.amount;
  return w;
}

WireBar wireBarOf(const MinuteBar& m) {
  WireBar w;
  w.year = m.date / 10000, w.month = m.date / 100 % 100, w.day = m.date % 100;
  w.minuteOfDay = m.time;
  w.open = priceUnits(m.open), w.high = priceUnits(m.high), w.low = priceUnits(m.low), w.close = priceUnits(m.close);
  w.volume = m.volume, w.amount = m.amount;
  return w;
}

void appendU16(std::string& out, uint16_t v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}

void appendU32(std::string& out, uint32_t v) {
  // Low half first, so 0x12345678 goes out as bytes 78 56 34 12.
  appendU16(out, uint16_t(v & 0xFFFF));
  appendU16(out, uint16_t(v >> 16));
}

void appendPackedInt(std::string& out, int64_t v) {
  // The first byte holds the continuation flag (0x80), the sign (0x40) and the magnitude's low six
  // bits. Each later byte holds seven more bits. Example: -100 has magnitude 100 = 1*64 + 36, so
  // the first byte is 0x24|0x40|0x80 = 0xE4, followed by 0x01. Values from -63 to 63 take one
  // byte.
  uint64_t a = v < 0 ? uint64_t(-v) : uint64_t(v);
  unsigned char first = static_cast<unsigned char>(a & 0x3F);
  if (v < 0) first |= 0x40;
  a >>= 6;
  if (a) first |= 0x80;
  out += char(first);
  while (a) {
    unsigned char b = static_cast<unsigned char>(a & 0x7F);
    a >>= 7;
    if (a) b |= 0x80;
    out += char(b);
  }
}

uint32_t packFloat(double v) {
  // The negated test also sends NaN to 0, along with zero and negatives.
  if (!(v > 0)) return 0;
  // Clamping stops large doubles from turning into float infinity.
  float f = v >= double(FLT_MAX) ? FLT_MAX : float(v);
  // Subnormal results of the narrowing go out as 0, as do values that round to zero.
  if (f < FLT_MIN) return 0;
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  // For a positive normal float the packed form and the IEEE bits coincide: the packed
  // exponent is the top byte doubled plus bit 23, the mantissa the low 23 bits.
  return bits;
}

std::string encodeBody(const std::vector<WireBar>& bars, int category) {
  std::string out;
  // This is only an estimate of about 20 bytes a record; the string still grows if the records
  // need more.
  out.reserve(2 + bars.size() * 20);
  appendU16(out, uint16_t(bars.size()));
  const bool packedDate = hasPackedDate(category);
  int64_t base = 0;
  for (const WireBar& b : bars) {
    if (packedDate) {
      // Example: 2024-03-15 gives 20*2048 + 315 = 41275. The largest allowed value, 2035-12-31,
      // gives 63488 + 1231 = 64719, which still fits in 16 bits.
      appendU16(out, uint16_t((b.year - 2004) * 2048 + b.month * 100 + b.day));
      appendU16(out, uint16_t(b.minuteOfDay));
    } else {
      appendU32(out, uint32_t(b.year * 10000 + b.month * 100 + b.day));
    }
    // Open is a delta from the previous record's close (0 for the first record). Close, high and
    // low are deltas from open, so small moves pack into one byte. Example: previous close 10250
    // and open 10300 give 50.
    appendPackedInt(out, b.open - base);
    appendPackedInt(out, b.close - b.open);
    appendPackedInt(out, b.high - b.open);
    appendPackedInt(out, b.low - b.open);
    appendU32(out, packFloat(b.volume));
    appendU32(out, packFloat(b.amount));
    // The base advances only after the whole record is written, so the next open is measured from
    // this close.
    base = b.close;
  }
  return out;
}

std::string compressBody(std::string_view body) {
  // compressBound gives the worst-case output size. compress2 then lowers size to the bytes it
  // actually wrote.
  uLongf size = compressBound(uLong(body.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
                uLong(body.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

std::string responseHeader(uint32_t sequence, uint16_t type, size_t wireSize, size_t bodySize) {
  std::string h;
  // The fields are: marker (4 bytes), one byte, sequence (4), one byte, type (2), wire size (2),
  // inflated size (2). That makes 16 bytes.
  appendU32(h, 0x0074CBB1);
  h += char(0x0C);
  appendU32(h, sequence);
  h += char(0x00);
  appendU16(h, type);
  appendU16(h, uint16_t(wireSize));
  appendU16(h, uint16_t(bodySize));
  return h;
}

std::string frameResponse(uint32_t sequence, uint16_t type, std::string_view body, size_t compressAbove) {
  if (body.size() > compressAbove) {
    std::string z = compressBody(body);
    // All three conditions must hold: compression succeeded, the result is strictly shorter, and
    // its length fits the 16-bit wire-size field. Example: a 1000-byte body deflated to 400 bytes
    // gives wire size 400 and body size 1000.
    if (!z.empty() && z.size() < body.size() && z.size() <= 0xFFFF)
      return responseHeader(sequence, type, z.size(), body.size()) + z;
  }
  // Equal wire and body sizes in the header are what mark the body as sent raw.
  return responseHeader(sequence, type, body.size(), body.size()) + std::string(body);
}

}  // namespace zor::qs
