# The trading window at 1200 × 740 as a user works it: F12 opens it over the list, a limit buy
# typed below the price rests, two more resting orders are cancelled by a double click and by
# the row's context menu, a third by cancel-all; twelve more make the list longer than a page,
# whose scroll bar's thumb is dragged down and back; a buy at the form's price fills at once, and
# today's fills are exported through the save dialog and read back; the tool row lies inside
# the window; 交易记录 leads to the account's records and 返回交易 back.
gen="$ZOR_BUILD/tools/gen_market/gen_market.exe"
[ -f "$gen" ] || fail "build gen_market first"
d=$(app_dir app)
(cd "$d" && wine "$gen" --out data --count 30 --years 1 --minute-days 12 --layouts dat </dev/null >>"$E2E_DIR/wine.log" 2>&1)
printf 'DAT_DIR=data\\dat\nWIN_X=10\nWIN_Y=10\nWIN_W=1200\nWIN_H=740\n' >"$d/zor.cfg"
app_start "$d"
boxes_until_window 60

zc click 6 3
zc wait q98 12 3 5
zc key f12
zc wait q99 $((1 << 2)) $((1 << 2)) 5
expect_eq "$(zc q98 71)" 0 "order form page"
sleep 0.5
last=$(zc q98 35 3)   # the instrument's price in cents
[ "$last" -gt 200 ] || fail "no price for instrument 3: $last"

# rest PRICE_CENTS: a limit buy at that price with the form's default quantity.
rest() {
  zc click 184
  zc wait q99 $((15 << 4)) $((6 << 4)) 5
  zc char "$(printf '%d.%02d' $(($1 / 100)) $(($1 % 100)))"
  zc click 91
}
rest $((last - 100))
zc wait q98 10 1 5
status=$(zc text 2 | tr -d '\r')
echo "status: $status"
[ -n "$status" ] || fail "no status after the resting order"
rest $((last - 150))
rest $((last - 200))
zc wait q98 10 3 5

# Today's orders: a double click cancels the first row after its question.
zc click 302
zc wait q98 71 1 5
expect_eq "$(zc q98 77)" 3 "today's orders listed"
zc dblclick 311 0
box=$(zc wait-msgbox 10)
echo "$box"
zc dismiss yes
zc wait q98 10 2 5
sleep 0.5
expect_eq "$(zc q98 77)" 2 "the cancelled order is hidden"

# The row's context menu: 撤销委托.
tl=$(zc q98 120 $(( (1 << 31) | 311 )))
br=$(zc q98 121 $(( (1 << 31) | 311 )))
zc rclickxy $(( (tl / 65536 + br / 65536) / 2 )) $(( (tl % 65536 + br % 65536) / 2 ))
sleep 0.5
zc menu-items
zc menu-click-text 撤销委托
zc wait-msgbox 10
zc dismiss yes
zc wait q98 10 1 5

# Cancel-all takes the last one.
zc click 172
zc wait q98 10 0 5

# More resting orders than the list shows: its scroll bar's thumb dragged to the end of the
# track shows the last page, dragged back above the track the first; cancel-all clears them.
zc click 170
zc wait q98 71 0 5
for i in $(seq 1 12); do rest $((last * (95 - i) / 100)); done
zc wait q98 10 12 10
zc click 302
zc wait q98 71 1 5
zc wait q98 77 12 5
expect_eq "$(zc q96 312)" 1 "the list's scroll bar"
tl=$(zc q98 120 312)
br=$(zc q98 121 312)
bar_x=$(( (tl / 65536 + br / 65536) / 2 ))
zc drag $bar_x $(( tl % 65536 + 3 )) $bar_x $(( br % 65536 + 40 )) 8
zc wait q98 78 $(( 12 - $(zc q96 311) )) 5   # the first row shown: the last page's
shot orders-scrolled
zc drag $bar_x $(( br % 65536 - 3 )) $bar_x $(( tl % 65536 - 40 )) 8
zc wait q98 78 0 5
zc click 172
zc wait q98 10 0 5

# A buy above the price fills at once, at its limit (the form keeps the price typed last, so
# one is typed); today's fills are exported.
zc click 170
rest $((last * 105 / 100))
zc wait q98 6 1 5
zc click 173
zc wait q98 71 3 5
sleep 0.5
expect_eq "$(zc q98 77)" 1 "today's fills listed"
right=$(( $(zc q98 121 200) / 65536 ))
[ "$right" -le 1200 ] || fail "the export button ends at $right, outside the window"
shot trading-window
target="$E2E_DIR/fills.csv"
zc click 200 3
zc file-dialog "$(winepath -w "$target" 2>/dev/null)" 15
box=$(zc wait-msgbox 10)
echo "$box"
zc dismiss ok
[ -f "$target" ] || fail "no export written"
python3 - "$target" <<'EOF'
import csv, sys
raw = open(sys.argv[1], 'rb').read()
assert raw.startswith(b'\xef\xbb\xbf'), 'no byte-order mark'
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))
assert rows[0][0] == '成交时间' and len(rows[0]) == 16, rows[0]
assert len(rows) == 2 and rows[1][3] == '买入', rows
print('export rows:', rows[1])
EOF

# 交易记录 in the button row opens the history account's records (tab 1), whose 返回交易
# leads back to the trading window.
tab=$(zc q98 11)
zc click 320 0
zc wait q98 11 1 5
sleep 0.3
expect_eq "$(zc q96 320)" 1 "buttons of the switch on the records tab (返回交易 alone)"
shot records-tab
zc click 320 2
zc wait q98 11 "$tab" 5

zc close
app_wait_exit 20
expect_eq "$APP_RC" 0 "exit code"
