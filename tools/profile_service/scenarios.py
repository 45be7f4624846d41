#!/usr/bin/env python3
"""Local profile service: answers GET /playerDetail.php the way the public
player-profile site does, from a small table of players, plus a set of
misbehaving answers (slow, chunked, cut off, stalled, oversized, ...) and a few
raw-HTTP helpers, so the client's lookup and fetch can be tested end to end.

Standard library only. Listens on a loopback address only (127.0.0.1 unless
--host names another one).
"""

import argparse
import html
import ipaddress
import os
import re
import select
import signal
import socket
import socketserver
import struct
import sys
import threading
import time
from dataclasses import dataclass
from urllib.parse import unquote, unquote_to_bytes

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DATA = os.path.join(HERE, "players.tsv")
SERVER_NAME = "profile-service"  # the Server header: names no real server product
HTML_TYPE = "text/html; charset=utf-8"
TEXT_TYPE = "text/plain"
BINARY_TYPE = "application/octet-stream"

MAX_REQUEST_LINE = 65536
MAX_HEADER_LINES = 100
SOCKET_TIMEOUT = 60  # seconds without progress before a connection is dropped
LONG_ANSWER_SECONDS = 300  # how long a stalled or trickling answer lasts at most
HUGE_BODY_SIZE = 9 * 1024 * 1024
MAX_TEST_BYTES = 256 * 1024 * 1024
PATTERN_MODULUS = 251

HEAD = (
    '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" '
    '"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">\r\n'
    '<html xmlns="http://www.w3.org/1999/xhtml">\r\n'
    "<head>\r\n"
    '<meta http-equiv="Content-Type" content="text/html; charset=utf-8" />\r\n'
    "<title>{title}</title>\r\n"
    '<link rel="stylesheet" type="text/css" href="/css/detail.css" />\r\n'
    '<script type="text/javascript" src="/js/detail.min.js"></script>\r\n'
    "</head>\r\n"
    "<body>\r\n"
    '<div id="header"><a href="/">首页</a> &gt; 玩家资料</div>\r\n'
)
FOOT = (
    '<div id="footer">\r\n'
    "  <p>数据每小时更新一次，排名以游戏内为准。</p>\r\n"
    '  <p><a href="/about.php">关于本站</a> | <a href="/contact.php">联系我们</a></p>\r\n'
    "</div>\r\n"
    "</body>\r\n"
    "</html>\r\n"
)
# The duo row is laid out exactly as the real site lays it out, odd white space
# included: clients look for the rank with this run of bytes in front of it.
DUO_ROW = (
    "             <td>5v5组队</td> \r\n"
    "             <td>\r\n"
    "             \t             \t "
    '<span id="rank_{duo}">{duo_shown}</span></td>\r\n'
)


def html_text(value):
    """Escapes a value for the page. "%" becomes a character reference too, so
    a client that percent-decodes the whole page leaves names intact."""
    return html.escape(value, quote=True).replace("%", "&#37;")


def profile_html(*, server, name, likes, power, base, win_rate, wins, solo, duo, sign=""):
    """The profile page of one player. Field values are given as the texts to
    print, so odd pages can hold odd texts; names are escaped here."""
    shown = html_text(name)
    return (
        HEAD.format(title=f"{shown} - {html_text(server)} - 玩家资料")
        + '<div class="player">\r\n'
        + '  <div class="avatar"><img src="/img/avatar/default.png" alt="" /></div>\r\n'
        + f'  <div class="name">{shown}</div>\r\n'
        + f'  <div class="server">{html_text(server)}</div>\r\n'
        + sign
        + f'  <div class="like">被赞 {likes} 次</div>\r\n'
        + f"  <div class='power' title='战斗力 {power} 其中基础分 {base} 胜率加成分 {win_rate}"
        + f" 胜场加成分 {wins}'>战斗力 <b>{power}</b></div>\r\n"
        + "</div>\r\n"
        + '<div class="ranks">\r\n'
        + '<table class="rank" cellspacing="0">\r\n'
        + "  <tr><th>模式</th><th>排名</th></tr>\r\n"
        + "  <tr>\r\n"
        + "             <td>5v5单排</td>\r\n"
        + f'             <td><span id="rank_{solo}">{solo.lstrip("+0") or "0"}</span></td>\r\n'
        + "  </tr>\r\n"
        + "  <tr>\r\n"
        + DUO_ROW.format(duo=duo, duo_shown=duo.lstrip("+0") or "0")
        + "  </tr>\r\n"
        + "</table>\r\n"
        + "</div>\r\n"
        + FOOT
    )


