# The dialog frame on its own, through the test program ui_demo and zorctl only: typing into an
# edit updates a label through the dialog's change event; the spin steps its edit and stops at
# its range; a radio choice; list, combo and tree items chosen and double-clicked; a multi-line
# edit's selection set and read back by the program, replaced, and the replacement undone in
# one step; the progress bar filled from a worker thread; a disabled button does not respond,
# a painted one takes clicks and Enter; the save dialog answered with a path inside a folder
# named 测试 and the file found there, saved over after a question, and opened; the tool window centred on its owner, its painted input,
# its strip dragged and the window moved, its close box; a modeless window with a tool caption
# refreshed by timers, brought forward and closed from outside. Pictures of the demo window and
# the tool window are compared with reviewed references.
demo="$ZOR_BUILD/tools/ui_demo/ui_demo.exe"
[ -f "$demo" ] || fail "build ui_demo first"
d="$E2E_DIR/demo"
mkdir -p "$d/测试"
cp "$demo" "$d/"
(cd "$d" && exec wine "$d/ui_demo.exe" </dev/null >>"$E2E_DIR/wine.log" 2>&1) &
APP_PID=$!
APP_START=$(pid_start "$APP_PID")
pid_record "$APP_PID"

D=ZORDEMO T=ZORDEMOTOOL F=ZORDEMOFLOAT
expect_eq "$(zc wait-class $D 30)" "界面框架演示" "demo window"
# A window of the screen's size centred on it: the demo has no owner.
read -r x y w h _ <<<"$(zc dlg-rect $D)"
expect_eq "$x $y" "$(((E2E_SCREEN_W - w) / 2)) $(((E2E_SCREEN_H - h) / 2))" "centred on the screen"

# Typing into an edit: each character reaches the dialog, which writes the label beside it.
zc type $D 2001 "张三"
zc wait-text $D 2002 "你好，张三"
# Digits only, at most six.
zc type $D 2004 "12ab3456789"
zc wait-text $D 2004 "123456"

