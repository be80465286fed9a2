"""wasm_vs_native_race: wall time of `race --level race-long` in headless Chromium over the native
run of the same arguments on the same machine, in paired rounds (the shared machine's load comes
and goes, so each round runs both sides back to back), best of each side. Also prints the page's
download size (what a browser fetches: mtb.js, mtb.wasm, mtb.data, gzip-compressed as a server
sends them).

    python3 bench/wasm_race_bench.py [--site build-web/site] [--mtb build/mtb] [--rounds 5]
"""

import argparse
import gzip
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402

ARGS = ["race", "--level", "race-long", "--seed", "3", "--json"]


def native_seconds(mtb):
    with tempfile.TemporaryDirectory(prefix="mtb-bench-") as data:
        started = time.perf_counter()
        run = subprocess.run([mtb, *ARGS, "--data-dir", data], capture_output=True, text=True)
        elapsed = time.perf_counter() - started
    if run.returncode != 0:
        sys.exit("native run failed: " + run.stderr)
    return elapsed, run.stdout.splitlines()


def wasm_seconds(page):
    code, stdout, stderr = page.run_command("?cmd=race&level=race-long&seed=3&json")
    if code != 0:
        sys.exit("wasm run failed: " + "\n".join(stderr))
    return page.evaluate("window.mtbWallMs") / 1000.0, stdout


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(root, "build-web", "site"))
    parser.add_argument("--mtb", default=os.path.join(root, "build", "mtb"))
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    native_best = wasm_best = float("inf")
    with browser.Browser(args.site) as page:
        for round_number in range(args.rounds):
            native, native_out = native_seconds(args.mtb)
            wasm, wasm_out = wasm_seconds(page)
            if native_out != wasm_out:
                sys.exit("the wasm race differs from the native one: a bug, not a benchmark result")
            native_best, wasm_best = min(native_best, native), min(wasm_best, wasm)
            print("round %d: native %.3f s, wasm %.3f s" % (round_number + 1, native, wasm))

    total = 0
    for name in ("mtb.js", "mtb.wasm", "mtb.data"):
        with open(os.path.join(args.site, name), "rb") as file:
            raw = file.read()
        packed = len(gzip.compress(raw, 9))
        total += packed
        print("download %s: %.2f MB, %.2f MB compressed" % (name, len(raw) / 1e6, packed / 1e6))
    print("download total compressed: %.2f MB (limit 15 MB)" % (total / 1e6))
    print("native best %.3f s, wasm best %.3f s" % (native_best, wasm_best))
    print("ratio wasm_vs_native_race %.3f" % (wasm_best / native_best))


if __name__ == "__main__":
    main()
