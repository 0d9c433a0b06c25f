#!/bin/bash
# Trusts a test certificate in the user Root store of a Windows build's Wine prefix, so that
# the program's WinHTTP accepts the stand-in update server's HTTPS on "localhost" exactly as
# it would accept a real server: the program itself never relaxes a certificate check.
#   scripts/update-wine-trust.sh BUILD CERT.crt          add it
#   scripts/update-wine-trust.sh --remove BUILD CERT.crt take it out again
# Only HKCU\Software\Microsoft\SystemCertificates\Root is touched: no machine-wide store, and
# nothing outside the prefix. The entry is what Windows itself stores there: under the
# certificate's SHA-1 thumbprint in upper-case hex, a value "Blob" holding the serialized
# certificate property (id 32, the DER bytes).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
remove=0
if [ "${1:-}" = "--remove" ]; then remove=1; shift; fi
build=${1:?usage: update-wine-trust.sh [--remove] BUILD CERT}
cert=${2:?usage: update-wine-trust.sh [--remove] BUILD CERT}
. "$here/wine/env.sh"
zor_wine_env "$build"
[ -d "$WINEPREFIX" ] || { echo "no Wine prefix in $build (run scripts/wine-prefix.sh $build)" >&2; exit 1; }

reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
openssl x509 -in "$cert" -outform DER | python3 -c '
import hashlib, struct, sys
der = sys.stdin.buffer.read()
remove = sys.argv[1] == "1"
thumb = hashlib.sha1(der).hexdigest().upper()
key = r"HKEY_CURRENT_USER\Software\Microsoft\SystemCertificates\Root\Certificates" + "\\" + thumb
lines = ["Windows Registry Editor Version 5.00", ""]
if remove:
    lines.append("[-%s]" % key)
else:
    blob = struct.pack("<III", 32, 1, len(der)) + der
    hexbytes = ",".join("%02x" % b for b in blob)
    # regedit reads long hex values continued with a backslash at the end of a line.
    chunks = [hexbytes[i:i + 75] for i in range(0, len(hexbytes), 75)]
    lines += ["[%s]" % key, "\"Blob\"=hex:" + "\\\r\n  ".join(chunks)]
text = "\r\n".join(lines) + "\r\n"
sys.stdout.buffer.write(b"\xff\xfe" + text.encode("utf-16-le"))
sys.stderr.write(("removed " if remove else "trusted ") + thumb + "\n")
' "$remove" >"$reg"
wine regedit /S "$(winepath -w "$reg")" </dev/null >/dev/null 2>&1
