#!/usr/bin/env python3
"""Sheets benchmark: `vantrel print --pdf` of SHEETS A4 sheets x 72 Code 128
labels, on every thread it takes, on two CPUs (taskset -c 0,1) and on one
thread, and the same sheets as QR codes of a URL, beside the same label
texts through GNU barcode's table mode (PostScript, and that PostScript made
PDF by ps2pdf; symbols of vantrel's size) and through zint's batch mode
(Code 128 B, the same 167 modules as ours, an SVG a label written to a pipe
that discards it, so no file system time). Then one sheet, vantrel against
GNU barcode. In each round every program runs once, the order turning from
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
# GNU barcode's symbols as large as vantrel's (a 0.72 pt module, bars 28.8 pt
# high against our 28.4), as bench/raster.py draws them.
GNU_GEOMETRY = ["-g", "120x36"]
GNU_TIME = "/usr/bin/time"


def measure(steps, cwd):
    """Runs each (argv, stdin path or None) in turn; returns (seconds, peak
    resident MiB of the largest child)."""
    peak_kib = 0
    seconds = 0.0
    with tempfile.NamedTemporaryFile(mode="r", prefix="peak-") as peak:
        for argv, stdin_path in steps:
            stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
            # Another program's writes still going to disk (GNU barcode's
            # 175 MB of PostScript) would hold up vantrel's syncs of the
            # series file: each program starts on a written-out disk.
            os.sync()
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
    for tool in ("barcode", "ps2pdf", "zint", "taskset"):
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
        first_sheet = os.path.join(work, "first.txt")
        with open(first_sheet, "w") as f:
            f.writelines(f"KORVA-{n:06d}\n" for n in range(10, 10 + LABELS_PER_SHEET))

        def vantrel(sheets, *extra):
            # Every run starts from the defaults: a new series, so its journal
            # goes too (a journal without its file stops the run).
            for name in ("Vantrel.cfg", "Vantrel.cfg.journal", "Vantrel.cfg.lock"):
                if os.path.exists(os.path.join(work, name)):
                    os.remove(os.path.join(work, name))
            pdf = "qr.pdf" if "QR Code" in extra else "sheets.pdf" if sheets > 1 else "one.pdf"
            return [([args.vantrel, "print", "--pdf", pdf, "--sheets", str(sheets), "--length", "6", "--quiet",
                      *extra], None)]

        # -b 60 is Code 128 without code set C: -b 20 switches to it for
        # the digits and makes 145 modules instead of our 167.
        zint_argv = ["zint", "-b", "60", "--batch", "--direct", "--filetype=svg", "-i", texts]

        gnu_ps = [(["barcode", "-e", "128b", "-t", "4x18+10+15", "-p", "a4", *GNU_GEOMETRY, "-o", "sheets.ps"],
                   texts)]
        gnu_one = [(["barcode", "-e", "128b", "-t", "4x18+10+15", "-p", "a4", *GNU_GEOMETRY, "-o", "one.ps"],
                    first_sheet)]
        programs = [
            ("vantrel print --pdf", lambda: vantrel(args.sheets)),
            ("vantrel, taskset -c 0,1", lambda: [(["taskset", "-c", "0,1"] + vantrel(args.sheets)[0][0], None)]),
            ("vantrel print --pdf --jobs 1", lambda: vantrel(args.sheets, "--jobs", "1")),
            # A URL of the serial, as asset labels carry it; a 0.3 mm module
            # (7 dots) keeps its 29 modules and their quiet zones inside the
            # default cell, which the print checks (0.4 mm no longer fits).
            ("vantrel, QR Code of a URL", lambda: vantrel(args.sheets, "--format", "QR Code", "--content",
                                                          "https://example.com/asset/{serial}", "--module-size",
                                                          "0.3")),
            ("GNU barcode -t 4x18 (PostScript)", lambda: gnu_ps),
            ("GNU barcode, then ps2pdf (PDF)", lambda: gnu_ps + [(["ps2pdf", "sheets.ps", "gnu.pdf"], None)]),
            ("zint --batch (an SVG a label)", lambda: [(zint_argv, None)]),
            ("vantrel, one sheet", lambda: vantrel(1)),
            ("GNU barcode, one sheet", lambda: gnu_one),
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
            "zint --batch (an SVG a label)": len(subprocess.run(zint_argv, stdout=subprocess.PIPE, check=True,
                                                                cwd=work).stdout),
            "vantrel, one sheet": os.path.getsize(os.path.join(work, "one.pdf")),
            "GNU barcode, one sheet": os.path.getsize(os.path.join(work, "one.ps")),
        }
        sizes["vantrel print --pdf --jobs 1"] = sizes["vantrel print --pdf"]
        sizes["vantrel, taskset -c 0,1"] = sizes["vantrel print --pdf"]
        sizes["vantrel, QR Code of a URL"] = os.path.getsize(os.path.join(work, "qr.pdf"))
        flat = {sheets: max(measure(vantrel(sheets), work)[1] for _ in range(3)) for sheets in (100, 10000)}

    medians = {name: statistics.median(s for s, _ in r) for name, r in results.items()}
    base = medians["GNU barcode -t 4x18 (PostScript)"]
    one_base = medians["GNU barcode, one sheet"]
    print(f"Sheets: {args.sheets} A4 sheets x {LABELS_PER_SHEET} Code 128 labels ({count:,} labels), "
          f"{args.runs} rounds, medians; vantrel may run on {len(os.sched_getaffinity(0))} CPUs, "
          f"load average {os.getloadavg()[0]:.1f}")
    print(f"{'program':<34} {'median s':>9} {'vs GNU PS':>9} {'peak MiB':>9} {'peak MB':>8} {'output':>10}")
    for name, r in results.items():
        against = one_base if "one sheet" in name else base
        peak = max(m for _, m in r)
        print(f"{name:<34} {medians[name]:9.3f} {medians[name] / against:9.3f} {peak:9.1f} "
              f"{peak * 1.048576:8.1f} {sizes[name] / 1e6:7.2f} MB")
    ours = results["vantrel print --pdf"]
    print(f"vantrel's peak memory: {flat[100]:.1f} MiB for 100 sheets, {max(m for _, m in ours):.1f} MiB for "
          f"{args.sheets}, {flat[10000]:.1f} MiB ({flat[10000] * 1.048576:.1f} MB) for 10,000")
    print("(one-sheet rows against GNU barcode's one sheet)")
    print("goals: <= 0.03 on 4 or more cores, <= 0.06 on 2, <= 0.09 with --jobs 1, <= 2x GNU for one sheet, "
          "peak <= 40 MB (decimal), <= 2.5 MB of PDF")


if __name__ == "__main__":
    main()
