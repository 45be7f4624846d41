#!/usr/bin/env python3
"""Writes the histories of the benchmark's harder shapes:

    bench/history_shapes.py one-name FILE [--rows 1000000]
        ROWS rows of one name (雾港旅人 on 艾欧尼亚), ten minutes apart, the power swinging
        daily and drifting over the years, as pelmora-cli --record writes them.
    bench/history_shapes.py damaged FILE [--megabytes 38] [--line-kilobytes 240]
        a history whose lines are damaged: each one long, full of the name, and not a row.
"""
import argparse
import math
import random

HEADER = "time,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank"
NAME = "雾港旅人"
SERVER = "艾欧尼亚"
START = 1262332800  # 2010-01-01T08:00:00Z


def utc(stamp):
    days, second = divmod(stamp, 86400)
    # Howard Hinnant's civil_from_days
    days += 719468
    era = days // 146097
    doe = days - era * 146097
    yoe = (doe - doe // 1460 + doe // 36524 - doe // 146096) // 365
    doy = doe - (365 * yoe + yoe // 4 - yoe // 100)
    mp = (5 * doy + 2) // 153
    day = doy - (153 * mp + 2) // 5 + 1
    month = mp + 3 if mp < 10 else mp - 9
    year = yoe + era * 400 + (month <= 2)
    return "%04d-%02d-%02dT%02d:%02d:%02dZ" % (year, month, day, second // 3600,
                                               second // 60 % 60, second % 60)


def one_name(path, rows):
    rng = random.Random(7)
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("\ufeff" + HEADER + "\r\n")
        for k in range(rows):
            stamp = START + k * 600
            power = int(1500 + k / rows * 900 + 200 * math.sin(k / 144 * 2 * math.pi)
                        + rng.randint(-20, 20))
            out.write(f"{utc(stamp)},{SERVER},{NAME},{power},321,{power - 134},56,78,15,27\r\n")


def damaged(path, megabytes, line_kilobytes):
    piece = f",{SERVER},{NAME},"
    line = (piece * (line_kilobytes * 1024 // len(piece.encode()) + 1))[:line_kilobytes * 1024 // 3]
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("\ufeff" + HEADER + "\r\n")
        written = 0
        k = 0
        while written < megabytes * 1024 * 1024:
            text = f"{utc(START + k)}{line}\r\n"
            out.write(text)
            written += len(text.encode())
            k += 1
        out.write(f"{utc(START + k)},{SERVER},{NAME},1500,,,,,,\r\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("shape", choices=["one-name", "damaged"])
    parser.add_argument("file")
    parser.add_argument("--rows", type=int, default=1000000)
    parser.add_argument("--megabytes", type=int, default=38)
    parser.add_argument("--line-kilobytes", type=int, default=240)
    args = parser.parse_args()
    if args.shape == "one-name":
        one_name(args.file, args.rows)
    else:
        damaged(args.file, args.megabytes, args.line_kilobytes)


if __name__ == "__main__":
    main()
