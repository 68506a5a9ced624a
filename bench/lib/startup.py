"""The start-up to the first paint, under a virtual X display of its own."""

import os
import subprocess

from .jobs import run_json
from .server import clean_env


class VirtualDisplay:
    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                         "-nolisten", "tcp"], pass_fds=(write_end,),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def start_run(programs, command, display, config_home, work_folder):
    env = clean_env()
    env["DISPLAY"] = display
    env["QT_QPA_PLATFORM"] = "xcb"
    env["XDG_CONFIG_HOME"] = config_home
    out = os.path.join(work_folder, "paint.out")
    program = {"app": [programs["app"]], "qt_minimal": [programs["qt_minimal"]],
               "qt_minimal_client": [programs["qt_minimal"], "--load-client"],
               "qt_minimal_client_text": [programs["qt_minimal"], "--load-client", "--text"]}[command]
    return run_json([programs["launch"], programs["shim"], out] + program, env)
