#!/usr/bin/env python3
"""The X server of run_with_xvfb.sh keeps a connection that is still being
set up when its last client leaves: a program that starts another one and
then ends must not leave the new one without a display.

Runs under run_with_xvfb.sh: a connection is opened and left in its set-up,
one client comes and goes, a second one comes and goes (it is served only
after the server has dealt with the first one leaving), and the first
connection must still be open."""

import os
import socket
import subprocess
import sys

display = os.environ["DISPLAY"].lstrip(":").split(".")[0]
pending = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
pending.connect(f"/tmp/.X11-unix/X{display}")

for _ in range(2):
    subprocess.run(["xdpyinfo"], check=True, stdout=subprocess.DEVNULL)

pending.setblocking(False)
try:
    data = pending.recv(1)
except BlockingIOError:
    print("the connection being set up is still open")
    sys.exit(0)
print(f"the server dropped a connection being set up (read {data!r})", file=sys.stderr)
sys.exit(1)
