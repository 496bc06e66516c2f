#!/usr/bin/env python3
"""An HTTPS server on 127.0.0.1 for the web plug-in's tests and benchmark.

usage: https_test_server.py CERT KEY LIFETIME_SECONDS
Prints its port on the first line, then serves until its lifetime ends or its standard
input closes, whichever comes first. Routes:
  POST /store/NAME  keeps the body (200);  GET /store/NAME  answers it, or 404
  GET /bytes?count=N[&length=0]  N bytes, with a Content-Length unless length=0
  GET /delay?ms=N   "ok" after N milliseconds (at most 5 s)
  GET /hang         no answer for 5 s
  GET /redirect     302 to /store/redirected
  GET /status?code=N  an empty answer with that status
"""
import http.server
import ssl
import sys
import threading
import time
import urllib.parse

from loopback_tls import LoopbackTlsServer

store = {}
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, code, body=b"", length=True, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def do_POST(self):
        size = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(size) if size else b""
        path = urllib.parse.urlparse(self.path).path
        if not path.startswith("/store/"):
            return self.answer(404)
        with lock:
            store[path] = body
        self.answer(200)

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        if url.path.startswith("/store/"):
            with lock:
                body = store.get(url.path)
            return self.answer(404) if body is None else self.answer(200, body)
        if url.path == "/bytes":
            return self.answer(200, b"x" * int(query["count"]), query.get("length") != "0")
        if url.path == "/delay":
            time.sleep(min(int(query["ms"]), 5000) / 1000.0)
            return self.answer(200, b"ok")
        if url.path == "/hang":
            time.sleep(5)
            return
        if url.path == "/redirect":
            return self.answer(302, headers=[("Location", "/store/redirected")])
        if url.path == "/status":
            return self.answer(int(query["code"]))
        self.answer(404)


def main():
    cert, key, lifetime = sys.argv[1], sys.argv[2], float(sys.argv[3])
    server = LoopbackTlsServer(Handler, cert, key)
    print(server.port, flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # Ends on end of input (the test is gone) or at the end of its lifetime.
    watcher = threading.Thread(target=sys.stdin.read, daemon=True)
    watcher.start()
    watcher.join(lifetime)


if __name__ == "__main__":
    main()
