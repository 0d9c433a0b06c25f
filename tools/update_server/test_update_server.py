#!/usr/bin/env python3
"""Checks the stand-in update server with Python's own HTTP client: a release folder is made in
a temporary directory, the server is started on free ports (HTTPS with a certificate made for
the run by scripts/update-cert.sh when openssl is there), and every fault mode is asked for.

  test_update_server.py            exit status 0 when every check passed
"""

import hashlib
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SERVER = os.path.join(HERE, "update_server.py")
CERT_SCRIPT = os.path.join(ROOT, "scripts", "update-cert.sh")

EXE = bytes((i * 31 + (i >> 9)) & 0xFF for i in range(100000))
SHA = hashlib.sha256(EXE).hexdigest()


class StandInServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="zor_update_server_")
        release = os.path.join(cls.tmp, "release")
        os.makedirs(release)
        with open(os.path.join(release, "zor_terminal_v2.0.0.exe"), "wb") as f:
            f.write(EXE)
        with open(os.path.join(release, "version.json"), "w", encoding="utf-8") as f:
            json.dump({"ver": "2.0.0", "url": "zor_terminal_v2.0.0.exe", "sha256": SHA, "note": "测试"}, f,
                      ensure_ascii=False)
        args = [sys.executable, SERVER, "--dir", release, "--quiet", "--drip-bytes", "20000", "--drip-ms", "10",
                "--descriptor-drip-ms", "5"]
        cls.tls = None
        if shutil.which("openssl") and shutil.which("bash"):
            certs = os.path.join(cls.tmp, "certs")
            subprocess.run(["bash", CERT_SCRIPT, certs], check=True, stdout=subprocess.DEVNULL)
            args += ["--https-port", "0", "--cert", os.path.join(certs, "localhost.crt"), "--key",
                     os.path.join(certs, "localhost.key")]
            cls.tls = ssl.create_default_context(cafile=os.path.join(certs, "localhost.crt"))
        port_file = os.path.join(cls.tmp, "ports")
        cls.proc = subprocess.Popen(args + ["--port-file", port_file])
        deadline = time.time() + 20
        while not os.path.exists(port_file):
            if cls.proc.poll() is not None or time.time() > deadline:
                raise RuntimeError("the server did not start")
            time.sleep(0.05)
        with open(port_file) as f:
            cls.ports = dict(line.strip().split("=") for line in f if "=" in line)

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait(10)
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def get(self, path, secure=False):
        """(status, declared length or None, body) of one request."""
        base = "https://localhost:%s" % self.ports["https"] if secure else "http://127.0.0.1:%s" % self.ports["http"]
        try:
            with urllib.request.urlopen(base + path, timeout=20, context=self.tls if secure else None) as r:
                length = r.headers.get("Content-Length")
                body = b""
                try:
                    while True:
                        piece = r.read(65536)
                        if not piece:
                            break
                        body += piece
                except urllib.error.URLError:
                    raise
                except Exception:  # a short body: the client notices the missing bytes
                    pass
                return r.status, None if length is None else int(length), body
        except urllib.error.HTTPError as e:
            return e.code, None, b""

    def descriptor(self, fault=""):
        status, _, body = self.get(("/fault/%s" % fault if fault else "") + "/version.json?t=5")
        self.assertEqual(status, 200)
        return body

    def test_release_as_written(self):
        doc = json.loads(self.descriptor())
        self.assertEqual(doc, {"ver": "2.0.0", "url": "zor_terminal_v2.0.0.exe", "sha256": SHA, "note": "测试"})
        status, length, body = self.get("/zor_terminal_v2.0.0.exe")
        self.assertEqual((status, length, body), (200, len(EXE), EXE))

    def test_descriptor_faults(self):
        cases = {
            "wrong-hash": lambda d: self.assertNotEqual(d["sha256"], SHA),
            "no-sha256": lambda d: self.assertNotIn("sha256", d),
            "bad-ver": lambda d: self.assertEqual(d["ver"], "9\\..\\..\\x"),
            "http-url": lambda d: self.assertEqual(d["url"], "http://mirror.example.invalid/zor_terminal_v2.0.0.exe"),
            "huge-descriptor": lambda d: self.assertEqual(len(d["note"]), 1 << 20),
        }
        for fault, check in cases.items():
            with self.subTest(fault=fault):
                check(json.loads(self.descriptor(fault)))

    def test_body_faults(self):
        cases = [
            # fault, status, declared length, bytes received
            ("404", 404, None, b""),
            ("short-body", 200, len(EXE), EXE[: len(EXE) // 2]),
            ("no-length", 200, None, EXE),
            ("slow", 200, len(EXE), EXE),
        ]
        for fault, status, length, body in cases:
            with self.subTest(fault=fault):
                self.assertEqual(self.get("/fault/%s/zor_terminal_v2.0.0.exe" % fault), (status, length, body))
        # More bytes than announced: the client reads what was announced; the rest is on the wire.
        status, length, body = self.get("/fault/long-body/zor_terminal_v2.0.0.exe")
        self.assertEqual((status, length, body), (200, len(EXE) // 2, EXE[: len(EXE) // 2]))

    def test_slow_descriptor_trickles(self):
        start = time.time()
        body = self.descriptor("slow-descriptor")
        self.assertGreater(time.time() - start, len(body) * 0.005 * 0.9)
        self.assertEqual(json.loads(body)["ver"], "2.0.0")

    def test_nothing_outside_the_folder(self):
        for path in ("/../release/version.json", "/%2e%2e/ports", "/fault/nope/version.json", "/missing.exe", "/"):
            with self.subTest(path=path):
                self.assertEqual(self.get(path)[0], 404)

    def test_https_on_localhost(self):
        if self.tls is None:
            self.skipTest("openssl is not installed")
        status, length, body = self.get("/zor_terminal_v2.0.0.exe", secure=True)
        self.assertEqual((status, length, body), (200, len(EXE), EXE))
        self.assertEqual(json.loads(self.get("/version.json", secure=True)[2])["ver"], "2.0.0")


if __name__ == "__main__":
    unittest.main()
