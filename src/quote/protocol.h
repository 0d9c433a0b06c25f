// The quote server's wire format, client side, as pure functions over bytes: the handshake
// packets, the 38-byte bar request, the 16-byte response header, the optionally zlib-compressed
// body and the bar records inside it.
//
// Everything on the wire is little-endian. A response is a 16-byte header (the body's length
// on the wire at offset 12, its length once inflated at offset 14) and a body; when the two
// lengths differ the body is a zlib stream. The inflated body is a uint16 record count and the
// records back to back:
//   date field, 4 bytes: categories 0, 1, 2, 3, 7 and 8 a uint16 packed date
//     ((year - 2004) * 2048 + month * 100 + day) and a uint16 minute of the day; every other
//     category a uint32 yyyymmdd with the time 15:00;
//   open, close, high and low as packed signed integers (deltas in thousandths of a yuan: open
//     from a running base that starts at 0 per body and becomes each record's close; close,
//     high and low from the open);
//   volume and amount as packed floats (4 bytes each).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

// One decoded bar, as the server sent it.
struct ServerBar {
  int32_t year = 0, month = 0, day = 0;
  int32_t hour = 0, minute = 0;  // 15:00 for daily bars
  double open = 0, close = 0, high = 0, low = 0;  // yuan
  double volume = 0;  // as sent
  double amount = 0;  // as sent

  // yyyymmdd; a year beyond any calendar (a garbled uint32 date) reads as the largest date.
  int date() const { return year > 99999 ? 999999999 : year * 10000 + month * 100 + day; }
  int minuteOfDay() const { return hour * 60 + minute; }
};

// Market numbers and the bar categories the program asks for.
constexpr int kMarketShenzhen = 0;
constexpr int kMarketShanghai = 1;
constexpr int kCategoryDay = 4;
constexpr int kCategoryMinute = 8;

constexpr size_t kResponseHeaderSize = 16;
constexpr size_t kBarRequestSize = 38;
constexpr int kMaxRecordsPerPage = 2000;  // a page announcing more is garbage
constexpr int kMaxPages = 600;
// A request's start and count share one uint16 range: paging stops before it would overflow.
constexpr int kMaxPagingEnd = 65535;
// The longest packed integer accepted; a longer one ends the body (its records count as dirty).
constexpr int kMaxPackedIntBytes = 5;
// The smallest record: date field, four one-byte integers, two floats.
constexpr size_t kMinRecordSize = 16;

// The three handshake packets, in the order they are sent (index 0..2).
constexpr int kHandshakePackets = 3;
std::string_view handshakePacket(int index);

// The 38-byte request for `count` bars of `category`, skipping the `start` newest. `code` is
// six ASCII characters (a shorter code is padded with NULs, a longer one cut).
std::string barRequest(int market, std::string_view code, int category, uint16_t start, uint16_t count);

struct ResponseHeader {
  uint16_t wireSize = 0;  // body length on the wire
  uint16_t bodySize = 0;  // body length after inflating (equal when the body is not compressed)
};
// Reads a header from its 16 bytes.
ResponseHeader parseResponseHeader(const unsigned char* bytes);

// The body as the records are read from it: the wire bytes themselves when the lengths agree;
// otherwise a zlib stream (a two-byte header whose big-endian value divides by 31, then raw
// DEFLATE, the trailing checksum unchecked) inflated into at most `bodySize` bytes: a stream
// that would inflate further is cut there. False for a bad header or corrupt or cut-short
// compressed data.
bool unpackBody(std::string_view wire, uint16_t bodySize, std::string& body);

// Packed signed integer at p[0..size): low six value bits, sign (bit 6) and continuation
// (bit 7) in the first byte, seven more value bits per following byte. Returns the bytes used;
// 0 when the bytes end inside it or it runs past kMaxPackedIntBytes.
size_t readPackedInt(const unsigned char* p, size_t size, int64_t& value);
// The packed float format of volume and amount (always adds 2^(e-127): 0 reads as 2^-127).
double packedFloat(uint32_t v);
// Whether a category's records carry the packed date and a minute of the day.
bool hasPackedDate(int category);

// The records of one inflated body.
struct DecodedPage {
  uint32_t count = 0;            // records the body announces
  std::vector<ServerBar> bars;   // records decoded, in body order
  uint32_t undecoded = 0;        // announced but not decoded: the body ended, or a packed
                                 // integer was too long
};
// Decodes an inflated body; false when it is shorter than the 2-byte count. Stops at the first
// record that would run past the end. `maxRecords` bounds the work for a count that is garbage.
bool decodeBody(std::string_view body, int category, DecodedPage& out, uint32_t maxRecords = kMaxRecordsPerPage);

// Why a decoded bar is not taken: its date is no real calendar date from 1990 on, or later
// than `today`; its time is no time of day; a price lies outside (0.01, 10,000] or the high or
// low does not bound open and close; volume or amount is negative, not finite or above 10^13.
enum class BarDefect { None, Date, Future, Time, Price, Volume };
BarDefect barDefect(const ServerBar& b, int today);

}  // namespace zor
