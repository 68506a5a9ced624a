"""Figures computed from the recorded runs: medians and ranges, and the pairwise figures of the
runs of the same round."""

import statistics
from dataclasses import dataclass


def summary(values):
    values = list(values)
    return statistics.median(values), min(values), max(values)


def median(values):
    return statistics.median(list(values))


@dataclass(frozen=True)
class JobFigures:
    """The pairwise figures of one N and K: medians over the rounds of ours against the others."""
    vs_peer: float
    vs_raw: float
    minus_raw: float    # seconds
    outside: float      # ours less raw outside the client library, seconds
    floor_share: float

    @staticmethod
    def of(runs):
        pairs = list(zip(runs["ours"], runs["peer"], runs["raw"], runs["floor"]))
        return JobFigures(
            vs_peer=median(o["total"] / p["total"] for o, p, _, _ in pairs),
            vs_raw=median(o["total"] / r["total"] for o, _, r, _ in pairs),
            minus_raw=median(o["total"] - r["total"] for o, _, r, _ in pairs),
            outside=median(o["outside"] - r["outside"] for o, _, r, _ in pairs),
            floor_share=median(f["total"] / o["total"] for o, _, _, f in pairs))


@dataclass(frozen=True)
class StartFigures:
    """The utility's start-up against the minimal window with the client library, and against
    the same window with one label: medians of the pairwise figures of the same round."""
    ratio: float
    extra_mib: float
    text_ratio: float
    text_extra_mib: float

    @staticmethod
    def of(start):
        def ratio(other):
            return median(a["first_paint"] / b["first_paint"] for a, b in zip(start["app"], start[other]))

        def extra(other):
            return median((a["peak_kib"] - b["peak_kib"]) / 1024 for a, b in zip(start["app"], start[other]))

        return StartFigures(ratio=ratio("qt_minimal_client"), extra_mib=extra("qt_minimal_client"),
                            text_ratio=ratio("qt_minimal_client_text"),
                            text_extra_mib=extra("qt_minimal_client_text"))


def slow_shutdowns(runs, step):
    """How many runs took the server's one-second round for the forced shutdown."""
    return sum(run["steps"][step] > 0.5 for run in runs)
