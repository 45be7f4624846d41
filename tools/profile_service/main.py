"""The command line of the local profile service: where it listens, which player table it
reads, and a clean stop on SIGTERM or SIGINT."""

import argparse
import ipaddress
import os
import signal
import sys
import threading

from .pages import DEFAULT_DATA, DataError, load_players
from .server import ProfileServer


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
    parser.add_argument("--data", default=DEFAULT_DATA, help="player table (default: players.tsv in the package)")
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
