#!/usr/bin/env python3
"""Tests of the local profile service: the profile pages read the way the
client reads them, each misbehaving answer, the raw-HTTP helpers and the
start/stop scripts. Standard library only; runs in a few seconds."""

import http.client
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from urllib.parse import quote

HERE = os.path.dirname(os.path.abspath(__file__))
SERVICE = os.path.join(HERE, "profile_service.py")
sys.path.insert(0, HERE)
import profile_service  # noqa: E402

TELECOM_ONE = "%E7%94%B5%E4%BF%A1%E4%B8%80"  # 电信一

# The field markers, in the page's code page (GBK) as the client holds them.
DUO_LEFT = '<td>5v5组队</td> \r\n' + " " * 13 + "<td>\r\n" + " " * 13 + "\t" + " " * 13 + '\t <span id="rank_'
FIELDS = [  # (field, left marker, right marker)
    ("likes", "被赞 ", " 次</div>"),
    ("baseScore", "其中基础分", " 胜率加成分"),
    ("winRateBonus", " 胜率加成分", " 胜场加成分"),
    ("winsBonus", "胜场加成分", "'>"),
    ("soloRank", '<span id="rank_', '">'),
    ("duoRank", DUO_LEFT, '">'),
]
LEFT_MARKERS = [left.encode("gbk") for _, left, _ in FIELDS]


# -- the client's reading of a page, kept small --------------------------

def percent_decode(raw):
    """Every "%" takes the next two bytes, valid hex or not; a zero is dropped."""
    digits = b"0123456789ABCDEF"
    out = bytearray()
    i = 0
    while i < len(raw):
        if raw[i] != 0x25:
            out.append(raw[i])
            i += 1
            continue
        pair = []
        for j in (i + 1, i + 2):
            pair.append(digits.find(raw[j : j + 1].upper()) if j < len(raw) else 0)
            if pair[-1] == -1:
                pair[-1] = -2
        value = (16 * pair[0] + pair[1]) & 0xFF
        if value:
            out.append(value)
        i += 3
    return bytes(out)


def client_page(body):
    """The page as the client searches it: up to the first zero byte, escapes
    decoded, UTF-8 converted to GBK with substitutes for what does not fit."""
    body = body.split(b"\x00", 1)[0]
    return percent_decode(body).decode("utf-8", "replace").encode("gbk", "replace")


def text_between(page, left, right):
    lower = page.lower()
    p = lower.find(left.lower())
    if p < 0:
        return None
    tail = page[p + len(left) :]
    q = tail.lower().find(right.lower())
    return None if q < 0 else tail[:q]


def text_to_int(text):
    """Leading white space skipped, optional sign, digits; full-width forms
    count as their ASCII forms."""
    s = text.decode("gbk", "replace").translate({c: c - 0xFEE0 for c in range(0xFF01, 0xFF5F)}).replace("\u3000", " ")
    s = s.lstrip()
    sign = -1 if s[:1] == "-" else 1
    if s[:1] in "+-" and s:
        s = s[1:]
    digits = ""
    for ch in s:
        if not ("0" <= ch <= "9"):
            break
        digits += ch
    return sign * int(digits) if digits else 0


def read_fields(body):
    page = client_page(body)
    values = {}
    for field, left, right in FIELDS:
        cut = text_between(page, left.encode("gbk"), right.encode("gbk"))
        values[field] = 0 if cut is None else text_to_int(cut)
    return values


# -- talking to the service -------------------------------------------------

SCRATCH = tempfile.TemporaryDirectory(prefix="profile_service_test.")


def tearDownModule():
    SCRATCH.cleanup()


