# Writing formulas as a user does, from the sub panel's picker: 公式管理 opens the manager, 查找F3
# finds MACD, 修改 opens the editor, a changed default shows in 测试结果, 另存为 stores it under a
# Chinese name, which the picker then puts in the sub panel (its title compared with a reviewed
# picture). A compile error selects its character in the source. 快速导出 writes the user
# formulas; a second program folder takes them with 导入公式. There, in a blind game, 测试结果 of
# the game's instrument shows no code, name or date and ends at the current bar.
gen="$ZOR_BUILD/tools/gen_market/gen_market.exe"
[ -f "$gen" ] || fail "build gen_market first"
setup() {
  local d
  d=$(app_dir "$1")
  (cd "$d" && wine "$gen" --out data --count 30 --years 2 --minute-days 5 --layouts dat,vipdoc </dev/null >>"$E2E_DIR/wine.log" 2>&1)
  printf 'DATAMODE=3\nLC1_DIR=data\\vipdoc\nDAT_DIR=data\\dat\nWIN_X=20\nWIN_Y=20\nWIN_W=1200\nWIN_H=740\n' >"$d/zor.cfg"
  echo "$d"
}
d=$(setup app)
app_start "$d"
boxes_until_window 60
zc dblclick 6 0
zc wait q99 1 0 5
zc key 1
zc wait q98 29 0 5
zc clickxy 5 5

# The manager from the picker; MACD found by name.
zc click 501
zc wait-class ZORINDPICK 10 >/dev/null
shot picker
zc press ZORINDPICK 4703
expect_eq "$(zc wait-class ZORFMLMGR 10)" "公式管理器V6.06" "the manager"
shot manager
zc press ZORFMLMGR 4907
zc wait-class ZORINWND 10 >/dev/null
zc set-text ZORINWND 4602 MACD
zc press ZORINWND 4603
zc gone-class ZORINWND 5
wait_output "MACD 平滑异同平均线（系统）" 5 "the found formula" zc get-selection ZORFMLMGR 4900

# 修改: N1 12 → 5; the trial shows the lines' values.
zc press ZORFMLMGR 4902
expect_eq "$(zc wait-class ZORFMLEDIT 10)" "指标公式编辑器（修改）" "the editor"
expect_eq "$(zc get-text ZORFMLEDIT 5031)" N1 "the first parameter"
shot editor
# 编辑操作 opens its menu at the mouse, over the editor's button row.
zc click-id ZORFMLEDIT 5062
wait_menu
read -r ex ey ew eh _ <<<"$(zc dlg-rect ZORFMLEDIT)"
item=$(zc q93 0)
ix=$((item / 65536)) iy=$((item % 65536))
[ "$ix" -ge "$ex" ] && [ "$ix" -le $((ex + ew)) ] && [ "$iy" -ge "$ey" ] && [ "$iy" -le $((ey + eh)) ] ||
  fail "the edit menu's first item at $ix,$iy lies outside the editor ($ex,$ey ${ew}x$eh)"
zc key esc
sleep 0.3
zc set-text ZORFMLEDIT 5034 5
zc press ZORFMLEDIT 5073
zc wait-class ZORTEXTWND 20 >/dev/null
zc get-text ZORTEXTWND 4606 | tr -d '\r' >"$E2E_DIR/trial.txt"
expect_in "$E2E_DIR/trial.txt" "参数：N1=5  N2=26  N3=9"
expect_in "$E2E_DIR/trial.txt" "试算：通过"
expect_in "$E2E_DIR/trial.txt" "  DIF        最新"
zc press ZORTEXTWND 4604
zc gone-class ZORTEXTWND 5

# AI写公式: the first template goes in at the caret; its note shows over the text already in
# the box. The source is put back afterwards.
source=$(zc get-text ZORFMLEDIT 5070)
zc press ZORFMLEDIT 5061
zc wait-class ZORLSTWND 10 >/dev/null || fail "no template list"
zc press ZORLSTWND 4603
expect_eq "$(zc wait-msgbox 10 | head -1 | tr -d '\r')" "写公式助手" "the template's note"
zc get-text ZORFMLEDIT 5070 | tr -d '\r' >"$E2E_DIR/with-template.txt"
expect_in "$E2E_DIR/with-template.txt" "MA5:MA(C,5),COLORWHITE;"
expect_in "$E2E_DIR/with-template.txt" "DIF:EMA(CLOSE,N1)-EMA(CLOSE,N2);"
zc dismiss
zc set-text ZORFMLEDIT 5070 "$source"

