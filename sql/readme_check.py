#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the SQL of one engine's block in the README's "From SQL" section, as
written, through the command given (which reads SQL on standard input), and
checks that its output lines are the block's trailing "-- " comments, in
order.

Usage: readme_check.py <README.md> <SQLite|PostgreSQL> <command...>"""
import re
import subprocess
import sys


def block(readme, engine):
    section = readme.split("\n## From SQL\n", 1)[1].split("\n## ", 1)[0]
    part = section.split(f"\n### {engine}\n", 1)[1]
    return re.search(r"```sql\n(.*?)```", part, re.S).group(1)


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        sql = block(file.read(), sys.argv[2])
    expected = [line.split("  -- ", 1)[1] for line in sql.splitlines() if "  -- " in line]
    result = subprocess.run(sys.argv[3:], input=sql, capture_output=True, text=True, timeout=60)
    printed = result.stdout.splitlines()
    if result.returncode != 0 or printed != expected:
        print(f"the README's {sys.argv[2]} lines:\n{sql}\nexpected {expected}\nprinted {printed}\n"
              f"status {result.returncode}: {result.stderr}")
        return 1
    print(f"the README's {sys.argv[2]} lines print what they say")
    return 0


if __name__ == "__main__":
    sys.exit(main())
