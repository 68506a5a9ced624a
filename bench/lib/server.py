"""The local Firebird server: its SYSDBA password, Firebird's own tools, and the databases the
jobs run on."""

import os
import shutil
import subprocess
import time

from .paths import ROOT

DATA_DIR = "/var/lib/firebird/3.0/data"
WORK_DB = os.path.join(DATA_DIR, "usuwanie_bench_work.fdb")
LOGIN_TABLE_SQL = os.path.join(ROOT, "tests", "support", "login-table.sql")
# Bumped whenever the pristine databases must be built anew.
SCHEMA_VERSION = "1"


class NoPassword(RuntimeError):
    pass


def ensure_running():
    subprocess.run(["bash", "-c", f". '{ROOT}/scripts/lib.sh'; ensure_firebird_running"], check=True)


def sysdba_password():
    result = subprocess.run([os.path.join(ROOT, "scripts", "sysdba-password")], capture_output=True, text=True)
    if result.returncode != 0:
        raise NoPassword("no SYSDBA password: set USUWANIE_TEST_SYSDBA_PASSWORD or install "
                         "/etc/firebird/3.0/SYSDBA.password")
    return result.stdout.removesuffix("\n")


def clean_env():
    """The environment for the project's programs: never any credentials."""
    env = dict(os.environ)
    env.pop("ISC_USER", None)
    env.pop("ISC_PASSWORD", None)
    return env


def tool_env(password):
    """The environment for Firebird's own tools, which take the credentials from it."""
    env = clean_env()
    env["ISC_USER"] = "SYSDBA"
    env["ISC_PASSWORD"] = password
    return env


def isql(password, sql, database=None):
    args = ["isql-fb", "-q", "-b"] + ([database] if database else [])
    result = subprocess.run(args, input=sql, text=True, capture_output=True, env=tool_env(password))
    if result.returncode != 0:
        raise RuntimeError(f"isql-fb failed: {result.stdout}{result.stderr}")
    return result.stdout


def header_attributes(password, path):
    result = subprocess.run(["fbstat", "-h", "localhost:" + path], text=True, capture_output=True, env=tool_env(password))
    for line in result.stdout.splitlines():
        line = line.strip()
        if line.startswith("Attributes"):
            return line[len("Attributes"):].strip()
    raise RuntimeError(f"fbstat gave no attributes for {path}: {result.stdout}{result.stderr}")


def row_count(password, path):
    out = isql(password, "set heading off;\nselect count(*) from WWW_USERS_LOGIN;\n", "localhost:" + path)
    return int(out.split()[0])


# ---------------------------------------------------------------- the databases

def pristine_path(n):
    return os.path.join(DATA_DIR, f"usuwanie_bench_n{n}.fdb")


def ensure_pristine(password, n, log):
    """A closed database with n logins, half of them stale, built once and kept."""
    path = pristine_path(n)
    marker = path + f".v{SCHEMA_VERSION}.ok"
    if os.path.exists(path) and os.path.exists(marker):
        return path
    log(f"building the database with {n} logins (once)")
    for stale in (path, marker):
        if os.path.exists(stale):
            os.remove(stale)
    # Stale rows are a day old; the others lie ten years ahead, so they stay fresh for as long
    # as the database is kept.
    with open(LOGIN_TABLE_SQL, encoding="utf-8") as file:
        create_table = file.read().strip()
    isql(password, f"""
create database 'localhost:{path}' page_size 8192;
{create_table}
commit;
set term ^;
execute block as
  declare i integer = 0;
begin
  while (i < {n}) do
  begin
    insert into WWW_USERS_LOGIN (LOGIN, LAST_TIME)
      values ('user' || :i, iif(mod(:i, 2) = 0, current_timestamp - 1, current_timestamp + 3650));
    i = i + 1;
  end
end^
set term ;^
commit;
""")
    count = row_count(password, path)
    if count != n:
        raise RuntimeError(f"the database for N={n} has {count} rows")
    open(marker, "w", encoding="utf-8").close()
    return path


def server_holds(path):
    """Whether a Firebird server process still has the file open."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/comm", encoding="utf-8") as file:
                if file.read().strip() != "firebird":
                    continue
            folder = f"/proc/{pid}/fd"
            for fd in os.listdir(folder):
                target = os.readlink(os.path.join(folder, fd))
                if target == path or target.startswith(path + " "):
                    return True
        except OSError:
            continue
    return False


def wait_until_released(path, timeout=120):
    """The server keeps a database open for a while after the last detach (its garbage collector
    may still be at the deleted rows): a new file under the same name must wait for it, or the
    server would go on with the old one, and its work would fall into the next timed run."""
    deadline = time.monotonic() + timeout
    while server_holds(path):
        if time.monotonic() > deadline:
            raise RuntimeError(f"the server still has {path} open after {timeout} s")
        time.sleep(0.05)


def restore(n):
    """Brings the pristine database back as the work database: a new file put in place."""
    wait_until_released(WORK_DB)
    temporary = WORK_DB + ".tmp"
    shutil.copyfile(pristine_path(n), temporary)
    shutil.chown(temporary, "firebird", "firebird")
    os.chmod(temporary, 0o660)
    os.replace(temporary, WORK_DB)


def remove_work_database():
    wait_until_released(WORK_DB)
    os.remove(WORK_DB)


def check_after(password, command, n):
    """A run counts only when the stale rows are gone, the others stay and the database is online."""
    attributes = header_attributes(password, WORK_DB)
    if "shutdown" in attributes or "maintenance" in attributes:
        raise RuntimeError(f"{command}: the database is still shut down ({attributes})")
    count = row_count(password, WORK_DB)
    if count != n // 2:
        raise RuntimeError(f"{command}: {count} rows left of {n}, expected {n // 2}")
