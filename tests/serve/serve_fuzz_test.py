"""A bounded run of malformed requests over loopback (random bytes, broken
request lines and headers, bad percent-encoding, random parameters and
bodies on every endpoint), on several connections at once; afterwards the
service still answers. Seeded, so a failure can be replayed.

    serve_fuzz_test.py TOOL DATA_DIR COUNT
"""
import random
import socket
import sys
import threading
import time
import unittest

from serve_process import Server

TOOL = DATA = None
COUNT = 10000
PATHS = ["/searchJSON", "/findNearbyPlaceNameJSON", "/timezoneJSON", "/v1/find", "/v1/time", "/v1/changes",
         "/v1/near", "/v1/batch", "/healthz", "/", "/assets/app.js", "/openapi.json"]
PARAMS = ["q", "name", "name_equals", "country", "adminCode1", "maxRows", "startRow", "style", "featureClass", "lat",
          "lng", "lon", "radius", "date", "time", "place", "until", "format", "reading", "limit", "entry", "city"]


def value(rnd):
    kinds = [
        lambda: str(rnd.randint(-10**12, 10**12)),
        lambda: repr(rnd.uniform(-1e6, 1e6)),
        lambda: "".join(rnd.choice("%0123456789abcdefABCDEF,.-+ :T/|") for _ in range(rnd.randint(0, 40))),
        lambda: "%" + "".join(rnd.choice("0123456789GZ%") for _ in range(rnd.randint(0, 3))),
        lambda: "".join("%%%02X" % rnd.randint(0, 255) for _ in range(rnd.randint(1, 30))),
        lambda: rnd.choice(["Springfield, IL", "Chicago,,,", ",", "nan", "inf", "-0", "1e400", "9999-99-99", "2000-02-30 24:60",
                            "SHORT", "FULL", "svg", "later", "0x10", ""]),
        lambda: "A" * rnd.randint(900, 1100),
    ]
    return rnd.choice(kinds)()


def request(rnd):
    k = rnd.randrange(10)
    if k == 0:
        return bytes(rnd.randrange(256) for _ in range(rnd.randint(1, 300)))
    if k == 1:
        return rnd.choice([b"GET\r\n\r\n", b"GET / HTTP/9.9\r\n\r\n", b" / HTTP/1.1\r\n\r\n", b"GET /\x00 HTTP/1.1\r\n\r\n",
                           b"GET / HTTP/1.1\r\nHost\r\n\r\n", b"\r\n\r\n", b"BREW /healthz HTTP/1.1\r\n\r\n",
                           b"GET /healthz HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
                           b"POST /v1/batch HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\nx",
                           b"POST /v1/batch HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n",
                           b"GET /healthz HTTP/1.1\r\n" + b"X: " + b"y" * 9000 + b"\r\n\r\n"])
    path = rnd.choice(PATHS)
    query = "&".join(rnd.choice(PARAMS) + "=" + value(rnd) for _ in range(rnd.randint(0, 6)))
    method = rnd.choice(["GET", "GET", "POST", "HEAD", "PUT", "OPTIONS"])
    body = b""
    if method == "POST":
        body = rnd.choice([b"place,datetime\n", b"\xff\xfe\x00", b'{"place": 5}\n{}\n[]\n',
                           ("place,datetime\n" + "\n".join('"%s",%s' % (value(rnd), value(rnd)) for _ in range(rnd.randint(0, 20)))).encode("utf-8", "replace"),
                           bytes(rnd.randrange(256) for _ in range(rnd.randint(0, 2000)))])
    head = "%s %s?%s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" % (method, path, query)
    if rnd.random() < 0.2:
        head += "Content-Type: %s\r\n" % rnd.choice(["text/csv", "application/x-ndjson", "text/tab-separated-values", "\x7f"])
    return head.encode("utf-8", "replace") + b"Content-Length: %d\r\n\r\n" % len(body) + body


class Fuzz(unittest.TestCase):
    def test_malformed_requests_leave_it_answering(self):
        with Server(TOOL, DATA) as s:
            sent = [0]
            errors = []
            lock = threading.Lock()
            deadline = time.time() + 400

            def worker(seed, n):
                rnd = random.Random(seed)
                for _ in range(n):
                    if time.time() > deadline:
                        return
                    data = request(rnd)
                    try:
                        c = socket.create_connection(("127.0.0.1", s.port), timeout=10)
                        c.sendall(data)
                        c.shutdown(socket.SHUT_WR)  # the server sees the end of what we send
                        while c.recv(65536):
                            pass
                        c.close()
                    except (ConnectionResetError, BrokenPipeError):
                        pass  # refusing a request by closing is allowed
                    except OSError as e:
                        with lock:
                            errors.append(repr(e))
                    with lock:
                        sent[0] += 1

            threads = [threading.Thread(target=worker, args=(1000 + k, COUNT // 8 + 1)) for k in range(8)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            self.assertGreaterEqual(sent[0], COUNT)
            self.assertEqual(errors, [])
            self.assertIsNone(s.proc.poll())
            status, _, body = s.get("/healthz")
            self.assertEqual(status, 200)
            status, _, body = s.get("/v1/find?q=Chicago,%20IL")
            self.assertEqual(status, 200)


if __name__ == "__main__":
    TOOL, DATA, COUNT = sys.argv[1], sys.argv[2], int(sys.argv[3])
    unittest.main(argv=sys.argv[:1], verbosity=2)
