# The drawing tools as a user meets them: the drawing toolbar from F9, 直线 picked there and a
# trend line dragged on the daily chart; its colour changed in the property window opened with
# Ctrl+D over it; Ctrl+Z taking that back; the drawing found again after a restart (in memory
# and in its file). Then a vertical line drawn before a blind game is hidden while the game is
# blind and shows after the reveal; a drawings file that cannot be written shows the failed
# save in the status line; and every one of the 64 tools on one chart against its reviewed
# reference picture.
gen="$ZOR_BUILD/tools/gen_market/gen_market.exe"
[ -f "$gen" ] || fail "build gen_market first"
d=$(app_dir app)
(cd "$d" && wine "$gen" --out data --count 10 --years 2 --minute-days 2 --layouts dat,vipdoc </dev/null >>"$E2E_DIR/wine.log" 2>&1)
cp "$d/data/stock_names.txt" "$d/" 2>/dev/null || true
printf 'DATAMODE=3\nLC1_DIR=data\\vipdoc\nDAT_DIR=data\\dat\nWIN_X=20\nWIN_Y=20\nWIN_W=1200\nWIN_H=740\n' >"$d/zor.cfg"

open_chart() {
  app_start "$d"
  boxes_until_window 60
  [ ! -s "$E2E_DIR/boxes.txt" ] || fail "loading showed a message box"
  zc dblclick 6 0
  zc wait q99 1 0 5
  zc wait q98 12 0 5
}
open_chart
code=$(printf '%06d' "$(zc q98 76 0)")
file="$d/drawings/$code.txt"

# field N of the file's line L
field() { sed -n "${1}p" "$file" | awk -v n="$2" '{print $n}'; }

# ---- the toolbar, 直线 and a dragged trend line ----
zc key f9
zc wait q98 85 1 5
zc wait-class ZORDRAWBAR 5 >/dev/null
wait_in "$d/zor_trace.log" "drawPanel shown cat=0 tool=0" 5
zc dlg-click ZORDRAWBAR 98 37   # the first tool button of 直线类
zc wait q98 24 1 5
sleep 0.5
shot toolbar
zc drag 300 330 640 230
zc wait q98 23 1 5
zc wait q98 24 0 5
expect_eq "$(zc q98 84)" 0 "no drawing in progress"
[ -f "$file" ] || fail "no drawings file $file"
expect_eq "$(field 1 1)" 1 "tool of the stored line"
expect_eq "$(tr -cd '\r' <"$file" | wc -c)" 1 "CR LF line end"
colour=$(field 1 8)

# ---- Ctrl+D over it: the property window, colour entry 5 (red) ----
zc key ctrl+D
zc wait-class ZORDRAWPROP 10 >/dev/null
zc choose ZORDRAWPROP 101 5
zc press ZORDRAWPROP 121
zc gone-class ZORDRAWPROP 5
wait_output 255 5 "colour after 确定" field 1 8

# ---- Ctrl+Z takes the change back ----
zc key ctrl+Z
wait_output "$colour" 5 "colour after undo" field 1 8
sleep 0.5
shot trend-line
expect_eq "$(zc q98 85)" 1 "the toolbar still open"

# ---- a restart finds it ----
zc close
app_wait_exit 20
open_chart
expect_eq "$(zc q98 23)" 1 "drawings after the restart"
expect_eq "$(wc -l <"$file")" 1 "lines in the file"

# ---- a blind game hides what was drawn before it ----
# orange_pixels NAME: pixels of the vertical line's colour in the chart area of a screenshot.
orange_pixels() {
  zc clickxy 5 5 >/dev/null   # the mouse out of the chart
  sleep 1
  shot "$1" >&2
  client_crop "$1-chart" "$1" >&2
  convert "$E2E_DIR/$1-chart.png" -crop 960x500+0+96 txt:- | grep -ci "#FF9000" || true
}
base=$(orange_pixels before-game)
zc click 900 2   # 画图(H)
wait_menu
zc menu-click-text "竖线(时间)"
zc wait q98 24 6 5
zc clickxy 200 300
zc wait q98 23 2 5
with=$(orange_pixels with-line)
[ "$with" -gt $((base + 150)) ] || fail "the vertical line shows no orange: $base then $with"
start_typed_game "$code" 20241101
zc wait q98 51 1 10
blind=$(orange_pixels blind)
[ "$blind" -lt $((with - 150)) ] || fail "the line shows in the blind game: $with before, $blind now"
expect_eq "$(zc q98 23)" 2 "drawings kept in memory"
zc key D   # 显示答案
zc wait q98 51 0 10
revealed=$(orange_pixels revealed)
[ "$revealed" -gt $((blind + 150)) ] || fail "the line stays hidden after the reveal: $blind then $revealed"

# ---- a drawings folder that cannot be written ----
# The scenarios run as root, whom permissions do not stop: a folder in the place of the
# temporary file makes the write fail instead.
mkdir "$d/drawings/$code.txt.tmp"
zc key ctrl+Z
wait_output "画线保存失败：无法写入 $code.txt。" 10 "status line" zc text 2
rmdir "$d/drawings/$code.txt.tmp"
expect_eq "$(wc -l <"$file")" 2 "the file as it was"

zc close
app_wait_exit 20

# ---- the 64 tools on one chart ----
# A file with one drawing of every tool, in an 8 x 8 grid over the last 62 daily bars and the
# price range of the last 65, written before the program reads it.
day=$(ls "$d"/data/vipdoc/*/lday/*"$code".day | head -1)
python3 - "$day" "$file" <<'PY'
import struct, sys
raw = open(sys.argv[1], "rb").read()
recs = [struct.unpack_from("<IIIIIfII", raw, i) for i in range(0, len(raw) // 32 * 32, 32)]
ks = len(recs)
last = recs[-65:]
lo = min(r[3] for r in last) / 100.0
hi = max(r[2] for r in last) / 100.0
h = (hi - lo) / 8
colours = [65535, 16777215, 65280, 16776960, 16711935, 255, 16744448, 33023]
with open(sys.argv[2], "wb") as f:
    for i in range(64):
        col, row = i % 8, i // 8
        x1 = ks - 62 + col * 7.5 + 0.5
        p1 = lo + (row + 0.2) * h
        x2, p2 = x1 + 5, lo + (row + 0.8) * h
        x3, p3 = x1 + 2.5, p1
        text = "文字" if i + 1 == 60 else ""
        fill = 8421504 if i % 5 == 0 else -1
        f.write(("%d %.6f %.6f %.6f %.6f %.6f %.6f %d 1 0 0 0 %d 0 1 0 0.000000 |%s\r\n" %
                 (i + 1, x1, p1, x2, p2, x3, p3, colours[i % 8], fill, text)).encode("utf-8"))
PY
expect_eq "$(wc -l <"$file")" 64 "lines of the 64-tool file"
open_chart
expect_eq "$(zc q98 23)" 64 "drawings read"
zc clickxy 5 5
sleep 1
shot all-tools-screen
client_crop all-tools all-tools-screen
cw=$(identify -format '%w' "$E2E_DIR/all-tools.png")
ch=$(identify -format '%h' "$E2E_DIR/all-tools.png")
expect_picture all-tools 103-all-tools 10% 2500 "$((cw - 235))x$((ch - 48 - 96))+0+96"
zc close
app_wait_exit 20
