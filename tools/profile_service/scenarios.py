"""The answers of the local profile service, misbehaving ones above all, by name: GET
/scenario/<name>, or the player name "~<name>" on any server. One table, SCENARIOS, holds the
fixed names; SCENARIO_FAMILIES the names that carry a number or a name of their own. Every answer
has one shape, answer(out, request): `out` is the connection's handler (its send_ methods write
the answer), `request` what was asked."""

import dataclasses
import re
import select
import time
from functools import partial

from .bounds import (CUT_PLACES, LONG_ANSWER_SECONDS, QUICK_ANSWER_SECONDS, close_in_headers, redirect_loop,
                     send_cut, trickle_body, trickle_headers)
from .pages import (ERROR_404_PAGE, FILLER_LINE, HTML_TYPE, MAX_TEST_BYTES, NOT_FOUND_PAGE, ODD_PAGE, QUILLFEN,
                    TEXT_TYPE)

HUGE_BODY_SIZE = 9 * 1024 * 1024

# -- ordinary answers, sent whole or in pieces ------------------------------


def answer_player(out, request, server, name):
    """A player's page, the not-found page, or the scenario a "~" name picks."""
    if name.startswith("~") and run(out, request, name[1:]):
        return
    player = out.server.players.get((server, name))
    out.send_page(200, "OK", player.page() if player else NOT_FOUND_PAGE)


def not_found(out, request):
    out.send_page(404, "Not Found", ERROR_404_PAGE)


def echo(out, request):
    out.send_page(200, "OK", request.raw(), content_type=TEXT_TYPE)


def send_in_pieces(out, request, body, piece, delay):
    out.send_at_once()
    out.send_head(200, "OK", [("Content-Type", HTML_TYPE), ("Content-Length", str(len(body)))])
    for start in range(0, len(body), piece):
        if start and delay:
            time.sleep(delay)
        out.send_body(body[start : start + piece])


