"""xelatlas serve as clients meet it over HTTP, on a writer-made data set:
the GeoNames-compatible and the atlas's own endpoints, the refusals (400,
404, 413, 414), CORS, slow clients, concurrent clients, SIGHUP and SIGTERM.

    serve_http_test.py TOOL DATA_DIR
"""
import json
import os
import signal
import socket
import subprocess
import sys
import threading
import time
import unittest
from urllib.parse import quote

from serve_process import Server

TOOL = DATA = None


def j(resp):
    status, headers, body = resp
    return status, json.loads(body.decode("utf-8"))


class Endpoints(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(TOOL, DATA).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def get(self, path, **kw):
        return j(self.server.get(path, **kw))

    def test_search_by_name_filters_and_paging(self):
        # (query, expected count, (name, adminCode1, adminName2) of the first record or None)
        cases = [
            ("/searchJSON?name=Springfield&username=demo&unknown=1", 3, None),
            ("/searchJSON?q=Springfield&country=US&adminCode1=MO", 1, ("Springfield", "MO", "Greene")),
            ("/searchJSON?q=Springfield&country=CA", 0, None),
            ("/searchJSON?q=Springfield&featureClass=A", 0, None),
            ("/searchJSON?q=Springfield&featureClass=A&featureClass=P", 3, None),
            ("/searchJSON?name_equals=springfield", 0, None),
            # A place text: the place taken, then the others of its name in its entry.
            ("/searchJSON?q=Springfield,%20Clark,%20IL", 2, ("Springfield", "IL", "Clark")),
            ("/searchJSON?name=Montr%C3%A9al", 1, ("Montréal", None, None)),
        ]
        for path, count, first in cases:
            with self.subTest(path=path):
                status, body = self.get(path)
                self.assertEqual(status, 200)
                self.assertEqual(body["totalResultsCount"], count)
                self.assertEqual(len(body["geonames"]), count)
                if first:
                    g = body["geonames"][0]
                    self.assertEqual(g["name"], first[0])
                    self.assertEqual(g.get("adminCode1"), first[1])
                    if first[2]:
                        self.assertEqual(g["adminName2"], first[2])
                    self.assertEqual(g["fcl"], "P")
                    float(g["lat"]), float(g["lng"])  # GeoNames sends them as text
        # startRow and maxRows page through the same list.
        _, whole = self.get("/searchJSON?name=Springfield")
        names = [(g["adminCode1"], g["adminName2"]) for g in whole["geonames"]]
        pages = []
        for start in range(3):
            _, page = self.get("/searchJSON?name=Springfield&maxRows=1&startRow=%d" % start)
            self.assertEqual(page["totalResultsCount"], 3)
            pages += [(g["adminCode1"], g["adminName2"]) for g in page["geonames"]]
        self.assertEqual(pages, names)
        # Styles: SHORT leaves out the names of divisions, FULL adds the time zone.
        _, short = self.get("/searchJSON?name=Chicago&style=short")
        self.assertNotIn("countryName", short["geonames"][0])
        _, full = self.get("/searchJSON?name=Chicago&style=FULL")
        self.assertIn("timezone", full["geonames"][0])
        self.assertIn("gmtOffset", full["geonames"][0]["timezone"])

    def test_geonames_errors_keep_their_shape(self):
        for path in ["/searchJSON", "/searchJSON?q=x&maxRows=many", "/timezoneJSON?lat=1", "/timezoneJSON?lat=1&lng=999",
                     "/findNearbyPlaceNameJSON?lat=north&lng=1", "/timezoneJSON?lat=1&lng=1&date=1918-13-01"]:
            with self.subTest(path=path):
                status, body = self.get(path)
                self.assertEqual(status, 200)
                self.assertEqual(set(body), {"status"})
                self.assertEqual(body["status"]["value"], 14)
                self.assertTrue(body["status"]["message"])

    def test_timezone_offsets_are_those_of_january_and_july(self):
        # gmtOffset and dstOffset are the offsets of 1 January and 1 July of
        # the date's year, whatever the date; the atlas's own fields are the
        # clock at the date and time asked. Checked against /v1/time.
        _, chicago = self.get("/searchJSON?name=Chicago&style=LONG")
        lat, lng = chicago["geonames"][0]["lat"], chicago["geonames"][0]["lng"]
        for date in ["1944-07-01 12:00", "1970-01-15 03:00", "2001-10-28 01:30"]:
            with self.subTest(date=date):
                _, tz = self.get("/timezoneJSON?lat=%s&lng=%s&date=%s&username=demo" % (lat, lng, quote(date)))
                year = date[:4]
                place = "entry=%d&city=%d" % (chicago["geonames"][0]["xelatlas"]["countryIndex"],
                                              chicago["geonames"][0]["xelatlas"]["cityIndex"])
                _, jan = self.get("/v1/time?%s&date=%s-01-01&time=12:00" % (place, year))
                _, jul = self.get("/v1/time?%s&date=%s-07-01&time=12:00" % (place, year))
                _, at = self.get("/v1/time?%s&date=%s&time=%s" % (place, date[:10], date[11:]))
                self.assertEqual(tz["gmtOffset"], jan["clock"]["utcOffsetSeconds"] / 3600)
                self.assertEqual(tz["dstOffset"], jul["clock"]["utcOffsetSeconds"] / 3600)
                self.assertEqual(tz["offset"], at["clock"]["utcOffsetSeconds"] / 3600)
                self.assertEqual(tz["clockType"], at["clock"]["clockType"])
                self.assertEqual(tz["utc"], at["clock"]["utc"])
                self.assertEqual(tz["time"], date)
                self.assertEqual(tz["countryCode"], "US")
                self.assertTrue(tz["place"].startswith("Chicago"))

    def test_nearby_places(self):
        _, chicago = self.get("/searchJSON?name=Chicago")
        lat, lng = float(chicago["geonames"][0]["lat"]), float(chicago["geonames"][0]["lng"])
        _, near = self.get("/findNearbyPlaceNameJSON?lat=%f&lng=%f&maxRows=3" % (lat + 0.01, lng))
        self.assertEqual(near["geonames"][0]["name"], "Chicago")
        self.assertLess(float(near["geonames"][0]["distance"]), 2.0)
        self.assertEqual(len(near["geonames"]), 3)
        d = [float(g["distance"]) for g in near["geonames"]]
        self.assertEqual(d, sorted(d))
        _, none = self.get("/findNearbyPlaceNameJSON?lat=%f&lng=%f&radius=0.5" % (lat + 1, lng))
        self.assertEqual(none["geonames"], [])

    def test_own_endpoints_answer_and_name_the_bad_parameter(self):
        status, found = self.get("/v1/find?q=" + quote("Springfield, IL"))
        self.assertEqual(status, 200)
        self.assertEqual(found["place"]["county"], "Sangamon")
        self.assertEqual([a["county"] for a in found["alternatives"]], ["Clark"])
        self.assertIn("Sangamon", found["reading"])
        # (path, status, parameter named or None)
        cases = [
            ("/v1/find", 400, "q"),
            ("/v1/find?q=%FF%FE,%20IL", 400, "q"),
            ("/v1/find?q=" + "a" * 1100 + ",%20IL", 400, "q"),
            ("/v1/find?q=Nowhere,%20IL", 404, None),
            ("/v1/time?place=Chicago,%20IL", 400, "date"),
            ("/v1/time?place=Chicago,%20IL&date=1944-07-01&time=25:00", 400, "time"),
            ("/v1/time?place=Chicago,%20IL&date=1944-07-01&reading=sideways", 400, "reading"),
            ("/v1/time?date=1944-07-01", 400, "place"),
            ("/v1/time?entry=0&date=1944-07-01", 400, "city"),
            ("/v1/changes?place=Chicago,%20IL&until=0", 400, "until"),
            ("/v1/changes?place=Chicago,%20IL&format=png", 400, "format"),
            ("/v1/near?lat=91&lng=0", 400, "lat"),
            ("/v1/near?lat=1&lng=2&limit=0", 400, "limit"),
            ("/v1/nothing", 404, None),
            ("/searchjson?q=x", 404, None),
        ]
        for path, want, parameter in cases:
            with self.subTest(path=path[:80]):
                status, body = self.get(path)
                self.assertEqual(status, want)
                self.assertIn("message", body["error"])
                if parameter:
                    self.assertEqual(body["error"]["parameter"], parameter)
        status, done = self.get("/v1/complete?q=Spri&limit=5")
        self.assertEqual(status, 200)
        self.assertTrue(done["matches"])
        self.assertTrue(all(m["matchedName"].lower().startswith("spri") for m in done["matches"]))
        status, back = self.get("/v1/find?q=" + quote(done["matches"][0]["text"]))
        self.assertEqual((status, back["place"]["city"]), (200, done["matches"][0]["name"]))
        self.assertEqual(self.get("/v1/complete?q=Qqqqzz")[1]["matches"], [])
        for path, parameter in [("/v1/complete", "q"), ("/v1/complete?q=Spri&limit=0", "limit"),
                                ("/v1/complete?q=Spri&country=Atlantis", "country")]:
            with self.subTest(path=path):
                status, body = self.get(path)
                self.assertEqual((status, body["error"]["parameter"]), (400, parameter))
        status, miss = self.get("/v1/find?q=Nowhere,%20IL")
        self.assertEqual(miss["missPart"], "city")
        self.assertEqual(miss["missText"], "Nowhere")

    def test_time_gives_both_readings(self):
        status, t = self.get("/v1/time?place=Chicago,%20IL&date=1944-07-01&time=12:00")
        self.assertEqual(status, 200)
        # The writer-made set has no certainty rules and no jurisdiction
        # table: the zone's history, as recorded.
        self.assertEqual((t["certainty"], t["certaintyReason"]), ("recorded", ""))
        self.assertEqual((t["historyZone"], t["jurisdiction"]), (None, None))
        self.assertEqual(t["occurred"], "once")
        self.assertEqual(t["earlier"], t["later"])
        for reading in ["earlier", "later"]:
            _, r = self.get("/v1/time?place=Chicago,%20IL&date=1944-07-01&time=12:00&reading=" + reading)
            self.assertEqual(r["clock"], t["clock"])

    def test_time_reads_gedcom_dates_and_seconds_as_the_tool_does(self):
        place = "/v1/time?place=Chicago,%20IL&date="
        _, iso = self.get(place + "1944-07-01&time=12:00")
        status, gedcom = self.get(place + quote("1 JUL 1944") + "&time=12:00:30")
        self.assertEqual(status, 200)
        self.assertEqual(gedcom["gregorianDate"], "1944-07-01")
        self.assertEqual(gedcom["time"], "12:00:30")
        self.assertEqual(gedcom["clock"]["utc"], iso["clock"]["utc"].replace(":00Z", ":30Z"))
        self.assertEqual(gedcom["clock"]["utcOffset"], iso["clock"]["utcOffset"])
        _, alone = self.get(place + quote("1 JUL 1944 12:00"))  # the time inside the GEDCOM date
        self.assertEqual(alone["clock"], iso["clock"])
        for query, parameter, words in [
                (quote("ABT 1890"), "date", "not a single day"),
                (quote("MAR 1890"), "date", "day"),
                (quote("1 JUL 1944 12:00") + "&time=12:00", "date", "its own argument"),
                ("1944-07-01&time=25:00", "time", "HH:MM"),
                ("1944-07-01&calendar=lunar", "calendar", "auto, julian or gregorian")]:
            status, body = self.get(place + query)
            self.assertEqual((status, body["error"]["parameter"]), (400, parameter), query)
            self.assertIn(words, body["error"]["message"], query)

    def test_changes_as_json_and_as_chart(self):
        status, c = self.get("/v1/changes?place=Chicago,%20IL&until=1950")
        self.assertEqual(status, 200)
        self.assertTrue(c["changes"])
        self.assertEqual(c["until"], 1950)
        status, headers, svg = self.server.get("/v1/changes?place=Chicago,%20IL&until=1950&format=svg")
        self.assertEqual(status, 200)
        self.assertTrue(headers["Content-Type"].startswith("image/svg+xml"))
        self.assertIn(b"<svg", svg[:300])

    def test_batch_streams_what_the_tool_writes(self):
        csv = ("id,place,datetime\n1,\"Chicago, IL\",1944-07-01 12:00\n2,\"Nowhere, IL\",1944-07-01 12:00\n"
               "3,\"Springfield, Clark, IL\",1918-03-31 03:15\n4,\"Toronto, CDN\",not a date\n")
        jsonl = '{"place": "Chicago, IL", "datetime": "1944-07-01 12:00"}\n{"lat": 41.85, "lng": -87.6, "date": "1970-01-01"}\nnot json\n'
        for body, fmt, ctype in [(csv, "csv", "text/csv"), (jsonl, "jsonl", "application/x-ndjson")]:
            with self.subTest(format=fmt):
                tool = subprocess.run([TOOL, "--data", DATA, "--personal", "/nonexistent", "batch", "-", "--format", fmt],
                                      input=body.encode(), capture_output=True)
                status, headers, answer = self.server.get("/v1/batch", method="POST", body=body.encode(),
                                                          headers={"Content-Type": ctype})
                self.assertEqual(status, 200)
                self.assertEqual(headers.get("Transfer-Encoding"), "chunked")
                self.assertEqual(answer.decode(), tool.stdout.decode())
        # Enough rows for several blocks of the stream.
        many = "place,datetime\n" + "".join('"Chicago, IL",1944-07-%02d 12:00\n' % (1 + i % 28) for i in range(3000))
        tool = subprocess.run([TOOL, "--data", DATA, "batch", "-", "--format", "csv"], input=many.encode(), capture_output=True)
        status, _, answer = self.server.get("/v1/batch?format=csv", method="POST", body=many.encode())
        self.assertEqual(answer, tool.stdout)
        status, body = j(self.server.get("/v1/batch?format=xml", method="POST", body=b"a"))
        self.assertEqual((status, body["error"]["parameter"]), (400, "format"))

    def test_page_assets_and_nothing_else(self):
        status, headers, page = self.server.get("/")
        self.assertEqual(status, 200)
        self.assertTrue(headers["Content-Type"].startswith("text/html"))
        for src in [b"/assets/app.js", b"/assets/style.css"]:
            self.assertIn(src, page)
            self.assertEqual(self.server.get(src.decode())[0], 200)
        status, doc = self.get("/openapi.json")
        self.assertEqual(doc["openapi"][:2], "3.")
        for path in ["/v1/find", "/v1/time", "/v1/changes", "/v1/near", "/v1/complete", "/v1/batch", "/healthz",
                     "/searchJSON"]:
            self.assertIn(path, doc["paths"])
        for path in ["/assets/../CMakeLists.txt", "/assets/%2e%2e/%2e%2e/etc/passwd", "/assets/..%2fapp.js",
                     "/../../etc/passwd", "/etc/passwd", "/assets/", "/assets/index.html/", "/tools/cli/serve_command.cpp"]:
            with self.subTest(path=path):
                status, _, body = self.server.get(path)
                self.assertIn(status, (400, 404))
                self.assertNotIn(b"root:", body)

    def test_limits(self):
        status, _, _ = self.server.get("/v1/find?q=" + "a" * 5000)
        self.assertEqual(status, 414)
        status, _, _ = self.server.get("/v1/batch", method="POST", body=b"x" * (9 << 20))
        self.assertEqual(status, 413)
        self.assertEqual(self.get("/healthz")[0], 200)

    def test_no_cors_header_unless_asked(self):
        _, headers, _ = self.server.get("/healthz", headers={"Origin": "http://elsewhere.test"})
        self.assertNotIn("Access-Control-Allow-Origin", headers)
        status, _, _ = self.server.get("/v1/find?q=x", method="OPTIONS", headers={"Origin": "http://elsewhere.test"})
        self.assertNotEqual(status, 204)

    def test_slow_client_is_timed_out_while_others_are_answered(self):
        s = socket.create_connection(("127.0.0.1", self.server.port))
        s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n")  # never finished
        start = time.time()
        self.assertEqual(self.get("/healthz")[0], 200)
        s.settimeout(30)
        data = s.recv(4096)
        while data and not data.endswith(b"}\n") and time.time() - start < 30:
            data = s.recv(4096)
        s.close()
        self.assertLess(time.time() - start, 20)

    def test_concurrent_clients_get_the_answers_one_client_gets(self):
        paths = ["/v1/find?q=" + quote("Springfield, Clark, IL"), "/v1/time?place=Chicago,%20IL&date=1944-07-01&time=12:00",
                 "/searchJSON?name=Springfield", "/v1/near?lat=41.8&lng=-87.6&limit=3",
                 "/v1/changes?place=Toronto,%20CDN&until=1990", "/timezoneJSON?lat=45.5&lng=-73.6&date=1950-07-01"]
        alone = {p: self.server.get(p)[2] for p in paths}
        wrong = []

        def client(k):
            for i in range(40):
                p = paths[(i + k) % len(paths)]
                if self.server.get(p)[2] != alone[p]:
                    wrong.append(p)

        threads = [threading.Thread(target=client, args=(k,)) for k in range(12)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(wrong, [])


class Process(unittest.TestCase):
    def test_cors_for_the_origin_given(self):
        with Server(TOOL, DATA, "--cors", "http://charts.test") as s:
            _, headers, _ = s.get("/v1/find?q=Chicago,%20IL")
            self.assertEqual(headers["Access-Control-Allow-Origin"], "http://charts.test")
            status, headers, _ = s.get("/v1/find", method="OPTIONS")
            self.assertEqual(status, 204)
            self.assertIn("GET", headers["Access-Control-Allow-Methods"])

    def test_sighup_reloads_and_sigterm_ends_gracefully(self):
        with Server(TOOL, DATA) as s:
            _, before = j(s.get("/healthz"))
            s.signal(signal.SIGHUP)
            deadline = time.time() + 20
            loads = before["loads"]
            while loads == before["loads"] and time.time() < deadline:
                time.sleep(0.1)
                loads = j(s.get("/healthz"))[1]["loads"]
            self.assertEqual(loads, before["loads"] + 1)
            # A request under way when SIGTERM comes is answered in full.
            many = "place,datetime\n" + '"Chicago, IL",1944-07-01 12:00\n' * 20000
            result = {}

            def post():
                result["answer"] = s.get("/v1/batch?format=csv", method="POST", body=many.encode())

            t = threading.Thread(target=post)
            t.start()
            time.sleep(0.05)
            s.signal(signal.SIGTERM)
            t.join(60)
            self.assertEqual(s.proc.wait(timeout=30), 0)
            status, _, body = result["answer"]
            self.assertEqual(status, 200)
            self.assertEqual(body.count(b"\n"), 20001)
        self.assertIn("stopped", s.log)

    def test_worker_processes_answer_reload_restart_and_stop_together(self):
        path = "/v1/find?q=" + quote("Springfield, Clark, IL")
        with Server(TOOL, DATA) as alone:
            expected = alone.get(path)[2]
        with Server(TOOL, DATA, "--workers", "3", "--threads", "4") as s:
            self.assertIn("with 3 worker processes", s.log)

            def processes(loads, want, seconds=20):
                """The processes seen answering /healthz with `loads` loads."""
                seen, deadline = set(), time.time() + seconds
                while len(seen) < want and time.time() < deadline:
                    h = j(s.get("/healthz"))[1]
                    if h["loads"] == loads:
                        seen.add(h["process"])
                return seen

            workers = processes(1, 3)
            self.assertEqual(len(workers), 3)
            self.assertNotIn(s.proc.pid, workers)  # the first process only supervises
            self.assertEqual(s.get(path)[2], expected)
            # SIGHUP to the supervisor reloads every worker.
            s.signal(signal.SIGHUP)
            self.assertEqual(processes(2, 3), workers)
            # A worker that dies is replaced; the others go on answering.
            victim = sorted(workers)[0]
            os.kill(victim, signal.SIGKILL)
            deadline, now = time.time() + 20, set()
            while time.time() < deadline and (victim in now or len(now) < 3):
                try:
                    now.add(j(s.get("/healthz"))[1]["process"])
                except ConnectionError:
                    # A connection the killed worker had accepted dies with it;
                    # a client asks again, as browsers and geocoders do.
                    continue
                now.discard(victim)
            self.assertEqual(len(now), 3)
            self.assertEqual(s.get(path)[2], expected)
            s.signal(signal.SIGTERM)
            self.assertEqual(s.proc.wait(timeout=30), 0)
            for pid in now:
                # Every worker has ended (and was reaped by the supervisor).
                with self.assertRaises(ProcessLookupError):
                    os.kill(pid, 0)
        self.assertIn("ended (signal 9); starting another", s.log)
        self.assertEqual(s.log.count("data set loaded again"), 3)

    def test_binds_to_loopback_by_default(self):
        with Server(TOOL, DATA) as s:
            self.assertIn("http://127.0.0.1:", s.log)


if __name__ == "__main__":
    TOOL, DATA = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
