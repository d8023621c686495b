#!/usr/bin/env python3
"""Rasterising benchmark: seconds a page to rasterise vantrel's PDF of SHEETS
A4 sheets x 72 Code 128 labels and GNU barcode's PostScript of the same
labels (symbols of the same size) made PDF by ps2pdf, as printers and viewers rasterise them:
Ghostscript (CUPS's gstoraster) to 8-bit grey at 300 and 600 dpi without
anti-aliasing, poppler's pdftoppm to 1 bit at 300 dpi, and CUPS's
pdftoraster for a 1-bit 600 dpi laser printer (the LaserJet PPD that ppdc
makes of CUPS's sample drivers). Every rasteriser also reads a blank
one-page PDF in each round; its median (the program's start) is taken off
before dividing by the pages. In each round every pair runs once, the order
turning from round to round; medians, and their ratios to GNU barcode's."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LABELS_PER_SHEET = 72
# GNU barcode's symbols as large as vantrel's (600 dpi, 6-dot module, bars
# 10 mm high): a module of 0.72 pt across 167 modules, bars 28.8 pt high
# (vantrel's 28.4). Its default draws bars a quarter lower, less ink to fill.
GNU_GEOMETRY = ["-g", "120x36"]

BLANK_PDF = (b"%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
             b"2 0 obj << /Type /Pages /Count 1 /Kids [3 0 R] >> endobj\n"
             b"3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] >> endobj\n"
             b"trailer << /Root 1 0 R >>\n%%EOF\n")


def run(argv, env=None):
    start = time.perf_counter()
    done = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          env=env)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{argv[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace')[-2000:]}")
    return seconds


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vantrel", default=os.path.join(here, "..", "build", "default", "app", "vantrel"))
    parser.add_argument("--sheets", type=int, default=10)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    if not os.access(args.vantrel, os.X_OK):
        sys.exit(f"no vantrel binary at {args.vantrel} (build it, or pass --vantrel)")
    pdftoraster = "/usr/lib/cups/filter/pdftoraster"
    for tool in ("barcode", "ps2pdf", "gs", "pdftoppm", "ppdc", pdftoraster):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed (scripts/install-deps.sh installs it)")

    with tempfile.TemporaryDirectory(prefix="vantrel-raster-") as work:
        texts = os.path.join(work, "texts.txt")
        with open(texts, "w") as f:
            f.writelines(f"KORVA-{n:06d}\n" for n in range(10, 10 + args.sheets * LABELS_PER_SHEET))
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=work, QT_QPA_PLATFORM="offscreen")
        ours = os.path.join(work, "vantrel.pdf")
        subprocess.run([args.vantrel, "print", "--pdf", ours, "--sheets", str(args.sheets), "--length", "6",
                        "--quiet"], cwd=work, env=env, check=True, stderr=subprocess.DEVNULL)
        gnu_ps, gnu = os.path.join(work, "gnu.ps"), os.path.join(work, "gnu.pdf")
        with open(texts, "rb") as stdin:
            subprocess.run(["barcode", "-e", "128b", "-t", "4x18+10+15", "-p", "a4", *GNU_GEOMETRY, "-o", gnu_ps],
                           stdin=stdin, check=True)
        subprocess.run(["ps2pdf", gnu_ps, gnu], check=True)
        blank = os.path.join(work, "blank.pdf")
        with open(blank, "wb") as f:
            f.write(BLANK_PDF)
        ppds = os.path.join(work, "ppd")
        subprocess.run(["ppdc", "-d", ppds, "/usr/share/cups/drv/sample.drv"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        raster_env = dict(os.environ, PPD=os.path.join(ppds, "laserjet.ppd"))

        def gs(dpi):
            return lambda pdf: run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", f"-r{dpi}",
                                    "-dTextAlphaBits=1", "-dGraphicsAlphaBits=1", "-sOutputFile=/dev/null", pdf])

        rasterisers = [
            ("gs pgmraw 300 dpi", gs(300)),
            ("gs pgmraw 600 dpi", gs(600)),
            ("pdftoppm -mono 300 dpi", lambda pdf: run(["pdftoppm", "-r", "300", "-mono", pdf, os.path.join(work, "p")])),
            ("pdftoraster 1-bit 600 dpi",
             lambda pdf: run([pdftoraster, "1", "user", "title", "1", "Resolution=600dpi", pdf], env=raster_env)),
        ]
        files = [("vantrel", ours), ("GNU barcode + ps2pdf", gnu), ("blank page", blank)]
        times = {(r, f): [] for r, _ in rasterisers for f, _ in files}
        for round_ in range(args.runs):
            for r, rasterise in rasterisers:
                turn = round_ % len(files)
                for f, pdf in files[turn:] + files[:turn]:
                    times[(r, f)].append(rasterise(pdf))
                    for stale in os.scandir(work):
                        if stale.name.startswith("p-"):
                            os.remove(stale.path)

    print(f"Rasterising: {args.sheets} A4 sheets x {LABELS_PER_SHEET} Code 128 labels, {args.runs} rounds, "
          f"medians, seconds a page after the program's start (its median on a blank page)")
    print(f"{'rasteriser':<27} {'vantrel':>9} {'GNU+ps2pdf':>11} {'ratio':>7} {'start s':>8}")
    for r, _ in rasterisers:
        start = statistics.median(times[(r, "blank page")])
        ours_s = (statistics.median(times[(r, "vantrel")]) - start) / args.sheets
        gnu_s = (statistics.median(times[(r, "GNU barcode + ps2pdf")]) - start) / args.sheets
        print(f"{r:<27} {ours_s:9.4f} {gnu_s:11.4f} {ours_s / gnu_s:7.2f} {start:8.3f}")
    print("goal: ratio <= 1.0 for Ghostscript at 300 and 600 dpi and for pdftoppm")


if __name__ == "__main__":
    main()