def send_chunked(out, request, body):
    out.send_at_once()
    out.send_head(200, "OK", [("Content-Type", HTML_TYPE), ("Transfer-Encoding", "chunked")])
    # Chunk borders fall inside a multi-byte character, inside a marker and
    # at odd places, so a client must join chunks before it decodes.
    cuts = sorted({0, 7, body.find("组队".encode()) + 1, body.find("其中基础分".encode()) + 4,
                   len(body) // 2, len(body) - 3, len(body)})
    for start, end in zip(cuts, cuts[1:]):
        chunk = body[start:end]
        out.send_body(b"%X\r\n" % len(chunk) + chunk + b"\r\n")
        time.sleep(0.01)
    out.send_body(b"0\r\n\r\n")


def redirect(out, request):
    host, port = out.server.server_address[:2]
    location = (f"http://{host}:{port}/playerDetail.php"
                "?serverName=%E7%94%B5%E4%BF%A1%E4%B8%80&playerName=Quillfen")
    body = b"<html><head><title>302 Found</title></head><body><h1>Found</h1></body></html>\r\n"
    out.send_page(302, "Found", body, extra=[("Location", location)])


def send_padded(out, request, size):
    """Quillfen's page padded with filler paragraphs to `size` bytes, Content-Length set."""
    page = QUILLFEN.page()
    block = FILLER_LINE * (65536 // len(FILLER_LINE))
    out.send_head(200, "OK", [("Content-Type", HTML_TYPE), ("Content-Length", str(size))])
    out.send_body(page[:size])
    left = size - len(page)
    while left > 0:
        part = block[:left]
        out.send_body(part)
        left -= len(part)


def big(out, request):
    """Quillfen's page padded to ?size= bytes (1 MiB by default): a large
    but ordinary profile page, for measuring whole lookups."""
    try:
        size = int(request.query_values().get("size", str(1024 * 1024)))
    except ValueError:
        size = -1
    if not 0 < size <= MAX_TEST_BYTES:
        out.send_page(400, "Bad Request", b"size must be 1..268435456\r\n", content_type=TEXT_TYPE)
        return
    send_padded(out, request, size)


# -- answers that never end, or end late --------------------------------------


def stall(out, request):
    """Holds the connection without answering until the client leaves, the
    service stops or the time runs out."""
    deadline = time.monotonic() + LONG_ANSWER_SECONDS
    while time.monotonic() < deadline and not out.server.stopping.is_set():
        readable, _, _ = select.select([out.connection], [], [], 0.5)
        if readable and not out.connection.recv(4096):
            return


def trickle(out, request):
    """The top of Quillfen's page at once, then a small piece every 200 ms
    for up to five minutes; the end of the body is the end of the connection."""
    out.send_at_once()
    page = QUILLFEN.page()
    top = page[: page.rfind(b"</body>")]
    out.send_head(200, "OK", [("Content-Type", HTML_TYPE)])
    out.send_body(top)
    deadline = time.monotonic() + LONG_ANSWER_SECONDS
    while time.monotonic() < deadline and not out.server.stopping.wait(0.2):
        out.send_body(b"<!-- . -->\r\n")
    out.send_body(b"</body>\r\n</html>\r\n")


# -- answers held back by name -----------------------------------------------
# The player name "~after-MS-NAME" is answered MS milliseconds (at most LONG_ANSWER_SECONDS)
# after the request as NAME on the same server: a player's page, the not-found page, or
# another "~" scenario. Several lookups then finish in an order a test chooses.


def delayed(match):
    """The answer of an "after-MS-NAME" scenario name."""
    delay = min(int(match.group(1)) / 1000.0, LONG_ANSWER_SECONDS)
    player = match.group(2)

    def answer(out, request):
        if out.server.stopping.wait(delay):
            return
        server = request.query_values().get("serverName", "")
        answer_player(out, request, server, player)

    return answer


# -- answers whose numbers change from one request to the next -------------------
# Each request for such a name gets Quillfen's page with the base score, and so the power, moved
# by a known amount: the k-th request for that name on that server (k = 0, 1, 2, ... since the
# service started) by offset(match, k). A power history then has known steps to show.


def changing_power(offset):
    """The maker of such an answer for a family whose names the pattern matched."""

    def make(match):
        def answer(out, request):
            server = request.query_values().get("serverName", "")
            k = out.server.counts.add(("power", server, match.string))
            player = dataclasses.replace(QUILLFEN, base_score=QUILLFEN.base_score + offset(match, k))
            out.send_page(200, "OK", player.page())

        return answer

    return make


def zigzag_offset(match, k):
    """Twelve up a request, twenty down on every odd one: 0, -8, 24, 16, 48, 40, ..."""
    return 12 * k - 20 * (k % 2)


# -- the tables -----------------------------------------------------------------

SCENARIOS = {
    "echo": echo,
    "slow": partial(send_in_pieces, body=QUILLFEN.page(), piece=100, delay=0.03),
    "chunked": partial(send_chunked, body=QUILLFEN.page()),
    "close": partial(send_cut, place="before-ranks", ending="close"),
    "empty": lambda out, request: out.send_page(200, "OK", b""),
    "404": not_found,
    "redirect": redirect,
    "stall": stall,
    "huge": partial(send_padded, size=HUGE_BODY_SIZE),
    "big": big,
    "trickle": trickle,
    "odd": lambda out, request: out.send_page(200, "OK", ODD_PAGE),
    "header-trickle": partial(trickle_headers, every=0.5, lasts=QUICK_ANSWER_SECONDS),
    "header-trickle-slow": partial(trickle_headers, every=10, lasts=LONG_ANSWER_SECONDS),
    "redirect-loop": partial(redirect_loop, after=0.8, hops=QUICK_ANSWER_SECONDS / 0.8),
    "redirect-loop-slow": partial(redirect_loop, after=15, hops=LONG_ANSWER_SECONDS / 15),
    "body-trickle": partial(trickle_body, every=0.5, lasts=QUICK_ANSWER_SECONDS),
    "body-trickle-slow": partial(trickle_body, every=10, lasts=LONG_ANSWER_SECONDS),
    **{f"{ending}-{place}": partial(send_cut, place=place, ending=ending)
       for ending in ("close", "reset") for place in CUT_PLACES},
    "chunked-close-before-ranks": partial(send_cut, place="before-ranks", ending="close", chunked=True),
    "close-in-headers": close_in_headers,
}

# Endless, or ending only after many seconds: too slow for a test that reads every scenario.
LONG_SCENARIOS = {"header-trickle", "header-trickle-slow", "redirect-loop", "redirect-loop-slow",
                  "body-trickle", "body-trickle-slow"}

# Names with a parameter in them: (the whole name, the maker of its answer from the match).
SCENARIO_FAMILIES = [
    (re.compile(r"after-(\d{1,9})-(.*)", re.DOTALL), delayed),
    (re.compile(r"step-(-?\d{1,4})-(.*)", re.DOTALL), changing_power(lambda match, k: int(match.group(1)) * k)),
    (re.compile(r"zigzag-(.*)", re.DOTALL), changing_power(zigzag_offset)),
]


def find(name):
    """The answer of the scenario `name`, or None when there is none of that name."""
    if name in SCENARIOS:
        return SCENARIOS[name]
    for pattern, make in SCENARIO_FAMILIES:
        match = pattern.fullmatch(name)
        if match:
            return make(match)
    return None


def run(out, request, name):
    """Answers with the named scenario; False when there is none of that name."""
    answer = find(name)
    if answer is None:
        return False
    answer(out, request)
    return True
