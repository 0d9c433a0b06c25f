#!/usr/bin/env python3
"""A stand-in update server for tests: serves a release folder (what scripts/release.sh wrote:
version.json and the executable it names) on this machine only.

  update_server.py --dir RELEASE [--http-port N] [--https-port N --cert CRT --key KEY]
                   [--port-file FILE] [--drip-bytes N] [--drip-ms N] [--descriptor-drip-ms N]
                   [--quiet]

Plain HTTP listens on 127.0.0.1; HTTPS listens on 127.0.0.1 and, when it can, on ::1 with the
same port, so that "https://localhost:PORT/" works whichever address a client resolves first
(its certificate names "localhost"; see scripts/update-cert.sh). Port 0 picks a free port; the
ports chosen are written to --port-file as "http=N" and "https=N" lines once the server
listens, and the file is written last, so its presence means "ready".

Every request under /fault/<mode>/ is served as the same path without that prefix, with one
fault:

  404               every request answers 404
  wrong-hash        the descriptor's sha256 names other bytes
  no-sha256         the descriptor has no sha256
  bad-ver           the descriptor's ver holds path characters ("9\\..\\..\\x")
  http-url          the descriptor's url is plain http on another host
  huge-descriptor   the descriptor carries a 1 MiB note
  short-body        files are cut in half after announcing their full length
  long-body         files announce half their length and send all of it
  no-length         files are sent without Content-Length
  slow              files trickle in (--drip-bytes every --drip-ms, default 4096 every 100 ms)
  slow-descriptor   the descriptor trickles in (1 byte every --descriptor-drip-ms, default 250 ms:
                    longer than a client should wait for a small descriptor)

Only files directly inside the release folder are served; anything else is 404.
"""

import argparse
import hashlib
import http.server
import json
import os
import socket
import ssl
import sys
import threading
import time

FAULTS = {"404", "wrong-hash", "no-sha256", "bad-ver", "http-url", "huge-descriptor", "short-body",
          "long-body", "no-length", "slow", "slow-descriptor"}


def split_fault(path):
    """'/fault/slow/a.exe?t=1' -> ('slow', 'a.exe'); '/a.exe' -> ('', 'a.exe')."""
    path = path.split("?", 1)[0].split("#", 1)[0]
    parts = [p for p in path.split("/") if p]
    if len(parts) >= 2 and parts[0] == "fault":
        return parts[1], "/".join(parts[2:])
    return "", "/".join(parts)


def descriptor_bytes(release_dir, name, fault):
    """The descriptor as the fault wants it, or None when the folder has no such file."""
    path = os.path.join(release_dir, name)
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        raw = f.read()
    if fault not in ("wrong-hash", "no-sha256", "bad-ver", "http-url", "huge-descriptor"):
        return raw
    doc = json.loads(raw.decode("utf-8"))
    if fault == "wrong-hash":
        doc["sha256"] = hashlib.sha256(b"not the release").hexdigest()
    elif fault == "no-sha256":
        doc.pop("sha256", None)
    elif fault == "bad-ver":
        doc["ver"] = "9\\..\\..\\x"
    elif fault == "http-url":
        doc["url"] = "http://mirror.example.invalid/" + os.path.basename(doc.get("url", "a.exe"))
    elif fault == "huge-descriptor":
        doc["note"] = "x" * (1 << 20)
    return json.dumps(doc, ensure_ascii=False).encode("utf-8")


class Handler(http.server.BaseHTTPRequestHandler):
    # HTTP/1.0: one request per connection, so a body may also end when the connection closes.
    protocol_version = "HTTP/1.0"
    server_version = "ZorUpdateStandIn/1.0"

    def log_message(self, fmt, *args):
        if not self.server.options.quiet:
            sys.stderr.write("update_server: %s %s\n" % (self.address_string(), fmt % args))

    def do_GET(self):
        fault, name = split_fault(self.path)
        opts = self.server.options
        if fault and fault not in FAULTS:
            return self.send_error(404, "unknown fault")
        if fault == "404" or not name or "/" in name or "\\" in name or name.startswith("."):
            return self.send_error(404)
        if name.endswith(".json"):
            body = descriptor_bytes(opts.dir, name, fault)
            if body is None:
                return self.send_error(404)
            drip = (1, opts.descriptor_drip_ms) if fault == "slow-descriptor" else None
            return self.send_body(body, "application/json; charset=utf-8", len(body), drip)
        path = os.path.join(opts.dir, name)
        if not os.path.isfile(path):
            return self.send_error(404)
        with open(path, "rb") as f:
            body = f.read()
        length, drip = len(body), None
        if fault == "short-body":
            body = body[: len(body) // 2]
        elif fault == "long-body":
            length = len(body) // 2
        elif fault == "no-length":
            length = None
        elif fault == "slow":
            drip = (opts.drip_bytes, opts.drip_ms)
        self.send_body(body, "application/octet-stream", length, drip)

    def send_body(self, body, content_type, length, drip):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        try:
            if drip is None:
                self.wfile.write(body)
            else:
                step, ms = drip
                for i in range(0, len(body), step):
                    self.wfile.write(body[i:i + step])
                    self.wfile.flush()
                    time.sleep(ms / 1000.0)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass  # the client gave up, as a client facing a fault may


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, options, family=socket.AF_INET, tls=None):
        self.address_family = family
        self.options = options
        self.tls = tls
        super().__init__(address, Handler)

    def server_bind(self):
        if self.address_family == socket.AF_INET6:
            self.socket.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
        super().server_bind()

    def get_request(self):
        conn, addr = super().get_request()
        if self.tls is None:
            return conn, addr
        # The handshake happens in the request's own thread, on its first read.
        return self.tls.wrap_socket(conn, server_side=True, do_handshake_on_connect=False), addr


def serve(servers):
    for s in servers:
        threading.Thread(target=s.serve_forever, daemon=True).start()


def main(argv=None):
    ap = argparse.ArgumentParser(description="stand-in update server (tests only)")
    ap.add_argument("--dir", required=True, help="the release folder (version.json and the executable)")
    ap.add_argument("--http-port", type=int, default=0)
    ap.add_argument("--https-port", type=int, default=None, help="serve https on localhost (needs --cert, --key)")
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--port-file")
    ap.add_argument("--drip-bytes", type=int, default=4096)
    ap.add_argument("--drip-ms", type=int, default=100)
    ap.add_argument("--descriptor-drip-ms", type=int, default=250)
    ap.add_argument("--quiet", action="store_true")
    opts = ap.parse_args(argv)
    opts.dir = os.path.abspath(opts.dir)
    if not os.path.isdir(opts.dir):
        ap.error("no such folder: %s" % opts.dir)

    servers = [Server(("127.0.0.1", opts.http_port), opts)]
    ports = {"http": servers[0].server_address[1]}
    if opts.https_port is not None:
        if not (opts.cert and opts.key):
            ap.error("--https-port needs --cert and --key")
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(opts.cert, opts.key)
        secure = Server(("127.0.0.1", opts.https_port), opts, tls=tls)
        servers.append(secure)
        port = secure.server_address[1]
        ports["https"] = port
        try:
            servers.append(Server(("::1", port, 0, 0), opts, socket.AF_INET6, tls))
        except OSError:
            pass  # no IPv6 loopback here: clients then reach 127.0.0.1

    serve(servers)
    text = "".join("%s=%d\n" % kv for kv in ports.items())
    if opts.port_file:
        tmp = opts.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(text)
        os.replace(tmp, opts.port_file)
    if not opts.quiet:
        sys.stderr.write("update_server: serving %s on %s" % (opts.dir, text.replace("\n", " ")) + "\n")
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
