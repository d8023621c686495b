#!/usr/bin/env python3
"""Sheets benchmark: `vantrel print --pdf` of SHEETS A4 sheets x 72 Code 128
labels beside GNU barcode's table mode fed the same label texts on stdin
(PostScript out). The two alternate, RUNS times each; the medians, their ratio,
each one's peak memory (the child's own ru_maxrss from wait4) and output size
are printed. Figures of this machine at this moment: it is shared and noisy."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LABELS_PER_SHEET = 72  # the window's defaults: 4 columns x 18 rows on A4


def measure(argv, cwd, stdin_bytes=None):
    """Runs argv; returns (seconds, peak resident MiB) of that child alone."""
    stdin = subprocess.PIPE if stdin_bytes is not None else subprocess.DEVNULL
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=cwd, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if stdin_bytes is not None:
        child.stdin.write(stdin_bytes)
        child.stdin.close()
    err = child.stderr.read()
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{argv[0]} failed ({child.returncode}): {err.decode(errors='replace')}")
    return seconds, usage.ru_maxrss / 1024.0  # ru_maxrss is KiB on Linux


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vantrel", default=os.path.join(here, "..", "build", "default", "app", "vantrel"))
    parser.add_argument("--barcode", default=shutil.which("barcode") or "barcode")
    parser.add_argument("--sheets", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    if not os.access(args.vantrel, os.X_OK):
        sys.exit(f"no vantrel binary at {args.vantrel} (build it, or pass --vantrel)")

    count = args.sheets * LABELS_PER_SHEET
    # Six digits, so 72,000 numbers from 10 on never outgrow the digit count
    # and both programs print exactly the same texts.
    texts = "".join(f"KORVA-{n:06d}\n" for n in range(10, 10 + count)).encode()

    ours, theirs = [], []
    with tempfile.TemporaryDirectory(prefix="vantrel-bench-") as work:
        pdf = os.path.join(work, "sheets.pdf")
        ps = os.path.join(work, "sheets.ps")
        for run in range(args.runs):
            def vantrel():
                cfg = os.path.join(work, "Vantrel.cfg")
                if os.path.exists(cfg):
                    os.remove(cfg)  # every run starts from the defaults
                ours.append(measure([args.vantrel, "print", "--pdf", pdf, "--sheets", str(args.sheets),
                                     "--length", "6", "--quiet"], work))

            def gnu():
                theirs.append(measure([args.barcode, "-e", "128b", "-t", "4x18+10+15", "-p", "a4", "-o", ps],
                                      work, texts))

            # Alternating, and which goes first alternates too.
            for step in ((vantrel, gnu) if run % 2 == 0 else (gnu, vantrel)):
                step()
        pdf_size, ps_size = os.path.getsize(pdf), os.path.getsize(ps)

    t_ours = statistics.median(s for s, _ in ours)
    t_theirs = statistics.median(s for s, _ in theirs)
    m_ours = max(m for _, m in ours)
    m_theirs = max(m for _, m in theirs)
    print(f"Sheets: {args.sheets} A4 sheets x {LABELS_PER_SHEET} Code 128 labels ({count:,} labels), "
          f"{args.runs} alternating runs, medians")
    print(f"{'program':<34} {'median s':>9} {'peak MiB':>9} {'output':>12}")
    print(f"{'vantrel print --pdf':<34} {t_ours:9.2f} {m_ours:9.1f} {pdf_size / 1e6:9.1f} MB")
    print(f"{'GNU barcode -t 4x18 (PostScript)':<34} {t_theirs:9.2f} {m_theirs:9.1f} {ps_size / 1e6:9.1f} MB")
    print(f"time ratio vantrel / GNU barcode: {t_ours / t_theirs:.2f} "
          f"(goal <= 0.50); vantrel peak {m_ours:.1f} MiB (goal < 100)")


if __name__ == "__main__":
    main()
