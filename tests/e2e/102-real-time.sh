# Real-time trading as a user runs it against the stand-in quote server, with the program's
# clock shifted into the server's trading day: the connection dialog (数据接口) reports a
# refused port and then success; 进入实时交易 opens tab 4; a code typed into the real-time row
# and Enter load the intraday chart; the refresh timer fetches again and a new minute appears;
# a buy on tab 4 fills at the live price; the server stops, the next refresh fails and the chart keeps its minutes. Back in history
# mode the real-time row is gone, and typing a code there makes no connection.
gen="$ZOR_BUILD/tools/gen_market/gen_market.exe"
cli="$ZOR_BUILD/tools/zorcli/zorcli.exe"
qs="$ZOR_BUILD/tools/quote_server/quote_server.exe"
[ -f "$gen" ] && [ -f "$cli" ] && [ -f "$qs" ] || fail "build gen_market, zorcli and quote_server first"
d=$(app_dir app)
(cd "$d" && wine "$gen" --out data --count 20 --years 1 --minute-days 3 --layouts dat </dev/null >>"$E2E_DIR/wine.log" 2>&1)

# The first Shanghai instrument and its last day (minutes cover the last three): the server's
# trading day.
code=$(cd "$d" && wine "$cli" list --dat 'data\dat' </dev/null 2>/dev/null | tr -d '\r' | cut -d, -f2 | sed 's/^s[hz]//' |
  grep -m1 '^6[0-9]\{5\}$')
[ -n "$code" ] || fail "no Shanghai instrument in the sample market"
day=$(cd "$d" && wine "$cli" bars --dat 'data\dat' "$code" day </dev/null 2>/dev/null | tr -d '\r' | cut -d, -f1 |
  grep '^[0-9]\{8\}$' | tail -1)
echo "real-time $code on $day"

# A port nobody listens on, for the refused test.
closed=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')

# qs_start LOG [PORT]: the stand-in server at 10:00 of the trading day, 12 server seconds per
# real second (a new minute every 5 s); QS_PID, QS_PORT.
qs_start() {
  : >"$E2E_DIR/$1.out"
  (cd "$d" && exec wine "$qs" --dat 'data\dat' --today "$day" --time 10:00 --speed 12 --port "${2:-0}" \
    --log "$1.log" </dev/null >"$E2E_DIR/$1.out" 2>>"$E2E_DIR/wine.log") &
  QS_PID=$!
  pid_record "$QS_PID"
  local i
  for ((i = 0; i < 200; i++)); do
    QS_PORT=$(sed -n 's/^quote_server: listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$E2E_DIR/$1.out")
    [ -n "$QS_PORT" ] && return 0
    sleep 0.1
  done
  fail "the quote server did not start: $(cat "$E2E_DIR/$1.out")"
}
qs_start qs1
echo "quote server on $QS_PORT (pid $QS_PID)"

printf 'DAT_DIR=data\\dat\nWIN_X=10\nWIN_Y=10\nWIN_W=1400\nWIN_H=800\n' >"$d/zor.cfg"
app_start "$d" "ZOR_CLOCK_SHIFT=$day 10:00"
boxes_until_window 60
expect_eq "$(zc q98 31)" 0 "liveOK at start"

# 数据接口: a refused port, then the server.
zc click 900 5
R=ZORRTCLS
expect_eq "$(zc wait-class $R 10)" "实时交易 - 连接配置" "connection dialog"
expect_eq "$(zc get-text $R 1104)" "状态：未检测" "status at opening"
expect_eq "$(zc enabled $R 1105)" 0 "进入实时交易 before a test"
zc set-text $R 1101 127.0.0.1
zc set-text $R 1102 "$closed"
zc press $R 1103
zc wait-text $R 1104 "状态：连接失败：目标拒绝连接（端口 $closed 未开放）" 10
expect_eq "$(zc enabled $R 1105)" 0 "进入实时交易 after a refused port"
zc set-text $R 1102 "$QS_PORT"
zc press $R 1103
zc wait-text $R 1104 "状态：连接成功 ✓" 10
expect_eq "$(zc enabled $R 1105)" 1 "进入实时交易 after success"
sleep 0.3
shot connection-tested
zc press $R 1105
zc gone-class $R 5 || fail "the connection dialog stayed"
expect_eq "$(zc q98 31)" 1 "liveOK"
expect_eq "$(zc q98 75)" 0 "real-time mode"
expect_eq "$(zc q98 11)" 4 "tab 4"
expect_eq "$(zc q98 30)" -1 "no live instrument yet"
wait_line "$d/zor.cfg" "SERVER=127.0.0.1:$QS_PORT"

# The code typed into the real-time row, then Enter.
expect_eq "$(zc q96 7)" 1 "the real-time code field"
expect_eq "$(zc q96 8)" 1 "加载"
zc click 7 4
zc wait q99 $((15 << 4)) $((4 << 4)) 5   # the code field has the focus
zc char "$code"
zc key enter
idx=$(wait_change -1 15 zc q98 30)
expect_eq "$(printf '%06d' "$(zc q98 76 "$idx")")" "$code" "the live instrument"
expect_eq "$(zc q98 12)" "$idx" "the live instrument is selected"
zc wait q99 2 2 5                        # the intraday chart
minutes=$(zc q98 33 "$idx")
[ "$minutes" -gt 0 ] || fail "no minutes loaded"
status=$(zc text 2 | tr -d '\r')
echo "status: $status"
case "$status" in "已加载 $code 实时分时 "*" 条 + 日K "*"(服务器=127.0.0.1:$QS_PORT, 末价="*) ;; *) fail "load status: $status" ;; esac
# The load counts one fetch; the refresh timer may already have added its own.
fetches=$(zc q98 82)
[ "$fetches" -ge 1 ] || fail "the load counted no fetch: $fetches"
expect_eq "$(zc q98 83)" 1 "the fetch succeeded"
sleep 0.5
shot loaded

