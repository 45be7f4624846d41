"""The answers that test a client's bounds: answers that outlast them while never going quiet
for long, and pages cut off part-way. Rows of the scenario table like every other answer."""

import socket
import struct
import time

from .pages import HTML_TYPE, QUILLFEN

LONG_ANSWER_SECONDS = 300  # how long a stalled or trickling answer lasts at most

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
    # after the solo rank's row, before the duo rank's: one rank read, the other missing
    "between-ranks": lambda page: page.find("<td>5v5组队</td>".encode()),
    # right before the "'>" that ends the wins bonus: its value is all there, its end is not
    "inside-wins": lambda page: page.find(b"'>", page.find("胜场加成分".encode())),
    "after-fields": lambda page: page.find(b'<div id="footer">'),
}


def close_in_headers(out, request):
    """The status line and the first headers of Quillfen's page, then the connection closes
    without the empty line that would end them: no body at all."""
    out.send_head(200, "OK", [("Content-Type", HTML_TYPE)], ended=False)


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
