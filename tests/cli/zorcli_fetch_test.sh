#!/usr/bin/env bash
# Bars fetched through the quote client (zorcli fetch) from the stand-in server equal the bars
# zorcli reads from the same market's files: dates and prices exactly, volume and amount as the
# protocol's 32-bit floats carry them. Failures give the client's text and exit status 1.
#   zorcli_fetch_test.sh GEN_MARKET ZORCLI QUOTE_SERVER
set -euo pipefail
gen=$1
zorcli=$2
server=$3
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
"$gen" --out "$work/m" --count 12 --years 10 --minute-days 5 >/dev/null

# The file exists before the server starts: the background job's redirection is made in the
# child, which may not have run yet when the loop below first reads it.
: >"$work/server.out"
"$server" --dat "$work/m/dat" --log "$work/server.log" >>"$work/server.out" 2>&1 &
pid=$!
port=""
for _ in $(seq 50); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.out" || true)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "FAIL: the server did not start"; cat "$work/server.out"; exit 1; }

fails=0
# near LABEL FILE_A FILE_B: equal lines, except that columns 6 and 7 (volume, amount) may differ
# by the rounding to a 32-bit float (2^-24 relative; zero arrives as 2^-127).
near() {
  if ! awk -F, -v label="$1" '
      NR == FNR { a[FNR] = $0; n = FNR; next }
      {
        split(a[FNR], x, ","); m = split($0, y, ",")
        for (i = 1; i <= m; i++) {
          if (x[i] == y[i]) continue
          if (i < 6) { bad = 1; break }
          d = x[i] - y[i]; if (d < 0) d = -d
          s = y[i] < 0 ? -y[i] : y[i]
          if (d > 1.2e-7 * s + 1e-30) { bad = 1; break }
        }
        if (bad) { print "line " FNR ": " a[FNR] " | " $0; exit 1 }
      }
      END { if (!bad && FNR != n) { print "line counts differ: " n " and " FNR; exit 1 } }' "$2" "$3"; then
    echo "FAIL: $1"
    fails=$((fails + 1))
  fi
}

codes=$("$zorcli" list --dat "$work/m/dat" | tail -n +2 | cut -d, -f2)
[ "$(echo "$codes" | wc -l)" -gt 10 ] || { echo "FAIL: too few instruments"; exit 1; }
for code in $codes; do
  # The whole daily history, paged.
  "$zorcli" fetch --server "127.0.0.1:$port" "$code" day >"$work/f.day"
  "$zorcli" bars --dat "$work/m/dat" "$code" day >"$work/b.day"
  near "$code daily bars" "$work/f.day" "$work/b.day"
  # The newest 800 minutes (the file's labels carry no year).
  "$zorcli" fetch --server "127.0.0.1:$port" "$code" minute >"$work/f.min"
  awk -F, 'NR == 1 { print; next } { $1 = substr($1, 5, 2) "-" substr($1, 7, 2) " " substr($1, 10); print }' OFS=, \
    "$work/f.min" >"$work/f.min2"
  "$zorcli" bars --mode 0 --dat "$work/m/dat" "$code" 1m >"$work/b.min"
  { head -1 "$work/b.min"; tail -n 800 "$work/b.min"; } >"$work/b.min2"
  near "$code minute bars" "$work/f.min2" "$work/b.min2"
done
# Smaller pages give the same history.
code=$(echo "$codes" | head -1)
"$zorcli" fetch --server "127.0.0.1:$port" "$code" day --count 300 >"$work/f.small"
"$zorcli" fetch --server "127.0.0.1:$port" "$code" day >"$work/f.day"
cmp -s "$work/f.small" "$work/f.day" || { echo "FAIL: pages of 300 differ"; fails=$((fails + 1)); }

# expect_fail LABEL STATUS TEXT ARGS...: the command exits with STATUS and says TEXT.
expect_fail() {
  local label=$1 want=$2 text=$3
  shift 3
  local status=0
  "$zorcli" fetch "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" != "$want" ] || ! grep -qF -- "$text" "$work/err"; then
    echo "FAIL: $label: status $status, $(cat "$work/err")"
    fails=$((fails + 1))
  fi
}
connections=$(grep -c "connection .* from" "$work/server.log")
expect_fail "not an IPv4 address" 1 "zorcli: 连接 example:$port 失败" --server "example:$port" 600000 day
expect_fail "bad port" 2 "--server" --server "127.0.0.1:0" 600000 day
expect_fail "bad kind" 2 "day 或 minute" --server "127.0.0.1:$port" 600000 week
expect_fail "bad count" 2 "--count" --server "127.0.0.1:$port" 600000 day --count 2001
[ "$(grep -c "connection .* from" "$work/server.log")" = "$connections" ] ||
  { echo "FAIL: a refused command connected"; fails=$((fails + 1)); }
expect_fail "unknown code" 1 "zorcli: K线记录数异常" --server "127.0.0.1:$port" 600001 day
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
expect_fail "nothing listens" 1 "zorcli: 连接 127.0.0.1:$port 失败" --server "127.0.0.1:$port" "$code" minute

[ "$fails" = 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "zorcli fetch: bars of $(echo "$codes" | wc -l) instruments equal the files'"
