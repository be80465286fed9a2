"""The game's page in headless Chromium: headless commands give the native results, and saves
survive a reload. Run by ctest as web.Browser; exits 77 (skipped) when there is no web build
because emscripten could not be installed.

    python3 tests/web/test_web.py --site build-web/site --mtb build/mtb [unittest options]
"""

import argparse
import json
import os
import struct
import subprocess
import sys
import shutil
import tempfile
import time
import unittest
import urllib.parse
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SITE = None
MTB = None
PRODUCT_SERVER = None
SAMPLE_SIGNATURE = "SAMPLE-7f3c9a1e5b2d4f608c1a3e5b7d9f0a2c4e6"  # the sample projects' account (mtb-server)


def native(*args):
    """The native mtb's (exit code, stdout lines) in a fresh data directory."""
    with tempfile.TemporaryDirectory(prefix="mtb-native-") as data:
        run = subprocess.run([MTB, *args, "--data-dir", data], capture_output=True, text=True, timeout=600)
    return run.returncode, run.stdout.splitlines()


class BrowserTest(unittest.TestCase):
    """One Chromium (fresh profile, so empty browser storage) for every test of a class."""

    @classmethod
    def setUpClass(cls):
        cls.browser = browser.Browser(SITE)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def command(self, query):
        code, stdout, stderr = self.browser.run_command(query)
        self.assertNotIn("exception", [kind for kind, _ in self.browser.console], self.browser.console_text())
        return code, stdout, stderr


class HeadlessCommandsTest(BrowserTest):
    # The simulation is deterministic across native and wasm: any difference is a bug.
    def test_race_json_is_identical_to_the_native_run(self):
        for query, args in [
            ("?cmd=race&level=race-long&seed=3&json", ["race", "--level", "race-long", "--seed", "3", "--json"]),
            ("?cmd=race&level=1&json", ["race", "--level", "1", "--json"]),
            ("?cmd=ride&course=hills&seconds=40&at=0:Vertical=0.9&at=5:Horizontal=0.4&sample=0.1&json",
             ["ride", "--course", "hills", "--seconds", "40", "--at", "0:Vertical=0.9", "--at", "5:Horizontal=0.4",
              "--sample", "0.1", "--json"]),
        ]:
            with self.subTest(query=query):
                native_code, native_out = native(*args)
                code, stdout, _ = self.command(query)
                self.assertEqual(code, native_code)
                self.assertEqual(stdout, native_out)
                json.loads("\n".join(stdout))  # one whole JSON document, not a fragment

    def test_a_whole_command_line_in_cmd_and_the_exit_code_of_a_usage_error(self):
        code, stdout, stderr = self.command("?cmd=" + "race --level race-short --seed 2".replace(" ", "%20"))
        native_code, native_out = native("race", "--level", "race-short", "--seed", "2")
        # The replay's file is named after the data directory and the clock: the one line that differs.
        kept = lambda lines: [line for line in lines if not line.startswith("replay saved as ")]
        self.assertEqual((code, kept(stdout)), (native_code, kept(native_out)))
        code, stdout, stderr = self.command("?cmd=race&level=no-such-level")
        self.assertEqual(code, native("race", "--level", "no-such-level")[0])
        self.assertNotEqual(code, 0)
        self.assertTrue(stderr, "the reason goes to the page's error stream")

    def test_output_and_exit_line_are_printed_into_the_page(self):
        code, stdout, _ = self.command("?cmd=save%20show")
        page = self.browser.evaluate("document.getElementById('output').textContent")
        self.assertEqual(code, 0)
        self.assertIn(stdout[0], page)
        self.assertTrue(page.rstrip().endswith("exit 0"), page[-200:])


class StorageTest(BrowserTest):
    def saved_coins(self):
        code, stdout, _ = self.command("?cmd=save%20show&json")
        self.assertEqual(code, 0)
        return json.loads("\n".join(stdout))["Coins"]

    def test_a_reload_keeps_the_coins_a_race_paid(self):
        self.assertEqual(self.saved_coins(), 0, "a fresh profile starts with a fresh save")
        code, stdout, _ = self.command("?cmd=race&level=1&json")
        self.assertEqual(code, 0)
        paid = json.loads("\n".join(stdout))["kit"]["savedCoins"]
        self.assertGreater(paid, 0)

        self.assertEqual(self.saved_coins(), paid)
        self.browser.reload()
        code = self.browser.wait_for("window.mtbExitCode !== undefined && String(window.mtbExitCode)")
        self.assertEqual(code, "0")
        self.assertIn('"Coins": %d' % paid, self.browser.evaluate("document.getElementById('output').textContent"))

        # A second race adds to the kept balance instead of starting again from nothing.
        code, stdout, _ = self.command("?cmd=race&level=1&json")
        self.assertGreater(json.loads("\n".join(stdout))["kit"]["savedCoins"], paid)


