# SPDX-License-Identifier: MIT
"""Literals for the whole-process and Python benchmarks, fresh for every seed,
in the corpora of bench/literals.hpp:
- typical: the shapes of the Google Benchmark corpus (short integers,
  decimals with 1 to 12 fraction digits, exponents, signs and surrounding
  spaces);
- mixed: the typical mix with 20 % float reprs and 10 % long decimals
  (19 to 26 significant digits), interleaved;
- floatReprs: repr() of doubles from 0.001 to 10^6 that need all 17
  significant digits (what JSON writers and DataFrame.to_csv write), a
  third negative;
- integers: 1 to 12 digits, a quarter negative;
- prices: 1 to 5 whole digits and two fraction digits, a tenth negative.

As a script it writes them one per line, and a 4-field CSV of the same
literals (trimmed) in its third field:
    typical_literals.py [--corpus=NAME] <lines file> <csv file> [count]
"""
import random
import sys

CORPORA = ("typical", "mixed", "floatReprs", "integers", "prices")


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


def _digits(rng, n):
    return str(rng.randrange(10**n)).zfill(n) if n > 0 else ""


def _significant(text):
    return len(text.replace("-", "").replace(".", "").lstrip("0"))


def float_repr(rng):
    while True:
        text = repr(rng.uniform(1.0, 10.0) * 10.0 ** rng.randint(-3, 5))
        if _significant(text) == 17:
            return "-" + text if rng.randrange(3) == 0 else text


def long_decimal(rng):
    count = rng.randint(19, 26)
    rest = _digits(rng, count - 2) + str(rng.randint(1, 9))
    point = rng.randrange(len(rest))
    sign = "-" if rng.randrange(3) == 0 else ""
    return sign + str(rng.randint(1, 9)) + rest[:point] + "." + rest[point:]


def integer(rng):
    count = rng.randint(1, 12)
    sign = "-" if rng.randrange(4) == 0 else ""
    return sign + str(rng.randint(1, 9)) + _digits(rng, count - 1)


def price(rng):
    whole = rng.randint(1, 5)
    sign = "-" if rng.randrange(10) == 0 else ""
    head = _digits(rng, 1) if whole == 1 else str(rng.randint(1, 9)) + _digits(rng, whole - 1)
    return sign + head + "." + _digits(rng, 2)


def corpus_literals(name, count, seed):
    """`count` literals of the corpus called `name` (one of CORPORA)."""
    if name == "typical":
        return typical_literals(count, seed)
    rng = random.Random(seed)
    if name == "mixed":
        typical = iter(typical_literals(count, seed + 1))
        texts = []
        for _ in range(count):
            pick = rng.randrange(10)
            texts.append(float_repr(rng) if pick < 2 else long_decimal(rng) if pick < 3 else next(typical))
        return texts
    make = {"floatReprs": float_repr, "integers": integer, "prices": price}[name]
    return [make(rng) for _ in range(count)]


def main():
    args = sys.argv[1:]
    name = "typical"
    if args and args[0].startswith("--corpus="):
        name = args.pop(0)[len("--corpus="):]
    if name not in CORPORA:
        sys.exit(f"no corpus named {name}; one of {', '.join(CORPORA)}")
    count = int(args[2]) if len(args) > 2 else 1_000_000
    rng = random.Random(20261222)
    with open(args[0], "w") as lines, open(args[1], "w") as rows:
        for i, text in enumerate(corpus_literals(name, count, 20261222)):
            lines.write(text + "\n")
            rows.write(f"{i},item-{rng.randrange(10**6)},{text.strip()},{rng.choice('ABCDE')}\n")


if __name__ == "__main__":
    main()
