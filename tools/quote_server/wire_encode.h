// The server side of the quote protocol: bar records, bodies, compression and response
// headers, as the client in src/quote reads them. The stand-in server, the tests, the
// benchmarks and the fuzz corpus build their responses with these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/market.h"

namespace zor::qs {

// One record as it goes on the wire. Prices in thousandths of a yuan; date and time fields are
// taken as they are, so that a test can send a date no calendar has.
struct WireBar {
  int year = 0, month = 0, day = 0;
  int minuteOfDay = 900;
  int64_t open = 0, high = 0, low = 0, close = 0;
  double volume = 0, amount = 0;
};

// Thousandths of a yuan, rounded half away from zero.
int64_t priceUnits(double yuan);
WireBar wireBarOf(const DayBar& b);
WireBar wireBarOf(const MinuteBar& m);

// Packed signed integer (sign and six bits, then seven bits a byte).
void appendPackedInt(std::string& out, int64_t v);
// The packed float nearest to v (v >= 0); 0 and values below the smallest normal float go as
// 0x00000000, which the client reads as 2^-127. The value read back is exactly float(v).
uint32_t packFloat(double v);

// The record count and the records of one response body; the running price base starts at 0.
// Categories with a packed date need years 2004..2035 (callers keep to that range).
std::string encodeBody(const std::vector<WireBar>& bars, int category);
// Appends raw bytes as one more record field (for crafted bodies).
void appendU16(std::string& out, uint16_t v);
void appendU32(std::string& out, uint32_t v);

// A zlib stream of `body` (header 78 9C at the default level).
std::string compressBody(std::string_view body);

// The 16-byte response header: a fixed marker, a sequence number, the reply type, the body's
// length on the wire and its length after inflating.
std::string responseHeader(uint32_t sequence, uint16_t type, size_t wireSize, size_t bodySize);
// Header plus body; the body goes compressed when it is longer than `compressAbove` and
// compressing shortens it (never to exactly its own length, which would read as uncompressed).
std::string frameResponse(uint32_t sequence, uint16_t type, std::string_view body, size_t compressAbove);

}  // namespace zor::qs
