#!/usr/bin/env python3
"""A key-value web service for the persistence tests: HTTPS on 127.0.0.1 only.

GET /ivra/kvs/v1/ivraquen/KEY answers 200 with the bytes last posted there (an empty body when
none were); POST stores the body byte for byte and answers 200. Another method, another path, or a
key outside [a-z0-9]+ gets 404.

Started with a folder, it makes a certificate for 127.0.0.1 there with openssl, listens on a free
port and prints one line "port N cert PATH". Then it reads commands, one a line, on standard input
and answers each with "ok" (or the lines asked for, then "ok"):
  delay KEY MS      answer requests for KEY after MS milliseconds
  status KEY CODE   answer requests for KEY with that status and no body
  body KEY HEX      answer GETs of KEY with these bytes, 200
  clear KEY         drop KEY's stored bytes and controls
  value KEY         the bytes stored for KEY, in hex, on one line
  log               the requests so far, one "METHOD PATH LENGTH" line each
  quit              stop
It stops by itself at the end of standard input or after --lifetime seconds.

    kvs_server.py FOLDER [--lifetime SECONDS]
    kvs_server.py --self-test
"""

import os
import re
import sys
import tempfile
import threading
import time

# The TLS server shared with the platform's web tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../core/lib/hobbin/tests/data"))
from loopback_tls import Checks, ByMethodHandler, requester, serve_commands, start_bound, test_main  # noqa: E402

PREFIX = "/ivra/kvs/v1/ivraquen/"
KEY = re.compile(r"[a-z0-9]+\Z")


class Store:
    def __init__(self):
        self.lock = threading.Lock()
        self.values = {}
        self.delays = {}
        self.statuses = {}
        self.bodies = {}
        self.log = []


class Handler(ByMethodHandler):
    store = None  # set on the subclass made per server

    def _key(self):
        if not self.path.startswith(PREFIX):
            return None
        key = self.path[len(PREFIX):]
        return key if KEY.match(key) else None

    def _handle(self, method):
        body = self._body()
        store = self.store
        key = self._key()
        with store.lock:
            store.log.append("%s %s %d" % (method, self.path, len(body)))
            delay = store.delays.get(key, 0)
            status = store.statuses.get(key)
            forced = store.bodies.get(key)
        if delay:
            time.sleep(delay / 1000.0)
        if key is None or method not in ("GET", "POST"):
            return self._answer(404)
        if status is not None:
            return self._answer(status)
        if method == "POST":
            with store.lock:
                store.values[key] = body
            return self._answer(200)
        if forced is not None:
            return self._answer(200, forced)
        with store.lock:
            value = store.values.get(key, b"")
        return self._answer(200, value)


def start(folder):
    store = Store()
    server, cert = start_bound(folder, "kvs", Handler, store=store)
    return server, store, cert


def command(store, line):
    """Carries out one control line; returns the lines to print before "ok"."""
    words = line.split()
    if not words:
        return []
    name, arguments = words[0], words[1:]
    with store.lock:
        if name == "delay":
            store.delays[arguments[0]] = int(arguments[1])
        elif name == "status":
            store.statuses[arguments[0]] = int(arguments[1])
        elif name == "body":
            store.bodies[arguments[0]] = bytes.fromhex(arguments[1] if len(arguments) > 1 else "")
        elif name == "clear":
            for table in (store.values, store.delays, store.statuses, store.bodies):
                table.pop(arguments[0], None)
        elif name == "value":
            return [store.values.get(arguments[0], b"").hex()]
        elif name == "log":
            return list(store.log)
        else:
            return ["unknown command " + name]
    return []


def serve(folder, lifetime):
    server, store, cert = start(folder)
    serve_commands(server, cert, lifetime, lambda line: command(store, line))


def self_test():
    """The service's rules, through a real TLS client that trusts only the made certificate."""
    with tempfile.TemporaryDirectory() as folder:
        server, store, cert = start(folder)
        request = requester(server.port, cert)

        checks = Checks()
        expect = checks.expect
        payload = bytes(range(256)) + b"\r\n\x00"
        expect("unwritten key", request("GET", PREFIX + "mygamehighscore"), (200, b""))
        expect("post", request("POST", PREFIX + "mygamehighscore", payload), (200, b""))
        expect("read back", request("GET", PREFIX + "mygamehighscore"), (200, payload))
        for method, path in (("GET", PREFIX + "My"), ("GET", PREFIX + "a_b"), ("GET", PREFIX),
                             ("GET", "/other/a"), ("PUT", PREFIX + "a"), ("DELETE", PREFIX + "a"),
                             ("GET", PREFIX + "a/b")):
            expect(method + " " + path, request(method, path)[0], 404)
        command(store, "status broken 500")
        expect("forced status", request("GET", PREFIX + "broken"), (500, b""))
        command(store, "body raw 0102")
        expect("raw body", request("GET", PREFIX + "raw"), (200, b"\x01\x02"))
        command(store, "delay slow 200")
        started = time.monotonic()
        expect("delayed", request("GET", PREFIX + "slow")[0], 200)
        expect("delay kept", time.monotonic() - started >= 0.2, True)
        expect("value", command(store, "value mygamehighscore"), [payload.hex()])
        expect("log", command(store, "log")[:2],
               ["GET %smygamehighscore 0" % PREFIX, "POST %smygamehighscore %d" % (PREFIX, len(payload))])
    return checks.report()


def main():
    return test_main(__doc__, self_test, serve)


if __name__ == "__main__":
    sys.exit(main())
