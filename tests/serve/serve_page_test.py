"""The page of xelatlas serve in headless Chromium, as a person uses it:
type a name, pick Springfield, Illinois, enter 1918-03-31 03:15, and see
daylight time, the UTC instant, the chart and the map; a screenshot is kept.

    serve_page_test.py TOOL DATA_DIR SCREENSHOT.png
"""
import sys
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from serve_process import Server

TOOL = DATA = SHOT = None


class Page(unittest.TestCase):
    def test_springfield_1918(self):
        with Server(TOOL, DATA) as s:
            o = Options()
            o.binary_location = "/usr/bin/chromium"
            for a in ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1100,1700",
                      "--disable-dev-shm-usage", "--no-proxy-server", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"]:
                o.add_argument(a)
            d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=o)
            try:
                wait = WebDriverWait(d, 30)
                d.get(s.url("/"))
                box = d.find_element(By.ID, "q")
                box.send_keys("Springfield")
                box.send_keys(Keys.ENTER)
                pick = wait.until(lambda d: [b for b in d.find_elements(By.CSS_SELECTOR, "#choices button")
                                             if b.text == "Springfield, Sangamon, Illinois"])
                pick[0].click()
                wait.until(lambda d: d.find_element(By.ID, "place-name").text == "Springfield")
                self.assertEqual(d.find_element(By.ID, "place-county").text, "Sangamon")
                self.assertIn("America/Chicago", d.find_element(By.ID, "place-zone").text)
                d.find_element(By.ID, "date").send_keys("1918-03-31")
                t = d.find_element(By.ID, "time")
                t.send_keys("03:15")
                t.send_keys(Keys.ENTER)
                clock = wait.until(lambda d: d.find_element(By.ID, "clock").text or None)
                self.assertIn("daylight time", clock)
                self.assertIn("CDT", clock)
                self.assertIn("UTC-05:00", clock)
                self.assertIn("1918-03-31T08:15:00Z", clock)
                wait.until(lambda d: d.execute_script(
                    "const i = document.getElementById('chart'); return i.complete && i.naturalWidth > 0"))
                wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, "#map circle.here"))
                self.assertGreater(len(d.find_elements(By.CSS_SELECTOR, "#map path")), 100)
                # A repeated hour shows both readings.
                dt = d.find_element(By.ID, "date")
                dt.clear()
                dt.send_keys("1918-10-27")
                t = d.find_element(By.ID, "time")
                t.clear()
                t.send_keys("01:30")
                t.send_keys(Keys.ENTER)
                wait.until(lambda d: "occurred twice" in d.find_element(By.ID, "clock").text)
                twice = d.find_element(By.ID, "clock").text
                self.assertIn("UTC-05:00", twice)
                self.assertIn("UTC-06:00", twice)
                # Back to the moment of the question for the screenshot.
                dt.clear(); dt.send_keys("1918-03-31")
                t.clear(); t.send_keys("03:15"); t.send_keys(Keys.ENTER)
                wait.until(lambda d: "1918-03-31T08:15:00Z" in d.find_element(By.ID, "clock").text)
                wait.until(lambda d: d.execute_script(
                    "const i = document.getElementById('chart'); return i.complete && i.naturalWidth > 0"))
                # The page asks for completion, which this service does not
                # answer yet (404); nothing else may fail.
                self.assertEqual([e for e in d.get_log("browser")
                                  if e["level"] == "SEVERE" and "/v1/complete?" not in e["message"]], [])
                d.save_screenshot(SHOT)
            finally:
                d.quit()


if __name__ == "__main__":
    TOOL, DATA, SHOT = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
