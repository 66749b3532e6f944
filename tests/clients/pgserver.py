"""A PostgreSQL server of the tests' own, on a socket in a folder of its own, started for the
time of a with block: Debian's postgresql package, run as nobody when the tests run as root (the
server will not run as root), trusting its one user "vorn"."""
import contextlib
import os
import shutil
import subprocess
import tempfile


class Unavailable(Exception):
    """No server can be started here; the message says why."""


def binaries():
    base = "/usr/lib/postgresql"
    if not os.path.isdir(base):
        return None
    for version in sorted(os.listdir(base), reverse=True):
        bindir = os.path.join(base, version, "bin")
        if all(os.path.exists(os.path.join(bindir, b)) for b in ("initdb", "pg_ctl", "psql")):
            return bindir
    return None


@contextlib.contextmanager
def server(database="postgres"):
    """Yields (bindir, env, asuser): the server's programs, an environment whose PGHOST, PGUSER
    and PGDATABASE reach it, and the words that run a command as the server's user."""
    bindir = binaries()
    if not bindir:
        raise Unavailable("no PostgreSQL server is installed here (Debian's postgresql package)")
    asuser = []
    if os.geteuid() == 0:
        setpriv = shutil.which("setpriv")
        if not setpriv:
            raise Unavailable("the tests run as root, and setpriv is not here to start the server as another user")
        asuser = [setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]
    pg = tempfile.mkdtemp(prefix="vornpg-")
    os.chmod(pg, 0o777)
    datadir = os.path.join(pg, "data")
    env = dict(os.environ, LC_ALL="C", PGHOST=pg, PGUSER="vorn", PGDATABASE="postgres")
    run = lambda args: subprocess.run(asuser + args, env=env, capture_output=True)
    try:
        init = run([os.path.join(bindir, "initdb"), "-D", datadir, "-A", "trust", "-U", "vorn", "-E", "UTF8",
                    "--no-sync"])
        if init.returncode != 0:
            raise Unavailable("initdb could not make a cluster here: " + init.stderr.decode(errors="replace")[-300:])
        start = run([os.path.join(bindir, "pg_ctl"), "-D", datadir, "-w", "-l", os.path.join(pg, "log"), "-o",
                     "-k %s -c listen_addresses='' -c fsync=off" % pg, "start"])
        if start.returncode != 0:
            raise Unavailable("the server could not start here: " + start.stderr.decode(errors="replace")[-300:])
        if database != "postgres":
            run([os.path.join(bindir, "psql"), "-X", "-q", "-c", 'CREATE DATABASE "%s"' % database])
            env["PGDATABASE"] = database
        yield bindir, env, asuser
    finally:
        run([os.path.join(bindir, "pg_ctl"), "-D", datadir, "-m", "immediate", "stop"])
        shutil.rmtree(pg, ignore_errors=True)
