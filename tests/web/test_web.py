"""The game's page in headless Chromium: headless commands give the native results, and saves
survive a reload. Run by ctest as web.Browser; exits 77 (skipped) when there is no web build
because emscripten could not be installed.

    python3 tests/web/test_web.py --site build-web/site --mtb build/mtb [unittest options]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SITE = None
MTB = None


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
        self.assertEqual((code, stdout), native("race", "--level", "race-short", "--seed", "2"))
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


def main():
    global SITE, MTB
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--mtb", required=True)
    args, rest = parser.parse_known_args()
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
