"""The figures bench/README.md quotes from the latest full run, rendered from its results."""

from . import stats
from .report import fmt_ms, fmt_s, verdicts
from .targets import JOB_TARGETS, START_TARGETS


def span(values, fmt):
    values = list(values)
    low, high = fmt(min(values)), fmt(max(values))
    return low if low == high else f"{low}–{high}"


def at(n, k=None):
    return f"N = {n}" + ("" if k is None else f", K = {k}")


def target(figure, targets):
    return next(t for t in targets if t.figure == figure)


def notes(results):
    run, jobs, sizes, ks = results.run, results.jobs, results.sizes, results.ks
    cases = [(n, k) for n in sizes for k in ks]
    figures = {case: stats.JobFigures.of(jobs[case]) for case in cases}
    lines = [f"Full run of {run['date']}: {run['warmups']} warm-up and {run['runs']} counted runs of each "
             f"job, {len(results.start.get('app', []))} of each start-up program; build {run['build']}, "
             f"{run['cpus']} CPUs; the run took {run['seconds']:.0f} s.", ""]

    lines.append("- **The calls.** ours and raw made " + (
        "the same sequence of calls with the same blocks." if run["calls_same"] else
        "DIFFERENT calls (`results/calls-ours.txt`, `results/calls-raw.txt`)."))

    def outside(command):
        return span((stats.median(r["outside"] for r in jobs[case][command]) for case in cases), fmt_ms)

    lines.append(f"- **The components' own share** (\"outside the client library\", medians by N and K): "
                 f"{outside('ours')} ms for ours, {outside('raw')} ms for raw; ours − raw outside the "
                 f"library, pairwise: {span((f.outside for f in figures.values()), fmt_ms)} ms. ours/raw: "
                 f"{span((f.vs_raw for f in figures.values()), lambda v: f'{v:.3f}')}.")

    missed = [f"{name} at {at(n, k)} ({figure})" if n != "-" else f"{name} ({figure})"
              for name, n, k, ok, figure in verdicts(results) if not ok]
    lines.append("- **Targets missed:** " + ("; ".join(missed) if missed else "none") + ".")

    slow = {command: (sum(stats.slow_shutdowns(jobs[case][command], "shutdown") for case in cases),
                      sum(len(jobs[case][command]) for case in cases)) for command in ("ours", "raw")}
    line = (f"- **The forced shutdown** took the server's one-second round in {slow['ours'][0]} of "
            f"{slow['ours'][1]} counted runs of ours and {slow['raw'][0]} of {slow['raw'][1]} of raw.")
    if 0 in ks:
        peer_shutdowns = [r["steps"]["fbsvcmgr shutdown"] for n in sizes for r in jobs[(n, 0)]["peer"]]
        line += (f" With K = 0 the peer's `fbsvcmgr` shutdown took {span(peer_shutdowns, fmt_ms)} ms, and "
                 "ours/peer was " + ", ".join(f"{figures[(n, 0)].vs_peer:.3f} at {at(n)}" for n in sizes) + ".")
    lines.append(line)

    vs_peer = target("vs_peer", JOB_TARGETS)
    if vs_peer.only_k in ks:
        k = vs_peer.only_k
        judged = ", ".join(f"{figures[(n, k)].vs_peer:.3f} at {at(n)} "
                           f"({'holds' if vs_peer.holds(figures[(n, k)].vs_peer) else 'missed'})" for n in sizes)
        largest = jobs[(sizes[-1], k)]
        floor = stats.median(r["total"] for r in largest["floor"])
        shutdown = stats.median(r["steps"]["shutdown"] for r in largest["ours"])
        peer = stats.median(r["total"] for r in largest["peer"])
        raw_vs_peer = stats.median(r["total"] / p["total"] for r, p in zip(largest["raw"], largest["peer"]))
        lines.append(f"- **ours against peer, K = {k}** ({vs_peer.name()}): {judged}. At {at(sizes[-1])} the "
                     f"server's delete and commit (floor, {fmt_s(floor)} s) and its shutdown in ours "
                     f"({fmt_s(shutdown)} s) add up to {fmt_s(floor + shutdown)} s, against "
                     f"{vs_peer.limit:g} × peer = {fmt_s(vs_peer.limit * peer)} s (medians); raw/peer there: "
                     f"{raw_vs_peer:.3f}.")

    if results.has_start():
        start = results.start
        f = stats.StartFigures.of(start)

        def paint(command):
            return stats.median(r["first_paint"] for r in start[command])

        def memory(command):
            return stats.median(r["peak_kib"] / 1024 for r in start[command])

        held = {t.figure: "holds" if t.holds(getattr(f, t.figure)) else "missed" for t in START_TARGETS}
        lines.append(
            f"- **Start-up.** The utility's first paint is {f.ratio:.3f} × that of the minimal window with the "
            f"client library ({fmt_ms(paint('app'))} ms against {fmt_ms(paint('qt_minimal_client'))} ms; "
            f"{target('ratio', START_TARGETS).name()}: {held['ratio']}); its peak memory {f.extra_mib:+.1f} MiB "
            f"({target('extra_mib', START_TARGETS).name()}: {held['extra_mib']}). The same window with one "
            f"label: {fmt_ms(paint('qt_minimal_client_text'))} ms and {memory('qt_minimal_client_text'):.1f} MiB; "
            f"the utility is {f.text_ratio:.3f} × that, {f.text_extra_mib:+.1f} MiB. Drawing text costs "
            f"{fmt_ms(paint('qt_minimal_client_text') - paint('qt_minimal_client'))} ms and "
            f"{memory('qt_minimal_client_text') - memory('qt_minimal_client'):+.1f} MiB (differences of the "
            f"medians).")
    return lines