def start_service(*extra):
    folder = tempfile.mkdtemp(dir=SCRATCH.name)
    port_file = os.path.join(folder, "port")
    process = subprocess.Popen(
        [sys.executable, SERVICE, "--port", "0", "--port-file", port_file, *extra],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 10
    while not os.path.exists(port_file):
        if process.poll() is not None or time.monotonic() > deadline:
            process.kill()
            raise RuntimeError("service did not come up: " + process.communicate()[1].decode())
        time.sleep(0.05)
    with open(port_file) as f:
        return process, int(f.read()), port_file


def raw_exchange(port, request, timeout=10, host="127.0.0.1"):
    """Sends raw request bytes, reads until the service closes; returns
    (status, headers as a lower-cased dict, body bytes, count of reads)."""
    with socket.create_connection((host, port), timeout=timeout) as sock:
        sock.sendall(request)
        data, reads = b"", 0
        while True:
            piece = sock.recv(65536)
            if not piece:
                break
            data += piece
            reads += 1
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.split(b"\r\n")
    status = int(lines[0].split()[1])
    headers = {}
    for line in lines[1:]:
        name, _, value = line.decode("latin-1").partition(":")
        headers[name.strip().lower()] = value.strip()
    return status, headers, body, reads


def get(port, target, timeout=10, host="127.0.0.1"):
    request = b"GET " + target.encode("latin-1") + b" HTTP/1.1\r\nHost: " + host.encode() + b"\r\n\r\n"
    return raw_exchange(port, request, timeout, host)


def detail_target(server, name):
    return f"/playerDetail.php?serverName={quote(server, safe='')}&playerName={quote(name, safe='')}"


def dechunk(body):
    chunks = []
    while True:
        size_line, _, body = body.partition(b"\r\n")
        size = int(size_line.split(b";")[0], 16)
        if size == 0:
            return chunks, body
        chunks.append(body[:size])
        assert body[size : size + 2] == b"\r\n", "chunk not followed by CR LF"
        body = body[size + 2 :]


class ServiceTestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.process, cls.port, _ = start_service()

    @classmethod
    def tearDownClass(cls):
        cls.process.terminate()
        cls.process.communicate(timeout=5)

    def quillfen(self):
        return get(self.port, f"/playerDetail.php?serverName={TELECOM_ONE}&playerName=Quillfen")[2]


class ProfilePageTest(ServiceTestCase):
    def test_quillfen_fields_read_as_the_client_reads_them(self):
        status, headers, body, _ = get(self.port, f"/playerDetail.php?serverName={TELECOM_ONE}&playerName=Quillfen")
        self.assertEqual(status, 200)
        self.assertEqual(headers["content-type"], "text/html; charset=utf-8")
        self.assertEqual(int(headers["content-length"]), len(body))
        page = client_page(body)
        expected_cuts = {"likes": b"321", "baseScore": b" 1234", "winRateBonus": b" 56",
                         "winsBonus": b" 78", "soloRank": b"15", "duoRank": b"27"}
        for field, left, right in FIELDS:
            with self.subTest(field=field):
                self.assertEqual(text_between(page, left.encode("gbk"), right.encode("gbk")), expected_cuts[field])

    def test_page_layout_the_markers_rely_on(self):
        body = self.quillfen()
        self.assertEqual(len(DUO_LEFT.encode("gbk")), 82)
        self.assertIn(DUO_LEFT.encode("utf-8") + b'27">', body)
        spans = body.split(b'<span id="rank_')
        self.assertTrue(spans[1].startswith(b'15"'), "the solo rank must be the first rank span")
        self.assertNotIn(b"%", body)
        self.assertNotIn(b"\x00", body)
        # Each marker occurs once, but the solo rank's, which the duo marker ends with.
        counts = [client_page(body).count(left) for left in LEFT_MARKERS]
        self.assertEqual(counts, [1, 1, 1, 1, 2, 1])

    def test_every_player_in_the_table(self):
        players = profile_service.load_players(profile_service.DEFAULT_DATA)
        self.assertIn(("教育一", "Moonrill"), players)
        self.assertTrue(any(" " in name for _, name in players))
        self.assertTrue(any(p.win_rate_bonus < 0 for p in players.values()))
        for player in players.values():
            with self.subTest(player=player.name, server=player.server):
                fields = read_fields(get(self.port, detail_target(player.server, player.name))[2])
                self.assertEqual(fields, {
                    "likes": player.likes, "baseScore": player.base_score,
                    "winRateBonus": player.win_rate_bonus, "winsBonus": player.wins_bonus,
                    "soloRank": player.solo_rank, "duoRank": player.duo_rank})

    def test_name_transport(self):
        # The client may send a space raw or as %20 and non-ASCII bytes raw or
        # escaped; a "+" is a plus, never a space.
        found = b"\xe8\xa2\xab\xe8\xb5\x9e"  # 被赞
        cases = [  # (request target bytes, found)
            (b"/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%BA%8C&playerName=%E9%A3%8E%20%E4%B9%8B%E5%AD%90", True),
            ("/playerDetail.php?serverName=电信二&playerName=风 之子".encode(), True),
            (b"/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%BA%94&playerName=Tide+Stone", True),
            (b"/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%BA%94&playerName=Tide%2BStone", True),
            (b"/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%BA%94&playerName=Tide Stone", False),
            (b"/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%BA%8C&playerName=%E9%A3%8E%E4%B9%8B%E5%AD%90", False),
        ]
        for target, expected in cases:
            with self.subTest(target=target):
                status, _, body, _ = raw_exchange(self.port, b"GET " + target + b" HTTP/1.1\r\n\r\n")
                self.assertEqual(status, 200)
                self.assertEqual(found in body, expected)

    def test_unknown_players_get_a_page_without_markers(self):
        targets = [
            detail_target("电信一", "Nobody"),
            detail_target("电信九", "Quillfen"),  # known name, other server
            detail_target("", "Quillfen"),  # nothing selected in the server box
            detail_target("电信一", "quillfen"),
            detail_target("电信一", "~no-such-scenario"),
            "/playerDetail.php",
        ]
        for target in targets:
            with self.subTest(target=target):
                status, _, body, _ = get(self.port, target)
                self.assertEqual(status, 200)
                self.assertIn("没有找到该玩家".encode(), body)
                page = client_page(body)
                for left in LEFT_MARKERS:
                    self.assertNotIn(left, page)


class ScenarioTest(ServiceTestCase):
    def scenario(self, name, timeout=10):
        return get(self.port, detail_target("电信一", "~" + name), timeout)

    def test_both_routes_reach_each_scenario(self):
        skipped = {"stall", "trickle", "huge"}  # endless, or 9 MiB that test_huge_body reads
        skipped |= profile_service.LONG_SCENARIOS  # BoundScenarioTest reads these
        skipped |= {name for name in profile_service.SCENARIOS if name.startswith("reset-")}
        names = sorted(set(profile_service.SCENARIOS) - skipped)
        self.assertIn("odd", names)
        for name in names:
            with self.subTest(name=name):
                by_name = self.scenario(name, timeout=30)
                by_path = get(self.port, "/scenario/" + name, timeout=30)
                self.assertEqual(by_name[0], by_path[0])
                self.assertNotIn("没有找到该玩家".encode(), by_path[2])
                if name != "echo":  # echo answers with the request, which differs by route
                    self.assertEqual(by_name[1:3], by_path[1:3])
        self.assertEqual(get(self.port, "/scenario/nonesuch")[0], 404)

    def test_slow_sends_the_page_in_pieces(self):
        started = time.monotonic()
        status, headers, body, reads = self.scenario("slow")
        self.assertEqual(status, 200)
        self.assertEqual(body, self.quillfen())
        self.assertEqual(int(headers["content-length"]), len(body))
        self.assertGreater(reads, 5)
        self.assertGreater(time.monotonic() - started, 0.3)

    def test_chunked_joins_to_the_page(self):
        status, headers, body, _ = self.scenario("chunked")
        self.assertEqual(status, 200)
        self.assertEqual(headers["transfer-encoding"], "chunked")
        self.assertNotIn("content-length", headers)
        chunks, trailer = dechunk(body)
        self.assertGreaterEqual(len(chunks), 4)
        self.assertEqual(trailer, b"\r\n")
        self.assertEqual(b"".join(chunks), self.quillfen())

    def test_close_ends_short_of_the_promised_length(self):
        status, headers, body, _ = self.scenario("close")
        page = self.quillfen()
        self.assertEqual(status, 200)
        self.assertEqual(int(headers["content-length"]), len(page))
        self.assertTrue(page.startswith(body))
        self.assertLess(len(body), len(page) * 0.7)
        self.assertEqual(read_fields(body), {"likes": 321, "baseScore": 1234, "winRateBonus": 56,
                                             "winsBonus": 78, "soloRank": 0, "duoRank": 0})

    def test_short_answers(self):
        cases = [  # (scenario, status, body is empty)
            ("empty", 200, True),
            ("404", 404, False),
            ("redirect", 302, False),
        ]
        for name, expected_status, empty in cases:
            with self.subTest(name=name):
                status, headers, body, _ = self.scenario(name)
                self.assertEqual(status, expected_status)
                self.assertEqual(int(headers["content-length"]), len(body))
                self.assertEqual(body == b"", empty)
                self.assertNotIn("其中基础分".encode(), body)

    def test_redirect_leads_to_quillfen(self):
        _, headers, _, _ = self.scenario("redirect")
        prefix = f"http://127.0.0.1:{self.port}"
        self.assertTrue(headers["location"].startswith(prefix))
        self.assertEqual(get(self.port, headers["location"][len(prefix) :])[2], self.quillfen())

    def test_stall_does_not_block_other_requests(self):
        with socket.create_connection(("127.0.0.1", self.port), timeout=5) as stalled:
            stalled.sendall(f"GET {detail_target('电信一', '~stall')} HTTP/1.1\r\n\r\n".encode())
            started = time.monotonic()
            self.assertEqual(get(self.port, "/scenario/empty")[0], 200)
            self.assertLess(time.monotonic() - started, 2)
            stalled.settimeout(0.5)
            with self.assertRaises(socket.timeout):
                stalled.recv(1)

    def test_after_answers_as_the_name_once_its_delay_is_up(self):
        not_found = get(self.port, detail_target("电信一", "Nobody"))[2]
        cases = [  # (scenario, at least this many seconds, body)
            ("after-300-Quillfen", 0.3, self.quillfen()),
            ("after-0-Quillfen", 0, self.quillfen()),
            ("after-100-Nobody", 0.1, not_found),
            ("after-100-~empty", 0.1, b""),
            ("after-50-after-50-Quillfen", 0.05, not_found),  # the inner name has no "~"
            ("after-50-~after-50-Quillfen", 0.1, self.quillfen()),
            ("after-x-Quillfen", 0, not_found),
        ]
        for name, delay, expected in cases:
            with self.subTest(name=name):
                started = time.monotonic()
                status, _, body, _ = self.scenario(name)
                self.assertGreaterEqual(time.monotonic() - started, delay)
                self.assertEqual(status, 200)
                self.assertEqual(body, expected)
        # On another server the name is looked up there.
        body = get(self.port, detail_target("网通一", "~after-10-Quillfen"))[2]
        self.assertEqual(read_fields(body)["baseScore"], 800)

    def test_delayed_answers_are_served_together(self):
        # Sixteen answers each held back half a second all arrive within a second or two: the
        # service answers concurrently and its accept queue holds every connection.
        answers = [None] * 16

        def fetch(k):
            answers[k] = self.scenario("after-500-Quillfen")[2]

        started = time.monotonic()
        threads = [threading.Thread(target=fetch, args=(k,)) for k in range(len(answers))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertLess(time.monotonic() - started, 2.5)
        self.assertEqual(answers, [self.quillfen()] * len(answers))

    def test_huge_body(self):
        status, headers, body, _ = self.scenario("huge", timeout=30)
        self.assertEqual(status, 200)
        self.assertEqual(int(headers["content-length"]), 9 * 1024 * 1024)
        self.assertEqual(len(body), 9 * 1024 * 1024)
        self.assertTrue(body.startswith(self.quillfen()))
        self.assertNotIn(b"\x00", body)
        self.assertNotIn(b"%", body)

    def test_trickle_keeps_sending(self):
        with socket.create_connection(("127.0.0.1", self.port), timeout=5) as sock:
            sock.sendall(b"GET /scenario/trickle HTTP/1.1\r\n\r\n")
            data, reads = b"", 0
            stop = time.monotonic() + 1.1
            while time.monotonic() < stop:
                data += sock.recv(65536)
                reads += 1
        head, _, body = data.partition(b"\r\n\r\n")
        self.assertIn(b" 200 ", head.split(b"\r\n")[0])
        self.assertNotIn(b"content-length", head.lower())
        self.assertEqual(read_fields(body)["duoRank"], 27)
        self.assertGreaterEqual(body.count(b"<!-- . -->"), 3)

    def test_odd_page_values(self):
        status, _, body, _ = self.scenario("odd")
        self.assertEqual(status, 200)
        self.assertIn(b"\xff", body)
        self.assertIn("３２１".encode(), body)
        self.assertIn(b"%31%32%33%34", body)
        self.assertEqual(read_fields(body), {"likes": 321, "baseScore": 1234, "winRateBonus": -9,
                                             "winsBonus": 78, "soloRank": 15, "duoRank": 27})


class BoundScenarioTest(ServiceTestCase):
    """The answers that outlast a client's bounds, and the pages cut off part-way."""

    def read_for(self, target, seconds):
        """What arrives for `seconds` after the request, and how the answer
        ended: "close", "reset", or "open" when it was still going."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=seconds + 5) as sock:
            sock.sendall(b"GET " + target.encode("latin-1") + b" HTTP/1.1\r\nHost: h\r\n\r\n")
            data, stop = b"", time.monotonic() + seconds
            while True:
                left = stop - time.monotonic()
                if left <= 0:
                    return data, "open"
                sock.settimeout(left)
                try:
                    piece = sock.recv(65536)
                except socket.timeout:
                    return data, "open"
                except ConnectionResetError:
                    return data, "reset"
                if not piece:
                    return data, "close"
                data += piece

    def test_header_trickle_never_ends_its_headers(self):
        data, ending = self.read_for("/scenario/header-trickle", 1.7)
        self.assertEqual(ending, "open")
        self.assertTrue(data.startswith(b"HTTP/1.1 200 OK\r\n"))
        self.assertIn(b"\r\nX-Trickle: 1\r\n", data)
        self.assertIn(data.count(b"X-Trickle:"), (2, 3))
        self.assertNotIn(b"\r\n\r\n", data)

    def test_redirect_loop_leads_back_to_itself(self):
        started = time.monotonic()
        status, headers, _, _ = get(self.port, detail_target("电信一", "~redirect-loop"))
        self.assertGreater(time.monotonic() - started, 0.75)
        self.assertEqual(status, 302)
        prefix = f"http://127.0.0.1:{self.port}"
        self.assertEqual(headers["location"], prefix + detail_target("电信一", "~redirect-loop") + "&hop=1")
        status, headers, _, _ = get(self.port, "/scenario/redirect-loop?a=b&hop=7")
        self.assertEqual(headers["location"], prefix + "/scenario/redirect-loop?a=b&hop=8")
        # The short form gives up after 20 seconds' worth of hops.
        status, _, body, _ = get(self.port, "/scenario/redirect-loop?hop=25")
        self.assertEqual((status, body), (200, self.quillfen()))

    def test_body_trickle_sends_a_byte_at_a_time(self):
        data, ending = self.read_for("/scenario/body-trickle", 1.3)
        self.assertEqual(ending, "open")
        head, _, body = data.partition(b"\r\n\r\n")
        self.assertIn(f"Content-Length: {len(self.quillfen())}".encode(), head)
        self.assertIn(len(body), (2, 3))
        self.assertTrue(self.quillfen().startswith(body))

    def test_cut_pages(self):
        page = self.quillfen()
        every = {"likes": 321, "baseScore": 1234, "winRateBonus": 56, "winsBonus": 78,
                 "soloRank": 15, "duoRank": 27}
        cases = [  # (place, the fields a client still finds)
            ("before-likes", {}),
            ("inside-scores", {"likes": 321}),
            # the wins bonus's left marker and value arrive, its right marker "'>" does not
            ("inside-wins", {"likes": 321, "baseScore": 1234, "winRateBonus": 56}),
            ("before-ranks", {"likes": 321, "baseScore": 1234, "winRateBonus": 56, "winsBonus": 78}),
            ("between-ranks", {"likes": 321, "baseScore": 1234, "winRateBonus": 56, "winsBonus": 78,
                               "soloRank": 15}),
            ("after-fields", every),
        ]
        for place, found in cases:
            for ending in ("close", "reset"):
                with self.subTest(place=place, ending=ending):
                    data, how = self.read_for(f"/scenario/{ending}-{place}", 5)
                    self.assertEqual(how, ending)
                    head, _, body = data.partition(b"\r\n\r\n")
                    self.assertIn(f"Content-Length: {len(page)}".encode(), head)
                    self.assertTrue(page.startswith(body))
                    self.assertLess(len(body), len(page))
                    self.assertEqual(read_fields(body), {field: found.get(field, 0) for field in every})
        # Where the two new places fall, to the byte: the wins bonus's value is all there, and the
        # duo rank's marker is cut before its first byte.
        self.assertTrue(self.read_for("/scenario/close-inside-wins", 5)[0].endswith("胜场加成分 78".encode()))
        between = self.read_for("/scenario/close-between-ranks", 5)[0]
        self.assertTrue(between.endswith(b'<span id="rank_15">15</span></td>\r\n  </tr>\r\n  <tr>\r\n' + b" " * 13))
        # A chunked page cut before the ranks: whole chunks, but no last chunk.
        data, how = self.read_for("/scenario/chunked-close-before-ranks", 5)
        self.assertEqual(how, "close")
        head, _, body = data.partition(b"\r\n\r\n")
        self.assertIn(b"Transfer-Encoding: chunked", head)
        with self.assertRaises(ValueError):
            dechunk(body)  # runs out of chunks before the one of size 0
        joined = b"".join(dechunk(body + b"0\r\n\r\n")[0])
        self.assertEqual(joined, page[: page.find(b'<div class="ranks">')])

    def test_close_in_headers_ends_before_the_empty_line(self):
        data, how = self.read_for("/scenario/close-in-headers", 5)
        self.assertEqual(how, "close")
        self.assertEqual(data, b"HTTP/1.1 200 OK\r\nServer: profile-service\r\nConnection: close\r\n"
                               b"Content-Type: text/html; charset=utf-8\r\n")


class CountedAnswerTest(ServiceTestCase):
    """The answers that depend on how often a name was asked for, and the count a test reads."""

    def stats(self, name):
        status, headers, body, _ = get(self.port, "/stats?name=" + quote(name, safe=""))
        self.assertEqual((status, headers["content-type"]), (200, "text/plain"))
        return int(body)

    def test_stats_counts_profile_requests_as_they_arrive(self):
        self.assertEqual(self.stats("stats-one"), 0)
        get(self.port, detail_target("电信一", "stats-one-a"))
        get(self.port, detail_target("网通一", "stats-one-b"))
        get(self.port, "/scenario/after-0-stats-one-c")  # not a profile request
        self.assertEqual(self.stats("stats-one"), 2)
        self.assertEqual(self.stats("stats-one-b"), 1)
        # A lookup held back for a minute counts from the moment it arrives.
        with socket.create_connection(("127.0.0.1", self.port), timeout=5) as held:
            held.sendall(f"GET {detail_target('电信一', '~after-60000-stats-one-d')} HTTP/1.1\r\n\r\n".encode())
            deadline = time.monotonic() + 5
            while self.stats("stats-one") < 3 and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertEqual(self.stats("stats-one"), 3)
            held.settimeout(0.5)
            with self.assertRaises(socket.timeout):
                held.recv(1)
        self.assertGreaterEqual(self.stats(""), 3)  # every profile request, whatever its name

    def test_power_changes_by_a_known_step_each_request(self):
        cases = [  # (server, name, the base scores of the first four requests)
            ("电信一", "~step-10-climb", [1234, 1244, 1254, 1264]),
            ("电信一", "~step--7-fall", [1234, 1227, 1220, 1213]),
            ("电信一", "~zigzag-wave", [1234, 1226, 1258, 1250]),
            ("网通一", "~step-10-climb", [1234, 1244, 1254, 1264]),  # counted per server too
        ]
        for server, name, bases in cases:
            with self.subTest(server=server, name=name):
                seen = [read_fields(get(self.port, detail_target(server, name))[2]) for _ in bases]
                self.assertEqual([fields["baseScore"] for fields in seen], bases)
                for fields in seen:
                    self.assertEqual((fields["winRateBonus"], fields["winsBonus"], fields["duoRank"]), (56, 78, 27))


class HelperTest(ServiceTestCase):
    def test_echo_returns_the_request_bytes(self):
        requests = [
            b"GET /test/echo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
            b"GET /test/echo?q=%E7%94%B5 a b&x=+ HTTP/1.1\r\nHost: h\r\nReferer: Http://h/p?n=\xe9\xa3\x8e \xff\r\n"
            b"Accept-Language: zh-cn\r\n\r\n",
            "GET /playerDetail.php?serverName=%E7%94%B5&playerName=~echo HTTP/1.1\r\nX:  two  spaces \r\n\r\n".encode(),
        ]
        for request in requests:
            with self.subTest(request=request):
                status, headers, body, _ = raw_exchange(self.port, request)
                self.assertEqual(status, 200)
                self.assertEqual(headers["content-type"], "text/plain")
                self.assertEqual(body, request)

    def test_redirect_to_names_the_location_and_echoes_without_one(self):
        status, headers, _, _ = raw_exchange(
            self.port, b"GET /test/redirect/a/b.php?x=1&to=..%2Fc%3Fq%3D%E4 HTTP/1.1\r\n\r\n")
        self.assertEqual(status, 302)
        self.assertEqual(headers["location"], "../c?q=\xe4")
        request = b"GET /test/redirect/a/c?q=1 HTTP/1.1\r\nHost: h\r\n\r\n"
        status, _, body, _ = raw_exchange(self.port, request)
        self.assertEqual(status, 200)
        self.assertEqual(body, request)

    def test_bytes_pattern(self):
        cases = [  # (query, length)
            ("n=0", 0),
            ("n=1300", 1300),
            ("n=1300&piece=512&delay_ms=5", 1300),
            ("n=200000&piece=70000", 200000),
        ]
        for query, length in cases:
            with self.subTest(query=query):
                status, headers, body, _ = get(self.port, "/test/bytes?" + query)
                self.assertEqual(status, 200)
                self.assertEqual(int(headers["content-length"]), length)
                self.assertEqual(body, bytes(i % 251 for i in range(length)))
        for query in ("", "n=x", "n=-1", "n=1&piece=-1"):
            with self.subTest(query=query):
                self.assertEqual(get(self.port, "/test/bytes?" + query)[0], 400)

    def test_zeros(self):
        status, headers, body, _ = get(self.port, "/test/zeros")
        self.assertEqual(status, 200)
        self.assertEqual(int(headers["content-length"]), len(body))
        self.assertEqual(body, b"ab\x00cd\x00\x00ef" * 4)

    def test_malformed_requests(self):
        cases = [  # (request, status, text in the body)
            (b"GET /\r\n\r\n", 400, b"Bad Request"),
            (b"POST /test/zeros HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405, b"<h1>Method Not Allowed</h1>"),
            (b"GET /nowhere HTTP/1.1\r\n\r\n", 404, b"<title>404 Not Found</title>"),
        ]
        for request, expected, text in cases:
            with self.subTest(request=request):
                status, headers, body, _ = raw_exchange(self.port, request)
                self.assertEqual(status, expected)
                self.assertIn(text, body)
                self.assertEqual(headers.get("allow"), "GET, HEAD" if status == 405 else None)

    def test_http_client_reads_a_page(self):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        connection.request("GET", detail_target("教育一", "Moonrill"))
        response = connection.getresponse()
        self.assertEqual(response.status, 200)
        self.assertEqual(read_fields(response.read())["duoRank"], 88)
        connection.close()


class NeutralAnswerTest(ServiceTestCase):
    """What the service sends names no real server, library or site of its own:
    the Server header is a neutral word and pages link only to neutral paths."""

    LINKED_PATHS = {"/", "/css/detail.css", "/js/detail.min.js", "/img/avatar/default.png",
                    "/about.php", "/contact.php"}
    PRODUCT_NAMES = [b"apache", b"nginx", b"jquery", b"iis", b"lighttpd", b"powered-by"]

    def every_answer(self):
        """(label, raw answer) for each kind of answer the service gives."""
        players = profile_service.load_players(profile_service.DEFAULT_DATA)
        targets = [detail_target(server, name) for server, name in players]
        targets += [detail_target("电信一", "Nobody"), "/test/echo", "/test/bytes?n=10", "/test/bytes",
                    "/test/zeros", "/nowhere", "/scenario/big?size=5000"]
        targets += ["/scenario/" + name for name in sorted(profile_service.SCENARIOS)
                    if name not in ("stall", "huge", "big", "redirect-loop-slow")]
        requests = [b"GET " + target.encode() + b" HTTP/1.1\r\n\r\n" for target in targets]
        requests += [b"POST / HTTP/1.1\r\n\r\n", b"HEAD /test/zeros HTTP/1.1\r\n\r\n", b"GET /\r\n\r\n",
                     b"GET /" + b"a" * 70000 + b" HTTP/1.1\r\n\r\n",
                     b"GET / HTTP/1.1\r\n" + b"X: y\r\n" * 120 + b"\r\n"]
        for request in requests:
            yield request[:60], self.first_second_of(request)

    def first_second_of(self, request):
        """What the service sends within a second; enough for every answer but
        the trickle, whose head and page top come at once."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=5) as sock:
            sock.sendall(request)
            data, stop = b"", time.monotonic() + 1
            while time.monotonic() < stop:
                sock.settimeout(max(stop - time.monotonic(), 0.01))
                try:
                    piece = sock.recv(65536)
                except (socket.timeout, ConnectionResetError):
                    break
                if not piece:
                    break
                data += piece
        return data

    def test_server_header_links_and_text_are_neutral(self):
        for label, answer in self.every_answer():
            with self.subTest(request=label):
                head, _, body = answer.partition(b"\r\n\r\n")
                self.assertIn(b"\r\nServer: profile-service\r\n", head + b"\r\n")
                links = set(re.findall(rb'(?:href|src)="([^"]*)"', body))
                self.assertLessEqual({link.decode() for link in links}, self.LINKED_PATHS)
                for product in self.PRODUCT_NAMES:
                    self.assertNotIn(product, answer.lower())


class LifecycleTest(unittest.TestCase):
    def test_listens_on_loopback_only(self):
        process, port, _ = start_service()
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=2):
                pass
            if sys.platform.startswith("linux"):  # all of 127/8 reaches lo here
                with self.assertRaises(ConnectionRefusedError):
                    socket.create_connection(("127.0.0.2", port), timeout=2).close()
        finally:
            process.terminate()
            process.communicate(timeout=5)

    def test_latency_holds_back_every_answer(self):
        process, port, _ = start_service("--latency", "0.4")
        try:
            for target in (detail_target("电信一", "Quillfen"), "/scenario/empty", "/test/zeros"):
                with self.subTest(target=target):
                    started = time.monotonic()
                    self.assertEqual(get(port, target)[0], 200)
                    self.assertGreaterEqual(time.monotonic() - started, 0.4)
        finally:
            process.terminate()
            process.communicate(timeout=5)
        for latency in ("-1", "61", "x"):
            with self.subTest(latency=latency):
                result = subprocess.run([sys.executable, SERVICE, "--latency", latency, "--port", "0"],
                                        capture_output=True, timeout=10)
                self.assertEqual(result.returncode, 2)

    def test_refuses_other_hosts(self):
        for host in ("0.0.0.0", "::", "::1", "192.168.1.10", "128.0.0.1", "example.com", "127.0.0.256", ""):
            with self.subTest(host=host):
                result = subprocess.run([sys.executable, SERVICE, "--host", host, "--port", "0"],
                                        capture_output=True, timeout=10)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"loopback addresses only", result.stderr)

    @unittest.skipUnless(sys.platform.startswith("linux"), "needs all of 127/8 on the loopback interface")
    def test_listens_on_the_host_given(self):
        cases = [  # (--host, address it answers on, address that refuses)
            ("127.0.0.2", "127.0.0.2", "127.0.0.1"),
            ("localhost", "127.0.0.1", "127.0.0.2"),
        ]
        for host, answers, refuses in cases:
            with self.subTest(host=host):
                process, port, _ = start_service("--host", host)
                try:
                    _, headers, _, _ = get(port, "/scenario/redirect", host=answers)
                    self.assertTrue(headers["location"].startswith(f"http://{answers}:{port}/"))
                    with self.assertRaises(ConnectionRefusedError):
                        socket.create_connection((refuses, port), timeout=2).close()
                finally:
                    process.terminate()
                    process.communicate(timeout=5)

    def test_sigterm_ends_it_promptly_despite_a_stalled_answer(self):
        process, port, port_file = start_service()
        with socket.create_connection(("127.0.0.1", port), timeout=5) as stalled:
            stalled.sendall(b"GET /scenario/stall HTTP/1.1\r\n\r\n")
            time.sleep(0.2)
            process.send_signal(signal.SIGTERM)
            out, _ = process.communicate(timeout=5)
        self.assertEqual(process.returncode, 0)
        self.assertEqual(out, b"")
        self.assertFalse(os.path.exists(port_file))

    def test_sigterm_ends_a_held_back_answer(self):
        process, port, _ = start_service()
        with socket.create_connection(("127.0.0.1", port), timeout=5) as held:
            held.sendall(f"GET {detail_target('电信一', '~after-60000-Quillfen')} HTTP/1.1\r\n\r\n".encode())
            time.sleep(0.2)
            started = time.monotonic()
            process.send_signal(signal.SIGTERM)
            process.communicate(timeout=5)
            self.assertLess(time.monotonic() - started, 3)
            self.assertEqual(held.recv(1), b"")  # closed without an answer

    def test_start_and_stop_scripts(self):
        folder = tempfile.mkdtemp(dir=SCRATCH.name)
        port_file, pid_file = os.path.join(folder, "port"), os.path.join(folder, "pid")
        env = dict(os.environ, PYTHON=sys.executable)
        subprocess.run([os.path.join(HERE, "start_service.sh"), port_file, pid_file], check=True, timeout=15, env=env)
        with open(port_file) as f:
            port = int(f.read())
        with open(pid_file) as f:
            pid = int(f.read())
        self.assertEqual(get(port, "/scenario/empty")[0], 200)
        subprocess.run([os.path.join(HERE, "stop_service.sh"), pid_file], check=True, timeout=15)
        with self.assertRaises(ProcessLookupError):
            os.kill(pid, 0)
        self.assertFalse(os.path.exists(pid_file))

        failed = subprocess.run([os.path.join(HERE, "start_service.sh"), port_file, pid_file, "--host", "0.0.0.0"],
                                capture_output=True, timeout=15, env=env)
        self.assertNotEqual(failed.returncode, 0)
        self.assertIn(b"loopback addresses only", failed.stderr)


if __name__ == "__main__":
    unittest.main()
