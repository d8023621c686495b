#!/usr/bin/env python3
"""Sheets benchmark: `vantrel print --pdf` of SHEETS A4 sheets x 72 Code 128
labels, on every thread it takes and on one, and the same sheets as QR codes,
beside the same label texts through GNU barcode's table mode (PostScript, and
that PostScript made PDF by ps2pdf) and through zint's batch mode (one SVG
file a label). In each round every program runs once, the order turning from
round to round; the medians and their ratios to GNU barcode's PostScript are
printed. Peak memory is each child's own, as GNU time measures it (-f %M),
and then vantrel's for 100 and 10,000 sheets. Figures of this machine at this
moment: it is shared and noisy."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LABELS_PER_SHEET = 72  # the window's defaults: 4 columns x 18 rows on A4
GNU_TIME = "/usr/bin/time"


def measure(steps, cwd):
    """Runs each (argv, stdin path or None) in turn; returns (seconds, peak
    resident MiB of the largest child)."""
    peak_kib = 0
    seconds = 0.0
    with tempfile.NamedTemporaryFile(mode="r", prefix="peak-") as peak:
        for argv, stdin_path in steps:
            stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
            start = time.perf_counter()
            done = subprocess.run([GNU_TIME, "-f", "%M", "-o", peak.name] + argv, cwd=cwd, stdin=stdin,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            seconds += time.perf_counter() - start
            if stdin_path:
                stdin.close()
            if done.returncode != 0:
                sys.exit(f"{argv[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
            peak.seek(0)
            peak_kib = max(peak_kib, int(peak.read().split()[-1]))
    return seconds, peak_kib / 1024.0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vantrel", default=os.path.join(here, "..", "build", "default", "app", "vantrel"))
    parser.add_argument("--sheets", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    if not os.access(args.vantrel, os.X_OK):
        sys.exit(f"no vantrel binary at {args.vantrel} (build it, or pass --vantrel)")
    for tool in ("barcode", "ps2pdf", "zint"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed (scripts/install-deps.sh installs it)")
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit(f"GNU time is not at {GNU_TIME} (scripts/install-deps.sh installs it)")

    count = args.sheets * LABELS_PER_SHEET
    with tempfile.TemporaryDirectory(prefix="vantrel-bench-") as work:
#Six digits, so the numbers from 10 on never outgrow the digit count
#and every program gets exactly the same texts.
        texts = os.path.join(work, "texts.txt")
        with open(texts, "w") as f:
            f.writelines(f"KORVA-{n:06d}\n" for n in range(10, 10 + count))
        svg = os.path.join(work, "svg")

        def vantrel(sheets, *extra):
            cfg = os.path.join(work, "Vantrel.cfg")
            if os.path.exists(cfg):
                os.remove(cfg)  # every run starts from the defaults
            pdf = "qr.pdf" if "QR Code" in extra else "sheets.pdf"
            return [([args.vantrel, "print", "--pdf", pdf, "--sheets", str(sheets), "--length", "6", "--quiet",
                      *extra], None)]

        def zint():
            shutil.rmtree(svg, ignore_errors=True)
            os.mkdir(svg)
            return [(["zint", "-b", "20", "--batch", "--filetype=svg", "-o", "svg/label~~~~~~.svg", "-i", texts],
                     None)]

        gnu_ps = [(["barcode", "-e", "128b", "-t", "4x18+10+15", "-p", "a4", "-o", "sheets.ps"], texts)]
        programs = [
            ("vantrel print --pdf", lambda: vantrel(args.sheets)),
            ("vantrel print --pdf --jobs 1", lambda: vantrel(args.sheets, "--jobs", "1")),
            ("vantrel, QR Code instead", lambda: vantrel(args.sheets, "--format", "QR Code")),
            ("GNU barcode -t 4x18 (PostScript)", lambda: gnu_ps),
            ("GNU barcode, then ps2pdf (PDF)", lambda: gnu_ps + [(["ps2pdf", "sheets.ps", "gnu.pdf"], None)]),
            ("zint --batch (an SVG a label)", zint),
        ]
        results = {name: [] for name, _ in programs}
        for run in range(args.runs):
            turn = run % len(programs)
            for name, steps in programs[turn:] + programs[:turn]:
                results[name].append(measure(steps(), work))
        sizes = {
            "vantrel print --pdf": os.path.getsize(os.path.join(work, "sheets.pdf")),
            "GNU barcode -t 4x18 (PostScript)": os.path.getsize(os.path.join(work, "sheets.ps")),
            "GNU barcode, then ps2pdf (PDF)": os.path.getsize(os.path.join(work, "gnu.pdf")),
            "zint --batch (an SVG a label)": sum(e.stat().st_size for e in os.scandir(svg)),
        }
        sizes["vantrel print --pdf --jobs 1"] = sizes["vantrel print --pdf"]
        sizes["vantrel, QR Code instead"] = os.path.getsize(os.path.join(work, "qr.pdf"))
        flat = {sheets: max(measure(vantrel(sheets), work)[1] for _ in range(3)) for sheets in (100, 10000)}

    medians = {name: statistics.median(s for s, _ in r) for name, r in results.items()}
    base = medians["GNU barcode -t 4x18 (PostScript)"]
    print(f"Sheets: {args.sheets} A4 sheets x {LABELS_PER_SHEET} Code 128 labels ({count:,} labels), "
          f"{args.runs} rounds, medians; vantrel on {os.cpu_count()} CPUs")
    print(f"{'program':<34} {'median s':>9} {'vs GNU PS':>9} {'peak MiB':>9} {'output':>10}")
    for name, r in results.items():
        print(f"{name:<34} {medians[name]:9.3f} {medians[name] / base:9.3f} {max(m for _, m in r):9.1f} "
              f"{sizes[name] / 1e6:7.2f} MB")
    ours = results["vantrel print --pdf"]
    print(f"vantrel's peak memory: {flat[100]:.1f} MiB for 100 sheets, {max(m for _, m in ours):.1f} MiB for "
          f"{args.sheets}, {flat[10000]:.1f} MiB for 10,000")
    print(f"goals: <= 0.05 on 4 or more cores, <= 0.15 with --jobs 1, <= 40 MiB, <= 2.5 MB of PDF")


if __name__ == "__main__":
    main()