# 另存为 a Chinese name; the editor stays and now edits it.
zc set-text ZORFMLEDIT 5001 我的MACD
zc press ZORFMLEDIT 5020
zc wait-msgbox 10 >"$E2E_DIR/saved.txt"
expect_in "$E2E_DIR/saved.txt" "已另存为「我的MACD」。"
zc dismiss
wait_in "$d/userformula.txt" "我的MACD"
expect_in "$d/userformula.txt" "PARAM:N1,1,200,5"

# A compile error: its message, and the ? selected in the source.
zc set-text ZORFMLEDIT 5070 'X:MA（C,5)+?;'
zc press ZORFMLEDIT 5066
zc wait-msgbox 10 >"$E2E_DIR/error.txt"
expect_in "$E2E_DIR/error.txt" "无法识别的字符 '?'"
zc dismiss
wait_output "10 11" 5 "the selected character" zc get-sel ZORFMLEDIT 5070
zc press ZORFMLEDIT 5012
zc gone-class ZORFMLEDIT 5

# 快速导出 of the user formulas.
export_file="$E2E_DIR/导出.txt"
zc press ZORFMLMGR 4910
zc file-dialog "$(winepath -w "$export_file" 2>/dev/null)" 15
zc wait-msgbox 10 >"$E2E_DIR/exported.txt"
expect_in "$E2E_DIR/exported.txt" "导出完成。"
zc dismiss
expect_in "$export_file" "我的MACD"
zc press ZORFMLMGR 4914
zc gone-class ZORFMLMGR 5

# The picker lists it now; chosen for the sub panel, its title shows its name and values.
zc choose ZORINDPICK 4701 "我的MACD 平滑异同平均线"
zc press ZORINDPICK 4704
zc gone-class ZORINDPICK 5
zc wait q98 45 4 5
sleep 0.5
lt=$(zc q98 120 501)
shot title-screen
client_crop title-client title-screen
convert "$E2E_DIR/title-client.png" -crop "420x18+$((lt / 65536))+$((lt % 65536))" +repage "$E2E_DIR/title.png"
expect_picture title 105-title 10% 60
zc close
app_wait_exit 20

# A second program folder imports the export.
d2=$(setup app2)
app_start "$d2"
boxes_until_window 60
zc dblclick 6 0
zc wait q99 1 0 5
zc click 501
zc wait-class ZORINDPICK 10 >/dev/null
zc press ZORINDPICK 4703
zc wait-class ZORFMLMGR 10 >/dev/null
zc press ZORFMLMGR 4911
zc file-dialog "$(winepath -w "$export_file" 2>/dev/null)" 15
zc wait-msgbox 10 >"$E2E_DIR/imported.txt"
zc dismiss
wait_in "$d2/userformula.txt" "我的MACD"
zc press ZORFMLMGR 4914
zc gone-class ZORFMLMGR 5
zc dlg-close ZORINDPICK
zc gone-class ZORINDPICK 5

# A blind game on a typed code and date; 测试结果 of the game's instrument from the panel menu.
code=$(printf '%06d' "$(zc q98 76 5)")
start_typed_game "$code" 20240612
zc wait q99 $((1 << 18)) $((1 << 18)) 10
cur=$(zc q98 14)
zc rclick 501
wait_menu
zc menu-click-text 修改指标公式
zc wait-class ZORFMLEDIT 10 >/dev/null
zc press ZORFMLEDIT 5073
zc wait-class ZORTEXTWND 20 >/dev/null
zc get-text ZORTEXTWND 4606 | tr -d '\r' >"$E2E_DIR/blind.txt"
expect_in "$E2E_DIR/blind.txt" "数据：(****** ******) 日线 $((cur + 1)) 根，最后一根 ****-**-**"
if grep -q "$code\|2024" "$E2E_DIR/blind.txt"; then fail "the blind trial shows a code or a date"; fi
zc press ZORTEXTWND 4604
zc gone-class ZORTEXTWND 5
zc press ZORFMLEDIT 5012
zc gone-class ZORFMLEDIT 5
zc close
app_wait_exit 20
