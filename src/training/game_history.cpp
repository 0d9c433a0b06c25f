/*
 * Reads, writes and presents the history of finished training games, a CSV file with one record
 * per line. gameHistoryLine turns a GameRecord into 18 fields led by the version;
 * appendGameHistoryBytes adds that line to the existing bytes, putting the header in front when
 * the file is empty. parseGameHistory reads the lines back, keeping the records parseRecord
 * accepts and counting the lines it skips. The writer cleans its texts and leaves fields empty by
 * the same rules the reader checks, so every written line is read back. gameHistoryHeaders and
 * gameHistoryCells lay records out for the scores page, gameHistoryExportBytes writes them newest
 * first, and historyAverages summarises the last games.
 */
#include "training/game_history.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/calendar.h"
#include "platform/csv.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "training/scoring.h"

namespace zor {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kVersion = "1";
// The header and every record have exactly this many fields, in the order of kFileHeaders.
constexpr size_t kFields = 18;
constexpr size_t kRecordNameMax = 31;
constexpr size_t kRecordCodeMax = 12;
constexpr size_t kRecordNoteMax = 63;
constexpr size_t kLineMax = 4096;  // a record line is far shorter; longer ones are not records
// Upper bound for each count field of a record.
constexpr int kCountMax = 100000000;
constexpr double kPctMax = 1e9;    // percent; a return beyond it is not one the program wrote

const char* const kFileHeaders[kFields] = {"版本",     "结束时间", "代码",     "名称",     "开始日期", "结束日期",
                                           "推进根数", "成交笔数", "平仓笔数", "跨度天数", "累计回报%", "年化回报%",
                                           "最大回撤%", "胜率%",    "得分",     "评级",     "同期持有%", "说明"};

// The only ratings a scored record may carry; parseRecord rejects any other text.
const char* const kRatings[] = {"优秀", "达标", "合格", "待提高", "需努力"};

// Splits one line (without its line feed) into CSV fields: a field is either plain text
// without quotes or a quoted text with inner quotes doubled, followed by a comma or the end.
bool splitCsvLine(std::string_view line, std::vector<std::string>& out) {
  out.clear();
  size_t i = 0;
  while (true) {
    // Past 36 fields the split stops early: such a line cannot be a record, so the rest need not
    // be read.
    if (out.size() > kFields * 2) return false;
    std::string field;
    // A quoted field ends at a single quote; a doubled one is kept as one quote, so "b""c" gives
    // b"c.
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (true) {
        if (i >= line.size()) return false;  // no closing quote
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      // A closing quote must be followed by a comma or the end of the line.
      if (i < line.size() && line[i] != ',') return false;  // text after the closing quote
    } else {
      size_t end = line.find(',', i);
      if (end == std::string_view::npos) end = line.size();
      field.assign(line.substr(i, end - i));
      // A quote inside an unquoted field fails the line instead of being kept as text.
      if (field.find('"') != std::string::npos) return false;
      i = end;
    }
    out.push_back(std::move(field));
    // A trailing comma leaves i at the end, and the next pass adds an empty field: a, splits into
    // a and an empty field.
    if (i >= line.size()) return true;
    ++i;  // the comma
  }
}

bool parseInt(std::string_view s, long long lo, long long hi, int& out) {
  // More than 18 characters is refused outright; from_chars takes no leading blank or plus, and
  // the value must then lie in lo..hi.
  if (s.empty() || s.size() > 18) return false;
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
  out = int(v);
  return true;
}

bool parseNumber(std::string_view s, double lo, double hi, double& out) {
  if (s.empty() || s.size() > kNumberTextMax) return false;
  // from_chars of doubles is not in every standard library the program is built with.
  std::string text(s);
  // Only digits, signs, the point and e pass, so strtod is never given hex, inf, nan or leading
  // blanks.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // strtod must use the whole text: 1.5e stops before the e and fails here.
  if (end != text.c_str() + text.size() || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

// A text of the file: well-formed UTF-8 without control characters, at most `max` bytes.
bool plainText(std::string_view s, size_t max) {
  // Bytes below 32 and 127 are refused after the UTF-8 check, so only printable text passes.
  if (s.size() > max || !isValidUtf8(s)) return false;
  for (unsigned char c : s)
    if (c < 32 || c == 127) return false;
  return true;
}

bool plainCode(std::string_view s) {
  if (s.empty() || s.size() > kRecordCodeMax) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// Splits hhmmss into its digit pairs: 093005 gives 9, 30 and 5. No part is negative, since
// parseEndedAt reads each pair as 0..99.
bool validTime(int hhmmss) { return hhmmss / 10000 < 24 && hhmmss / 100 % 100 < 60 && hhmmss % 100 < 60; }

// "2024-01-02 09:30:05".
bool parseEndedAt(std::string_view s, int& date, int& time) {
  // Separators are checked at fixed positions before any digits are parsed, so only the full form
  // with seconds is accepted.
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return false;
  int y, mo, d, h, mi, se;
  if (!parseInt(s.substr(0, 4), 0, 9999, y) || !parseInt(s.substr(5, 2), 0, 99, mo) ||
      !parseInt(s.substr(8, 2), 0, 99, d) || !parseInt(s.substr(11, 2), 0, 99, h) ||
      !parseInt(s.substr(14, 2), 0, 99, mi) || !parseInt(s.substr(17, 2), 0, 99, se))
    return false;
  date = y * 10000 + mo * 100 + d;
  time = h * 10000 + mi * 100 + se;
  return isPlausibleDate(date) && validTime(time);
}

std::string endedAtText(const GameRecord& r) {
  // Writes the form parseEndedAt reads, zero-padded so that the separators fall at the positions
  // it checks.
  return strPrintf("%04d-%02d-%02d %02d:%02d:%02d", r.endedDate / 10000, r.endedDate / 100 % 100, r.endedDate % 100,
                   r.endedTime / 10000, r.endedTime / 100 % 100, r.endedTime % 100);
}

bool parseRecord(const std::vector<std::string>& f, GameRecord& r) {
  // A line of another version is skipped, not read with this layout.
  if (f.size() != kFields || f[0] != kVersion) return false;
  if (!parseEndedAt(f[1], r.endedDate, r.endedTime)) return false;
  if (!plainCode(f[2]) || !plainText(f[3], kRecordNameMax)) return false;
  r.code = f[2];
  r.name = f[3];
  if (!parseInt(f[4], 0, 99999999, r.startDate) || !parseInt(f[5], 0, 99999999, r.endDate) ||
      !isPlausibleDate(r.startDate) || !isPlausibleDate(r.endDate) || r.startDate > r.endDate)
    return false;
  // Counts lie in 0..kCountMax, and closed trades may not exceed deals.
  if (!parseInt(f[6], 0, kCountMax, r.barsStepped) || !parseInt(f[7], 0, kCountMax, r.deals) ||
      !parseInt(f[8], 0, kCountMax, r.closedTrades) || !parseInt(f[9], 0, kCountMax, r.spanDays) ||
      r.closedTrades > r.deals)
    return false;
  // A return cannot lose more than everything, so -100 is the lower bound.
  if (!parseNumber(f[10], -100, kPctMax, r.cumulativePct)) return false;
  // A non-empty score marks a scored record, which must then also carry an annual return and a
  // known rating.
  r.scored = !f[14].empty();
  if (r.scored) {
    if (!parseNumber(f[11], -kPctMax, kPctMax, r.annualPct) || !parseInt(f[14], 0, 100, r.score)) return false;
    if (std::find_if(std::begin(kRatings), std::end(kRatings), [&](const char* w) { return f[15] == w; }) ==
        std::end(kRatings))
      return false;
    r.rating = f[15];
  } else if (!f[11].empty() || !f[15].empty()) {
    return false;
  }
  if (!parseNumber(f[12], 0, 100, r.maxDrawdownPct) || !parseNumber(f[13], 0, 100, r.winRatePct)) return false;
  r.hasHold = !f[16].empty();
  if (r.hasHold && !parseNumber(f[16], -100, kPctMax, r.holdPct)) return false;
  // Only an unscored record may carry a note.
  if (!plainText(f[17], kRecordNoteMax) || (r.scored && !f[17].empty())) return false;
  r.note = f[17];
  return true;
}

// What the writer puts in a text field: well-formed UTF-8 cut to `max` bytes, control
// characters as blanks, so that the reader takes the line back.
std::string cleanText(std::string_view s, size_t max) {
  // Ill-formed UTF-8 becomes an empty text rather than a cut one; control bytes turn into blanks
  // so that plainText accepts the field on reading.
  if (!isValidUtf8(s)) return "";
  std::string out = cutUtf8(s, max);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return out;
}

std::string cleanCode(std::string_view s) {
  std::string out;
  for (char c : s)
    if (((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && out.size() < kRecordCodeMax) out += c;
  // Keeps letters and digits, at most 12: AB-12 becomes AB12. A code with none left becomes 0,
  // because the reader rejects an empty code.
  return out.empty() ? "0" : out;
}

std::string dateText(int yyyymmdd, bool masked) { return masked ? "********" : strPrintf("%08d", yyyymmdd); }

}  // namespace

std::string gameHistoryHeader() {
  // The file starts with the byte-order mark and the quoted header; parseGameHistory strips the
  // mark and recognises the header by its first field.
  std::string out(kBom);
  for (size_t i = 0; i < kFields; ++i) {
    if (i) out += ',';
    appendCsvField(out, kFileHeaders[i]);
  }
  out += '\n';
  return out;
}

std::string gameHistoryLine(const GameRecord& r) {
  // Each lambda puts the comma before its field, so the version leads without one and the line
  // ends up with 18 fields.
  std::string out = kVersion;
  auto text = [&](std::string_view s) {
    out += ',';
    appendCsvField(out, s);
  };
  auto integer = [&](int v) { out += ',' + std::to_string(v); };
  auto number = [&](double v) {
    out += ',';
    appendNumber(out, v);
  };
  text(endedAtText(r));
  text(cleanCode(r.code));
  text(cleanText(r.name, kRecordNameMax));
  integer(r.startDate);
  integer(r.endDate);
  integer(r.barsStepped);
  integer(r.deals);
  integer(r.closedTrades);
  integer(r.spanDays);
  number(r.cumulativePct);
  // Unscored records leave annual return, score and rating empty and scored ones the note: exactly
  // the combinations parseRecord accepts.
  if (r.scored)
    number(r.annualPct);
  else
    out += ',';
  number(r.maxDrawdownPct);
  number(r.winRatePct);
  if (r.scored)
    integer(r.score);
  else
    out += ',';
  text(r.scored ? r.rating : "");
  if (r.hasHold)
    number(r.holdPct);
  else
    out += ',';
  text(r.scored ? "" : cleanText(r.note, kRecordNoteMax));
  out += '\n';
  return out;
}

GameHistoryRead parseGameHistory(std::string_view bytes) {
  GameHistoryRead out;
  bytes = stripUtf8Bom(bytes);
  std::vector<std::string> fields;
  int lineNo = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    ++lineNo;
    // A last piece without a line feed is counted as skipped and flagged as a torn tail, even if
    // it would parse.
    size_t end = bytes.find('\n', i);
    if (end == std::string_view::npos) {
      out.tornTail = true;
      ++out.skipped;
      if (!out.firstSkippedLine) out.firstSkippedLine = lineNo;
      break;
    }
    std::string_view line = bytes.substr(i, end - i);
    i = end + 1;
    // A carriage return before the line feed is dropped, so lines ended by CR LF read the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    GameRecord r;
    // Lines over 4096 bytes are skipped without splitting them.
    bool ok = line.size() <= kLineMax && splitCsvLine(line, fields);
    // The header is recognised wherever it appears and is neither kept nor counted as skipped.
    if (ok && !fields.empty() && fields[0] == kFileHeaders[0]) continue;  // the header
    if (ok && parseRecord(fields, r)) {
      out.records.push_back(std::move(r));
      continue;
    }
    // firstSkippedLine counts from 1, blank lines included, so 0 means that no line was skipped.
    ++out.skipped;
    if (!out.firstSkippedLine) out.firstSkippedLine = lineNo;
  }
  return out;
}

std::string appendGameHistoryBytes(std::string_view existing, const GameRecord& r) {
  std::string out;
  // A file that is empty or holds only the byte-order mark starts over with the header.
  if (stripUtf8Bom(existing).empty())
    out = gameHistoryHeader();
  else
    out.assign(existing);
  // A file cut mid-line first gets its line feed, so the new record starts a line of its own
  // instead of joining the torn tail.
  if (!out.empty() && out.back() != '\n') out += '\n';
  out += gameHistoryLine(r);
  return out;
}

HistoryAverages historyAverages(const std::vector<GameRecord>& records, int lastN) {
  HistoryAverages a;
  const size_t n = records.size();
  // Only the last lastN records count: 10 records with lastN 3 start at index 7; lastN of 0 or
  // below, or at least the count, takes them all.
  const size_t from = lastN > 0 && size_t(lastN) < n ? n - size_t(lastN) : 0;
  for (size_t i = from; i < n; ++i) {
    const GameRecord& r = records[i];
    ++a.games;
    a.returnPct += r.cumulativePct;
    a.drawdownPct += r.maxDrawdownPct;
    // Each figure is averaged over the games that have it: score over scored games, holding return
    // over games with one, win rate over games with a closed trade.
    if (r.scored) {
      ++a.scoredGames;
      a.score += r.score;
    }
    if (r.hasHold) {
      ++a.holdGames;
      a.holdPct += r.holdPct;
    }
    if (r.closedTrades > 0) {
      ++a.winRateGames;
      a.winRatePct += r.winRatePct;
    }
  }
  // The guards leave every average at zero when no game has that figure.
  if (a.games) {
    a.returnPct /= a.games;
    a.drawdownPct /= a.games;
  }
  if (a.scoredGames) a.score /= a.scoredGames;
  if (a.holdGames) a.holdPct /= a.holdGames;
  if (a.winRateGames) a.winRatePct /= a.winRateGames;
  return a;
}

const std::vector<const char*>& gameHistoryHeaders() {
  // What a player compares first comes first: a narrow page shows these and cuts the rest.
  static const std::vector<const char*> headers = {"结束时间", "代码",     "名称",     "得分",     "评级",
                                                   "累计回报", "同期持有", "跑赢/跑输", "年化回报", "最大回撤",
                                                   "胜率",     "成交笔数", "推进根数", "开始日期", "结束日期",
                                                   "说明"};
  return headers;
}

// The cells follow gameHistoryHeaders one to one, 16 of each, with -- where a record lacks the
// figure. The first 16 characters of the end time drop the seconds.
std::vector<std::string> gameHistoryCells(const GameRecord& r, bool masked) {
  const std::string none = "--";
  return {
      endedAtText(r).substr(0, 16),
      masked ? "******" : r.code,
      masked ? "******" : r.name,
      r.scored ? std::to_string(r.score) : none,
      r.scored ? r.rating : none,
      strPrintf("%+.2f%%", r.cumulativePct),
      r.hasHold ? strPrintf("%.2f%%", r.holdPct) : none,
      r.hasHold ? vsHoldText(r.cumulativePct - r.holdPct) : none,
      r.scored ? strPrintf("%+.2f%%", r.annualPct) : none,
      strPrintf("%.2f%%", r.maxDrawdownPct),
      r.closedTrades > 0 ? strPrintf("%.1f%%", r.winRatePct) : none,
      std::to_string(r.deals),
      std::to_string(r.barsStepped),
      dateText(r.startDate, masked),
      dateText(r.endDate, masked),
      r.note,
  };
}

std::string gameHistoryExportName(const LocalTime& now) {
  return strPrintf("导出_训练成绩_%04d%02d%02d_%02d%02d%02d.csv", now.year, now.month, now.day, now.hour, now.minute,
                   now.second);
}

std::string gameHistoryExportBytes(const std::vector<GameRecord>& records, bool maskNewest) {
  std::string out(kBom);
  auto line = [&](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i) out += ',';
      appendQuotedCsvField(out, cells[i]);
    }
    out += '\n';
  };
  line(std::vector<std::string>(gameHistoryHeaders().begin(), gameHistoryHeaders().end()));
  // Rows run from the newest record to the oldest, and maskNewest masks only the newest; every
  // field is quoted.
  for (size_t k = records.size(); k-- > 0;) line(gameHistoryCells(records[k], maskNewest && k + 1 == records.size()));
  return out;
}

}  // namespace zor
