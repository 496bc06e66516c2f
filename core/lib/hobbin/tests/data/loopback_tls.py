"""What the HTTPS test servers share: a certificate made with openssl, and a threading HTTP
server on 127.0.0.1 whose TLS handshakes run on each request's own thread."""
import http.server
import ssl
import subprocess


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
