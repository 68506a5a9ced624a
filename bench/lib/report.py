"""Everything written from the results: results.md, results.csv, the plot, and the figures
quoted in bench/README.md. Nothing here runs a benchmark."""

import csv
import io
import json
import os
import subprocess

from . import stats
from .results import JOB_COMMANDS, START_COMMANDS
from .targets import JOB_TARGETS, START_TARGETS

START_NAMES = {"app": "the utility", "qt_minimal": "minimal Qt 6 window",
               "qt_minimal_client": "minimal Qt 6 window + client library",
               "qt_minimal_client_text": "minimal Qt 6 window + client library + one label"}


def fmt_s(value):
    return f"{value:.3f}"


def fmt_ms(value):
    return f"{value * 1000:.1f}"


def fmt_figure(figure, value):
    if figure == "minus_raw":
        return f"{fmt_ms(value)} ms"
    if figure == "extra_mib":
        return f"{value:+.1f} MiB"
    return f"{value:.3f}"


# ---------------------------------------------------------------- the targets

def verdicts(results):
    """(name, N, K, holds, figure as shown) for every target, in the table's order."""
    rows = []
    for n in results.sizes:
        for k in results.ks:
            figures = stats.JobFigures.of(results.jobs[(n, k)])
            for target in JOB_TARGETS:
                if target.only_k is None or target.only_k == k:
                    value = getattr(figures, target.figure)
                    rows.append((target.name(), n, k, target.holds(value), fmt_figure(target.figure, value)))
    if results.has_start():
        figures = stats.StartFigures.of(results.start)
        for target in START_TARGETS:
            value = getattr(figures, target.figure)
            rows.append((target.name(), "-", "-", target.holds(value), fmt_figure(target.figure, value)))
    return rows


# ---------------------------------------------------------------- results.md

def job_tables(results):
    lines = ["## The whole job", "",
             "Seconds: median (min–max) of the counted runs. Ratios: the median of the pairwise "
             "ratios of the runs of the same round; ours − raw: the median of the pairwise differences.", "",
             "| N | K | " + " | ".join(JOB_COMMANDS) + " | ours/peer | ours/raw | ours − raw (ms) | of which outside the library (ms) | floor share of ours |",
             "|---|---|" + "---|" * (len(JOB_COMMANDS) + 5)]
    for n in results.sizes:
        for k in results.ks:
            runs = results.jobs[(n, k)]
            cells = []
            for command in JOB_COMMANDS:
                med, low, high = stats.summary(run["total"] for run in runs[command])
                cells.append(f"{fmt_s(med)} ({fmt_s(low)}–{fmt_s(high)})")
            f = stats.JobFigures.of(runs)
            lines.append(f"| {n} | {k} | " + " | ".join(cells) +
                         f" | {f.vs_peer:.3f} | {f.vs_raw:.3f} | {fmt_ms(f.minus_raw)} | {fmt_ms(f.outside)} | {f.floor_share:.2f} |")
    lines += ["", "Forced shutdowns that took the server's one-second round (over 0.5 s), of the counted runs:"]
    for n in results.sizes:
        for k in results.ks:
            runs = results.jobs[(n, k)]
            counts = [f"{command} {stats.slow_shutdowns(runs[command], 'shutdown')} of {len(runs[command])}"
                      for command in ("ours", "raw")]
            counts.append(f"peer {stats.slow_shutdowns(runs['peer'], 'fbsvcmgr shutdown')} of {len(runs['peer'])}")
            lines.append(f"- N={n}, K={k}: " + ", ".join(counts))
    return lines


def by_n_k_header(results):
    return [f"{n}/{k}" for n in results.sizes for k in results.ks]


def breakdown_table(results, command):
    first = results.jobs[(results.sizes[0], results.ks[0])][command][0]
    header = by_n_k_header(results)
    lines = [f"## Where the time goes: {command}", "",
             "Milliseconds, median of the counted runs, by N/K. \"outside the client library\" is the "
             "whole time less the time inside the client library's calls.", "",
             "| step | " + " | ".join(header) + " |", "|---|" + "---|" * len(header)]
    rows = [(step, lambda run, step=step: run["steps"][step]) for step in first["steps"]]
    rows += [("outside the client library", lambda run: run["outside"]), ("whole job", lambda run: run["total"])]
    for name, value in rows:
        cells = [fmt_ms(stats.median(value(run) for run in results.jobs[(n, k)][command]))
                 for n in results.sizes for k in results.ks]
        lines.append(f"| {name} | " + " | ".join(cells) + " |")
    return lines


def peer_table(results):
    first = results.jobs[(results.sizes[0], results.ks[0])]["peer"][0]
    header = by_n_k_header(results)
    lines = ["## The peer's tools", "", "Milliseconds, median, by N/K: each tool's process from its "
             "spawn to its end.", "", "| tool | " + " | ".join(header) + " |", "|---|" + "---|" * len(header)]
    for step in first["steps"]:
        cells = [fmt_ms(stats.median(run["steps"][step] for run in results.jobs[(n, k)]["peer"]))
                 for n in results.sizes for k in results.ks]
        lines.append(f"| {step} | " + " | ".join(cells) + " |")
    return lines


