// zorcli fetch: an instrument's bars from a quote server through the program's own client, one
// bar a line, or the client's error text.
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/text.h"
#include "quote/live_fetch.h"
#include "quote/quote_client.h"
#include "zorcli.h"

namespace zor::cli {

namespace {

// This usage text is printed whenever the arguments are wrong.
constexpr const char* kFetchUsage = "用法: zorcli fetch --server HOST:PORT CODE day|minute [--count N]";

bool parseServer(const std::string& text, std::string& host, int& port) {
  size_t colon = text.rfind(':');
  // The five-digit cap keeps p well inside int before the range check.
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || text.size() - colon - 1 > 5) return false;
  int p = 0;
  for (size_t i = colon + 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    p = p * 10 + (text[i] - '0');
  }
  if (p < 1 || p > 65535) return false;
  host = text.substr(0, colon);
  port = p;
  return true;
}

}  // namespace

int cmdFetch(const Options& opt) {
  std::string host;
  int port = 0;
  if (opt.positional.size() != 2 || !opt.has("server")) {
    err(kFetchUsage);
    return kExitUsage;
  }
  if (!parseServer(opt.get("server"), host, port)) {
    err("--server 应为 HOST:PORT（端口 1-65535）: " + opt.get("server"));
    return kExitUsage;
  }
  const std::string& kind = opt.positional[1];
  if (kind != "day" && kind != "minute") {
    err("K线种类只能是 day 或 minute: " + kind);
    return kExitUsage;
  }
  // The count defaults to kBarsPerRequest. When given, it must be a whole number from 1 to
  // kMaxRecordsPerPage.
  long count = kBarsPerRequest;
  if (opt.has("count")) {
    std::string text = opt.get("count");
    char* end = nullptr;
    count = std::strtol(text.c_str(), &end, 10);
    // strtol leaving end short of the terminator means trailing characters: "50x" is rejected.
    if (text.empty() || *end != '\0' || count < 1 || count > kMaxRecordsPerPage) {
      err("--count 应为 1 到 2000 之间的整数: " + text);
      return kExitUsage;
    }
  }

  // A prefixed code names its market; a bare one takes the market the program gives it.
  std::string code = opt.positional[0];
  int market = -1;
  // Only eight-character codes are read as prefixed, in either case: "sh600000" becomes Shanghai
  // and "600000". Any other code goes to marketOfCode as it stands.
  if (code.size() == 8 && startsWithIgnoreCase(code, "sh")) market = kMarketShanghai;
  if (code.size() == 8 && startsWithIgnoreCase(code, "sz")) market = kMarketShenzhen;
  if (market >= 0) code = code.substr(2);
  if (market < 0) market = marketOfCode(code);

  BarQuery q;
  q.host = host;
  q.port = port;
  q.market = market;
  q.code = code;
  q.count = int(count);
  q.category = kind == "day" ? kCategoryDay : kCategoryMinute;
  // Day bars are fetched over as many pages as the client needs; minute bars take only the most
  // recent count.
  q.paginate = kind == "day";
  // The query carries today's date as yyyymmdd from liveNow.
  q.today = liveNow().yyyymmdd();
  std::vector<ServerBar> bars;
  std::string error;
  if (!fetchBarsFromServer(q, bars, error)) {
    err("zorcli: " + error);
    return kExitFailure;
  }

  // Each row is written into line() and appended by endLine, which flushes stdout every 1 MiB.
  OutBuffer o;
  o.line() = "date,open,high,low,close,volume,amount";
  o.endLine();
  char date[40];
  for (const ServerBar& b : bars) {
    // Day rows carry a yyyymmdd date; minute rows add " HH:MM".
    if (q.category == kCategoryDay)
      std::snprintf(date, sizeof date, "%04d%02d%02d", b.year, b.month, b.day);
    else
      std::snprintf(date, sizeof date, "%04d%02d%02d %02d:%02d", b.year, b.month, b.day, b.hour, b.minute);
    std::string& line = o.line();
    line.assign(date);
    for (double v : {b.open, b.high, b.low, b.close, b.volume, b.amount}) {
      line += ',';
      // Values that are exactly a float print at float precision.
      appendCsvNumber(line, v);
    }
    o.endLine();
  }
  return kExitOk;
}

}  // namespace zor::cli