# The spin: the arrow keys in its edit step it by 2 and stop at 10; a click on the upper arrow
# there changes nothing, one on the lower arrow steps back. (The keys come first: Wine's spin
# takes a step of its own when a key's timer ends while the mouse rests on its arrows.)
for _ in 1 2 3 4 5 6; do zc key-to $D 2005 up; done
zc wait-text $D 2007 "数量：10"
expect_eq "$(zc get-text $D 2005)" 10 "the spin's edit at the top"
expect_eq "$(zc get-value $D 2006)" 10 "the spin's position"
zc click-id $D 2006 8 5
sleep 0.5
expect_eq "$(zc get-text $D 2007) $(zc get-text $D 2005)" "数量：10 10" "a click up at the top"
# A click on the lower arrow steps down. Wine's spin repeats the step when its button is still
# held after half a second, and on a loaded machine the button's release has been seen to reach
# it later than that: the count of steps is Wine's, so what is checked is that the label follows
# the spin through the change event, to an even value below the top.
zc click-id $D 2006 8 17
spin_down=$(wait_change "数量：10" 10 zc get-text $D 2007)
sleep 1  # a repeat that ran on ends before the two are compared
spin_down=$(zc get-text $D 2007)
case "$spin_down" in 数量：[02468]) ;; *) fail "the label after a click down: '$spin_down'" ;; esac
expect_eq "$(zc get-text $D 2005)" "${spin_down#数量：}" "the spin's edit after a click down"
# The picture below shows 8: steps up from where a repeat left it.
for ((n = ${spin_down#数量：}; n < 8; n += 2)); do zc key-to $D 2005 up; done
zc wait-text $D 2007 "数量：8"

# A radio choice unchecks the others of its group.
zc click-id $D 2009
zc wait-text $D 2011 "周期：周线"
expect_eq "$(zc get-value $D 2008) $(zc get-value $D 2009) $(zc get-value $D 2010)" "0 1 0" "the radio group"

# A combo, a list and a tree, chosen by their items' texts; double clicks open.
zc choose $D 2013 "黑体"
zc wait-text $D 2015 "字体：黑体"
zc choose $D 2014 "KDJ 随机指标"
zc wait-text $D 2015 "选择：KDJ 随机指标"
zc activate $D 2014 "RSI 相对强弱"
zc wait-text $D 2015 "打开：RSI 相对强弱"
zc tree-items $D 2016 | tr -d '\r' >"$E2E_DIR/tree.txt"
printf '%s\n' "技术指标公式" "  均线型" "    MA" "    EMA" "  趋势型" "    MACD" "    DMI" >"$E2E_DIR/tree-want.txt"
cmp "$E2E_DIR/tree.txt" "$E2E_DIR/tree-want.txt" || fail "tree items: $(cat "$E2E_DIR/tree.txt")"
zc choose $D 2016 MACD
zc wait-text $D 2017 "树：MACD (3)"
zc activate $D 2016 DMI
zc wait-text $D 2017 "双击：DMI (4)"
expect_eq "$(zc get-selection $D 2016)" "DMI" "the tree's selection"

# A multi-line edit: a selection set in the control and read back by the program; the program
# replaces it, and one undo brings the text back.
first_line() { zc get-text $D 2018 | head -1 | tr -d '\r'; }
zc set-sel $D 2018 4 17
expect_eq "$(zc get-sel $D 2018)" "4 17" "the selection in the control"
zc press $D 2019
zc wait-text $D 2021 "选区：4-17「EMA(CLOSE,12)」"
zc press $D 2020
zc wait-text $D 2021 "已插入 MA(CLOSE,5)"
expect_eq "$(first_line)" "DIF:MA(CLOSE,5)-EMA(CLOSE,26);" "the replaced selection"
# The keyboard is back in the box with the caret after the new text, not the whole text selected.
expect_eq "$(zc get-sel $D 2018)" "15 15" "the caret after the new text"
zc key-to $D 2018 ctrl+z
sleep 0.3
expect_eq "$(first_line)" "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);" "one undo"

# The progress bar, filled by a worker thread through the GUI thread.
zc press $D 2023
zc wait-text $D 2024 "进度：100%" 15
expect_eq "$(zc get-value $D 2022)" 100 "the progress bar"
expect_eq "$(zc enabled $D 2023)" 1 "the start button enabled again"

# A disabled button takes neither a real click nor a press; the painted button after it takes
# both a click and Enter (the input is handled in order, so the first was handled too).
expect_eq "$(zc enabled $D 2027)" 0 "the disabled button"
zc click-id $D 2027
zc press $D 2027
zc click-id $D 2025
zc wait-text $D 2026 "画出的按钮：1 次"
expect_eq "$(zc get-text $D 2028)" "禁用的按钮：未按下" "after the clicks on the disabled button"
expect_eq "$(zc focus $D)" 2025 "the painted button has the focus"
zc dlg-key $D enter
zc wait-text $D 2026 "画出的按钮：2 次"

# The save dialog answered with a path in a folder named 测试: the text is written there.
target="$d/测试/公式.txt"
zc press $D 2029
zc file-dialog "$(winepath -w "$target" 2>/dev/null)" 15
zc wait-text $D 2030 "已保存：测试\公式.txt" 10
[ -f "$target" ] || fail "no file $target"
printf 'DIF:EMA(CLOSE,12)-EMA(CLOSE,26);\nDEA:EMA(DIF,9);\nMACD:(DIF-DEA)*2,COLORSTICK;\n' >"$E2E_DIR/source-want.txt"
cmp "$target" "$E2E_DIR/source-want.txt" || fail "the saved text differs"
[ ! -e "$target.tmp" ] || fail "a temporary file was left"
# Saved again over it after a change: the dialog asks first; the open dialog reads it back.
zc type $D 2018 "X"
sleep 0.3
expect_eq "$(first_line)" "DIF:X-EMA(CLOSE,26);" "typed over the selection"
zc press $D 2029
zc file-dialog "$(winepath -w "$target" 2>/dev/null)" 15 >/dev/null
zc wait-msgbox 10 >"$E2E_DIR/overwrite.txt"
expect_eq "$(sed -n 1p "$E2E_DIR/overwrite.txt")" "另存为" "the question before replacing the file"
zc dismiss yes
zc wait-text $D 2030 "已保存：测试\公式.txt" 10
expect_eq "$(head -1 "$target")" "DIF:X-EMA(CLOSE,26);" "the file replaced"
zc press $D 2039
zc file-dialog "$(winepath -w "$target" 2>/dev/null)" 15 >/dev/null
zc wait-text $D 2030 '已打开：测试\公式.txt 首行：DIF:X-EMA(CLOSE,26);' 10

# Locking the name: read-only, and its greeting in red.
zc click-id $D 2012
sleep 0.3
zc type $D 2001 "x"
sleep 0.3
expect_eq "$(zc get-text $D 2001)" "张三" "typing into the read-only edit"

# The tool window: centred on its owner, painted input, the strip dragged, the close box.
zc press $D 2031
zc wait-class $T 10 >/dev/null
read -r tx ty tw th _ <<<"$(zc dlg-rect $T)"
read -r x y w h _ <<<"$(zc dlg-rect $D)"
expect_eq "$tw $th" "360 220" "the tool window's size"
expect_eq "$tx $ty" "$((x + (w - 360) / 2)) $((y + (h - 220) / 2))" "centred on its owner"
zc dlg-mouse $T dblclick 100 110
zc wait-text $T 3003 "双击 100,110"
zc dlg-mouse $T rclick 200 120
zc wait-text $T 3003 "右击 200,120"
zc dlg-mouse $T wheel 200 120 -120
zc wait-text $T 3003 "滚轮 -120"
zc dlg-char $T "测"
zc wait-text $T 3003 "输入 测"
sleep 0.5
shot tool-screen
convert "$E2E_DIR/tool-screen.png" -crop "${tw}x${th}+${tx}+${ty}" +repage "$E2E_DIR/tool.png"
expect_picture tool 85-tool-window 10% 150
zc dlg-drag $T 100 10 160 50 6
sleep 0.3
expect_eq "$(zc dlg-rect $T | awk '{print $1, $2}')" "$((tx + 60)) $((ty + 40))" "the window after the drag"
zc dlg-click $T 347 11
zc gone-class $T 5
zc wait-text $D 2032 "工具窗口：取消"
# Opened again: Enter presses its default button.
zc press $D 2031
zc wait-class $T 10 >/dev/null
zc dlg-key $T enter
zc gone-class $T 5
zc wait-text $D 2032 "工具窗口：确定（工具窗口的文字）"

# The floating window: its own timer and the demo window's both refresh it; brought forward
# and closed from the demo window.
zc press $D 2033
zc wait-class $F 10 >/dev/null
zc wait-text $D 2036 "浮动窗口：已打开"
sleep 1.5
[ "$(zc get-text $F 4001)" != "计时：0" ] || fail "the floating window's own timer did not run"
[ "$(zc get-text $F 4002)" != "主窗口刷新：0" ] || fail "the demo window's timer did not refresh it"
zc press $D 2034
zc wait-text $D 2036 "浮动窗口：已前置"
zc press $D 2035
zc gone-class $F 5
zc wait-text $D 2036 "浮动窗口：已关闭"

# The demo window as the steps above left it.
zc focus $D >/dev/null
sleep 0.5
read -r x y w h _ <<<"$(zc dlg-rect $D)"
shot demo-screen
convert "$E2E_DIR/demo-screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_DIR/demo.png"
expect_picture demo 85-demo-window 10% 300

zc press $D 2038
app_wait_exit 20
expect_eq "$APP_RC" 0 "exit code"