@dataclass(frozen=True)
class Player:
    server: str
    name: str
    likes: int
    base_score: int
    win_rate_bonus: int
    wins_bonus: int
    solo_rank: int
    duo_rank: int

    @property
    def power(self):
        return self.base_score + self.win_rate_bonus + self.wins_bonus

    def page(self):
        return profile_html(
            server=self.server,
            name=self.name,
            likes=str(self.likes),
            power=str(self.power),
            base=str(self.base_score),
            win_rate=str(self.win_rate_bonus),
            wins=str(self.wins_bonus),
            solo=str(self.solo_rank),
            duo=str(self.duo_rank),
        ).encode("utf-8")


class DataError(Exception):
    pass


def load_players(path):
    """Reads the player table: UTF-8, tab-separated, one header line."""
    players = {}
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines[1:], start=2):
        if not line.strip():
            continue
        cells = line.split("\t")
        if len(cells) != 8:
            raise DataError(f"{path}:{number}: expected 8 tab-separated cells, found {len(cells)}")
        try:
            numbers = [int(c) for c in cells[2:]]
        except ValueError:
            raise DataError(f"{path}:{number}: the last six cells must be integers") from None
        player = Player(cells[0], cells[1], *numbers)
        players[(player.server, player.name)] = player
    return players


QUILLFEN = Player("电信一", "Quillfen", 321, 1234, 56, 78, 15, 27)

NOT_FOUND_PAGE = (
    HEAD.format(title="玩家资料")
    + '<div class="notice">\r\n'
    + "  <p>没有找到该玩家，请确认服务器和名字是否正确。</p>\r\n"
    + '  <p><a href="/">返回首页</a></p>\r\n'
    + "</div>\r\n"
    + FOOT
).encode("utf-8")


def error_page(status, reason, message):
    """A small HTML error page that holds none of the profile markers."""
    return (
        '<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML 2.0//EN">\r\n'
        f"<html><head>\r\n<title>{status} {reason}</title>\r\n</head><body>\r\n"
        f"<h1>{reason}</h1>\r\n"
        f"<p>{message}</p>\r\n"
        "</body></html>\r\n"
    ).encode("ascii")


ERROR_404_PAGE = error_page(404, "Not Found", "The requested URL was not found on this server.")
ERROR_405_PAGE = error_page(405, "Method Not Allowed", "Only GET and HEAD are answered here.")

# The odd page holds field texts a careful client still reads:
#   likes         full-width digits "３２１"                  -> 321
#   baseScore     "%31%32%33%34", escapes of the digits       -> 1234
#   winRateBonus  "-9" followed by two invalid UTF-8 bytes    -> -9
#   winsBonus     "78"                                        -> 78 (power 1303)
#   soloRank      "+15"                                       -> 15
#   duoRank       "027"                                       -> 27
# An invalid byte stands right before the likes marker and in the signature,
# and the signature ends in a stray "%" that eats the two bytes after it.
BAD_BYTES = "\x00BAD\x00"  # stand-in, replaced by raw invalid UTF-8 after encoding
ODD_PAGE = (
    profile_html(
        server="电信一",
        name="Quillfen",
        likes="３２１",
        power="1303",
        base="%31%32%33%34",
        win_rate="-9" + BAD_BYTES,
        wins="78",
        solo="+15",
        duo="027",
        sign='  <div class="sign">签名：胜率 100%</div>\r\n  <div class="x">' + BAD_BYTES + "</div>\r\n",
    )
    .replace('<div class="like">', '<div class="like">\x00FF\x00')
    .encode("utf-8")
    .replace(b"\x00BAD\x00", b"\xff\xfe")
    .replace(b"\x00FF\x00", b"\xff")
)

