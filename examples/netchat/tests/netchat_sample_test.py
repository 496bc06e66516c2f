#!/usr/bin/env python3
"""netchat_sample: a netchat server on a free port of 127.0.0.1 and two clients, each of
which says its text, rolls and leaves. Both must see both texts and their own roll, exit 0,
and the server must end by itself once they left. Every wait is bounded."""
import subprocess
import sys
import time


def roll_of(name):
    return sum(name.encode()) % 6 + 1


def main():
    netchat = sys.argv[1]
    server = subprocess.Popen([netchat, "serve", "0"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        first = server.stdout.readline()
        prefix = "netchat: serving on port "
        if not first.startswith(prefix):
            print("the server printed no port:", first, server.stderr.read() if server.poll() is not None else "")
            return 1
        address = "127.0.0.1:" + first[len(prefix):].strip()
        people = {"Alice": "hello", "Bob": "hi there"}
        clients = {name: subprocess.Popen([netchat, "join", address, name, text], stdout=subprocess.PIPE,
                                          stderr=subprocess.PIPE, text=True)
                   for name, text in people.items()}
        failed = False
        for name, client in clients.items():
            out, err = client.communicate(timeout=60)
            lines = out.splitlines()
            wanted = [f"{name}: {people[name]}", f"{name}: rolled {roll_of(name)}"]
            if client.returncode != 0 or any(line not in lines for line in wanted):
                print(f"{name} exited {client.returncode}, printed {lines!r}, wanted {wanted!r}\n{err}")
                failed = True
        started = time.monotonic()
        _, err = server.communicate(timeout=60)
        if server.returncode != 0:
            print(f"the server exited {server.returncode}\n{err}")
            failed = True
        if time.monotonic() - started > 20:
            print("the server took too long to end after its clients left")
            failed = True
        return 1 if failed else 0
    finally:
        if server.poll() is None:
            server.kill()


if __name__ == "__main__":
    sys.exit(main())
