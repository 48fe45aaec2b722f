"""geopy's GeoNames geocoder, pointed at xelatlas serve on the bundled set,
finds "Ulm, Germany", the place at its position and its time zone.

    serve_geopy_test.py TOOL DATA_DIR
"""
import sys
import unittest

from geopy.geocoders import GeoNames

from serve_process import Server

TOOL = DATA = None


class GeoPy(unittest.TestCase):
    def test_ulm(self):
        with Server(TOOL, DATA) as s:
            g = GeoNames(username="anyone", timeout=30)
            # geopy fixes the GeoNames host: point it at the service.
            g.api, g.api_reverse, g.api_timezone = s.url("/searchJSON"), s.url("/findNearbyPlaceNameJSON"), s.url("/timezoneJSON")
            ulm = g.geocode("Ulm, Germany")
            self.assertIsNotNone(ulm)
            self.assertTrue(ulm.address.startswith("Ulm, "), ulm.address)
            self.assertIn("Germany", ulm.address)
            self.assertAlmostEqual(ulm.latitude, 48.40, places=1)
            self.assertAlmostEqual(ulm.longitude, 9.99, places=1)
            several = g.geocode("Springfield", exactly_one=False, country="US")
            self.assertGreater(len(several), 5)
            self.assertTrue(all("United States" in p.address for p in several))
            self.assertIsNone(g.geocode("Nowhere At All, Germany"))
            back = g.reverse((ulm.latitude, ulm.longitude))
            self.assertTrue(back.address.startswith("Ulm, "), back.address)
            tz = g.reverse_timezone((ulm.latitude, ulm.longitude))
            self.assertEqual(str(tz.pytz_timezone), "Europe/Berlin")
            self.assertEqual(tz.raw["gmtOffset"], 1)
            self.assertEqual(tz.raw["dstOffset"], 2)

    def test_history_certainty_and_reading_on_the_bundled_set(self):
        """What the service adds that the GeoNames services cannot say: the
        jurisdiction of the day, the certainty of a clock, a guessed reading."""
        import json
        from urllib.parse import quote
        with Server(TOOL, DATA) as s:
            def get(path):
                status, _, body = s.get(path)
                return status, json.loads(body)
            _, t = get("/v1/time?place=" + quote("Strasbourg, France") + "&date=1900-06-01&time=12:00")
            self.assertEqual((t["historyZone"], t["jurisdiction"]), ("Europe/Berlin", "German Empire"))
            self.assertEqual(t["clock"]["utcOffset"], "UTC+01:00")
            _, u = get("/v1/time?place=" + quote("Albany, Albany, NY") + "&date=1930-07-01&time=12:00")
            self.assertEqual(u["certainty"], "uncertain")
            self.assertTrue(u["certaintyReason"].startswith("US daylight saving"), u["certaintyReason"])
            _, z = get("/timezoneJSON?lat=42.65&lng=-73.75&date=1930-07-01%2012:00")
            self.assertEqual(z["certainty"], "uncertain")
            _, f = get("/v1/find?q=" + quote("Jackson, Missouri, USA"))
            self.assertTrue(f["guess"])
            self.assertIn("county Jackson", f["readAs"])
            self.assertEqual(f["otherReading"]["city"], "Kansas City")
            _, sure = get("/v1/find?q=" + quote("Ulm, Germany"))
            self.assertFalse(sure["guess"])


if __name__ == "__main__":
    TOOL, DATA = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
