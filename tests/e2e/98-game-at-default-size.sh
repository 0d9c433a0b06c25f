# The K-line game and the replay at the window's default size, only through keys and clicks, as
# a new user meets them: a blind game started on a typed code and date shows neither on its
# bar; a refused same-bar sale says why in the status line; PgDn leaves the game's instrument
# selected; the game is ended through the bar's "»" menu, since 结束训练 does not fit; a replay
# started from the quote list plays its intraday chart in front, frame by frame.
gen="$ZOR_BUILD/tools/gen_market/gen_market.exe"
cli="$ZOR_BUILD/tools/zorcli/zorcli.exe"
[ -f "$gen" ] && [ -f "$cli" ] || fail "build gen_market and zorcli first"
d=$(app_dir app)
(cd "$d" && wine "$gen" --out data --count 40 --years 2 --minute-days 15 --layouts dat </dev/null >>"$E2E_DIR/wine.log" 2>&1)
printf 'DAT_DIR=data\\dat\n' >"$d/zor.cfg"   # no placement: the default window
app_start "$d"
boxes_until_window 60
read -r _ _ winw winh _ <<<"$(zc rect)"
echo "window ${winw}x${winh}"
[ "$winw" -le 1200 ] || fail "not the default window: ${winw} wide"

code=$(printf '%06d' "$(zc q98 76 7)")
date=$(cd "$d" && wine "$cli" bars --dat 'data\dat' "$code" day </dev/null 2>/dev/null | tr -d '\r' | cut -d, -f1 |
  grep '^[0-9]\{8\}$' | tail -120 | head -1)
[ -n "$date" ] || fail "no date for $code"
echo "game on $code from $date"

# 训练模式 → K线训练 and 60 days start a random game; then the code and the date typed into the
# training bar and Enter start the game the user asked for.
zc click 900 4
zc wait-class ZORMODESEL 10 >/dev/null || fail "no mode panel"
zc dlg-key ZORMODESEL 2
zc gone-class ZORMODESEL 5
zc wait-class ZORTRAINDAYS 10 >/dev/null || fail "no days picker"
zc dlg-key ZORTRAINDAYS 2
zc gone-class ZORTRAINDAYS 5
zc wait q99 $((1 << 18)) $((1 << 18)) 10   # a game is active
zc click 36
zc char "$code"
zc click 37
zc char "$date"
zc key enter
zc wait q98 27 "$((10#$code))" 10
expect_eq "$(zc q98 51)" 1 "blind"
expect_eq "$(zc q98 12)" 7 "the game's instrument is selected"
zc clickxy 5 5   # the mouse out of the chart
sleep 1
shot blind-screen
client_crop blind "blind-screen"
cw=$(identify -format '%w' "$E2E_DIR/blind.png")
# The training bar (client y 24..60): neither the code nor the date shows in its fields.
expect_picture blind 98-blind-bar 10% 400 "${cw}x36+0+24"

# B buys a lot; S on the same bar is refused under T+1, and the status line says so.
zc key B
zc wait q98 8 1 5
zc key S
zc wait text 4 "T+1规则: 当日买入部分(100股)不可卖出" 5
expect_eq "$(zc q98 8)" 1 "the sale was refused"

# PgDn: the game keeps its instrument, and says so.
zc key pgdn
zc wait text 4 "训练进行中，不能切换标的（结束训练后再切换）" 5
expect_eq "$(zc q98 12)" 7 "the selection after PgDn"

# 结束训练 does not fit at this width: "»" lists it.
expect_eq "$(zc q96 36)" 1 "the training bar"
expect_eq "$(zc q96 43)" 0 "结束训练 on the bar"
expect_eq "$(zc q96 107)" 1 "the » button"
zc click 107
zc menu-items >"$E2E_DIR/overflow.txt"
cat "$E2E_DIR/overflow.txt"
expect_in "$E2E_DIR/overflow.txt" "结束训练"
expect_in "$E2E_DIR/overflow.txt" "重置账户"
sleep 0.5
shot overflow-screen
client_crop overflow "overflow-screen"
left=$(( $(zc q98 120 107) / 65536 ))
# The menu hangs below "»": 230 x 260 pixels from its left edge.
expect_picture overflow 98-overflow-menu 10% 600 "230x260+$((left - 10))+40"
zc menu-click-text 结束训练
zc wait q99 $((1 << 18)) 0 5
zc wait text 3 "训练已结束（账户与记录保留，主图恢复完整K线）" 5

# A replay from the quote list: 历史训练, Esc to the list, a row clicked, a day typed,
# 开始训练. The intraday chart replaces the list and advances frame by frame.
zc click 900 4
zc wait-class ZORMODESEL 10 >/dev/null
zc dlg-key ZORMODESEL 1
zc gone-class ZORMODESEL 5
zc wait q98 11 0 5
zc key esc
zc wait q99 1 1 5   # the list
zc click 6 3
zc wait q98 12 3 5
rcode=$(printf '%06d' "$(zc q98 76 3)")
day=$(cd "$d" && wine "$cli" bars --dat 'data\dat' "$rcode" day </dev/null 2>/dev/null | tr -d '\r' | cut -d, -f1 |
  grep '^[0-9]\{8\}$' | tail -5 | head -1)
zc click 31 2
zc wait q99 $((15 << 4)) $((2 << 4)) 5   # the date field has the focus
zc char "$day"
zc click 26
zc wait q99 $((1 << 19)) $((1 << 19)) 10
expect_eq "$(( $(zc q99) & 3 ))" 2 "the intraday chart, not the list"
zc click 60 2   # 6x
zc wait q98 22 333 5
zc clickxy 5 5
zc wait q98 20 5 10
zc click 71     # pause on a frame
zc wait q98 62 1 5
c1=$(zc q98 20)
sleep 0.5
shot replay-a-screen
client_crop replay-a "replay-a-screen"
zc click 71
zc wait q98 62 0 5
zc wait q98 20 $((c1 + 20)) 15 || true
zc click 71
zc wait q98 62 1 5
c2=$(zc q98 20)
[ "$c2" -gt "$c1" ] || fail "the replay did not advance: $c1 -> $c2"
sleep 0.5
shot replay-b-screen
client_crop replay-b "replay-b-screen"
cw=$(identify -format '%w' "$E2E_DIR/replay-a.png")
ch=$(identify -format '%h' "$E2E_DIR/replay-a.png")
area="$((cw - 235))x$((ch - 48 - 96))+0+96"
convert "$E2E_DIR/replay-a.png" -crop "$area" +repage "$E2E_DIR/replay-a-chart.png"
convert "$E2E_DIR/replay-b.png" -crop "$area" +repage "$E2E_DIR/replay-b-chart.png"
n=$(compare -metric AE -fuzz 5% "$E2E_DIR/replay-a-chart.png" "$E2E_DIR/replay-b-chart.png" null: 2>&1 | awk '{printf "%d", $1}') || true
echo "frames $c1 and $c2: $n chart pixels differ"
[ "${n:-0}" -gt 50 ] || fail "the chart did not change between frames $c1 and $c2"

zc close
app_wait_exit 20
expect_eq "$APP_RC" 0 "exit code"
