# SPDX-License-Identifier: MIT
"""bench/run_all.sh's table: one row per measure, one column per corpus, the
target beside each measure.

    corpus_table.py RESULTS [GBENCH.json]

RESULTS holds lines "KEY CORPUS VALUE": ns.ROW for nanoseconds and in.ROW
for instructions per literal (or per line, or per text), ROW one of
translateNumber, translateNumbers, translateExact, floor, gmp, cli, awk,
pyExact, pyDefault, pyFraction. The Google Benchmark output (JSON, with
aggregates) adds ns.ROW for its BM_corpus_<ROW>/<corpus> rows, from their
medians. A figure that is missing shows as a dash.
"""
import json
import sys

CORPORA = ("typical", "mixed", "floatReprs", "integers", "prices")
HEADINGS = ("typical", "mixed: 20 % float reprs, 10 % long decimals", "float reprs",
            "integers", "prices")

# Ratios: label, target, our row, the row it is compared with, and whether
# the figure is how many times faster we are (reference / ours).
RATIOS = (
    ("`translateNumber` / floor", "≤ 0.7 ×", "translateNumber", "floor", False),
    ("`translateNumbers` (batch) / floor", "≤ 0.4 ×", "translateNumbers", "floor", False),
    ("`translateExact` / GMP `mpq_set_str` + `mpq_canonicalize`", "≤ 0.15 ×",
     "translateExact", "gmp", False),
    ("`fraclit-translate` / `awk '{print $1}'`, 10^6 lines", "≤ 0.6 ×", "cli", "awk", False),
    ("`translate_array`, `S` array, 1 thread, exact: × faster than `[Fraction(s) for s in texts]`",
     "≥ 60 ×", "pyExact", "pyFraction", True),
    ("`translate_array`, `S` array, 1 thread, default: × faster than `[Fraction(s) for s in texts]`",
     "≥ 50 ×", "pyDefault", "pyFraction", True),
)

# Figures: label, target, row.
FIGURES = (
    ("`translateNumber`, per literal", "≤ 350 instructions", "translateNumber"),
    ("floor: `from_chars` of the mantissa + `doubleToFraction`", "", "floor"),
    ("`translateNumbers` (batch), per literal", "", "translateNumbers"),
    ("`translateExact`, per literal", "", "translateExact"),
    ("GMP `mpq_set_str` + `mpq_canonicalize` of `N/D`", "", "gmp"),
    ("`fraclit-translate`, per line", "", "cli"),
    ("`awk '{print $1}'`, per line", "", "awk"),
    ("`translate_array`, exact, per text", "", "pyExact"),
    ("`translate_array`, default, per text", "", "pyDefault"),
    ("`Fraction(s)`, per text", "", "pyFraction"),
)


def read(results_path, gbench_path):
    figures = {}
    with open(results_path) as results:
        for line in results:
            key, corpus, value = line.split()
            figures[key, corpus] = float(value)
    if gbench_path:
        with open(gbench_path) as gbench:
            for row in json.load(gbench)["benchmarks"]:
                name = row["run_name"]
                if row.get("aggregate_name") == "median" and name.startswith("BM_corpus_"):
                    measure, corpus = name[len("BM_corpus_"):].split("/")
                    figures["ns." + measure, corpus] = row["time_per_item"] * 1e9
    return figures


def ratio_cell(figures, corpus, ours, reference, faster):
    def one(kind):
        a, b = figures.get((kind + ours, corpus)), figures.get((kind + reference, corpus))
        if a is None or b is None:
            return None
        if a <= 0 or b <= 0:
            return None
        return f"{b / a:.1f}" if faster else f"{a / b:.2f}"

    time, instructions = one("ns."), one("in.")
    if time is None and instructions is None:
        return "—"
    return f"{time or '—'} ({instructions or '—'})"


def figure_cell(figures, corpus, row):
    ns, instructions = figures.get(("ns." + row, corpus)), figures.get(("in." + row, corpus))
    if ns is None and instructions is None:
        return "—"
    ns_text = "—" if ns is None else f"{ns:.1f}"
    in_text = "—" if instructions is None else f"{instructions:.0f}"
    return f"{ns_text} · {in_text}"


def main():
    figures = read(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
    print("Ratios are of times, callgrind's instructions in parentheses; the other rows "
          "give nanoseconds · instructions per literal, per line or per text.")
    print()
    print("| measure | target | " + " | ".join(HEADINGS) + " |")
    print("|---|---|" + "---:|" * len(CORPORA))
    for label, target, ours, reference, faster in RATIOS:
        cells = [ratio_cell(figures, c, ours, reference, faster) for c in CORPORA]
        print(f"| {label}: time (instructions) | {target} | " + " | ".join(cells) + " |")
    for label, target, row in FIGURES:
        cells = [figure_cell(figures, c, row) for c in CORPORA]
        print(f"| {label}: ns · instructions | {target} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
