// quote_server: a stand-in quote server on 127.0.0.1 for trying real-time mode and for tests.
// Serves the market of a DAT or lc1 directory (the sample market gen_market writes, or any
// other) over the quote protocol; see quote_server.h. Prints "listening on 127.0.0.1:PORT"
// once it accepts connections and runs until interrupted.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "data/loaders.h"
#include "platform/file_io.h"
#include "quote_server/quote_server.h"

namespace zor::qs {
namespace {

// Written only by the signal handler. It is atomic so that the main thread's polling loop sees the
// change.
std::atomic<bool> g_interrupted{false};

extern "C" void onSignal(int) { g_interrupted = true; }

std::string usage() {
  return "usage: quote_server (--dat DIR | --lc1 DIR | both) [--port N] [--today YYYYMMDD] [--time HH:MM]\n"
         "                    [--speed X] [--compress-above N] [--fault MODE] [--slow-ms N] [--log FILE]\n"
         "  --dat DIR, --lc1 DIR  the market to serve (e.g. gen_market's DIR/dat, DIR/vipdoc)\n"
         "  --port N              port on 127.0.0.1 (default 0: a free one, printed at start)\n"
         "  --today YYYYMMDD      the server's trading day: its minutes appear as the server's\n"
         "                        clock passes them, nothing later is served (default: serve all)\n"
         "  --time HH:MM          the server's time of day at start (default 09:30)\n"
         "  --speed X             server seconds per real second (default 1)\n"
         "  --compress-above N    bodies longer than N bytes go zlib-compressed (default 1024)\n"
         "  --fault MODE          misbehave: " +
         serverFaultNames() +
         "\n"
         "  --slow-ms N           delay between bytes in the slow mode (default 50)\n"
         "  --log FILE            connection and request log (default: standard error)\n";
}

// Accepts only a whole base-10 number inside [lo, hi]. For a port, "80" passes, while "", "80x"
// and "70000" fail and leave out unchanged.
bool parseLong(const char* text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (!end || end == text || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool parseTime(const std::string& text, int& minute) {
  int h = 0, m = 0;
  char tail = 0;
  // Exactly two conversions are required, so trailing text makes %c match and fails: "9:30x" is
  // refused, while "9:30" gives 9 * 60 + 30 = 570.
  if (std::sscanf(text.c_str(), "%d:%d%c", &h, &m, &tail) != 2 || h < 0 || h > 23 || m < 0 || m > 59) return false;
  minute = h * 60 + m;
  return true;
}

int run(int argc, char** argv) {
  ServerOptions opt;
  opt.log = stderr;
  DataDirs dirs;
  std::string logPath;
  // Every option except --help consumes the next argument as its value. Usage errors return 2 and
  // runtime failures return 1.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage().c_str(), stdout);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "quote_server: %s needs a value\n%s", arg.c_str(), usage().c_str());
      return 2;
    }
    const char* value = argv[++i];
    long long v = 0;
    bool ok = true;
    if (arg == "--dat") dirs.datDir = value;
    else if (arg == "--lc1") dirs.lc1Dir = value;
    else if (arg == "--port") ok = parseLong(value, 0, 65535, v), opt.port = int(v);
    else if (arg == "--today") ok = parseLong(value, 19900101, 21001231, v) && isRealDate(int(v)), opt.today = int(v);
    else if (arg == "--time") ok = parseTime(value, opt.startMinute);
    else if (arg == "--speed") {
      char* end = nullptr;
      opt.speed = std::strtod(value, &end);
      // The whole text must be consumed and the speed must lie in (0, 1e6], so "0", "-1" and "2x"
      // are refused.
      ok = end && *end == '\0' && opt.speed > 0 && opt.speed <= 1e6;
    } else if (arg == "--compress-above") ok = parseLong(value, 0, 1 << 30, v), opt.compressAbove = size_t(v);
    else if (arg == "--fault") ok = parseServerFault(value, opt.fault);
    else if (arg == "--slow-ms") ok = parseLong(value, 0, 60000, v), opt.slowMs = int(v);
    else if (arg == "--log") logPath = value;
    else {
      std::fprintf(stderr, "quote_server: unknown option %s\n%s", arg.c_str(), usage().c_str());
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "quote_server: bad value for %s: %s\n", arg.c_str(), value);
      return 2;
    }
  }
  // Either directory alone is enough; both may be given together.
  if (dirs.datDir.empty() && dirs.lc1Dir.empty()) {
    std::fprintf(stderr, "quote_server: --dat DIR or --lc1 DIR is required\n%s", usage().c_str());
    return 2;
  }
  if (!logPath.empty()) {
    // Opened for appending, so successive runs add to one log instead of truncating it.
    opt.log = std::fopen(logPath.c_str(), "ab");
    if (!opt.log) {
      std::fprintf(stderr, "quote_server: cannot open %s\n", logPath.c_str());
      return 1;
    }
  }

  Market market;
  HeadlessUi ui;
  if (!loadAllStocks(market, dirs, TradeMode::History, ui)) {
    std::fprintf(stderr, "quote_server: no instrument found in the given directories\n");
    return 1;
  }
  // Counted before the Market is moved into the server; market is not used after the move.
  size_t instruments = market.stocks.size();
  QuoteServer server(std::move(market), opt);
  std::string error;
  if (!server.start(error)) {
    std::fprintf(stderr, "quote_server: %s\n", error.c_str());
    return 1;
  }
  // Handlers are installed only after a successful start, so an interrupt before then ends the
  // process the default way.
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::printf("quote_server: listening on 127.0.0.1:%d (%zu instruments, fault %s)\n", server.port(), instruments,
              serverFaultName(opt.fault));
  // Flushed so that a parent reading stdout through a pipe gets the port line at once.
  std::fflush(stdout);
  while (!g_interrupted) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  server.stop();
  // stop has joined every server thread by now, so no connection thread can write to the log after
  // it is closed.
  if (opt.log && opt.log != stderr) std::fclose(opt.log);
  return 0;
}

}  // namespace
}  // namespace zor::qs

int main(int argc, char** argv) { return zor::qs::run(argc, argv); }
