"""The targets the figures are judged against: every limit lives here, once."""

from dataclasses import dataclass


@dataclass(frozen=True)
class Target:
    label: str      # the name in the tables, with {} where the limit goes
    figure: str     # the figure it judges (see stats.JobFigures and stats.StartFigures)
    limit: float    # in the figure's own unit: a ratio, seconds, or MiB
    strict: bool    # "<" rather than "≤"
    only_k: int | None = None  # judged at this K only

    def name(self):
        shown = f"{self.limit * 1000:g}" if self.figure == "minus_raw" else f"{self.limit:g}"
        return self.label.format(shown)

    def holds(self, value):
        return value < self.limit if self.strict else value <= self.limit


# The job's targets, judged at every N (and at every K unless only_k says otherwise), in the
# order the table lists them; then the start-up's, judged once.
JOB_TARGETS = [
    Target("ours ≤ {} × peer", "vs_peer", 0.95, strict=False, only_k=10),
    Target("ours ≤ {} × raw", "vs_raw", 1.03, strict=False),
    Target("ours − raw < {} ms", "minus_raw", 0.010, strict=True),
]
START_TARGETS = [
    Target("start-up ≤ {} × minimal + client", "ratio", 1.25, strict=False),
    Target("peak memory ≤ minimal + client + {} MiB", "extra_mib", 15, strict=False),
]
