"""The pages the local profile service answers with: a player's profile page laid out the way
the public site lays it out, the not-found page, small error pages, the odd page whose field texts
a careful client still reads, and the byte patterns of the raw-HTTP helpers. Also the player
table they are made from."""

import html
import os
from dataclasses import dataclass

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DATA = os.path.join(HERE, "players.tsv")
HTML_TYPE = "text/html; charset=utf-8"
TEXT_TYPE = "text/plain"
BINARY_TYPE = "application/octet-stream"

MAX_TEST_BYTES = 256 * 1024 * 1024  # the largest body a helper or a padded page is made with
PATTERN_MODULUS = 251
# What large pages are padded with after the profile: ordinary HTML, none of the field markers.
FILLER_LINE = '<p class="filler">历史战绩 第一页 第二页 第三页 0123456789 abcdefghij</p>\r\n'.encode()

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


