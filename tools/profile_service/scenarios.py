"""The answers of the local profile service, misbehaving ones above all, by name: GET
/scenario/<name>, or the player name "~<name>" on any server. One table, SCENARIOS, holds the
fixed names; SCENARIO_FAMILIES the names that carry a number or a name of their own. Every answer
has one shape, answer(out, request): `out` is the connection's handler (its send_ methods write
the answer), `request` what was asked."""

import re
import select
import socket
import struct
import time
from functools import partial

from .pages import (ERROR_404_PAGE, FILLER_LINE, HTML_TYPE, MAX_TEST_BYTES, NOT_FOUND_PAGE, ODD_PAGE, QUILLFEN,
                    TEXT_TYPE)

LONG_ANSWER_SECONDS = 300  # how long a stalled or trickling answer lasts at most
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


# -- answers that test the client's bounds --------------------------------
# Each keeps a client busy far longer than it should wait, while never going
# quiet for long: the headers one line at a time, a redirect back to the same
# page after a wait, again and again, or the body one byte at a time. The
# short forms suit tests with small bounds and give up after a while, so a
# client without an overall bound fails such a test in seconds, not minutes;
# the "-slow" forms wait as long as a stuck real server does, for timing a
# whole lookup against the real bounds.

QUICK_ANSWER_SECONDS = 20  # how long the short forms keep going


def trickle_headers(out, request, every, lasts):
    """The status line, then one header line every `every` seconds for
    `lasts` seconds, never the blank line that ends them."""
    out.send_at_once()
    out.send_head(200, "OK", [], ended=False)
    deadline = time.monotonic() + lasts
    line = 0
    while time.monotonic() < deadline and not out.server.stopping.wait(every):
        line += 1
        out.connection.sendall(b"X-Trickle: %d\r\n" % line)


def redirect_loop(out, request, after, hops):
    """After `after` seconds, a 302 back to the URL that was asked for, with
    the hop counter in its query ("hop=N") one higher; after `hops` of them,
    Quillfen's page."""
    if out.server.stopping.wait(after):
        return
    target = request.target.decode("latin-1")
    hop = 0
    path, _, query = target.partition("?")
    pairs = [pair for pair in query.split("&") if pair]
    for pair in pairs:
        if pair.startswith("hop=") and pair[4:].isdigit():
            hop = int(pair[4:])
    if hop >= hops:
        out.send_page(200, "OK", QUILLFEN.page())
        return
    pairs = [pair for pair in pairs if not pair.startswith("hop=")] + [f"hop={hop + 1}"]
    host, port = out.server.server_address[:2]
    location = f"http://{host}:{port}{path}?" + "&".join(pairs)
    body = b"<html><head><title>302 Found</title></head><body><h1>Found</h1></body></html>\r\n"
    out.send_page(302, "Found", body, extra=[("Location", location)])


def trickle_body(out, request, every, lasts):
    """Quillfen's page with its length announced, one byte every `every`
    seconds for `lasts` seconds."""
    out.send_at_once()
    page = QUILLFEN.page()
    out.send_head(200, "OK", [("Content-Type", HTML_TYPE), ("Content-Length", str(len(page)))])
    deadline = time.monotonic() + lasts
    for at in range(len(page)):
        if at and (out.server.stopping.wait(every) or time.monotonic() > deadline):
            return
        out.send_body(page[at : at + 1])


# -- pages cut off part-way -------------------------------------------------
# Quillfen's page with its whole length announced (or sent chunked), cut at a
# chosen place; then the connection closes in order (FIN) or is reset (RST).
# "after-fields" cuts in the trailing HTML, after every field the client reads.

CUT_PLACES = {  # where the page stops: the offset of the first byte not sent
    "before-likes": lambda page: page.find('<div class="like">'.encode()),
    # inside the 胜 of " 胜率加成分": the base score's right marker is incomplete
    "inside-scores": lambda page: page.find(" 胜率加成分".encode()) + 2,
    "before-ranks": lambda page: page.find(b'<div class="ranks">'),
    "after-fields": lambda page: page.find(b'<div id="footer">'),
}


def reset_connection(out):
    """Ends the connection with a reset instead of an orderly close."""
    time.sleep(0.1)  # let what was sent reach the client first
    sock = socket.socket(fileno=out.connection.detach())
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    sock.close()


def send_cut(out, request, place, ending, chunked=False):
    page = QUILLFEN.page()
    sent = page[: CUT_PLACES[place](page)]
    out.send_at_once()
    if chunked:
        out.send_head(200, "OK", [("Content-Type", HTML_TYPE), ("Transfer-Encoding", "chunked")])
        half = len(sent) // 2
        for chunk in (sent[:half], sent[half:]):
            out.send_body(b"%X\r\n" % len(chunk) + chunk + b"\r\n")
    else:
        out.send_head(200, "OK", [("Content-Type", HTML_TYPE), ("Content-Length", str(len(page)))])
        out.send_body(sent)
    if ending == "reset":
        reset_connection(out)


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
}

# Endless, or ending only after many seconds: too slow for a test that reads every scenario.
LONG_SCENARIOS = {"header-trickle", "header-trickle-slow", "redirect-loop", "redirect-loop-slow",
                  "body-trickle", "body-trickle-slow"}

# Names with a parameter in them: (the whole name, the maker of its answer from the match).
SCENARIO_FAMILIES = [
    (re.compile(r"after-(\d{1,9})-(.*)", re.DOTALL), delayed),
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
