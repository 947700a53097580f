"""Where the Python packages are installed under a prefix: the directory of
the interpreter's own install schemes that it reads for that prefix (its
sys.path, or its user site for the user base), else PREFIX/lib/pythonX.Y/
site-packages (a .tar.gz unpacked into ~/.local lands in the user site).

    /usr/bin/python3 -E install_dir.py PREFIX
"""
import os
import site
import sys
import sysconfig


def candidates(prefix):
    base = {"base": prefix, "platbase": prefix, "userbase": prefix, "installed_base": prefix,
            "installed_platbase": prefix}
    schemes = sysconfig.get_scheme_names()
    for scheme in ("deb_system", "posix_prefix", "posix_user"):
        if scheme in schemes:
            yield sysconfig.get_path("platlib", scheme, vars=base)
    # Debian's /usr/local scheme is /usr with "local" in its paths.
    if "posix_local" in schemes and os.path.basename(prefix.rstrip("/")) == "local":
        parent = os.path.dirname(prefix.rstrip("/"))
        yield sysconfig.get_path("platlib", "posix_local", vars={**base, "base": parent, "platbase": parent})


def main():
    prefix = os.path.normpath(sys.argv[1])
    read = {os.path.normpath(p) for p in sys.path if p}
    read.add(os.path.normpath(site.getusersitepackages()))
    for path in candidates(prefix):
        if os.path.normpath(path) in read:
            print(path)
            return 0
    print(os.path.normpath(sysconfig.get_path("platlib", "posix_prefix", vars={"base": prefix, "platbase": prefix})))
    return 0


if __name__ == "__main__":
    sys.exit(main())