ZEROS_BODY = b"ab\x00cd\x00\x00ef" * 4


def pattern_bytes(offset, length):
    """Bytes offset..offset+length of the test pattern, where byte i is i % 251."""
    start = offset % PATTERN_MODULUS
    repeats = (start + length) // PATTERN_MODULUS + 1
    return (bytes(range(PATTERN_MODULUS)) * repeats)[start : start + length]


class Request:
    def __init__(self, request_line, header_lines):
        self.request_line = request_line  # raw bytes, without the line ending
        self.header_lines = header_lines  # raw bytes each, without line endings
        first_space = request_line.find(b" ")
        last_space = request_line.rfind(b" ")
        if first_space <= 0 or last_space == first_space:
            raise ValueError("malformed request line")
        self.method = request_line[:first_space].decode("latin-1")
        self.version = request_line[last_space + 1 :].decode("latin-1")
        # The target is everything between the method and the version, so a
        # name sent with raw spaces stays one target.
        self.target = request_line[first_space + 1 : last_space]
        path, _, self.query = self.target.partition(b"?")
        self.path = path.decode("latin-1")

    def query_values(self):
        """The query's values, percent-decoded as UTF-8. A "+" stays a "+":
        the client never encodes a space as "+"."""
        values = {}
        for pair in self.query.split(b"&"):
            key, _, value = pair.partition(b"=")
            key = unquote_to_bytes(key).decode("utf-8", "replace")
            values.setdefault(key, unquote_to_bytes(value).decode("utf-8", "replace"))
        return values

    def raw(self):
        lines = [self.request_line] + self.header_lines
        return b"".join(line + b"\r\n" for line in lines) + b"\r\n"