class RefusedStorageTest(BrowserTest):
    def test_a_refused_copy_to_the_browsers_storage_is_logged_and_the_game_goes_on(self):
        refuse = self.browser.add_init_script(
            "IDBObjectStore.prototype.put = function () { throw new DOMException('no room (test)', 'QuotaExceededError'); };")
        try:
            code, stdout, stderr = self.command("?cmd=race&level=1&json")
        finally:
            self.browser.remove_init_script(refuse)
        self.assertEqual(code, 0)
        self.assertGreater(json.loads("\n".join(stdout))["kit"]["savedCoins"], 0, "the run itself kept its coins")
        self.assertTrue(any("could not keep the data directory in the browser's storage" in line for line in stderr),
                        "\n".join(stderr))


class ProductServer:
    """mtb-server answering the sample projects, on a free loopback port."""

    def __init__(self):
        self.data = tempfile.mkdtemp(prefix="mtb-products-")
        subprocess.run([PRODUCT_SERVER, "--write-sample", self.data], check=True, capture_output=True, timeout=120)
        self.process = subprocess.Popen([PRODUCT_SERVER, "--data", self.data, "--port", "0"], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()
        if not line.startswith("listening on "):
            self.close()
            raise RuntimeError("mtb-server did not start: " + line)
        self.address = line.split()[-1]

    def close(self):
        self.process.terminate()
        self.process.wait(10)
        shutil.rmtree(self.data, ignore_errors=True)


class PageCommandWebTest(unittest.TestCase):
    """A headless command in the page gets its web answers while it runs: the product server is
    reached through the page's own server (same origin), as a deployment serves both."""

    @classmethod
    def setUpClass(cls):
        if not PRODUCT_SERVER:
            raise unittest.SkipTest("no --product-server given")
        cls.products = ProductServer()

        cls.moved = []

        def moved(handler):
            cls.moved.append(handler.path)
            handler.send_response(302)
            handler.send_header("Location", "/products" + handler.path[len("/moved"):])
            handler.send_header("Content-Length", "0")
            handler.end_headers()
        cls.proxied = []
        proxy = browser.proxy_to(cls.products.address, "/products")

        def products(handler):
            cls.proxied.append(handler.path)
            proxy(handler)
        cls.browser = browser.Browser(SITE, routes={"/products/": products, "/moved/": moved})

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.products.close()

    def sync(self, server):
        query = "?cmd=promo%20sync&server=" + urllib.parse.quote(server, safe="") + \
                "&project-id=3&signature=" + SAMPLE_SIGNATURE + "&http-timeout=10&json"
        code, stdout, stderr = self.browser.run_command(query, 180)
        report = json.loads("\n".join(stdout)) if stdout else {}
        return code, report, stderr

    def test_a_promo_sync_in_the_page_fetches_what_the_native_one_does(self):
        code, report, stderr = self.sync(self.browser.base + "products")
        self.assertEqual(code, 0, "\n".join(stderr))
        native_code, native_out = native("promo", "sync", "--server", self.products.address, "--project-id", "3",
                                         "--signature", SAMPLE_SIGNATURE, "--json")
        expected = json.loads("\n".join(native_out))
        self.assertEqual(native_code, 0)
        self.assertTrue(report["fetchCompleted"])
        for field in ("project", "placements", "catalogue", "entries", "dropped", "failed"):
            self.assertEqual(report[field], expected[field], field)
        self.assertEqual(len(report["downloaded"]), len(expected["downloaded"]))
        self.assertGreater(len(report["downloaded"]), 0)

    def test_a_redirect_is_a_transport_error_and_is_not_followed(self):
        # The browser cannot count redirects (it would follow 20 where the native client stops
        # after its cap), so it follows none.
        del self.proxied[:]
        code, report, _ = self.sync(self.browser.base + "moved")
        self.assertEqual(code, 1)
        self.assertFalse(report["fetchCompleted"])
        self.assertEqual(report["project"], "transport-error")
        self.assertTrue(self.moved, "the redirecting address was asked")
        self.assertEqual(self.proxied, [], "and its redirect not followed")


def decode_png(data):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG, as Chromium writes them."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        length, name = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if name == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and kind in (2, 6), "only 8-bit RGB(A)"
        elif name == b"IDAT":
            idat += body
        at += 12 + length
    channels = 4 if kind == 6 else 3
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind_of_filter = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, up_left = previous[i], previous[i - channels] if i >= channels else 0
            if kind_of_filter == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind_of_filter == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind_of_filter == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind_of_filter == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def mean_colour(rows, x0, y0, x1, y1):
    pixels = [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]
    return tuple(sum(p[c] for p in pixels) / len(pixels) / 255.0 for c in range(3))


class GamePageTest(BrowserTest):
    """Helpers for the game itself in the canvas, played by touch (WebGL 2 in software)."""

    def scene(self):
        return self.browser.evaluate("window.mtbPage ? mtbPage.scene() : ''")

    def start_game(self, query=""):
        self.browser.open(query)
        # A build without the game's window prints mtb's usage and ends: nothing to play yet.
        started = self.browser.wait_for("window.mtbPage && (mtbPage.scene() !== '' ||"
                                        " document.getElementById('output').textContent.includes('exit '))", 60)
        if not self.scene():
            self.skipTest("this build has no game window (mtb play) to draw in the page")
        return started

    def wait_scene(self, name, seconds):
        self.browser.wait_for("mtbPage.scene() === %s" % json.dumps(name), seconds)

    def tap(self, x, y):
        self.browser.touch("touchStart", [(x, y, 1)])
        time.sleep(0.15)
        self.browser.touch("touchEnd", [])

    def centre(self, path, seconds=15):
        """Where a control is once it is shown, in CSS pixels (x, y)."""
        where = self.browser.wait_for("mtbPage.controlCentre(%s)" % json.dumps(path), seconds)
        return where["x"], where["y"]

    def tap_control(self, path, seconds=15):
        self.tap(*self.centre(path, seconds))

    def bike(self):
        return self.browser.evaluate("mtbPage.bike()")

    def tap_until_gone(self, path, seconds=30):
        """Taps a control until it is no longer shown (a tap during a fade may go unheard)."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            where = self.browser.evaluate("mtbPage.controlCentre(%s)" % json.dumps(path))
            if not where:
                return
            self.tap(where["x"], where["y"])
            time.sleep(1)
        self.fail("%s still shown after %d s of taps" % (path, seconds))

    def close_briefing_and_tutorial(self):
        """Closes level 1's briefing and, on a fresh save, reads the tutorial's four cards (play
        waits while one is up), by touch."""
        self.centre("GamePlayUI/LevelBrief/HideLevelBrief", 30)
        self.tap_until_gone("GamePlayUI/LevelBrief/HideLevelBrief")
        cards = ["Card %s/Got it" % name for name in ("Pedal", "Steer Left", "Steer Right", "Brake")]
        quiet_since, deadline = time.time(), time.time() + 60
        # The first card comes a second after the briefing, each next one a second after.
        while time.time() - quiet_since < 3 and time.time() < deadline:
            shown = [card for card in cards if self.browser.evaluate("mtbPage.controlCentre(%s)" % json.dumps(card))]
            if shown:
                self.tap_until_gone(shown[0])
                quiet_since = time.time()
            time.sleep(0.2)

    def wait_bike(self, condition, seconds):
        """Waits until condition (JavaScript over the bike b) holds; returns the bike."""
        return self.browser.wait_for("(function (b) { return b && (%s) ? b : null; })(mtbPage.bike())" % condition,
                                     seconds)


class GameInPageTest(GamePageTest):
    def test_the_splash_reaches_the_main_menu_and_a_touch_on_play_opens_level_selection(self):
        self.start_game()
        self.assertIn(self.scene(), ("SplashScreen", "MainMenu"))
        self.wait_scene("MainMenu", 30)
        time.sleep(1.5)  # the menu's fade-in
        play = self.browser.evaluate("mtbPage.controlCentre('PlayLevelsMode')")
        self.assertIsNotNone(play)
        self.tap(play["x"] + 400, play["y"])  # beside the button: nothing happens
        time.sleep(1)
        self.assertEqual(self.scene(), "MainMenu")
        self.tap(play["x"], play["y"])
        self.wait_scene("LevelSelection", 15)

    def test_a_screenshot_of_the_race_shows_sky_above_ground_below_and_the_hud(self):
        self.start_game("?level=1")
        self.wait_scene("GamePlay", 30)
        time.sleep(4)
        width, height, rows = decode_png(self.browser.screenshot())
        sky = mean_colour(rows, int(0.75 * width), 0, int(0.9 * width), int(0.06 * height))
        self.assertGreater(sky[2], sky[0] + 0.05, "sky %s" % (sky,))
        ground = mean_colour(rows, int(0.25 * width), int(0.9 * height), int(0.75 * width), height)
        # Grass and the dirt track in front of the rider: earth colours, blue the weakest.
        self.assertGreater(ground[1], ground[2] + 0.03, "ground %s" % (ground,))
        self.assertGreater(ground[0], ground[2] + 0.03, "ground %s" % (ground,))
        # The HUD's position label ("1st", the bike's orange) above the rider in the middle.
        orange = sum(1 for y in range(int(0.22 * height), int(0.36 * height))
                     for x in range(int(0.44 * width), int(0.56 * width))
                     if rows[y][x][0] > 60 and rows[y][x][0] > 1.6 * rows[y][x][1] and rows[y][x][0] > 2.5 * rows[y][x][2])
        self.assertGreater(orange, 40)

    def test_one_finger_holds_the_pedal_while_another_steers(self):
        self.start_game("?level=1&touch")
        self.wait_scene("GamePlay", 30)
        self.close_briefing_and_tutorial()
        pedal, right = self.centre("Pedal"), self.centre("SteerRight")
        self.browser.touch("touchStart", [(*pedal, 1)])
        # The pedal takes once the countdown has released the race.
        rolling = self.wait_bike("b.pedal > 0.3", 60)
        self.browser.touch("touchStart", [(*pedal, 1), (*right, 2)])  # a second finger, the first still down
        both = self.wait_bike("b.steer > 0.9 && b.pedal > 0.85", 10)
        time.sleep(1.5)
        turning = self.bike()
        self.assertGreater(turning["pedal"], 0.85)
        self.assertGreater(turning["speed"], both["speed"] + 3, (rolling, both, turning))
        turned = (turning["yaw"] - rolling["yaw"] + 540) % 360 - 180
        self.assertGreater(turned, 5, "a right turn grows the yaw: %s, %s" % (rolling, turning))
        # The steering finger lifts (touchEnd names the points that end), the pedalling one stays down.
        self.browser.touch("touchEnd", [(*right, 2)])
        lifted = self.wait_bike("b.steer === 0", 5)
        self.assertGreater(lifted["pedal"], 0.85)
        self.browser.touch("touchEnd", [])
        self.wait_bike("b.pedal === 0", 5)


class PhoneTest(GamePageTest):
    """A phone's browser, emulated: its screen, its pixel ratio and touch, nothing else."""

    def test_level_one_by_touch_from_the_main_menu_to_the_result(self):
        self.browser.emulate_phone()
        self.start_game()  # a touch screen gets the driving buttons without asking
        self.assertGreater(self.browser.evaluate("navigator.maxTouchPoints"), 0)
        self.wait_scene("MainMenu", 30)
        time.sleep(1.5)  # the menu's fade-in
        self.tap_control("PlayLevelsMode")
        self.wait_scene("LevelSelection", 15)
        time.sleep(1)
        self.tap_control("LevelsPanel/1")
        self.tap_control("NextButton")
        self.wait_scene("PlayerSelection", 30)
        time.sleep(1)
        self.tap_control("PlayLevel")
        self.wait_scene("GamePlay", 30)
        self.close_briefing_and_tutorial()
        # The race on the pedal alone: held from before the start to the result.
        self.browser.touch("touchStart", [(*self.centre("Pedal"), 1)])
        self.wait_bike("b.pedal > 0.85", 60)
        result = self.browser.wait_for("mtbPage.controlCentre('GamePlayUI/LevelComplete') ? 'complete' :"
                                       " mtbPage.controlCentre('GamePlayUI/LevelFailed') ? 'failed' : ''", 400, 1)
        self.browser.touch("touchEnd", [])
        print("level 1 by touch on an emulated phone: %s" % result, file=sys.stderr)
        # Over the result come the house advert and, after level 1, the rating prompt, both within
        # two seconds: each is answered by touch, then the result's Menu goes back to the main menu.
        time.sleep(3)
        for cover in ("Not Now", "HouseAds/Interstitial/Close"):
            self.tap_until_gone(cover)
        self.tap_until_gone("GamePlayUI/LevelComplete/LoadPreviousLevel" if result == "complete"
                            else "GamePlayUI/LevelFailed/LoadPreviousLevel")
        self.wait_scene("MainMenu", 40)


def main():
    global SITE, MTB
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--mtb", required=True)
    parser.add_argument("--product-server", help="mtb-server, the reference product server (tools/product_server)")
    args, rest = parser.parse_known_args()
    global PRODUCT_SERVER
    PRODUCT_SERVER = args.product_server and os.path.abspath(args.product_server)
    # scripts/test.sh names the site it built (MTB_WEB_DIR may move it from the default).
    SITE, MTB = os.path.abspath(os.environ.get("MTB_WEB_SITE") or args.site), os.path.abspath(args.mtb)
    if not os.path.exists(os.path.join(SITE, "mtb.wasm")):
        print("skipped: no web build in %s (bash scripts/web.sh builds it; it could not install emscripten here)" % SITE)
        return 77
    if not browser.find_chromium():
        print("skipped: chromium is not installed (bash scripts/web.sh installs it)")
        return 77
    program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
