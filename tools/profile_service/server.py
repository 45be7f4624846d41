"""The HTTP side of the local profile service: reading a request as raw bytes, writing an
answer, and the threaded server that hands each connection to the routes."""

import collections
import socket
import socketserver
import sys
import threading
from urllib.parse import unquote_to_bytes

from . import routes
from .pages import ERROR_405_PAGE, HTML_TYPE

SERVER_NAME = "profile-service"  # the Server header: names no real server product
MAX_REQUEST_LINE = 65536
MAX_HEADER_LINES = 100
SOCKET_TIMEOUT = 60  # seconds without progress before a connection is dropped


def strip_line_end(line):
    if line.endswith(b"\r\n"):
        return line[:-2]
    return line[:-1] if line.endswith(b"\n") else line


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
    """One connection: one request read, one answer written, then the connection closes. The
    answers themselves (routes and scenarios) write through the send_ methods here."""

    timeout = SOCKET_TIMEOUT

    def handle(self):
        self.status = None
        self.head_only = False
        try:
            request = self.read_request()
            if request is None:
                return
            self.head_only = request.method == "HEAD"
            routes.count_arrival(self.server.counts, request)
            # --latency: every answer waits as if the service were far away.
            if self.server.latency and self.server.stopping.wait(self.server.latency):
                return
            if request.method in ("GET", "HEAD"):
                routes.answer(self, request)
            else:
                self.send_page(405, "Method Not Allowed", ERROR_405_PAGE, extra=[("Allow", "GET, HEAD")])
            self.server.log(f"{request.method} {request.target!r} -> {self.status}")
        except (ConnectionError, TimeoutError, OSError):
            pass  # the client went away or stopped reading; nothing to tell it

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

    def send_head(self, status, reason, headers, ended=True):
        """The status line, the headers every answer carries, then `headers`; and the empty line
        that ends them unless `ended` is false (an answer that never finishes its head)."""
        self.status = status
        lines = [f"HTTP/1.1 {status} {reason}", f"Server: {SERVER_NAME}", "Connection: close"]
        lines += [f"{name}: {value}" for name, value in headers]
        ending = "\r\n\r\n" if ended else "\r\n"
        self.connection.sendall(("\r\n".join(lines) + ending).encode("latin-1"))

    def send_body(self, data):
        if not self.head_only:
            self.connection.sendall(data)

    def send_page(self, status, reason, body, content_type=HTML_TYPE, extra=()):
        self.send_head(status, reason, [("Content-Type", content_type), ("Content-Length", str(len(body))), *extra])
        self.send_body(body)

    def send_at_once(self):
        """Sends each later write as it comes, so the client sees every piece arrive apart."""
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)


class Counts:
    """Counts the answering threads raise together: how often each thing has been asked for."""

    def __init__(self):
        self._lock = threading.Lock()
        self._counts = collections.Counter()

    def add(self, key):
        """Counts one more `key`; returns how many there were before this one."""
        with self._lock:
            before = self._counts[key]
            self._counts[key] = before + 1
            return before

    def total(self, matches):
        """The sum of the counts of the keys `matches` accepts."""
        with self._lock:
            return sum(count for key, count in self._counts.items() if matches(key))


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
        self.counts = Counts()  # profile requests by name, answers that change by request
        super().__init__(address, ProfileHandler)

    def log(self, message):
        if self.verbose:
            print(message, file=sys.stderr, flush=True)

    def handle_error(self, request, client_address):
        if self.verbose:
            super().handle_error(request, client_address)
