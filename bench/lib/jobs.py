"""One run of each removal job, with its K idle attachments, and the comparison of the calls
of ours and raw."""

import json
import os
import subprocess

from . import server
from .server import WORK_DB, clean_env


class IdleAttachments:
    """K other attachments, open before the timed part, as the users' would be."""

    def __init__(self, program, count):
        self.process = None
        if count == 0:
            return
        self.process = subprocess.Popen([program, "localhost:" + WORK_DB, str(count)], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, env=clean_env())
        if self.process.stdout.readline().strip() != "ready":
            self.process.wait()
            raise RuntimeError("the idle attachments could not be opened")

    def close(self):
        if self.process:
            self.process.stdin.close()
            self.process.wait(timeout=30)


def run_json(args, env):
    """Runs a benchmark program and gives the JSON of the last line it printed."""
    result = subprocess.run(args, text=True, capture_output=True, env=env, timeout=600)
    if result.returncode != 0:
        raise RuntimeError(f"{os.path.basename(args[0])} failed: {result.stderr.strip()}")
    return json.loads(result.stdout.strip().splitlines()[-1])


def write_settings(config_home):
    """The settings file from which bench_ours's window reads the location of the work database."""
    folder = os.path.join(config_home, "TXL")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    with open(os.path.join(folder, "ZN.reg"), "w", encoding="utf-8") as file:
        file.write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\TXL\\ZN]\n"
                   f"\"Sciezka\"=\"localhost:{WORK_DB}\"\n")


def ours_env(config_home):
    env = clean_env()
    env["XDG_CONFIG_HOME"] = config_home
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def job_run(programs, command, work_folder, config_home):
    env = clean_env()
    if command == "ours":
        return run_json([programs["ours"]], ours_env(config_home))
    if command == "peer":
        return run_json([programs["peer"], WORK_DB, work_folder], env)
    if command == "raw":
        return run_json([programs["raw"], "localhost:" + WORK_DB], env)
    return run_json([programs["floor"], "localhost:" + WORK_DB], env)


def one_job(programs, password, command, n, k, work_folder, config_home):
    server.restore(n)
    idle = IdleAttachments(programs["idle"], k)
    try:
        result = job_run(programs, command, work_folder, config_home)
    finally:
        idle.close()
    server.check_after(password, command, n)
    return result


def trace_check(programs, password, work_folder, config_home, n=10_000):
    """Runs ours and raw once each with their calls recorded; gives whether the two sequences are
    the same, and the two records."""
    traces = {}
    for command in ("ours", "raw"):
        server.restore(n)
        trace = os.path.join(work_folder, f"{command}.trace")
        if command == "ours":
            run_json([programs["ours"], "--trace", trace], ours_env(config_home))
        else:
            run_json([programs["raw"], "localhost:" + WORK_DB, "--trace", trace], clean_env())
        server.check_after(password, command, n)
        with open(trace, encoding="utf-8") as file:
            traces[command] = file.read()
    return traces["ours"] == traces["raw"], traces["ours"], traces["raw"]