# The timer refreshes every 3 to 6 s, and the server's clock brings a new minute every 5 s.
wait_change "$fetches" 15 zc q98 82 >/dev/null
grown=$(wait_change "$minutes" 30 zc q98 33 "$idx")
echo "minutes: $minutes -> $grown"
expect_eq "$(zc q98 83)" 1 "the refresh succeeded"
sleep 0.5
shot refreshed

# A buy on tab 4 at the live price typed into the form fills at once.
live=$(zc q98 35 "$idx")
price=$(printf '%d.%02d' $((live / 100)) $((live % 100)))
zc click 170
zc click 184
zc wait q99 $((15 << 4)) $((6 << 4)) 5
zc char "$price"
zc click 91
zc wait q98 7 1 5
status=$(zc text 2 | tr -d '\r')
echo "status: $status"
case "$status" in *"$price"*) ;; *) fail "the buy did not fill at the live price $price: $status" ;; esac
expect_eq "$(zc q98 4)" 1 "one real-time position"
expect_eq "$(zc q98 6)" 0 "no history deal"
sleep 0.5
shot bought

# The server stops: the next refresh fails, and the chart keeps what it had.
fetches=$(zc q98 82)
kill "$QS_PID"
wait "$QS_PID" 2>/dev/null || true
zc wait q98 83 0 15
kept=$(zc q98 33 "$idx")
[ "$kept" -ge "$grown" ] || fail "the failed refresh dropped minutes: $grown -> $kept"
expect_eq "$(zc q98 30)" "$idx" "still the live instrument"
expect_eq "$(zc q98 31)" 1 "liveOK stays after a failed refresh"
[ "$(zc q98 82)" -ge "$fetches" ] || fail "the fetch count went down"

# History mode (the mode panel's first card): no real-time row, and nothing typed connects.
qs_start qs2 "$QS_PORT"
zc click 900 4
zc wait-class ZORMODESEL 10 >/dev/null
zc dlg-key ZORMODESEL 1
zc gone-class ZORMODESEL 5 || fail "the mode panel stayed"
expect_eq "$(zc q98 75)" 1 "history mode"
expect_eq "$(zc q96 7)" 0 "no real-time code field in history mode"
expect_eq "$(zc q96 8)" 0 "no 加载 in history mode"
fetches=$(zc q98 82)
zc char "$code"
zc key enter
sleep 7   # longer than the refresh timer's longest interval
if grep -q "connection" "$d/qs2.log" 2>/dev/null; then fail "a connection in history mode: $(cat "$d/qs2.log")"; fi
expect_eq "$(zc q98 82)" "$fetches" "no fetch in history mode"
expect_eq "$(zc q98 83)" 0 "the last fetch is still the failed one"
kill "$QS_PID"
wait "$QS_PID" 2>/dev/null || true

zc close
app_wait_exit 20
expect_eq "$APP_RC" 0 "exit code"
