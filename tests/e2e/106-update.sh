# The online update against the stand-in update server: a release of version 2.0.0 (a stub
# that records whether this program had let go of its folder when it started) is found,
# downloaded with progress while the window refuses to close, verified and offered; each fault
# of the server ends in its message and leaves nothing under the final name; a program killed
# mid-download leaves only the ".part" file and the next check downloads again; a file of the
# right name and wrong content is replaced; Yes to run saves, exits with 0 and only then starts
# the new file; one check goes over HTTPS with a test certificate trusted in this prefix only.
stub="$ZOR_BUILD/tools/update_stub/update_stub.exe"
[ -f "$stub" ] || fail "build update_stub first"
new_name=zor_terminal_v2.0.0.exe

release="$E2E_DIR/release"
mkdir -p "$release"
cp "$stub" "$release/$new_name"
python3 - "$release" "$new_name" <<'PY'
import hashlib, json, os, sys
d, name = sys.argv[1], sys.argv[2]
sha = hashlib.sha256(open(os.path.join(d, name), "rb").read()).hexdigest().upper()
# An upper-case digest with a blank inside still has to match.
sha = sha[:32] + " " + sha[32:]
json.dump({"ver": "2.0.0", "url": name, "sha256": sha, "note": "修复若干问题"},
          open(os.path.join(d, "version.json"), "w", encoding="utf-8"), ensure_ascii=False)
PY

bash "$E2E_ROOT/scripts/update-cert.sh" "$E2E_DIR/certs" >/dev/null
python3 "$E2E_ROOT/tools/update_server/update_server.py" --dir "$release" --http-port 0 --https-port 0 \
  --cert "$E2E_DIR/certs/localhost.crt" --key "$E2E_DIR/certs/localhost.key" --port-file "$E2E_DIR/ports" \
  --drip-bytes 8192 --drip-ms 100 --quiet >>"$E2E_DIR/server.log" 2>&1 &
pid_record $!
for _ in $(seq 200); do [ -f "$E2E_DIR/ports" ] && break; sleep 0.05; done
[ -f "$E2E_DIR/ports" ] || fail "the stand-in update server did not start"
http=$(sed -n 's/^http=//p' "$E2E_DIR/ports")
https=$(sed -n 's/^https=//p' "$E2E_DIR/ports")
plain="http://127.0.0.1:$http/"

d=$(app_dir app)
mkdir -p "$d/data"
printf 'DAT_DIR=data\n' >"$d/zor.cfg"

