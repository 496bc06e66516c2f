#!/usr/bin/env python3
"""netchat_lobby: the test lobby on 127.0.0.1, a netchat server registered with it by
"--lobby", and "netchat list", which must print the server as a remote host. Every wait is
bounded; the server is stopped at the end."""
import os
import subprocess
import sys
import tempfile
import time

LOBBY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../core/lib/brenn/tests/data/lobby_server.py")


def main():
    netchat = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        lobby = subprocess.Popen([sys.executable, LOBBY, folder, "--lifetime", "60"], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True)
        server = None
        try:
            words = lobby.stdout.readline().split()
            if len(words) != 4 or words[0] != "port":
                print("the lobby printed no port")
                return 1
            url, cert = "https://127.0.0.1:%s/lobby" % words[1], words[3]
            web = ["--lobby", url, "--webpemfile", cert]
            server = subprocess.Popen([netchat, "serve", "0"] + web, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True)
            port = server.stdout.readline().strip().rsplit(" ", 1)[-1]
            pulse = None
            for _ in range(200):
                lobby.stdin.write("log\n")
                lobby.stdin.flush()
                lines = iter(lobby.stdout.readline, "ok\n")
                pulse = next((line for line in lines if line.startswith("POST /lobby")), pulse)
                if pulse:
                    break
                time.sleep(0.05)
            if not pulse or '"name":"netchat"' not in pulse or (":%s\"" % port) not in pulse:
                print("no pulse from the server on port %s: %r" % (port, pulse))
                return 1
            listed = subprocess.run([netchat, "list", url, "--webpemfile", cert], capture_output=True, text=True,
                                    timeout=60)
            hosts = [line for line in listed.stdout.splitlines() if line.startswith("netchat: host ")]
            wanted = " ".join(["netchat: host netchat", pulse.split('"local_ip":"')[1].split('"')[0], "1.0",
                               "0 of 0 remote"])
            if listed.returncode != 0 or hosts != [wanted]:
                print("the list exited %d, printed %r, wanted %r" % (listed.returncode, hosts, [wanted]))
                return 1
            return 0
        finally:
            if server is not None:
                server.kill()
                server.wait()
            lobby.kill()
            lobby.wait()


if __name__ == "__main__":
    sys.exit(main())
