"""What the HTTPS test servers share: a certificate made with openssl, and a threading HTTP
server on 127.0.0.1 whose TLS handshakes run on each request's own thread."""
import http.server
import os
import ssl
import subprocess
import threading


def make_certificate(cert, key, name):
    """A self-signed certificate for one subject name, "DNS:localhost" or "IP:127.0.0.1"."""
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-days", "2", "-keyout", key, "-out", cert, "-subj", "/CN=" + name.split(":", 1)[1],
         "-addext", "subjectAltName=" + name],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class LoopbackTlsServer(http.server.ThreadingHTTPServer):
    """Serves handler on a free port of 127.0.0.1 with the certificate cert and key."""
    daemon_threads = True
    request_queue_size = 64

    def __init__(self, handler, cert, key):
        super().__init__(("127.0.0.1", 0), handler)
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(cert, key)

    @property
    def port(self):
        return self.server_address[1]

    # The handshake runs on the request's own thread, so one slow client blocks no other.
    def finish_request(self, request, client_address):
        request.settimeout(10)
        try:
            request = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


class ByMethodHandler(http.server.BaseHTTPRequestHandler):
    """Sends every method to self._handle(METHOD); answers with a body and its length."""
    protocol_version = "HTTP/1.1"
    content_type = "application/octet-stream"

    def log_message(self, *args):
        pass

    def _answer(self, status, body=b""):
        self.send_response(status)
        self.send_header("Content-Type", self.content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if body:
            self.wfile.write(body)

    def _body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def do_GET(self):
        self._handle("GET")

    def do_POST(self):
        self._handle("POST")

    def do_PUT(self):
        self._handle("PUT")

    def do_DELETE(self):
        self._handle("DELETE")

    def do_PATCH(self):
        self._handle("PATCH")

    def do_HEAD(self):
        self._handle("HEAD")


def start_bound(folder, name, handler, **bound):
    """Makes NAME_cert.pem for 127.0.0.1 in folder and serves a subclass of handler holding the
    bound attributes on a thread of its own; returns (server, cert)."""
    cert = os.path.join(folder, name + "_cert.pem")
    key = os.path.join(folder, name + "_key.pem")
    make_certificate(cert, key, "IP:127.0.0.1")
    server = LoopbackTlsServer(type("BoundHandler", (handler,), bound), cert, key)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, cert


class Checks:
    """A self-test's expectations: each failure kept, reported at the end."""

    def __init__(self):
        self.failures = []

    def expect(self, what, got, wanted):
        if got != wanted:
            self.failures.append("%s: got %r, wanted %r" % (what, got, wanted))

    def report(self):
        for failure in self.failures:
            print("FAILED " + failure)
        print("%d passed, %d failed" % (0 if self.failures else 1, 1 if self.failures else 0))
        return 1 if self.failures else 0


def serve_commands(server, cert, lifetime, command):
    """Prints "port N cert PATH", then answers each line of standard input with what
    command(line) returns and "ok", until "quit", its end, or lifetime seconds."""
    import sys
    print("port %d cert %s" % (server.port, cert), flush=True)
    threading.Timer(lifetime, lambda: os._exit(0)).start()
    for line in sys.stdin:
        if line.strip() == "quit":
            break
        for answer in command(line):
            print(answer)
        print("ok", flush=True)
    # The serving threads are daemons: nothing to wait for.
    os._exit(0)


def requester(port, cert):
    """request(method, path, body=None) -> (status, data), over TLS trusting only cert."""
    import http.client
    context = ssl.create_default_context(cafile=cert)

    def request(method, path, body=None):
        connection = http.client.HTTPSConnection("127.0.0.1", port, context=context, timeout=5)
        connection.request(method, path, body=body)
        answer = connection.getresponse()
        data = answer.read()
        connection.close()
        return answer.status, data
    return request


def test_main(doc, self_test, serve):
    """The command line the test servers share: FOLDER [--lifetime S] or --self-test."""
    import argparse
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("folder", nargs="?")
    parser.add_argument("--lifetime", type=float, default=120.0)
    parser.add_argument("--self-test", action="store_true")
    options = parser.parse_args()
    if options.self_test:
        return self_test()
    if not options.folder:
        parser.error("a folder for the certificate is needed")
    serve(options.folder, options.lifetime)
    return 0