def start_table(results):
    lines = ["## Start-up", "",
             "From the spawn to the first image sent to the X server (Xvfb), and the peak resident "
             "memory (VmHWM) at that moment: median (min–max).", "",
             "| program | first paint (ms) | peak memory (MiB) |", "|---|---|---|"]
    for command in START_COMMANDS:
        runs = results.start[command]
        t = stats.summary(run["first_paint"] for run in runs)
        m = stats.summary(run["peak_kib"] / 1024 for run in runs)
        lines.append(f"| {START_NAMES[command]} | {fmt_ms(t[0])} ({fmt_ms(t[1])}–{fmt_ms(t[2])}) | "
                     f"{m[0]:.1f} ({m[1]:.1f}–{m[2]:.1f}) |")
    f = stats.StartFigures.of(results.start)
    lines += ["", f"The utility against the minimal window with the client library: first paint "
              f"{f.ratio:.3f} ×, peak memory {f.extra_mib:+.1f} MiB (medians of the pairwise figures). "
              f"Against the same window with one label, which must set up the fonts as the utility "
              f"does: {f.text_ratio:.3f} ×, {f.text_extra_mib:+.1f} MiB."]
    return lines


def targets_table(results):
    lines = ["## Targets", "", "| target | N | K | figure | holds |", "|---|---|---|---|---|"]
    lines += [f"| {name} | {n} | {k} | {figure} | {'yes' if ok else 'NO'} |"
              for name, n, k, ok, figure in verdicts(results)]
    return lines


def results_md(results):
    run = results.run
    lines = ["# Benchmark results", "",
             f"{run['date']}, {run['kind']} run, "
             f"{run['warmups']} warm-up and {run['runs']} counted run(s) of each command, alternated; "
             f"build: {run['build']}; {run['cpus']} CPUs; the run took {run['seconds']:.0f} s.", "",
             "ours: START as the window runs it (bench_ours); peer: fbsvcmgr, isql-fb, fbsvcmgr; raw: the "
             "same client-library calls from a bare program (bench_raw); floor: the delete and its commit "
             "alone on an open attachment. K: other idle attachments open when the job starts.", "",
             "Calls of ours and raw compared: " + ("the same sequence with the same blocks." if run["calls_same"]
                                                   else "THEY DIFFER (see calls-ours.txt, calls-raw.txt)."), ""]
    lines += job_tables(results) + [""] + breakdown_table(results, "ours") + [""]
    lines += breakdown_table(results, "raw") + [""] + peer_table(results) + [""]
    if results.has_start():
        lines += start_table(results) + [""]
    lines += targets_table(results)
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------- results.csv

def results_csv(results):
    text = io.StringIO(newline="")
    out = csv.writer(text)
    out.writerow(["kind", "command", "n", "k", "round", "seconds", "peak_kib", "detail"])
    for (n, k), by_command in sorted(results.jobs.items()):
        for command, runs in by_command.items():
            for index, run in enumerate(runs):
                out.writerow(["job", command, n, k, index + 1, f"{run['total']:.6f}", "",
                              json.dumps(run.get("steps", {}), ensure_ascii=False)])
    for command, runs in results.start.items():
        for index, run in enumerate(runs):
            out.writerow(["start-up", command, "", "", index + 1, f"{run['first_paint']:.6f}",
                          run["peak_kib"], run["call"]])
    return text.getvalue()


# ---------------------------------------------------------------- the plot

def write_plot(path, results, folder):
    data = os.path.join(folder, "plot.dat")
    with open(data, "w", encoding="utf-8") as file:
        for k in results.ks:
            file.write(f"# K={k}: N " + " ".join(JOB_COMMANDS) + "\n")
            for n in results.sizes:
                medians = [stats.median(run["total"] for run in results.jobs[(n, k)][c]) for c in JOB_COMMANDS]
                file.write(f"{n} " + " ".join(f"{m:.6f}" for m in medians) + "\n")
            file.write("\n\n")
    plots = []
    for block, k in enumerate(results.ks):
        dash = "" if k == 10 else " dashtype 2"
        for column, command in enumerate(JOB_COMMANDS):
            plots.append(f"'{data}' index {block} using 1:{column + 2} with linespoints "
                         f"linecolor {column + 1}{dash} pointtype {column + 4} title '{command}, K={k}'")
    sizes = results.sizes
    script = f"""
set terminal pngcairo size 1000,650 font 'sans,11'
set output '{path}'
set title 'Removal job: median time against N (half of the rows stale)'
set xlabel 'rows in WWW\\_USERS\\_LOGIN (N)'
set ylabel 'seconds'
set logscale x
set xrange [{sizes[0] / 2}:{sizes[-1] * 2}]
set key top left
set grid
plot {", ".join(plots)}
"""
    try:
        subprocess.run(["gnuplot"], input=script, text=True, check=True)
    finally:
        os.remove(data)


# ---------------------------------------------------------------- the READMEs

def readme_block(results):
    """The latest full run's tables in bench/README.md, one heading level down."""
    lines = job_tables(results) + [""] + (start_table(results) if results.has_start() else [])
    return ["#" + line if line.startswith("## ") else line for line in lines]


def replace_between(text, name, lines):
    """text with the lines between its <!-- NAME:begin --> and <!-- NAME:end --> markers replaced;
    None when it has no such markers."""
    begin, end = f"<!-- {name}:begin -->", f"<!-- {name}:end -->"
    if begin not in text or end not in text:
        return None
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    return head + begin + "\n" + "\n".join(lines) + "\n" + end + tail
