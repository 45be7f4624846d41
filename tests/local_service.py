"""The local profile service on a free port, for the Python tests that run a program against it."""

import os
import subprocess
import sys
import time

SERVICE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "profile_service.py")


class LocalService:
    """Starts the service in `folder` (its port file goes there), with the player table `data`
    when given; `host` is its HOST:PORT."""

    def __init__(self, folder, data=None):
        port_file = os.path.join(folder, "port")
        extra = ["--data", data] if data else []
        self.process = subprocess.Popen([sys.executable, SERVICE, "--port", "0", "--port-file", port_file]
                                        + extra, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not os.path.exists(port_file):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.process.kill()
                raise RuntimeError("the profile service did not start")
            time.sleep(0.05)
        with open(port_file, encoding="ascii") as f:
            self.host = f"127.0.0.1:{int(f.read())}"

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
