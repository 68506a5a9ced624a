"""The report of a run, written from its results.json, and the check that what is committed is
what results.json renders."""

import os

from . import notes, report
from .paths import ROOT
from .results import load

BENCH_README = os.path.join(ROOT, "bench", "README.md")


def rendered_files(folder, record):
    """What each text file of the report should hold: {path: text}. bench/README.md only for a
    full run, and only when it has its markers."""
    files = {os.path.join(folder, "results.md"): report.results_md(record),
             os.path.join(folder, "results.csv"): report.results_csv(record)}
    if not record.quick:
        try:
            with open(BENCH_README, encoding="utf-8") as file:
                text = file.read()
        except OSError:
            text = None
        rendered = False
        for name, lines in (("bench", report.readme_block(record)), ("bench-notes", notes.notes(record))):
            replaced = report.replace_between(text, name, lines) if text is not None else None
            if replaced is not None:
                text, rendered = replaced, True
        if rendered:
            files[BENCH_README] = text
    return files


def write(folder):
    """Writes the report of the run recorded in folder/results.json; gives the record."""
    record = load(os.path.join(folder, "results.json"))
    for path, text in rendered_files(folder, record).items():
        with open(path, "w", encoding="utf-8", newline="") as file:
            file.write(text)
    report.write_plot(os.path.join(folder, "time-vs-n.png"), record, folder)
    return record


def stale(folder):
    """The files of the report (the plot aside) that differ from what folder/results.json renders."""
    record = load(os.path.join(folder, "results.json"))
    differing = []
    for path, text in rendered_files(folder, record).items():
        try:
            with open(path, encoding="utf-8", newline="") as file:
                same = file.read() == text
        except OSError:
            same = False
        if not same:
            differing.append(os.path.relpath(path, ROOT))
    return differing
