"""The paths the local profile service answers: the profile page, the scenarios by path, and
the raw-HTTP helpers the fetch is tested with. First match wins; anything else is a 404."""

import time
from urllib.parse import unquote, unquote_to_bytes

from . import scenarios
from .pages import BINARY_TYPE, MAX_TEST_BYTES, TEXT_TYPE, ZEROS_BODY, pattern_bytes

SCENARIO_PREFIX = "/scenario/"
PROFILE_PATH = "/playerDetail.php"


def is_profile_path(path):
    return path.lower() == PROFILE_PATH.lower()


def count_arrival(counts, request):
    """Counts a profile request as it arrives, before any wait, by the player name it asks for."""
    if is_profile_path(request.path):
        counts.add(("profile", request.query_values().get("playerName", "")))


def stats(out, request):
    """How many profile requests the service has seen since it started, as decimal text; with
    ?name=TEXT only those whose player name holds TEXT, so tests that share a service each count
    their own."""
    text = request.query_values().get("name", "")
    seen = out.server.counts.total(lambda key: key[0] == "profile" and text in key[1])
    out.send_page(200, "OK", f"{seen}\n".encode(), content_type=TEXT_TYPE)


def profile(out, request):
    values = request.query_values()
    scenarios.answer_player(out, request, values.get("serverName", ""), values.get("playerName", ""))


def scenario_by_path(out, request):
    name = unquote(request.path[len(SCENARIO_PREFIX) :], errors="replace")
    if not scenarios.run(out, request, name):
        scenarios.not_found(out, request)


def redirect_to(out, request):
    """A 302 to the Location the query's "to" holds, percent-decoded, bytes as they are; the
    echo when there is none, so the request a client makes after a relative redirect shows."""
    for pair in request.query.split(b"&"):
        key, _, value = pair.partition(b"=")
        if key == b"to":
            location = unquote_to_bytes(value).decode("latin-1")
            out.send_page(302, "Found", b"<html><body>Found</body></html>\r\n", extra=[("Location", location)])
            return
    scenarios.echo(out, request)


def test_bytes(out, request):
    values = request.query_values()
    try:
        n = int(values["n"])
        piece = int(values.get("piece", 0)) or 65536
        delay = int(values.get("delay_ms", 0)) / 1000.0
        if not 0 <= n <= MAX_TEST_BYTES or piece < 0 or delay < 0:
            raise ValueError
    except (KeyError, ValueError):
        out.send_page(400, "Bad Request",
                      b"n (0..268435456), piece and delay_ms must be non-negative integers\r\n",
                      content_type=TEXT_TYPE)
        return
    out.send_at_once()
    out.send_head(200, "OK", [("Content-Type", BINARY_TYPE), ("Content-Length", str(n))])
    for start in range(0, n, piece):
        if start and delay:
            time.sleep(delay)
        out.send_body(pattern_bytes(start, min(piece, n - start)))


def zeros(out, request):
    out.send_page(200, "OK", ZEROS_BODY, content_type=BINARY_TYPE)


def path_is(wanted):
    return lambda path: path == wanted


def path_starts_with(prefix):
    return lambda path: path.startswith(prefix)


ROUTES = [
    (path_starts_with("/test/echo"), scenarios.echo),
    (path_starts_with("/test/redirect"), redirect_to),
    (path_is("/test/bytes"), test_bytes),
    (path_is("/test/zeros"), zeros),
    (path_starts_with(SCENARIO_PREFIX), scenario_by_path),
    (path_is("/stats"), stats),
    (is_profile_path, profile),
]


def answer(out, request):
    for matches, route in ROUTES:
        if matches(request.path):
            route(out, request)
            return
    scenarios.not_found(out, request)
