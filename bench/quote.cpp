// Quote client benchmarks: decoding one response of 800 minute bars (goal: under 0.1 ms), and a
// user's real-time load from the stand-in server on loopback (800 minutes, then the paged daily
// history of about 3,000 bars; goal: under 100 ms).
//   ./bench/bench_quote
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "quote/live_fetch.h"
#include "quote/protocol.h"
#include "quote_server/quote_server.h"
#include "quote_server/wire_encode.h"
#include "sample_market/sample_market.h"

namespace {

using namespace zor;

// One instrument of the sample market with 12 years of daily bars and 4 days of minutes.
StockRecord sampleInstrument() {
  SampleOptions o;
  o.count = 4;
  o.years = 12;
  o.minuteDays = 4;
  SampleMarket m = generateSampleMarket(o);
  for (const SampleInstrument& s : m.instruments) {
    if (s.exchange != Exchange::Shanghai || s.code[0] != '6' || s.minutes.empty()) continue;
    StockRecord r;
    r.code = s.code;
    r.market = 1;
    r.k = s.days;
    r.minAll = s.minutes;
    r.dayLoaded = r.minLoaded = true;
    return r;
  }
  return {};
}

std::string minuteBody(const StockRecord& r) {
  std::vector<qs::WireBar> bars;
  size_t first = r.minAll.size() > 800 ? r.minAll.size() - 800 : 0;
  for (size_t i = first; i < r.minAll.size(); ++i) bars.push_back(qs::wireBarOf(r.minAll[i]));
  return qs::encodeBody(bars, kCategoryMinute);
}

// Decoding and filtering the records of one plain body, as each page of a fetch does.
void BM_DecodeMinutes800(benchmark::State& state) {
  std::string body = minuteBody(sampleInstrument());
  for (auto _ : state) {
    DecodedPage page;
    decodeBody(body, kCategoryMinute, page);
    int kept = 0;
    for (const ServerBar& b : page.bars) kept += barDefect(b, 20991231) == BarDefect::None;
    benchmark::DoNotOptimize(kept);
  }
  state.counters["bytes"] = double(body.size());
}
BENCHMARK(BM_DecodeMinutes800)->Unit(benchmark::kMicrosecond);

// The same body as the server sends it compressed: inflating first.
void BM_InflateAndDecodeMinutes800(benchmark::State& state) {
  std::string body = minuteBody(sampleInstrument());
  std::string wire = qs::compressBody(body);
  for (auto _ : state) {
    std::string out;
    unpackBody(wire, uint16_t(body.size()), out);
    DecodedPage page;
    decodeBody(out, kCategoryMinute, page);
    benchmark::DoNotOptimize(page.bars.data());
  }
  state.counters["wire"] = double(wire.size());
}
BENCHMARK(BM_InflateAndDecodeMinutes800)->Unit(benchmark::kMicrosecond);

// The user's load end to end over TCP: two connections, the minutes and the paged history.
void BM_UserLoadLoopback(benchmark::State& state) {
  StockRecord served = sampleInstrument();
  Market m;
  m.stocks.push_back(served);
  qs::QuoteServer server(std::move(m), {});
  std::string error;
  if (!server.start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  LiveFetchInput in;
  in.code = served.code;
  in.host = "127.0.0.1";
  in.port = server.port();
  in.now.year = 2099;
  size_t days = 0;
  for (auto _ : state) {
    Market mine;
    LiveLink live;
    Account account;
    LiveFetchResult r = fetchIntradayData(mine, live, account, in);
    if (!r.ok) {
      state.SkipWithError(r.message.c_str());
      break;
    }
    days = mine.stocks[size_t(r.index)].k.size();
  }
  state.counters["daily"] = double(days);
}
BENCHMARK(BM_UserLoadLoopback)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
