#!/usr/bin/env python3
"""A download server's front for channel copies: a WSGI application serving

    GET /setup.exe?channel=<id>

from one signed setup.exe kept in memory, each response a copy stamped with the channel in its
signature (signature_stamp.py) while the signer's signature stays valid. An id the channel rule
refuses, or none, or more than one, is answered with 400 and the reason; other paths with 404,
other methods with 405.

The browser is told to save the copy as "<id>.exe" (characters unsafe in a file name become "_"):
a copy that reaches a user without its stamp still names its channel, since the installer takes
an unstamped copy's channel from its file name ("<name>ql", kept to 11 characters). A longer name
such as "setup_<id>.exe" would push most of the id past those 11 characters.

usage: channel_download.py SETUP [PORT]   serve SETUP on 127.0.0.1:PORT (default 8000) with
                                          Python's reference server, for trying it out

In a WSGI server: make_application_from_file("/srv/setup.exe") is the application.
"""
import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from channel_id import StampError, file_name_safe  # noqa: E402
from signature_stamp import SignedImage  # noqa: E402

DOWNLOAD_PATH = "/setup.exe"


def download_name(channel):
    return f"{file_name_safe(channel)}.exe"


def _plain(start_response, status, text, extra=()):
    body = (text + "\n").encode()
    start_response(status, [("Content-Type", "text/plain; charset=utf-8"),
                            ("Content-Length", str(len(body))), *extra])
    return [body]


def make_application(signed_bytes):
    """The WSGI application serving copies of the signed image `signed_bytes` (StampError when it
    is not a signed image the stamp can go into)."""
    image = SignedImage(signed_bytes)

    def application(environ, start_response):
        if environ.get("PATH_INFO") != DOWNLOAD_PATH:
            return _plain(start_response, "404 Not Found", f"only {DOWNLOAD_PATH}?channel=<id> is served here")
        method = environ.get("REQUEST_METHOD")
        if method not in ("GET", "HEAD"):
            return _plain(start_response, "405 Method Not Allowed", "use GET", [("Allow", "GET, HEAD")])
        channels = urllib.parse.parse_qs(environ.get("QUERY_STRING", ""), keep_blank_values=True).get("channel", [])
        if len(channels) != 1:
            return _plain(start_response, "400 Bad Request", "give exactly one channel: ?channel=<id>")
        try:
            parts = image.stamped_parts(channels[0])
        except StampError as e:
            return _plain(start_response, "400 Bad Request", str(e))
        start_response("200 OK", [
            ("Content-Type", "application/octet-stream"),
            ("Content-Length", str(sum(len(part) for part in parts))),
            ("Content-Disposition", f'attachment; filename="{download_name(channels[0])}"'),
        ])
        return [] if method == "HEAD" else parts

    return application


def make_application_from_file(path):
    with open(path, "rb") as f:
        return make_application(f.read())


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    from wsgiref.simple_server import make_server
    if len(argv) == 3 and not argv[2].isdigit():
        print(f"channel-download: {argv[2]!r} is not a port number", file=sys.stderr)
        return 2
    try:
        application = make_application_from_file(argv[1])
    except (StampError, OSError) as e:
        print(f"channel-download: {argv[1]}: {e}", file=sys.stderr)
        return 1
    port = int(argv[2]) if len(argv) == 3 else 8000
    with make_server("127.0.0.1", port, application) as server:
        print(f"serving http://127.0.0.1:{port}{DOWNLOAD_PATH}?channel=<id>")
        server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