# run_app BASE: the program with BASE as its update address, up to its main window.
run_app() {
  sed -i '/^UPDATE_URL=/d' "$d/zor.cfg"
  printf 'UPDATE_URL=%s\n' "$1" >>"$d/zor.cfg"
  app_start "$d"
  boxes_until_window 60
}
# quit_app: closes the program and waits for it to end with 0.
quit_app() {
  zc close
  app_wait_exit 30
  expect_eq "$APP_RC" 0 "exit code"
}
# start_update: 设置(S) → 在线更新（检查新版本）(U)...
start_update() {
  zc click 900 0
  wait_menu
  zc menu-click-text "在线更新（检查新版本）(U)..."
}
# expect_box CAPTION TEXT [SECONDS]: the next message box reads so (TEXT with printf escapes).
expect_box() {
  local got
  got=$(zc wait-msgbox "${3:-60}" | tr -d '\r')
  expect_eq "$got" "$(printf '%s\n%b' "$1" "$2")" "message box"
}
# expect_box_of CAPTION TEXT||TEXT...: the next message box reads as one of the texts.
expect_box_of() {
  local got alt rest=$2
  got=$(zc wait-msgbox 60 | tr -d '\r')
  while [ -n "$rest" ]; do
    alt=${rest%%||*}
    [ "$alt" = "$rest" ] && rest="" || rest=${rest#*||}
    [ "$got" = "$(printf '%s\n%b' "$1" "$alt")" ] && return 0
  done
  fail "message box: got '$got', want one of '$2'"
}
newer_box() {
  expect_box "在线更新 - 发现新版本" "发现新版本 v2.0.0（当前 v1.0.0）\n\n更新说明：\n修复若干问题\n\n是否立即下载？\n\n· 下载到本程序所在目录，文件名带版本号\n· 不会结束当前程序，也不会覆盖任何现有文件"
}
no_new_files() {
  [ ! -e "$d/$new_name" ] || fail "$1: a file under the final name"
  [ ! -e "$d/$new_name.part" ] || fail "$1: a .part file left"
}
fail_tail="\n\n请确认网络可用、更新地址填写正确。"
# The target as the program names it, its backslashes doubled for printf's %b.
target=$(winepath -w "$d/$new_name" 2>/dev/null | sed 's/\\/\\\\/g')
done_box="新版本已下载完成：\n\n$target\n\n新版本与当前程序共用同一份数据（账户、画线、配置），以后也可以直接双击该文件启动。\n\n是否立即运行新版本？（将先保存并退出当前程序）"

# ---- faults the check reports ----
while IFS='|' read -r mode text; do
  run_app "${plain}fault/$mode/"
  start_update
  expect_box "在线更新" "检查更新失败：\n$text$fail_tail"
  zc dismiss
  no_new_files "$mode"
  quit_app
done <<'EOF'
404|更新服务器返回错误码 404
bad-ver|version.json 内容不正确（ver 格式错误）
huge-descriptor|version.json 内容不正确（缺少 ver 或 url 字段）
EOF

# ---- faults the download reports: the offer is made, the download window says why not ----
while IFS='|' read -r mode caption text; do
  run_app "${plain}fault/$mode/"
  start_update
  newer_box
  zc dismiss yes
  zc wait-class ZORUPDCLS 20 >/dev/null
  # A body cut short or longer than announced may end in the client's read error, the length
  # check or the checksum, as the transport sees it; it is never kept.
  expect_box_of "$caption" "$text"
  zc dismiss
  no_new_files "$mode"
  expect_eq "$(zc enabled ZORUPDCLS 2108)" 1 "下载更新 enabled after the failure"
  zc press ZORUPDCLS 2109
  zc gone-class ZORUPDCLS 10
  quit_app
done <<'EOF'
no-sha256|在线更新|下载失败：\nversion.json 缺少有效的 sha256 校验值，已拒绝下载。
http-url|在线更新|下载失败：\n更新地址必须使用 https://
wrong-hash|在线更新|下载到的文件与服务器登记的校验值不一致，已自动丢弃。\n\n可能是下载过程中被篡改或网络中断，请稍后重试。
short-body|在线更新|下载失败：\n下载不完整（文件大小与服务器不一致），已丢弃||下载失败：\n读取服务器数据中断（连接断开或超时）
long-body|在线更新|下载到的文件与服务器登记的校验值不一致，已自动丢弃。\n\n可能是下载过程中被篡改或网络中断，请稍后重试。||下载失败：\n下载不完整（文件大小与服务器不一致），已丢弃
EOF

# ---- a slow descriptor: the check window shows, the user cannot close it, the check gives up ----
run_app "${plain}fault/slow-descriptor/"
start_update
expect_eq "$(zc wait-class ZORCHKCLS 20)" "在线更新" "check window"
expect_eq "$(zc get-text ZORCHKCLS 2001)" "正在检查更新，请稍候…" "check window text"
zc dlg-close ZORCHKCLS
sleep 1
zc wait-class ZORCHKCLS 1 >/dev/null || fail "the check window closed at the user's request"
shot check-window
expect_box "在线更新" "检查更新失败：\n更新服务器响应超时$fail_tail" 60
zc dismiss
zc gone-class ZORCHKCLS 5
quit_app

# ---- a slow download, killed half-way: only the .part file remains ----
run_app "${plain}fault/slow/"
start_update
newer_box
zc dismiss yes
# The title is read through the window's thread, which also runs the download: ask again
# should one read fall between its pieces.
wait_output "在线更新 - 下载新版本" 20 "download window" zc wait-class ZORUPDCLS 2
wait_output "1.0.0" 10 "current version" zc get-text ZORUPDCLS 2102
wait_output "最新版本：2.0.0" 10 "latest version" zc get-text ZORUPDCLS 2103
wait_output "修复若干问题" 10 "note" zc get-text ZORUPDCLS 2105
for _ in $(seq 200); do
  [ "$(zc get-value ZORUPDCLS 2106)" -gt 0 ] && break
  sleep 0.1
done
[ "$(zc get-value ZORUPDCLS 2106)" -gt 0 ] || fail "no progress shown"
zc get-text ZORUPDCLS 2107 | grep -q '^正在下载… [0-9]*%（' || fail "status: $(zc get-text ZORUPDCLS 2107)"
expect_eq "$(zc enabled ZORUPDCLS 2108)" 0 "下载更新 while busy"
expect_eq "$(zc enabled ZORUPDCLS 2109)" 0 "关闭 while busy"
zc dlg-close ZORUPDCLS
sleep 0.5
zc wait-class ZORUPDCLS 1 >/dev/null || fail "the download window closed while busy"
shot downloading
[ -e "$d/$new_name.part" ] || fail "no .part file while downloading"
kill -9 "$APP_PID"
app_wait_exit 20
[ -e "$d/$new_name.part" ] || fail "the .part file went with the program"
[ ! -e "$d/$new_name" ] || fail "a file under the final name after the kill"

# ---- the next check downloads again (over the leftover .part) ----
run_app "$plain"
start_update
newer_box
zc dismiss yes
zc wait-class ZORUPDCLS 20 >/dev/null
expect_box "在线更新" "$done_box"
expect_eq "$(zc get-value ZORUPDCLS 2106)" 100 "progress at the end"
expect_eq "$(zc get-text ZORUPDCLS 2107)" "下载完成" "status at the end"
zc dismiss no
cmp -s "$d/$new_name" "$release/$new_name" || fail "the downloaded file differs"
[ ! -e "$d/$new_name.part" ] || fail ".part left after the download"
zc press ZORUPDCLS 2109
zc gone-class ZORUPDCLS 10
quit_app

# ---- a file of that name with other bytes is replaced ----
printf 'truncated' >"$d/$new_name"
run_app "$plain"
start_update
newer_box
zc dismiss yes
zc wait-class ZORUPDCLS 20 >/dev/null
expect_box "在线更新" "$done_box"
zc dismiss no
cmp -s "$d/$new_name" "$release/$new_name" || fail "the wrong file was not replaced"
zc press ZORUPDCLS 2109
zc gone-class ZORUPDCLS 10
quit_app

# ---- over HTTPS with the test certificate: the same offer ----
bash "$E2E_ROOT/scripts/update-wine-trust.sh" "$ZOR_BUILD" "$E2E_DIR/certs/localhost.crt" >/dev/null
trap 'bash "$E2E_ROOT/scripts/update-wine-trust.sh" --remove "$ZOR_BUILD" "$E2E_DIR/certs/localhost.crt" >/dev/null 2>&1 || true' EXIT
run_app "https://localhost:$https/"
start_update
newer_box
zc dismiss no
quit_app

# ---- the verified copy is there: Yes runs it after this program saved and exited ----
rm -f "$d/update_stub.txt"
run_app "$plain"
start_update
newer_box
zc dismiss yes
zc wait-class ZORUPDCLS 20 >/dev/null
expect_box "在线更新" "本地已存在该版本：\n\n$target\n\n是否立即运行？（将先保存并退出当前程序）"
zc dismiss yes
app_wait_exit 30
expect_eq "$APP_RC" 0 "exit code of the old program"
wait_in "$d/update_stub.txt" "trace=" 30
expect_eq "$(cat "$d/update_stub.txt")" "$(printf 'lock=free\ntrace=closed')" "what the new program found"
grep -q '^UPDATE_URL=http://127.0.0.1' "$d/zor.cfg" || fail "zor.cfg not saved"
