#!/bin/bash
# Makes a self-signed certificate for the stand-in update server's HTTPS on "localhost":
#   scripts/update-cert.sh DIR      writes DIR/localhost.crt and DIR/localhost.key
# Valid for two days; made afresh for each test run and trusted only where a test says so
# (Python's client by its cafile, a Wine prefix by scripts/update-wine-trust.sh). The name is
# in subjectAltName as DNS:localhost: Wine does not match IP addresses there.
set -euo pipefail
dir=${1:?usage: update-cert.sh DIR}
mkdir -p "$dir"
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 2 \
  -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,digitalSignature,keyEncipherment,keyCertSign" \
  -addext "extendedKeyUsage=serverAuth" \
  -keyout "$dir/localhost.key" -out "$dir/localhost.crt" 2>/dev/null
chmod 600 "$dir/localhost.key"
echo "$dir/localhost.crt"
