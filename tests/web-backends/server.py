"""The peer of the backends page: serves the page's folder and a few fixed answers, with byte
ranges on /big.bin as a download server gives them.  python3 server.py PORT FOLDER"""
import http.server
import os
import re
import sys
import time

BIG = bytes((i * 7) % 256 for i in range(200000))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript; charset=utf-8"}

    def log_message(self, *args):
        pass

    def answer(self, body, head=False, ctype="application/octet-stream"):
        rng = self.headers.get("Range")
        m = re.match(r"bytes=(\d+)-$", rng or "")
        if m and self.path == "/big.bin":
            start = int(m.group(1))
            part = body[start:]
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(body) - 1, len(body)))
            body = part
        else:
            self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Content-Type", ctype)
        self.end_headers()
        if not head:
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the page stopped reading on purpose (the abort check)

    def route(self, head=False):
        if self.path == "/big.bin":
            return self.answer(BIG, head)
        if self.path == "/hello.txt":
            return self.answer(b"hello from the server", head, "text/plain")
        if self.path == "/slow":
            time.sleep(2)
            return self.answer(b"late", head)
        if self.path == "/missing":
            self.send_response(404)
            self.send_header("Content-Length", "9")
            self.end_headers()
            if not head:
                self.wfile.write(b"not found")
            return None
        return super().do_HEAD() if head else super().do_GET()

    def do_GET(self):
        self.route()

    def do_HEAD(self):
        self.route(True)

    def do_POST(self):
        data = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        prefix = "echo %s %s " % (self.headers.get("X-Probe", ""), self.headers.get("Content-Type", ""))
        self.answer(prefix.encode() + data)


os.chdir(sys.argv[2])
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
