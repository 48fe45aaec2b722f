"""Runs `xelatlas serve` as a process on a free loopback port for a test."""
import http.client
import os
import re
import signal
import subprocess
import time


class Server:
    def __init__(self, tool, data, *extra):
        self.tool, self.data, self.extra = tool, data, list(extra)
        self.proc = None
        self.port = None
        self.log = ""

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        env = dict(os.environ, HOME=os.environ.get("TMPDIR", "/tmp"))
        env.pop("XDG_DATA_HOME", None)
        self.proc = subprocess.Popen(
            [self.tool, "serve", "--port", "0", "--data", self.data] + self.extra,
            stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env, text=True)
        # The first line on standard error names the port.
        deadline = time.time() + 60
        while time.time() < deadline:
            line = self.proc.stderr.readline()
            if not line:
                raise RuntimeError("serve ended before listening (status %s)" % self.proc.wait())
            self.log += line
            m = re.search(r"http://[^:]+:(\d+)/", line)
            if m:
                self.port = int(m.group(1))
                return
        raise RuntimeError("serve did not start: " + self.log)

    def url(self, path=""):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def get(self, path, headers=None, method="GET", body=None, timeout=30):
        """(status, headers, body bytes) of one request on a fresh connection."""
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            c.request(method, path, body=body, headers=headers or {})
            r = c.getresponse()
            return r.status, dict(r.getheaders()), r.read()
        finally:
            c.close()

    def signal(self, sig):
        self.proc.send_signal(sig)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.proc and self.proc.stderr:
            self.log += self.proc.stderr.read()
            self.proc.stderr.close()