class ProfileHandler(socketserver.StreamRequestHandler):
    timeout = SOCKET_TIMEOUT

    def handle(self):
        self.status = None
        self.head_only = False
        try:
            request = self.read_request()
            if request is None:
                return
            self.head_only = request.method == "HEAD"
            # --latency: every answer waits as if the service were far away.
            if self.server.latency and self.server.stopping.wait(self.server.latency):
                return
            if request.method in ("GET", "HEAD"):
                self.dispatch(request)
            else:
                self.send_page(405, "Method Not Allowed", ERROR_405_PAGE, extra=[("Allow", "GET, HEAD")])
            self.server.log(f"{request.method} {request.target!r} -> {self.status}")
        except (ConnectionError, TimeoutError, OSError):
            pass  # the client went away or stopped reading; nothing to tell it

    # -- reading ----------------------------------------------------------

    def read_request(self):
        """The request, or None once a malformed one has been answered."""
        line = self.rfile.readline(MAX_REQUEST_LINE + 1)
        if not line:
            return None
        if len(line) > MAX_REQUEST_LINE:
            self.send_page(414, "URI Too Long", b"<html><body>URI Too Long</body></html>\r\n")
            return None
        header_lines = []
        while True:
            header = self.rfile.readline(MAX_REQUEST_LINE + 1)
            if header in (b"\r\n", b"\n", b""):
                break
            if len(header_lines) >= MAX_HEADER_LINES or len(header) > MAX_REQUEST_LINE:
                self.send_page(431, "Request Header Fields Too Large", b"")
                return None
            header_lines.append(strip_line_end(header))
        try:
            return Request(strip_line_end(line), header_lines)
        except ValueError:
            self.send_page(400, "Bad Request", b"<html><body>Bad Request</body></html>\r\n")
            return None

    # -- routing: the tables ROUTES and SCENARIOS below the class ---------

    def dispatch(self, request):
        for matches, answer in ROUTES:
            if matches(request.path):
                answer(self, request)
                return
        self.send_not_found()

    def run_scenario(self, name, request):
        """Answers with the named scenario; False when there is none of that name."""
        answer = SCENARIOS.get(name) or delayed_answer(name)
        if answer is None:
            return False
        answer(self, request)
        return True

    def send_scenario_by_path(self, request):
        name = unquote(request.path[len(SCENARIO_PREFIX) :], errors="replace")
        if not self.run_scenario(name, request):
            self.send_not_found()

    def send_profile(self, request):
        values = request.query_values()
        self.answer_player(request, values.get("serverName", ""), values.get("playerName", ""))

    def answer_player(self, request, server, name):
        """A player's page, the not-found page, or the scenario a "~" name picks."""
        if name.startswith("~") and self.run_scenario(name[1:], request):
            return
        player = self.server.players.get((server, name))
        self.send_page(200, "OK", player.page() if player else NOT_FOUND_PAGE)

    # -- writing ----------------------------------------------------------

    def send_head(self, status, reason, headers):
        self.status = status
        lines = [f"HTTP/1.1 {status} {reason}", f"Server: {SERVER_NAME}", "Connection: close"]
        lines += [f"{name}: {value}" for name, value in headers]
        self.connection.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1"))

    def send_body(self, data):
        if not self.head_only:
            self.connection.sendall(data)

    def send_page(self, status, reason, body, content_type=HTML_TYPE, extra=()):
        self.send_head(status, reason, [("Content-Type", content_type), ("Content-Length", str(len(body))), *extra])
        self.send_body(body)

    def send_not_found(self, request=None):
        self.send_page(404, "Not Found", ERROR_404_PAGE)

    def send_echo(self, request):
        self.send_page(200, "OK", request.raw(), content_type=TEXT_TYPE)

    def send_redirect_to(self, request):
        """A 302 to the Location the query's "to" holds, percent-decoded, bytes as they are; the
        echo when there is none, so the request a client makes after a relative redirect shows."""
        for pair in request.query.split(b"&"):
            key, _, value = pair.partition(b"=")
            if key == b"to":
                location = unquote_to_bytes(value).decode("latin-1")
                self.send_page(302, "Found", b"<html><body>Found</body></html>\r\n", extra=[("Location", location)])
                return
        self.send_echo(request)

    def send_in_pieces(self, body, piece, delay, content_type=HTML_TYPE):
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.send_head(200, "OK", [("Content-Type", content_type), ("Content-Length", str(len(body)))])
        for start in range(0, len(body), piece):
            if start and delay:
                time.sleep(delay)
            self.send_body(body[start : start + piece])

    def send_chunked(self, body):
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.send_head(200, "OK", [("Content-Type", HTML_TYPE), ("Transfer-Encoding", "chunked")])
        # Chunk borders fall inside a multi-byte character, inside a marker and
        # at odd places, so a client must join chunks before it decodes.
        cuts = sorted({0, 7, body.find("组队".encode()) + 1, body.find("其中基础分".encode()) + 4,
                       len(body) // 2, len(body) - 3, len(body)})
        for start, end in zip(cuts, cuts[1:]):
            chunk = body[start:end]
            self.send_body(b"%X\r\n" % len(chunk) + chunk + b"\r\n")
            time.sleep(0.01)
        self.send_body(b"0\r\n\r\n")

    def send_cut_off(self, request):
        """Promises the whole of Quillfen's page, sends it up to the ranks and
        returns, which closes the connection short of the promised length."""
        page = QUILLFEN.page()
        self.send_head(200, "OK", [("Content-Type", HTML_TYPE), ("Content-Length", str(len(page)))])
        self.send_body(page[: close_cut(page)])

    def send_redirect(self, request):
        host, port = self.server.server_address[:2]
        location = (f"http://{host}:{port}/playerDetail.php"
                    "?serverName=%E7%94%B5%E4%BF%A1%E4%B8%80&playerName=Quillfen")
        body = b"<html><head><title>302 Found</title></head><body><h1>Found</h1></body></html>\r\n"
        self.send_page(302, "Found", body, extra=[("Location", location)])

    def send_big(self, request):
        """Quillfen's page padded to ?size= bytes (1 MiB by default): a large
        but ordinary profile page, for measuring whole lookups."""
        try:
            size = int(request.query_values().get("size", str(1024 * 1024)))
        except ValueError:
            size = -1
        if not 0 < size <= MAX_TEST_BYTES:
            self.send_page(400, "Bad Request", b"size must be 1..268435456\r\n", content_type=TEXT_TYPE)
            return
        self.send_huge(size)

    def send_huge(self, size):
        page = QUILLFEN.page()
        line = '<p class="filler">历史战绩 第一页 第二页 第三页 0123456789 abcdefghij</p>\r\n'.encode()
        block = line * (65536 // len(line))
        self.send_head(200, "OK", [("Content-Type", HTML_TYPE), ("Content-Length", str(size))])
        self.send_body(page[:size])
        left = size - len(page)
        while left > 0:
            part = block[:left]
            self.send_body(part)
            left -= len(part)

    def stall(self, request):
        """Holds the connection without answering until the client leaves, the
        service stops or the time runs out."""
        deadline = time.monotonic() + LONG_ANSWER_SECONDS
        while time.monotonic() < deadline and not self.server.stopping.is_set():
            readable, _, _ = select.select([self.connection], [], [], 0.5)
            if readable and not self.connection.recv(4096):
                return

    def trickle(self, request):
        """The top of Quillfen's page at once, then a small piece every 200 ms
        for up to five minutes; the end of the body is the end of the connection."""
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        page = QUILLFEN.page()
        top = page[: page.rfind(b"</body>")]
        self.send_head(200, "OK", [("Content-Type", HTML_TYPE)])
        self.send_body(top)
        deadline = time.monotonic() + LONG_ANSWER_SECONDS
        while time.monotonic() < deadline and not self.server.stopping.wait(0.2):
            self.send_body(b"<!-- . -->\r\n")
        self.send_body(b"</body>\r\n</html>\r\n")

    def send_test_bytes(self, request):
        values = request.query_values()
        try:
            n = int(values["n"])
            piece = int(values.get("piece", 0)) or 65536
            delay = int(values.get("delay_ms", 0)) / 1000.0
            if not 0 <= n <= MAX_TEST_BYTES or piece < 0 or delay < 0:
                raise ValueError
        except (KeyError, ValueError):
            self.send_page(400, "Bad Request",
                           b"n (0..268435456), piece and delay_ms must be non-negative integers\r\n",
                           content_type=TEXT_TYPE)
            return
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.send_head(200, "OK", [("Content-Type", BINARY_TYPE), ("Content-Length", str(n))])
        for start in range(0, n, piece):
            if start and delay:
                time.sleep(delay)
            self.send_body(pattern_bytes(start, min(piece, n - start)))


# The misbehaving answers, by name: GET /scenario/<name>, or a player name "~<name>"
# on any server. Each answer takes the handler and the request.
SCENARIOS = {
    "echo": ProfileHandler.send_echo,
    "slow": lambda out, _: out.send_in_pieces(QUILLFEN.page(), piece=100, delay=0.03),
    "chunked": lambda out, _: out.send_chunked(QUILLFEN.page()),
    "close": ProfileHandler.send_cut_off,
    "empty": lambda out, _: out.send_page(200, "OK", b""),
    "404": ProfileHandler.send_not_found,
    "redirect": ProfileHandler.send_redirect,
    "stall": ProfileHandler.stall,
    "huge": lambda out, _: out.send_huge(HUGE_BODY_SIZE),
    "big": ProfileHandler.send_big,
    "trickle": ProfileHandler.trickle,
    "odd": lambda out, _: out.send_page(200, "OK", ODD_PAGE),
}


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
    out.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    out.status = 200
    out.connection.sendall(f"HTTP/1.1 200 OK\r\nServer: {SERVER_NAME}\r\nConnection: close\r\n".encode())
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
    out.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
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
    out.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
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


BOUND_SCENARIOS = {
    "header-trickle": lambda out, request: trickle_headers(out, request, 0.5, QUICK_ANSWER_SECONDS),
    "header-trickle-slow": lambda out, request: trickle_headers(out, request, 10, LONG_ANSWER_SECONDS),
    "redirect-loop": lambda out, request: redirect_loop(out, request, 0.8, QUICK_ANSWER_SECONDS / 0.8),
    "redirect-loop-slow": lambda out, request: redirect_loop(out, request, 15, LONG_ANSWER_SECONDS / 15),
    "body-trickle": lambda out, request: trickle_body(out, request, 0.5, QUICK_ANSWER_SECONDS),
    "body-trickle-slow": lambda out, request: trickle_body(out, request, 10, LONG_ANSWER_SECONDS),
}
for _ending in ("close", "reset"):
    for _place in CUT_PLACES:
        BOUND_SCENARIOS[f"{_ending}-{_place}"] = (
            lambda out, request, place=_place, ending=_ending: send_cut(out, request, place, ending))
BOUND_SCENARIOS["chunked-close-before-ranks"] = (
    lambda out, request: send_cut(out, request, "before-ranks", "close", chunked=True))
# Endless, or ending only after many seconds: too slow for a test that reads every scenario.
LONG_SCENARIOS = {"header-trickle", "header-trickle-slow", "redirect-loop", "redirect-loop-slow",
                  "body-trickle", "body-trickle-slow"}
SCENARIOS.update(BOUND_SCENARIOS)

SCENARIO_PREFIX = "/scenario/"


# -- answers held back by name -----------------------------------------------
# The player name "~after-MS-NAME" is answered MS milliseconds (at most LONG_ANSWER_SECONDS)
# after the request as NAME on the same server: a player's page, the not-found page, or
# another "~" scenario. Several lookups then finish in an order a test chooses.
DELAYED_NAME = re.compile(r"after-(\d{1,9})-(.*)", re.DOTALL)


def delayed_answer(name):
    """The answer of an "after-MS-NAME" scenario name, or None for any other name."""
    match = DELAYED_NAME.fullmatch(name)
    if match is None:
        return None
    delay = min(int(match.group(1)) / 1000.0, LONG_ANSWER_SECONDS)
    player = match.group(2)

    def answer(handler, request):
        if handler.server.stopping.wait(delay):
            return
        server = request.query_values().get("serverName", "")
        handler.answer_player(request, server, player)

    return answer


def path_is(wanted):
    return lambda path: path == wanted


def path_starts_with(prefix):
    return lambda path: path.startswith(prefix)


def path_is_any_case(wanted):
    return lambda path: path.lower() == wanted.lower()


# Every path the service answers, first match wins; anything else is a 404.
ROUTES = [
    (path_starts_with("/test/echo"), ProfileHandler.send_echo),
    (path_starts_with("/test/redirect"), ProfileHandler.send_redirect_to),
    (path_is("/test/bytes"), ProfileHandler.send_test_bytes),
    (path_is("/test/zeros"), lambda out, _: out.send_page(200, "OK", ZEROS_BODY, content_type=BINARY_TYPE)),
    (path_starts_with(SCENARIO_PREFIX), ProfileHandler.send_scenario_by_path),
    (path_is_any_case("/playerDetail.php"), ProfileHandler.send_profile),
]


def strip_line_end(line):
    if line.endswith(b"\r\n"):
        return line[:-2]
    return line[:-1] if line.endswith(b"\n") else line


def close_cut(page):
    """Where the cut-off answer stops: after the score fields, before the ranks."""
    return page.find(b'<div class="ranks">')


class ProfileServer(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True  # a stalled answer must not hold up the exit
    # Clients that ask for many pages at once connect together; a short accept queue would drop
    # connections and leave them to retry a second later.
    request_queue_size = 128

    def __init__(self, address, players, verbose, latency=0.0):
        self.players = players
        self.verbose = verbose
        self.latency = latency
        self.stopping = threading.Event()
        super().__init__(address, ProfileHandler)

    def log(self, message):
        if self.verbose:
            print(message, file=sys.stderr, flush=True)

    def handle_error(self, request, client_address):
        if self.verbose:
            super().handle_error(request, client_address)


def write_port_file(path, port):
    """Writes the port so that a reader sees either no file or the whole number."""
    temp = f"{path}.{os.getpid()}.tmp"
    with open(temp, "w", encoding="ascii") as f:
        f.write(f"{port}\n")
    os.replace(temp, path)


def loopback_address(host):
    """The IPv4 loopback address to listen on for --host, or None when the host
    is not one. "localhost" is taken as 127.0.0.1 without asking a resolver."""
    if host == "localhost":
        return "127.0.0.1"
    try:
        address = ipaddress.IPv4Address(host)
    except ValueError:
        return None
    return str(address) if address.is_loopback else None


def parse_args(argv):
    parser = argparse.ArgumentParser(description="Local player profile service for testing the lookup.")
    parser.add_argument("--host", default="127.0.0.1",
                        help="loopback address to listen on: 127.x.x.x or localhost (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8086, help="port (0 picks a free one; default 8086)")
    parser.add_argument("--port-file", help="write the port here once listening")
    parser.add_argument("--data", default=DEFAULT_DATA, help="player table (default: players.tsv beside this file)")
    parser.add_argument("--verbose", action="store_true", help="log each request on stderr")
    parser.add_argument("--latency", type=float, default=0.0, metavar="SECONDS",
                        help="answer every request this long after it arrives (0..60; default 0)")
    args = parser.parse_args(argv)
    if not 0 <= args.latency <= 60:
        parser.error(f"latency {args.latency} is out of range (0..60 seconds)")
    address = loopback_address(args.host)
    if address is None:
        parser.error(f"refusing to listen on {args.host}: the service listens on IPv4 loopback addresses only"
                     " (127.x.x.x or localhost)")
    args.host = address
    if not 0 <= args.port <= 65535:
        parser.error(f"port {args.port} is out of range")
    return args


def main(argv=None):
    args = parse_args(argv)
    try:
        players = load_players(args.data)
    except (OSError, DataError) as error:
        print(f"profile_service: {error}", file=sys.stderr)
        return 1
    try:
        server = ProfileServer((args.host, args.port), players, args.verbose, args.latency)
    except OSError as error:
        print(f"profile_service: cannot listen on {args.host}:{args.port}: {error}", file=sys.stderr)
        return 1

    stop = threading.Event()
    for signum in (signal.SIGTERM, signal.SIGINT):
        signal.signal(signum, lambda *_: stop.set())

    port = server.server_address[1]
    serving = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True)
    serving.start()
    try:
        if args.port_file:
            write_port_file(args.port_file, port)
        print(f"profile_service: listening on http://{args.host}:{port}/", file=sys.stderr, flush=True)
        while not stop.wait(0.5):
            pass
    finally:
        server.stopping.set()
        server.shutdown()
        server.server_close()
        if args.port_file:
            try:
                os.remove(args.port_file)
            except OSError:
                pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
