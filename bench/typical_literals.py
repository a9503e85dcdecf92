# SPDX-License-Identifier: MIT
"""Typical literals for the whole-process and Python benchmarks: the shapes of
the Google Benchmark corpus (short integers, decimals with 1 to 12 fraction
digits, exponents, signs and surrounding spaces), fresh for every seed.

As a script it writes them one per line, and a 4-field CSV of the same
literals (trimmed) in its third field:
    typical_literals.py <lines file> <csv file> [count]
"""
import random
import sys


def typical_literals(count, seed):
    rng = random.Random(seed)

    def digits(n):
        return "".join(rng.choice("0123456789") for _ in range(n))

    texts = []
    for _ in range(count):
        shape = rng.randrange(4)
        text = "  " if rng.randrange(4) == 0 else ""
        text += "-" if rng.randrange(3) == 0 else ""
        if shape == 0:
            text += digits(rng.randint(1, 4))
        elif shape == 1:
            text += digits(rng.randint(1, 4)) + "." + digits(rng.randint(1, 12))
        elif shape == 2:
            text += digits(1) + "." + digits(rng.randint(1, 12)) + "e" + str(rng.randint(-12, 12))
        else:
            text += "." + digits(rng.randint(1, 12))
        texts.append(text)
    return texts


def main():
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1_000_000
    rng = random.Random(20261222)
    with open(sys.argv[1], "w") as lines, open(sys.argv[2], "w") as rows:
        for i, text in enumerate(typical_literals(count, 20261222)):
            lines.write(text + "\n")
            rows.write(f"{i},item-{rng.randrange(10**6)},{text.strip()},{rng.choice('ABCDE')}\n")


if __name__ == "__main__":
    main()
