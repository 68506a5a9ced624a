"""The report of a run, written from its results.json, and the check that what is committed is
what results.json renders."""

import os

from . import notes, report
from .paths import ROOT
from .results import load

README = os.path.join(ROOT, "README.md")
BENCH_README = os.path.join(ROOT, "bench", "README.md")


def rendered_files(folder, record):
    """What each text file of the report should hold: {path: text}. The READMEs only for a full
    run, and only when they have their markers."""
    files = {os.path.join(folder, "results.md"): report.results_md(record),
             os.path.join(folder, "results.csv"): report.results_csv(record)}
    if not record.quick:
        for path, name, lines in ((README, "bench", report.readme_block(record)),
                                  (BENCH_README, "bench-notes", notes.notes(record))):
            try:
                with open(path, encoding="utf-8") as file:
                    text = report.replace_between(file.read(), name, lines)
            except OSError:
                continue
            if text is not None:
                files[path] = text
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
