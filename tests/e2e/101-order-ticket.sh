# The quick order ticket, the customer dialog and the funds dialog as a user reaches them: the
# customer's name saved from 设置(S) into zor.cfg; on an instrument's intraday chart the right
# button's menu (drawn by the program), 闪电买入 opening the ticket with the customer's name, its
# display boxes' one-choice menus, a price typed below the day's price and 买 入 entering a resting order; then 资金(Z) in the menu
# bar refusing "abc" and setting 2,000,000 for the history and training accounts: each baseline
# moves with its cash, so neither profit nor score changes.
gen="$ZOR_BUILD/tools/gen_market/gen_market.exe"
[ -f "$gen" ] || fail "build gen_market first"
d=$(app_dir app)
(cd "$d" && wine "$gen" --out data --count 30 --years 1 --minute-days 12 --layouts dat </dev/null >>"$E2E_DIR/wine.log" 2>&1)
printf 'DAT_DIR=data\\dat\nWIN_X=10\nWIN_Y=10\nWIN_W=1400\nWIN_H=800\n' >"$d/zor.cfg"
app_start "$d"
boxes_until_window 60
expect_eq "$(zc q98 11)" 0 "history trading tab"

# ---- 设置(S) → 客户信息: the name goes to zor.cfg at once ----
zc click 900 0
wait_menu
zc menu-click-text "客户信息（姓名/账号）..."
zc wait-class ZORCUSTCLS 10 >/dev/null || fail "no customer dialog"
expect_eq "$(zc get-text ZORCUSTCLS 2301 | tr -d '\r')" "模拟交易" "default customer name"
zc set-text ZORCUSTCLS 2301 "张三"
zc set-text ZORCUSTCLS 2302 ""
zc press ZORCUSTCLS 2303
zc gone-class ZORCUSTCLS 5
wait_line "$d/zor.cfg" USER_NAME=张三
wait_line "$d/zor.cfg" USER_ACCT=6602130418  # an empty account stores the default

# ---- the intraday chart's menu and the ticket ----
zc click 6 3
zc wait q98 12 3 5
code=$(printf '%06d' "$(zc q98 76 3)")
zc dblclick 6 3
zc wait q99 1 0 5
[ "$(( $(zc q99) & 2 ))" != 0 ] || zc key f5
zc wait q99 2 2 5
sleep 0.5
zc rclickxy 400 300
wait_menu
items=$(zc menu-items | tr -d '\r')
echo "$items"
echo "$items" | grep -q "闪电买入(1)" || fail "no 闪电买入 in the intraday menu"
sleep 0.3
shot intraday-menu
zc menu-click-text "$(echo "$items" | grep "闪电买入")"
zc wait-class ZORBUYDLG 10 >/dev/null || fail "no quick order ticket"
sleep 0.5
shot ticket
# Each display box offers its one choice in a menu; choosing it leaves the ticket as it was.
for box in "120 94 深圳 0163058921" "120 143 限价委托"; do
  read -r bx by btext <<<"$box"
  zc dlg-click ZORBUYDLG "$bx" "$by"
  wait_menu
  [ "$by" != 94 ] || { sleep 0.3; shot holder-menu; }
  expect_eq "$(zc menu-items | tr -d '\r')" "$btext" "the menu of the box at $bx,$by"
  # Its item just under the box (whose bottom lies 10 pixels below the point clicked).
  read -r tx ty _ <<<"$(zc dlg-rect ZORBUYDLG)"
  item=$(zc q93 0)
  ix=$((item / 65536)) iy=$((item % 65536))
  [ "$ix" -ge $((tx + 81)) ] && [ "$ix" -le $((tx + 300)) ] && [ "$iy" -ge $((ty + by + 10)) ] &&
    [ "$iy" -le $((ty + by + 40)) ] || fail "the item at $ix,$iy is not under the box (ticket at $tx,$ty)"
  zc menu-click-text "$btext"
done
price=$(zc get-text ZORBUYDLG 2203 | tr -d '\r')
max=$(zc get-text ZORBUYDLG 2206 | tr -d '\r')
echo "ticket for $code at $price, at most $max shares"
expect_eq "$(zc get-text ZORBUYDLG 2208 | tr -d '\r')" 100 "starting quantity"
[ "$max" -ge 100 ] || fail "the ticket's maximum is $max"
low=$(awk -v p="$price" 'BEGIN { printf "%.2f", p * 0.9 }')
zc set-text ZORBUYDLG 2203 "$low"
zc set-text ZORBUYDLG 2208 200
zc press ZORBUYDLG 2214
zc gone-class ZORBUYDLG 5
zc wait text 2 "委托已报：买入 $code $low 200股（等待成交，价格到达后自动成交）" 5
expect_eq "$(zc q98 10)" 1 "resting orders"
expect_eq "$(zc q98 26 0)" 0 "the order rests"
sleep 0.5
shot order-entered

# ---- 资金(Z): a refused box, then 2,000,000 for the history and training accounts ----
expect_eq "$(zc q98 59 0)" 100000000 "history baseline at start"
score=$(zc q98 17)
zc click 900 1
zc wait-class ZORFUNDCLS 10 >/dev/null || fail "no funds dialog"
expect_eq "$(zc get-text ZORFUNDCLS 2101 | tr -d '\r')" 1000000 "history cash shown"
zc set-text ZORFUNDCLS 2101 "abc"
zc press ZORFUNDCLS 2104
box=$(zc wait-msgbox 10)
echo "$box" | tee "$E2E_DIR/funds-refusal.txt"
expect_eq "$(echo "$box" | head -1 | tr -d '\r')" "资金设置" "refusal caption"
expect_in "$E2E_DIR/funds-refusal.txt" "历史训练资金必须是 0~1 亿元之间的金额。"
zc dismiss ok
zc wait-class ZORFUNDCLS 5 >/dev/null || fail "the funds dialog closed on a refusal"
expect_eq "$(zc q98 59 0)" 100000000 "nothing changes on a refusal"
zc set-text ZORFUNDCLS 2101 "2000000 "
zc set-text ZORFUNDCLS 2102 "2e6"
sleep 0.3
shot funds-dialog
zc press ZORFUNDCLS 2104
zc gone-class ZORFUNDCLS 5
for a in 0 2; do
  expect_eq "$(zc q98 59 $a)" 200000000 "baseline of account $a"
  expect_eq "$(zc q98 58 $a)" 200000000 "equity of account $a: no profit from the deposit"
done
expect_eq "$(zc q98 17)" "$score" "score"
[ -f "$d/account_hist.dat" ] && [ -f "$d/train_account.dat" ] || fail "the funds were not saved"

zc close
app_wait_exit 20
expect_eq "$APP_RC" 0 "exit code"
