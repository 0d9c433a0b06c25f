# Choosing and tuning indicators as a user does on the daily chart of the demo market: a click
# on the sub panel's title opens its picker, KDJ is chosen there; the panel menu of a right
# click on that title opens the parameter window, whose first value, applied to all periods,
# changes the panel's title (compared with its reviewed picture) and is stored in
# userformula.txt; 恢复成缺省 brings the default back. The panel menu copies the formula's
# source to the clipboard. On the intraday chart F8 opens the intraday sub-panel picker.
gen="$ZOR_BUILD/tools/gen_market/gen_market.exe"
[ -f "$gen" ] || fail "build gen_market first"
d=$(app_dir app)
(cd "$d" && wine "$gen" --out data --count 30 --years 2 --minute-days 5 --layouts dat,vipdoc </dev/null >>"$E2E_DIR/wine.log" 2>&1)
printf 'DATAMODE=3\nLC1_DIR=data\\vipdoc\nDAT_DIR=data\\dat\nWIN_X=20\nWIN_Y=20\nWIN_W=1200\nWIN_H=740\n' >"$d/zor.cfg"
app_start "$d"
boxes_until_window 60
zc dblclick 6 0
zc wait q99 1 0 5
zc key 1
zc wait q98 29 0 5
zc clickxy 5 5   # the mouse out of the chart

# The sub panel's title: its picker, KDJ chosen from the tree and applied with 确定.
expect_eq "$(zc q98 45)" 0 "MACD in the sub panel"
zc click 501
expect_eq "$(zc wait-class ZORINDPICK 10)" "请选择副图指标" "the picker's title"
zc tree-items ZORINDPICK 4701 | tr -d '\r' >"$E2E_DIR/tree.txt"
expect_eq "$(sed -n 3p "$E2E_DIR/tree.txt")" "    (不显示 —— 删除该指标窗)" "the first choice"
expect_in "$E2E_DIR/tree.txt" "    KDJ 随机指标"
zc choose ZORINDPICK 4701 "KDJ 随机指标"
zc press ZORINDPICK 4704
zc gone-class ZORINDPICK 5
zc wait q98 45 1 5

# title_shot NAME: the sub panel's title line, 420 × 18 pixels from its left end.
title_shot() {
  local lt
  sleep 0.5
  lt=$(zc q98 120 501)
  shot "$1-screen"
  client_crop "$1-client" "$1-screen"
  convert "$E2E_DIR/$1-client.png" -crop "420x18+$((lt / 65536))+$((lt % 65536))" +repage "$E2E_DIR/$1.png"
}
title_shot kdj-default

# The panel menu of a right click on the title; its parameter window sets N1 to 5 for all
# periods.
zc rclick 501
wait_menu
zc menu-items | tr -d '\r' >"$E2E_DIR/menu.txt"
expect_in "$E2E_DIR/menu.txt" "选择指标"
zc menu-click-text 调整指标参数
expect_eq "$(zc wait-class ZORPARAM 10)" "[KDJ]指标参数调整（日线）" "the parameter window's title"
expect_eq "$(zc get-text ZORPARAM 4801)" 9 "N1 before"
zc set-text ZORPARAM 4801 5
zc press ZORPARAM 4831
zc gone-class ZORPARAM 5
wait_in "$d/userformula.txt" "PARAM:N1,1,200,5"
title_shot kdj-n5
expect_picture kdj-n5 104-kdj-n5 10% 60
if compare -metric AE "$E2E_DIR/kdj-default.png" "$E2E_DIR/kdj-n5.png" /dev/null 2>/dev/null; then
  fail "the title did not change"
fi

# 恢复成缺省: the built-in's 9 comes back, stored at once; the window stays until 关闭.
zc rclick 501
wait_menu
zc menu-click-text 调整指标参数
zc wait-class ZORPARAM 10 >/dev/null
expect_eq "$(zc get-text ZORPARAM 4801)" 5 "N1 as stored"
zc press ZORPARAM 4832
zc wait-text ZORPARAM 4801 9
wait_in "$d/userformula.txt" "PARAM:N1,1,200,9"
zc press ZORPARAM 4833
zc gone-class ZORPARAM 5

# The source to the clipboard.
zc rclick 501
wait_menu
zc menu-click-text 复制公式源码
zc wait-msgbox 10 >"$E2E_DIR/copied.txt"
expect_eq "$(sed -n 1p "$E2E_DIR/copied.txt" | tr -d '\r')" "分享当前公式" "the copy's box"
expect_in "$E2E_DIR/copied.txt" "公式源码已复制到剪贴板。"
zc dismiss
zc clipboard | tr -d '\r' >"$E2E_DIR/clipboard.txt"
expect_in "$E2E_DIR/clipboard.txt" "J:3*K-2*D;"

# F8 on the intraday chart: the picker of the intraday sub panel, closed by its close box.
zc key f5
zc wait q99 2 2 5
zc key f8
expect_eq "$(zc wait-class ZORINDPICK 10)" "请选择分时副图指标" "F8's picker"
zc tree-items ZORINDPICK 4701 | tr -d '\r' >"$E2E_DIR/fs-tree.txt"
if grep -q "^    VOL " "$E2E_DIR/fs-tree.txt"; then fail "VOL offered for the intraday sub panel"; fi
read -r _ _ pw _ _ <<<"$(zc dlg-rect ZORINDPICK)"
zc dlg-click ZORINDPICK $((pw - 13)) 11
zc gone-class ZORINDPICK 5

zc close
app_wait_exit 20
