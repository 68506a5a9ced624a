"""The record of one benchmark run, results.json: everything the report is rendered from.

    {"format": 1,
     "run": {"kind": "full" | "quick", "date": "YYYY-MM-DD HH:MM", "warmups": 1, "runs": 5,
             "build": "build/bench", "cpus": 16, "seconds": 405.2, "calls_same": true,
             "note": "how the record was made, when not by a run (optional)"},
     "sizes": [N, ...], "ks": [K, ...],
     "jobs": [{"n": N, "k": K, "command": "ours", "runs": [<a program's JSON line>, ...]}, ...],
     "start": {"app": [<bench_launch's JSON line>, ...], ...}}

A job run holds "total" and "steps" (seconds), and for ours and raw also "outside" (the time
outside the client library). Only the counted runs are kept, in the order of their rounds."""

import json
from dataclasses import dataclass, field

FORMAT = 1
JOB_COMMANDS = ["ours", "peer", "raw", "floor"]
START_COMMANDS = ["app", "qt_minimal", "qt_minimal_client", "qt_minimal_client_text"]


@dataclass
class Results:
    run: dict
    sizes: list
    ks: list
    jobs: dict = field(default_factory=dict)    # (n, k) -> command -> [run, ...]
    start: dict = field(default_factory=dict)   # command -> [run, ...]; empty when not measured

    @property
    def quick(self):
        return self.run["kind"] == "quick"

    def has_start(self):
        return bool(self.start.get("app"))

    def to_json(self):
        jobs = [{"n": n, "k": k, "command": command, "runs": runs}
                for (n, k), by_command in sorted(self.jobs.items()) for command, runs in by_command.items()]
        return {"format": FORMAT, "run": self.run, "sizes": self.sizes, "ks": self.ks, "jobs": jobs,
                "start": self.start}

    @staticmethod
    def from_json(data):
        if data.get("format") != FORMAT:
            raise ValueError(f"results.json has format {data.get('format')}, this script reads {FORMAT}")
        results = Results(run=data["run"], sizes=data["sizes"], ks=data["ks"], start=data.get("start", {}))
        for entry in data["jobs"]:
            results.jobs.setdefault((entry["n"], entry["k"]), {})[entry["command"]] = entry["runs"]
        return results


def save(path, results):
    with open(path, "w", encoding="utf-8") as file:
        json.dump(results.to_json(), file, ensure_ascii=False, indent=1)
        file.write("\n")


def load(path):
    with open(path, encoding="utf-8") as file:
        return Results.from_json(json.load(file))
