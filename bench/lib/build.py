"""Building the benchmark programs and finding them in the build."""

import os
import subprocess

from .paths import ROOT

BUILD_TARGETS = ["bench_raw", "bench_floor", "bench_idle", "bench_peer", "bench_paint_shim",
                 "bench_launch", "bench_qt_minimal"]
# Built when the build has them: the window layer and the utility may be missing.
OPTIONAL_TARGETS = {"ours": "bench_ours", "app": "usuwanie"}


def build(build_dir, release, log):
    """Configures (which also writes the list of the build's programs) and builds the benchmarks;
    gives each program's path by its name in bench/CMakeLists.txt's list (None: not in this build)."""
    if os.path.abspath(build_dir) == os.path.join(ROOT, "build", "bench"):
        # The preset's own folder.
        configure = ["cmake", "--preset", "bench"]
    else:
        options = [] if os.path.exists(os.path.join(build_dir, "CMakeCache.txt")) else [
            "-G", "Ninja", "-DCMAKE_BUILD_TYPE=" + ("Release" if release else "Debug"), "-DUSUWANIE_TESTS=OFF",
            "-DUSUWANIE_BENCH=ON"]
        configure = ["cmake", "-S", ROOT, "-B", build_dir] + options
    subprocess.run(configure, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    programs = {}
    with open(os.path.join(build_dir, "bench", "programs.txt"), encoding="utf-8") as file:
        for line in file:
            name, _, path = line.strip().partition("=")
            if name:
                programs[name] = path or None
    targets = BUILD_TARGETS + [target for name, target in OPTIONAL_TARGETS.items() if programs.get(name)]
    log(f"building {', '.join(targets)} in {os.path.relpath(build_dir, ROOT)}")
    subprocess.run(["cmake", "--build", build_dir, "--target"] + targets, check=True, stdout=subprocess.DEVNULL)
    return programs
