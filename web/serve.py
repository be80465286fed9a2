"""Serves the built site (scripts/web.sh --serve): a static server that gives .wasm files the
type browsers need to compile them while they download.

    python3 web/serve.py SITE_DIR [--host 127.0.0.1] [--port 8080]
"""

import argparse
import functools
import http.server
import sys
import threading


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"})

    def end_headers(self):
        # A new build must reach the phone at once, not after a cached copy expires.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


class QuietSiteHandler(SiteHandler):
    def log_message(self, *args):
        pass


def serve_site(site, host="127.0.0.1", port=0, quiet=True, handler_class=None):
    """Starts a threaded server of the site folder in the background; returns it. handler_class
    (a SiteHandler) may answer more than the site's files."""
    handler = functools.partial(handler_class or (QuietSiteHandler if quiet else SiteHandler), directory=site)
    server = http.server.ThreadingHTTPServer((host, port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port),
                                                 functools.partial(SiteHandler, directory=args.site))
    except OSError as error:
        sys.exit("serve.py: cannot listen on %s:%d: %s" % (args.host, args.port, error))
    print("serving %s on http://%s:%d/" % (args.site, args.host, args.port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
