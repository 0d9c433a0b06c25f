#!/bin/bash
# The Windows build's update client against the stand-in update server under Wine: makes a
# release folder of version 2.0.0 (a dummy executable and its version.json), a certificate for
# "localhost" trusted in the build's Wine prefix for the run, starts the server on free ports,
# and runs the LiveServer test of test_update.exe over plain HTTP (127.0.0.1) and HTTPS
# (localhost) through every fault. Everything it started is ended by its PID, the trust is
# taken back and the temporary files removed, also when the test fails.
#   scripts/update-wine-check.sh [BUILD]     (default build/windows, with test_update built)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build/windows}" && pwd)
exe="$build/tests/test_update.exe"
[ -f "$exe" ] || { echo "missing $exe: cmake --build --preset windows --target test_update" >&2; exit 1; }

. "$here/wine/env.sh"
zor_wine_env "$build"
# Whether the prefix's wineserver runs already (then it is someone else's and stays).
prefix_server_running() {
  local p
  for p in $(pgrep -x wineserver64; pgrep -x wineserver); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
own_wineserver=1
prefix_server_running && own_wineserver=0

tmp=$(mktemp -d -t zor_update_check.XXXXXX)
server_pid=""
trusted=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$trusted" ] && bash "$here/update-wine-trust.sh" --remove "$build" "$trusted" 2>/dev/null || true
  [ $own_wineserver = 1 ] && bash "$here/wine-prefix.sh" --stop "$build" || true
  rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/release"
head -c 300000 /dev/urandom >"$tmp/release/zor_terminal_v2.0.0.exe"
python3 - "$tmp/release" <<'PY'
import hashlib, json, os, sys
d = sys.argv[1]
name = "zor_terminal_v2.0.0.exe"
sha = hashlib.sha256(open(os.path.join(d, name), "rb").read()).hexdigest()
json.dump({"ver": "2.0.0", "url": name, "sha256": sha, "note": "测试版本"},
          open(os.path.join(d, "version.json"), "w", encoding="utf-8"), ensure_ascii=False)
PY

bash "$here/update-cert.sh" "$tmp/certs" >/dev/null
bash "$here/wine-prefix.sh" "$build" >/dev/null
bash "$here/update-wine-trust.sh" "$build" "$tmp/certs/localhost.crt"
trusted="$tmp/certs/localhost.crt"

python3 "$root/tools/update_server/update_server.py" --dir "$tmp/release" --https-port 0 \
  --cert "$tmp/certs/localhost.crt" --key "$tmp/certs/localhost.key" --port-file "$tmp/ports" \
  --drip-bytes 65536 --drip-ms 50 --quiet &
server_pid=$!
for _ in $(seq 200); do [ -f "$tmp/ports" ] && break; sleep 0.05; done
[ -f "$tmp/ports" ] || { echo "the stand-in server did not start" >&2; exit 1; }
http=$(sed -n 's/^http=//p' "$tmp/ports")
https=$(sed -n 's/^https=//p' "$tmp/ports")

export ZOR_UPDATE_TEST_BASES="http://127.0.0.1:$http/ https://localhost:$https/"
echo "update check under Wine against $ZOR_UPDATE_TEST_BASES"
bash "$here/wine-run.sh" "$build" "$exe" --gtest_filter='LiveServer.*'
