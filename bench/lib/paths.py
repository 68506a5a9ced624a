"""Where the project and the benchmark's results lie."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RESULTS_DIR = os.path.join(ROOT, "bench", "results")
QUICK_RESULTS_DIR = os.path.join(RESULTS_DIR, "quick")
