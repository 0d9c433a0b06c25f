# Two settings of 设置(S) as a user changes them. 涨跌停限制 on: a buy typed far above the
# day's upper limit is refused in the trading window with the rule's words and nothing is
# booked; off again, the same order fills. 随机选股范围 with only 创业板 ticked: three random
# games, all on 300/301 codes; a code list of two instruments: the games come from the list;
# a list whose codes the market does not hold starts no game and says why.
gen="$ZOR_BUILD/tools/gen_market/gen_market.exe"
cli="$ZOR_BUILD/tools/zorcli/zorcli.exe"
[ -f "$gen" ] && [ -f "$cli" ] || fail "build gen_market and zorcli first"
d=$(app_dir app)
(cd "$d" && wine "$gen" --out data --count 40 --years 2 --minute-days 12 --layouts dat </dev/null >>"$E2E_DIR/wine.log" 2>&1)
printf 'DAT_DIR=data\\dat\nWIN_X=10\nWIN_Y=10\nWIN_W=1700\nWIN_H=860\n' >"$d/zor.cfg"
app_start "$d"
boxes_until_window 60
expect_eq "$(zc q98 11)" 0 "history trading tab"
codes=$(cd "$d" && wine "$cli" list --dat 'data\dat' </dev/null 2>/dev/null | tr -d '\r' | awk -F, 'length($2) == 6 && $2 ~ /^[0-9]+$/ {print $2}')
[ "$(echo "$codes" | grep -c '^30[01]')" -ge 2 ] || fail "the market holds fewer than two 创业板 codes: $codes"

# settings_item TEXT: runs the entry of 设置(S) named TEXT.
settings_item() {
  zc click 900 0
  wait_menu
  zc menu-click-text "$1"
}

# ---- 涨跌停限制 ----
settings_item 涨跌停限制
wait_line "$d/zor.cfg" PRICE_LIMIT=1
zc click 6 3
zc wait q98 12 3 5
zc key f12
zc wait q99 $((1 << 2)) $((1 << 2)) 5
sleep 0.5
last=$(zc q98 35 3)   # the instrument's price in cents
[ "$last" -gt 200 ] || fail "no price for instrument 3: $last"
high=$((last * 3 / 2))
buy_at() {  # a limit buy at PRICE_CENTS with the form's default quantity
  zc click 184
  zc wait q99 $((15 << 4)) $((6 << 4)) 5
  zc char "$(printf '%d.%02d' $(($1 / 100)) $(($1 % 100)))"
  zc click 91
}
buy_at "$high"
box=$(zc wait-msgbox 10)
echo "$box" | tee "$E2E_DIR/limit-refusal.txt"
expect_eq "$(echo "$box" | head -1 | tr -d '\r')" "买入下单失败" "refusal caption"
expect_in "$E2E_DIR/limit-refusal.txt" "委托价格超出涨跌停范围"
zc dismiss ok
sleep 0.3
expect_eq "$(zc q98 6)" 0 "no deal booked under the rule"
expect_eq "$(zc q98 10)" 0 "no order resting under the rule"

settings_item 涨跌停限制
wait_line "$d/zor.cfg" PRICE_LIMIT=0
buy_at "$high"
zc wait q98 6 1 5
expect_eq "$(zc q98 10)" 0 "the order filled, nothing rests"

# ---- 随机选股范围: only 创业板 ----
settings_item "随机选股范围..."
zc wait-class ZORPOOLCLS 10 >/dev/null || fail "no pool dialog"
for id in 2401 2403 2404; do
  [ "$(zc get-value ZORPOOLCLS "$id")" = 1 ] && zc click-id ZORPOOLCLS "$id"
done
for id in 2401 2403 2404; do expect_eq "$(zc get-value ZORPOOLCLS "$id")" 0 "board box $id"; done
expect_eq "$(zc get-value ZORPOOLCLS 2402)" 1 "创业板 box"
shot pool-dialog
zc press ZORPOOLCLS 2410
zc gone-class ZORPOOLCLS 5
wait_line "$d/zor.cfg" POOL_BOARDS=2

# pick_random_game: 训练模式(M), K线训练 in the mode panel, the 60-day card of the days picker
# (a random game, as the code field is empty).
pick_random_game() {
  zc click 900 4 >/dev/null
  zc wait-class ZORMODESEL 10 >/dev/null || fail "no mode panel"
  zc dlg-key ZORMODESEL 2 >/dev/null
  zc gone-class ZORMODESEL 5 >/dev/null
  zc wait-class ZORTRAINDAYS 10 >/dev/null || fail "no days picker"
  sleep 0.3
  zc dlg-key ZORTRAINDAYS 2 >/dev/null
  zc gone-class ZORTRAINDAYS 5 >/dev/null
}
# game: a random game picked so, once it runs; prints its code (and nothing else).
game() {
  pick_random_game
  zc wait q98 11 2 5 >/dev/null
  [ "$(( $(zc q99) & (1 << 18) ))" != 0 ] || zc click 80 >/dev/null
  zc wait q99 $((1 << 18)) $((1 << 18)) 10 >/dev/null
  printf '%06d' "$(zc q98 27)"
}
end_game() {
  zc click 43
  zc wait q99 $((1 << 18)) 0 5
}
for g in 1 2 3; do
  code=$(game)
  echo "game $g: $code"
  case "$code" in 300* | 301*) ;; *) fail "game $g on $code, outside 创业板" ;; esac
  end_game
done

# ---- a code list of two instruments, whatever their boards ----
a=$(echo "$codes" | grep -v '^30' | head -1)
b=$(echo "$codes" | grep '^30' | tail -1)
printf '# two to train on\r\n%s\r\n\r\nsz%s 备注\r\n' "$a" "$b" >"$d/codes.txt"
settings_item "随机选股范围..."
zc wait-class ZORPOOLCLS 10 >/dev/null || fail "no pool dialog"
zc click-id ZORPOOLCLS 2407
zc set-text ZORPOOLCLS 2408 codes.txt
zc press ZORPOOLCLS 2410
zc gone-class ZORPOOLCLS 5
wait_line "$d/zor.cfg" POOL_USE_LIST=1
for g in 1 2 3; do
  code=$(game)
  echo "list game $g: $code"
  [ "$code" = "$a" ] || [ "$code" = "$b" ] || fail "game on $code, not on the list's $a or $b"
  end_game
done

# ---- a list the market does not hold: no game, and the reason ----
printf '999998\n999999\n' >"$d/codes.txt"
pick_random_game
sleep 0.5
[ "$(( $(zc q99) & (1 << 18) ))" = 0 ] || fail "a game started from a list the market does not hold"
status=$(zc text 4 | tr -d '\r')
echo "status: $status"
case "$status" in *随机选股范围内没有可用的标的*) ;; *) fail "no reason for the game not started: $status" ;; esac
shot no-game
zc close
app_wait_exit 20
expect_eq "$APP_RC" 0 "exit code"
