#!/usr/bin/env python3
"""Writes a generated power history, as pelmora-cli --record writes it: a team of NAMES players
on a few servers recorded once a day for DAYS days, one row a player a day (full rows, every
tenth a power-only one). Prints the server and the name the benchmark asks for.

    bench/history_generate.py FILE [--names 2000] [--days 500] [--print-asked]
"""
import argparse
import random

SERVERS = ["艾欧尼亚", "祖安", "诺克萨斯", "皮尔特沃夫", "比尔吉沃特", "弗雷尔卓德", "教育网专区"]
HEADER = "time,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("--names", type=int, default=2000)
    parser.add_argument("--days", type=int, default=500)
    parser.add_argument("--print-asked", action="store_true",
                        help="only print the asked name of a file made with these numbers")
    args = parser.parse_args()
    rng = random.Random(24)
    players = [(SERVERS[k % len(SERVERS)], f"玩家Player{k:04d}", rng.randint(600, 2400))
               for k in range(args.names)]
    asked = players[len(players) // 2]
    if args.print_asked:
        print(asked[0], asked[1])
        return
    start = 1767254400  # 2026-01-01T08:00:00Z
    with open(args.file, "w", encoding="utf-8", newline="") as out:
        out.write("\ufeff" + HEADER + "\r\n")
        for day in range(args.days):
            stamp = start + day * 86400
            lines = []
            times = ["%04d-%02d-%02dT%02d:%02d:%02dZ" % _utc(stamp + s)
                     for s in range(args.names // 40 + 1)]
            for k, (server, name, power) in enumerate(players):
                time = times[k // 40]
                power += rng.randint(-15, 20)
                players[k] = (server, name, power)
                if (day + k) % 10 == 0:
                    lines.append(f"{time},{server},{name},{power},,,,,,\r\n")
                else:
                    base = power - 100
                    lines.append(f"{time},{server},{name},{power},{rng.randint(0, 999)},{base},60,40,"
                                 f"{rng.randint(1, 999)},{rng.randint(1, 999)}\r\n")
            out.write("".join(lines))
    print(asked[0], asked[1])


def _utc(seconds):
    import datetime
    moment = datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc)
    return moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second


if __name__ == "__main__":
    main()
