"""Local profile service: answers GET /playerDetail.php the way the public
player-profile site does, from a small table of players, plus a set of
misbehaving answers (slow, chunked, cut off, stalled, oversized, ...) and a few
raw-HTTP helpers, so the client's lookup and fetch can be tested end to end.

Standard library only. Listens on a loopback address only (127.0.0.1 unless
--host names another one). The parts: pages (the page texts and the player table), server
(reading requests, writing answers), routes (the paths it answers), scenarios (the table of
named answers) and main (the command line).
"""

from .main import main
from .pages import DEFAULT_DATA, DataError, load_players
from .scenarios import LONG_SCENARIOS, SCENARIOS

__all__ = ["DEFAULT_DATA", "DataError", "LONG_SCENARIOS", "SCENARIOS", "load_players", "main"]
