#!/usr/bin/env python3
"""A game lobby for the host-list and master-server tests: HTTPS on 127.0.0.1 only.

POST /lobby takes a server's pulse, a JSON object that may end in ",  }" as the applicant writes
it when the game adds no fields; it is kept under its "name" and answered 200, or 400 when it does
not parse, lacks a member, or holds a text that the lobby's Dov list cannot carry back (a trailing
backslash or a control character). GET /lobby answers 200 with the servers that pulsed in the last
"expire" seconds (30):
    ServerList { "Name" < "ip" "version" active max > ... }
Texts are written with \\" for a quote. Another method or path gets 404.

Started with a folder, it makes a certificate for 127.0.0.1 there with openssl, listens on a free
port and prints one line "port N cert PATH". Then it reads commands, one a line, on standard input
and answers each with "ok" (or the lines asked for, then "ok"):
  delay MS      answer every request after MS milliseconds
  status CODE   answer every request with that status and no body
  body HEX      answer GETs with these bytes, 200
  expire S      list the servers that pulsed in the last S seconds
  log           the requests so far, one "METHOD PATH BODY" line each
  quit          stop
It stops by itself at the end of standard input or after --lifetime seconds.

    lobby_server.py FOLDER [--lifetime SECONDS]
    lobby_server.py --self-test
"""

import json
import os
import re
import sys
import tempfile
import threading
import time

# The TLS server shared with the platform's web tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../hobbin/tests/data"))
from loopback_tls import Checks, ByMethodHandler, requester, serve_commands, start_bound, test_main  # noqa: E402

PATH = "/lobby"
TRAILING_COMMA = re.compile(r",\s*}\s*\Z")
MEMBERS = (("name", str), ("local_ip", str), ("players_active", int), ("players_max", int),
           ("game_version", str))


class Lobby:
    def __init__(self):
        self.lock = threading.Lock()
        self.servers = {}  # name -> (time, pulse)
        self.expire = 30.0
        self.delay = 0
        self.status = None
        self.body = None
        self.log = []


def carried(text):
    """True when a Dov quoted text can give the text back."""
    return not text.endswith("\\") and not any(ord(c) < 0x20 or c == "\x7f" for c in text)


def read_pulse(body):
    """The pulse as a dict, or None when it is no pulse."""
    try:
        text = body.decode("utf-8")
        pulse = json.loads(TRAILING_COMMA.sub("}", text))
    except (UnicodeDecodeError, ValueError):
        return None
    if not isinstance(pulse, dict):
        return None
    for member, kind in MEMBERS:
        value = pulse.get(member)
        if not isinstance(value, kind) or isinstance(value, bool):
            return None
        if kind is str and not carried(value):
            return None
    return pulse


def quoted(text):
    return '"' + text.replace('"', '\\"') + '"'


def server_list(lobby, now):
    entries = []
    for name, (when, pulse) in lobby.servers.items():
        if now - when <= lobby.expire:
            entries.append("%s < %s %s %d %d >" % (quoted(name), quoted(pulse["local_ip"]),
                                                   quoted(pulse["game_version"]), pulse["players_active"],
                                                   pulse["players_max"]))
    return "ServerList { " + " ".join(entries) + (" }" if entries else "}") + "\n"


class Handler(ByMethodHandler):
    content_type = "text/plain; charset=utf-8"
    lobby = None  # set on the subclass made per server

    def _handle(self, method):
        body = self._body()
        lobby = self.lobby
        with lobby.lock:
            lobby.log.append("%s %s %s" % (method, self.path, body.decode("utf-8", "backslashreplace")))
            delay, status, forced = lobby.delay, lobby.status, lobby.body
        if delay:
            time.sleep(delay / 1000.0)
        if self.path != PATH or method not in ("GET", "POST"):
            return self._answer(404)
        if status is not None:
            return self._answer(status)
        if method == "POST":
            pulse = read_pulse(body)
            if pulse is None:
                return self._answer(400)
            with lobby.lock:
                lobby.servers[pulse["name"]] = (time.monotonic(), pulse)
            return self._answer(200)
        if forced is not None:
            return self._answer(200, forced)
        with lobby.lock:
            listed = server_list(lobby, time.monotonic())
        return self._answer(200, listed.encode("utf-8"))


def start(folder):
    lobby = Lobby()
    server, cert = start_bound(folder, "lobby", Handler, lobby=lobby)
    return server, lobby, cert


def command(lobby, line):
    """Carries out one control line; returns the lines to print before "ok"."""
    words = line.split()
    if not words:
        return []
    name, arguments = words[0], words[1:]
    try:
        with lobby.lock:
            if name == "delay":
                lobby.delay = int(arguments[0])
            elif name == "status":
                lobby.status = int(arguments[0])
            elif name == "body":
                lobby.body = bytes.fromhex(arguments[0] if arguments else "")
            elif name == "expire":
                lobby.expire = float(arguments[0])
            elif name == "log":
                return list(lobby.log)
            else:
                return ["unknown command " + name]
    except (IndexError, ValueError):
        return ["bad arguments to " + name]
    return []


def serve(folder, lifetime):
    server, lobby, cert = start(folder)
    serve_commands(server, cert, lifetime, lambda line: command(lobby, line))


def self_test():
    """The lobby's rules, through a real TLS client that trusts only the made certificate."""
    with tempfile.TemporaryDirectory() as folder:
        server, lobby, cert = start(folder)
        request = requester(server.port, cert)

        checks = Checks()
        expect = checks.expect
        def pulse(name, extra=""):
            return ('{ "name":%s, "local_ip":"127.0.0.1:4000", "players_active":2, "players_max":0, '
                    '"game_version":"1.0", %s }' % (json.dumps(name), extra)).encode()

        expect("empty list", request("GET", PATH), (200, b"ServerList { }\n"))
        expect("pulse ending in a comma", request("POST", PATH, pulse("Alpha"))[0], 200)
        expect("listed", request("GET", PATH),
               (200, b'ServerList { "Alpha" < "127.0.0.1:4000" "1.0" 2 0 > }\n'))
        expect("pulse with extra", request("POST", PATH, pulse('Be"ta', '"mode":"ctf"'))[0], 200)
        expect("quote written escaped", b'"Be\\"ta" <' in request("GET", PATH)[1], True)
        for what, body in (("no json", b"{ nope"), ("no object", b"[1]"), ("missing member", b'{"name":"x"}'),
                           ("trailing backslash", pulse("x\\")), ("control character", pulse("x\ty")),
                           ("text count", pulse("x").replace(b'"players_active":2', b'"players_active":"2"'))):
            expect(what, request("POST", PATH, body)[0], 400)
        expect("other path", request("GET", "/other")[0], 404)
        expect("other method", request("PUT", PATH)[0], 404)
        command(lobby, "expire 0")
        time.sleep(0.01)
        expect("expired", request("GET", PATH), (200, b"ServerList { }\n"))
        command(lobby, "body 0102")
        expect("raw body", request("GET", PATH), (200, b"\x01\x02"))
        command(lobby, "status 503")
        expect("forced status", request("GET", PATH), (503, b""))
        command(lobby, "status")  # bad arguments leave the status
        command(lobby, "delay 200")
        started = time.monotonic()
        request("GET", PATH)
        expect("delay kept", time.monotonic() - started >= 0.2, True)
        expect("log", command(lobby, "log")[1], "POST /lobby " + pulse("Alpha").decode())
    return checks.report()


def main():
    return test_main(__doc__, self_test, serve)


if __name__ == "__main__":
    sys.exit(main())
