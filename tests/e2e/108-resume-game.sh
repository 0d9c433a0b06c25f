# A K-line game outlives the program. A blind random game of 60 days is stepped and traded,
# and the program closed; after a restart 训练模式 → K线训练 asks whether to continue it, and 是
# brings back the same bar, still blind, with the same equity samples, equity, drawdown and
# score, without asking for a game length. A step, then the process is killed: after the next
# restart the game continues at that step's bar. Last, a damaged game file is kept aside with
# a message, and a new game starts in its place.
gen="$ZOR_BUILD/tools/gen_market/gen_market.exe"
[ -f "$gen" ] || fail "build gen_market first"
d=$(app_dir app)
(cd "$d" && wine "$gen" --out data --count 40 --years 2 --minute-days 20 --layouts dat </dev/null >>"$E2E_DIR/wine.log" 2>&1)
printf 'DAT_DIR=data\\dat\nWIN_X=10\nWIN_Y=10\nWIN_W=1700\nWIN_H=860\n' >"$d/zor.cfg"

# The game as the state queries see it: current bar, start, instrument, blind, equity samples,
# equity, score, annualised return, drawdown, training deals.
game_state() {
  local c out=""
  for c in 14 15 16 51 56 57 17 18 19 8; do out="$out $(zc q98 $c)"; done
  echo "${out# }"
}
# choose_kline: 训练模式(M) in the menu bar, K线训练 in the mode panel.
choose_kline() {
  zc click 900 4
  zc wait-class ZORMODESEL 10 >/dev/null || fail "no mode panel"
  zc dlg-key ZORMODESEL 2
  zc gone-class ZORMODESEL 5
}
# answer_resume BAR: the question names the game's bar BAR of its length; 是 continues it.
answer_resume() {
  local box
  box=$(zc wait-msgbox 10)
  echo "$box"
  [ "$(echo "$box" | head -1)" = "继续训练" ] || fail "caption: $box"
  echo "$box" | grep -q "^发现未结束的训练（第 $1/[0-9]* 根），是否继续？" || fail "question: $box"
  zc dismiss yes
  zc wait q99 $((1 << 18)) $((1 << 18)) 10   # a game is active
  ! zc wait-class ZORTRAINDAYS 1 >/dev/null 2>&1 || fail "a continued game asked for its length"
}

app_start "$d"
boxes_until_window 60
[ ! -e "$d/train_game.dat" ] || fail "a saved game before any was played"
choose_kline
zc wait-class ZORTRAINDAYS 10 >/dev/null || fail "no days picker"
zc dlg-key ZORTRAINDAYS 2
zc gone-class ZORTRAINDAYS 5
zc wait q99 $((1 << 18)) $((1 << 18)) 10
expect_eq "$(zc q98 51)" 1 "blind"
start=$(zc q98 15)
zc key enter
zc wait q98 14 $((start + 1)) 5
zc key B
zc wait q98 8 1 5
for i in 2 3 4 5 6; do
  zc key enter
  zc wait q98 14 $((start + i)) 5
done
before=$(game_state)
echo "before closing: $before"
[ "$(zc q98 17)" -ge 0 ] || fail "the game is not scored: $before"

# ---- closed normally ----
zc close
app_wait_exit 20
expect_eq "$APP_RC" 0 "exit code"
[ -s "$d/train_game.dat" ] || fail "no saved game after closing"
app_start "$d"
boxes_until_window 60
expect_eq "$(zc q98 14)" 0 "no game before K-line training is chosen"
choose_kline
answer_resume 7
expect_eq "$(game_state)" "$before" "the continued game"
zc clickxy 5 5   # the mouse out of the chart
sleep 1
shot resumed

# ---- killed ----
zc key enter
zc wait q98 14 $((start + 7)) 5
stepped=$(game_state)
echo "before the kill: $stepped"
kill -9 "$APP_PID"
app_wait_exit 20
app_start "$d"
boxes_until_window 60
choose_kline
answer_resume 8
expect_eq "$(game_state)" "$stepped" "the game after the kill"
zc close
app_wait_exit 20
expect_eq "$APP_RC" 0 "exit code"

# ---- a damaged file: kept aside, with a message; a new game takes its place ----
printf 'ZTGM garbage' >"$d/train_game.dat"
app_start "$d"
boxes_until_window 60
choose_kline
box=$(zc wait-msgbox 10)
echo "$box"
[ "$(echo "$box" | head -1)" = "提示" ] || fail "caption: $box"
echo "$box" | grep -q "训练进度文件 train_game.dat 已损坏，无法继续上次的训练；原文件已改名为 train_game.dat.bad-" ||
  fail "message: $box"
zc dismiss
zc wait-class ZORTRAINDAYS 10 >/dev/null || fail "no days picker for the new game"
zc dlg-key ZORTRAINDAYS 2
zc gone-class ZORTRAINDAYS 5
zc wait q99 $((1 << 18)) $((1 << 18)) 10
expect_eq "$(zc q98 56)" 1 "the new game's samples"
zc text 3 | grep -q "训练进度文件已损坏" || fail "the status line: $(zc text 3)"
aside=$(ls "$d"/train_game.dat.bad-*)
expect_eq "$(cat "$aside")" "ZTGM garbage" "the damaged file's bytes"
[ -s "$d/train_game.dat" ] || fail "the new game is not saved"
zc close
app_wait_exit 20
expect_eq "$APP_RC" 0 "exit code"
