# The release zip as a first-time user takes it: unpacked into a folder named 测试, its program
# starts, asks for the data directory, and runs on a demo market made by the bundled generator;
# the guide is there for Notepad (UTF-8 with a byte-order mark, CR LF). The zip is
# $ZOR_RELEASE_ZIP when set, otherwise scripts/release.sh makes one (a Release build of its own).
zip=${ZOR_RELEASE_ZIP:-}
if [ -z "$zip" ]; then
  bash "$E2E_ROOT/scripts/release.sh" 1.0.0 "$E2E_DIR/dist" >>"$E2E_DIR/release.log" 2>&1 ||
    fail "release.sh failed (see release.log)"
  zip="$E2E_DIR/dist/zor_terminal_v1.0.0.zip"
fi
[ -f "$zip" ] || fail "no release zip at $zip"

python3 - "$zip" "$E2E_DIR/测试" <<'PY'
import sys, zipfile
zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])
PY
d=$(ls -d "$E2E_DIR"/测试/澄川K线回放训练软件_v*/)
d=${d%/}
for f in zor_terminal.exe gen_market.exe 生成演示行情.bat 使用说明.txt; do
  [ -f "$d/$f" ] || fail "$f missing from the zip"
done
head -c 3 "$d/使用说明.txt" | od -An -tx1 | grep -q 'ef bb bf' || fail "the guide has no byte-order mark"
grep -q $'使用说明\r$' "$d/使用说明.txt" || fail "the guide's lines do not end in CR LF"
for word in 数据目录 K线训练 zor.cfg account_hist.dat; do
  grep -q "$word" "$d/使用说明.txt" || fail "the guide does not mention $word"
done

# The bundled generator makes a small demo market beside the program.
(cd "$d" && wine "$d/gen_market.exe" --out demo --count 20 --years 1 --minute-days 2 --layouts dat \
  </dev/null >>"$E2E_DIR/wine.log" 2>&1) || fail "the bundled gen_market failed"
[ -f "$d/demo/dat/index.dat" ] || fail "no demo market"

app_start "$d"
expect_eq "$(zc wait-class ZORCFGCLS 30)" "数据目录配置 - 澄川K线回放训练软件" "asks for the data directory"
zc set-text ZORCFGCLS 1001 'demo\dat'
zc press ZORCFGCLS 1005
zc gone-class ZORCFGCLS 10
zc wait-class ZORMODESEL 60 >/dev/null
zc dlg-key ZORMODESEL 1
zc gone-class ZORMODESEL 5
n=$(zc q98 28)
[ "$n" -ge 15 ] || fail "demo instruments missing: $n"
zc click 6 2
zc wait q98 12 2 5
shot demo-market
zc close
app_wait_exit 20
expect_eq "$APP_RC" 0 "exit code"
expect_in "$d/zor.cfg" 'DAT_DIR=demo\dat'
[ -f "$d/zor_trace.log" ] || fail "no trace log in the 测试 folder"
