# The history of games as a user builds it at 1200 × 740: three games typed by code and date
# and played by keys, two ended through the training bar's "»" menu and one run out of bars
# (recorded then, and not again at its end); train_history.csv holds their score cards'
# figures; the 训练成绩 page is opened by clicks, with its chart; its export is written through
# the save dialog and read back, newest first; a program killed right after a game ended leaves
# the file whole, and the next start lists what it holds.
gen="$ZOR_BUILD/tools/gen_market/gen_market.exe"
cli="$ZOR_BUILD/tools/zorcli/zorcli.exe"
[ -f "$gen" ] && [ -f "$cli" ] || fail "build gen_market and zorcli first"
d=$(app_dir app)
(cd "$d" && wine "$gen" --out data --count 30 --years 2 --minute-days 5 --layouts dat </dev/null >>"$E2E_DIR/wine.log" 2>&1)
printf 'DAT_DIR=data\\dat\nWIN_X=10\nWIN_Y=10\nWIN_W=1200\nWIN_H=740\n' >"$d/zor.cfg"
app_start "$d"
boxes_until_window 60
history="$d/train_history.csv"

dates_of() {
  (cd "$d" && wine "$cli" bars --dat 'data\dat' "$1" day </dev/null 2>/dev/null) | tr -d '\r' | cut -d, -f1 |
    grep '^[0-9]\{8\}$'
}
next_bar() {
  local c
  c=$(zc q98 14)
  zc key enter
  zc wait q98 14 $((c + 1)) 5
}
# end_game: 结束训练 from the "»" menu (it does not fit on the bar at this width).
end_game() {
  zc click 107
  wait_menu
  zc menu-click-text 结束训练
  zc wait q99 $((1 << 18)) 0 5
}
# play IDX BACK HELD AFTER: a game on instrument IDX from its BACK-th last bar: B, HELD bars,
# S unless HELD is 0, then AFTER bars. Prints the code.
play() {
  local code date i
  code=$(printf '%06d' "$(zc q98 76 "$1")")
  date=$(dates_of "$code" | tail -"$2" | head -1)
  [ -n "$date" ] || fail "no date for $code"
  {
    start_typed_game "$code" "$date"
    zc wait q98 27 "$((10#$code))" 10
    zc key B
    zc wait q98 8 1 5
    for ((i = 0; i < $3; i++)); do next_bar; done
    if [ "$3" -gt 0 ]; then
      zc key S
      zc wait q98 8 2 5
    fi
    for ((i = 0; i < $4; i++)); do next_bar; done
  } >&2
  echo "$code"
}
# card: the score card now: score (-1 unscored), annualised % × 100, drawdown × 10,000.
card() { echo "$(zc q98 17) $(zc q98 18) $(zc q98 19)"; }

expect_eq "$(zc q98 88)" 0 "games before any"
code1=$(play 3 40 8 2)
card1=$(card)
end_game
zc wait q98 88 1 5
code2=$(play 5 40 2 1)   # four bars from the deal: not scored
card2=$(card)
end_game
zc wait q98 88 2 5
# The third game runs out of bars: it is recorded at the step that finds no further bar.
code3=$(play 7 6 0 5)
card3=$(card)
zc key enter
zc wait q98 50 1 5
zc wait q98 88 3 5
end_game
sleep 0.5
expect_eq "$(zc q98 88)" 3 "games after the run-out game's end"
echo "cards: $code1 [$card1] $code2 [$card2] $code3 [$card3]"
expect_eq "${card2%% *}" -1 "the second game is not scored"
[ "${card1%% *}" -ge 0 ] && [ "${card3%% *}" -ge 0 ] || fail "games 1 and 3 should be scored"

# The file: three records in the order played, with the cards' figures.
python3 - "$history" "$code1 $card1" "$code2 $card2" "$code3 $card3" <<'EOF'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))
assert rows[0][0] == '版本', rows[0]
records = [r for r in rows[1:] if r]
assert len(records) == 3, records
def half_away(x):
    return int(x * 100 + (0.5 if x >= 0 else -0.5))
for rec, want in zip(records, sys.argv[2:]):
    code, score, annual, drawdown = want.split()
    assert rec[0] == '1' and rec[2] == code, (rec, code)
    if score == '-1':
        assert rec[14] == '' and rec[17] == '训练不足 5 个交易日，暂不评分', rec
    else:
        assert rec[14] == score, (rec, score)
        assert half_away(float(rec[11])) == int(annual), (rec[11], annual)
    assert abs(float(rec[12]) * 100 - int(drawdown)) <= 1, (rec[12], drawdown)
    assert rec[16] != '', 'no buy-and-hold figure'
    print('record', rec[2], rec[14] or '--', rec[10], rec[16])
EOF

# The 训练成绩 page by a click in the game's trading window: the training records tab opens
# with the games.
zc click 320 1
zc wait q98 11 3 5
zc wait q98 89 1 5
expect_eq "$(zc q96 325)" 1 "the export button"
right=$(( $(zc q98 121 325) / 65536 ))
[ "$right" -le 1200 ] || fail "the export button ends at $right, outside the window"
zc clickxy 5 5
sleep 1
shot scores-screen
client_crop scores "scores-screen"
ch=$(identify -format '%h' "$E2E_DIR/scores.png")
cw=$(identify -format '%w' "$E2E_DIR/scores.png")
convert "$E2E_DIR/scores.png" -crop "${cw}x260+0+$((ch - 260))" +repage "$E2E_DIR/scores-page.png"
echo "the page: $E2E_DIR/scores-page.png"

# The export through the save dialog, read back: newest first, the same scores.
target="$E2E_DIR/scores.csv"
zc click 325
zc file-dialog "$(winepath -w "$target" 2>/dev/null)" 15
box=$(zc wait-msgbox 10)
echo "$box"
zc dismiss ok
[ -f "$target" ] || fail "no export written"
python3 - "$target" "$code3 $card3" "$code2 $card2" "$code1 $card1" <<'EOF'
import csv, sys
raw = open(sys.argv[1], 'rb').read()
assert raw.startswith(b'\xef\xbb\xbf'), 'no byte-order mark'
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))
assert rows[0][:4] == ['结束时间', '代码', '名称', '得分'], rows[0]
assert len(rows) == 4, rows
for row, want in zip(rows[1:], sys.argv[2:]):
    code, score = want.split()[:2]
    assert row[1] == code, (row, code)
    assert row[3] == (score if score != '-1' else '--'), (row, score)
    print('exported', row[1], row[3], row[5], row[6], row[7])
EOF

# A fourth game, and the program killed right after it ended: the file is whole, and the next
# start reads it.
code4=$(play 9 30 6 0)
echo "fourth game on $code4"
end_game
kill -9 "$APP_PID"
app_wait_exit 20
n=$(python3 - "$history" <<'EOF'
import csv, sys
raw = open(sys.argv[1], 'rb').read()
assert raw.endswith(b'\n'), 'a torn last line'
rows = [r for r in csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')) if r][1:]
assert len(rows) in (3, 4), rows
assert all(r[0] == '1' and len(r) == 18 for r in rows), rows
print(len(rows))
EOF
)
echo "records after the kill: $n"
app_start "$d"
boxes_until_window 60
expect_eq "$(zc q98 88)" "$n" "games read at the next start"

zc close
app_wait_exit 20
expect_eq "$APP_RC" 0 "exit code"
