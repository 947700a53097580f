#!/usr/bin/env python3
"""Review aid for the expected files of the tarvex whole-case tests.

Usage: python3 review.py <case directory> [...]

Re-derives, independently of the program, what the run files of a case must
hold and reports every disagreement:

- the marching control: from the iterations of each step recorded in
  tarvex.dbg (their count, the sweep kind, how each ended) it replays the step
  size control, the print schedule with its deferral, the plot schedule, the
  restarts of a column step and the counters, in IEEE double arithmetic and in
  the program's order of operations, and compares the Update lines of
  tarvex.dbg, the Initial line and the TAU/DELTAU and iteration lines of
  tarvex.out with the replay;
- the convergence, limit and divergence decisions, from the dumped fields
  (five digits; decisions too close to a threshold are reported as such);
- the layout of every record of tarvex.out (the printed results, the restart
  lines and the halts with their TT table) and of the dumps in tarvex.dbg;
- the tapes: record framing, lengths and counts, and their contents against
  the printed mass-loss rates and temperatures and against the first contour
  computed from the input;
- the plot files: every frame against the tape records it was made from.

It runs over every case directory as a ctest test (where /usr/bin/python3 is)
and in .ci/run; the whole-case tests themselves compare the files byte for byte.
"""

import math
import re
import struct
import sys
from decimal import Decimal, ROUND_HALF_UP

PI180 = 0.01745329238474369
DTFLOOR = 9.999999974752427e-07

problems = []


def bad(where, what):
    problems.append(f"{where}: {what}")


# ---------------------------------------------------------------- formatting


def f_edit(v, w, d):
    """Fw.d: half away from zero on the exact value."""
    q = Decimal(v).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP)
    s = f"{abs(q):.{d}f}"
    if s.startswith("0.") and len(s) + (1 if (v < 0 or math.copysign(1, v) < 0) else 0) > w:
        s = s[1:]
    if v < 0 or (v == 0 and math.copysign(1, v) < 0):
        s = "-" + s
    return s.rjust(w) if len(s) <= w else "*" * w


def es_edit(v, w, d):
    """ESw.d with a two-digit exponent (the values here stay below 1e100)."""
    s = f"{v:.{d}E}"
    mant, exp = s.split("E")
    e = int(exp)
    s = f"{mant}E{'+' if e >= 0 else '-'}{abs(e):02d}" if abs(e) < 100 else f"{mant}{'+' if e >= 0 else '-'}{abs(e):03d}"
    return s.rjust(w) if len(s) <= w else "*" * w


def e_edit(v, w, d):
    """Ew.d: 0.ddddE+ee, nearest with ties to even on the exact value."""
    if v == 0:
        s = "0." + "0" * d + "E+00"
    else:
        m = f"{abs(v):.{d - 1}E}"
        mant, exp = m.split("E")
        digits = mant.replace(".", "")
        e = int(exp) + 1
        s = ("-" if v < 0 else "") + "0." + digits + f"E{'+' if e >= 0 else '-'}{abs(e):02d}"
    return s.rjust(w)


def list_int(v):
    return f"{v:11d}"


# ---------------------------------------------------------------- namelist echo


def parse_echo(lines, start):
    """The group echo starting at lines[start] == '&D2430'; returns (dict, next)."""
    text = []
    i = start + 1
    while lines[i] != " /":
        text.append(lines[i])
        i += 1
    body = " ".join(text)
    values = {}
    for m in re.finditer(r"([A-Z0-9]+)=(.*?)(?=\s[A-Z][A-Z0-9]*=|$)", body):
        name, rest = m.group(1).lower(), m.group(2)
        items = []
        for tok in rest.split(","):
            tok = tok.strip()
            if not tok:
                continue
            if "*" in tok:
                n, v = tok.split("*")
                items += [v] * int(n)
            else:
                items.append(tok)
        vals = [float(x) if ("." in x or "E" in x) else int(x) for x in items]
        values[name] = vals if len(vals) > 1 else vals[0]
    return values, i + 1


def arr(p, name, n):
    v = p[name]
    return v[:n] if isinstance(v, list) else [v] * n


# ---------------------------------------------------------------- tapes


def read_tape(path, where):
    data = open(path, "rb").read()
    recs = []
    pos = 0
    while pos < len(data):
        if pos + 4 > len(data):
            bad(where, "truncated length marker")
            break
        (n,) = struct.unpack_from("<i", data, pos)
        if n < 0 or pos + 8 + n > len(data):
            bad(where, f"record at byte {pos} overruns the file")
            break
        (m,) = struct.unpack_from("<i", data, pos + 4 + n)
        if m != n:
            bad(where, f"record at byte {pos}: trailing marker {m} != {n}")
        if n % 8:
            bad(where, f"record at byte {pos}: {n} bytes is not a whole number of doubles")
        recs.append(list(struct.unpack_from(f"<{n // 8}d", data, pos + 4)))
        pos += 8 + n
    return recs


# ---------------------------------------------------------------- dbg events


def dumps_after(lines, i, s, l):
    """The dumpmatrix block at lines[i]: returns (field[m][n], next index)."""
    field = [[0.0] * (l + 1) for _ in range(s + 1)]
    for n in range(1, l + 1):
        if lines[i] != f" COLUMN {n}":
            bad("tarvex.dbg", f"line {i + 1}: expected ' COLUMN {n}', got {lines[i]!r}")
            return field, i
        i += 1
        vals = []
        while len(vals) < s:
            row = lines[i]
            if len(row) % 15 or len(row) > 75:
                bad("tarvex.dbg", f"line {i + 1}: not a (5E15.5) line: {row!r}")
            vals += [float(row[k:k + 15]) for k in range(0, len(row), 15)]
            i += 1
        for m in range(1, s + 1):
            field[m][n] = vals[m - 1]
    return field, i


class Case:
    pass


def split_cases(dbg):
    """Per case: the parameters and the list of debug events after the echo."""
    cases = []
    i = 0
    while i < len(dbg):
        if dbg[i] == "&D2430":
            p, i = parse_echo(dbg, i)
            c = Case()
            c.p = p
            c.events = []
            c.start = i
            cases.append(c)
            continue
        if cases:
            cases[-1].events.append((i, dbg[i]))
        i += 1
    return cases


# ---------------------------------------------------------------- out parsing


def take(out, k, expect, where):
    if k >= len(out):
        bad(where, f"tarvex.out ends; expected {expect!r}")
        return k
    if out[k] != expect:
        bad(where, f"tarvex.out line {k + 1}: {out[k]!r}, expected {expect!r}")
    return k + 1


def zprint_block(out, k, c, sim, where):
    """Checks one block of printed results at out[k]; returns (next, mdot, rows)."""
    p = c.p
    s, l = p["s"], p["l"]
    k = take(out, k, "", where)
    k = take(out, k, f" TAU={f_edit(sim['tau'], 10, 4)}{' ' * 14}DELTAU={f_edit(sim['deltau'], 9, 6)}", where)
    k = take(out, k, "", where)
    if not re.fullmatch(r" {14}QC=[ -]\d\.\d{4}E[+-]\d\d {5}QR=[ -]\d\.\d{4}E[+-]\d\d {5}HE=[ -]\d\.\d{4}E[+-]\d\d", out[k]):
        bad(where, f"tarvex.out line {k + 1}: QC line {out[k]!r}")
    k += 1
    if not re.fullmatch(r" {15}T\(S,1\)=[ -]0\.\d{4}E[+-]\d\d", out[k]):
        bad(where, f"tarvex.out line {k + 1}: T(S,1) line {out[k]!r}")
    k += 1
    k = take(out, k, "", where)
    k = take(out, k, " " * 14 + "TEMPERATURE (M,N)", where)
    x = [0.0]
    for n in range(2, l + 1):
        x.append(x[-1] + p["xo"] / (l - 1))
    k = take(out, k, " ETA      X=" + "".join(f_edit(v, 8, 5) for v in x), where)
    rows = {}
    for m in range(s, 0, -1):
        eta = (1.0 / (s - 1)) * (m - 1)
        line = out[k]
        if line[:12] != f_edit(eta, 6, 3) + " " * 6 or len(line) != 12 + 8 * l:
            bad(where, f"tarvex.out line {k + 1}: temperature row {line!r}")
        rows[m] = [line[12 + 8 * j:20 + 8 * j] for j in range(l)]
        k += 1
    heads = [
        "MDOT(N)--SURFACE MASS LOSS RATE",
        "MCDOT(N)--SURFACE MASS LOSS RATE DUE TO OXIDATION",
        "DELTA(N)--MATERIAL THICKNESS",
        "QRAT(N)--RATIO OF LOCAL HEATING TO STAGNATION HEATING",
        "PRAT(N)--RATIO OF LOCAL PRESS TO STAG PRESS",
        "QS(N)--NET HEAT INPUT",
        "QRR(N)--RERADIATION",
        "QCOMB(N)--HEAT DUE TO COMBUSTION FOR OXIDATION",
    ]
    blocks = {}
    for j, h in enumerate(heads):
        k = take(out, k, "", where)
        k = take(out, k, " " * 14 + h, where)
        if j == 0:
            k = take(out, k, " ETA      X=" + "".join(f_edit(v, 9, 5) + "   " for v in x).rstrip(), where)
        line = out[k]
        if line[:12] != " 1.000      " or len(line) != 12 + 12 * l:
            bad(where, f"tarvex.out line {k + 1}: value line {line!r}")
        blocks[h] = [line[12 + 12 * j2:24 + 12 * j2] for j2 in range(l)]
        k += 1
    k = take(out, k, "", where)
    k = take(out, k, f"     NO. ITER. COL.={sim['itc']:4d}     NO. ITER. ROW={sim['itr']:4d}     "
                     f"TOTAL NO. ITER.={sim['itto']:8d}     IROCOL={sim['irocol']:3d}", where)
    return k, blocks, rows


def tt_table(out, k, c, tt, where):
    s, l = c.p["s"], c.p["l"]
    k = take(out, k, "", where)
    k = take(out, k, " TT(M,N)", where)
    for m in range(s, 0, -1):
        eta = (1.0 / (s - 1)) * (m - 1)
        line = out[k]
        if line[:12] != f_edit(eta, 6, 3) + " " * 6 or len(line) != 12 + 8 * l:
            bad(where, f"tarvex.out line {k + 1}: TT row {line!r}")
        elif tt is not None:
            for n in range(1, l + 1):
                v = float(line[12 + 8 * (n - 1):20 + 8 * (n - 1)])
                if abs(v - tt[m][n]) > 0.051 + 5e-5 * abs(tt[m][n]):
                    bad(where, f"TT({m},{n}) printed {v}, expected about {tt[m][n]}")
        k += 1
    return k


# ---------------------------------------------------------------- the replay


def review(d):
    global problems
    problems = []
    dbg = open(f"{d}/tarvex.dbg").read().split("\n")
    out = open(f"{d}/tarvex.out").read().split("\n")
    if dbg[-1] != "" or out[-1] != "":
        bad(d, "a file does not end with a line feed")
    tapes = {u: read_tape(f"{d}/tarvex.f{u}", f"tarvex.f{u}") for u in (7, 8, 9)}
    fig = open(f"{d}/tarvex.fig").read().split("\n")[:-1]
    gnu = {u: open(f"{d}/tarvex.gnu{u}").read().split("\n")[:-1] for u in (1, 2, 3)}
    pos = {"fig": 0, 1: 0, 2: 0, 3: 0}

    cases = split_cases(dbg)
    last_plotting = max([i for i, c in enumerate(cases) if c.p["iplot"] != 0], default=-1)
    k = 0  # position in tarvex.out
    summary = []
    for ci, c in enumerate(cases):
        p = c.p
        s, l = p["s"], p["l"]
        where = f"case {ci + 1}"
        ntp = arr(p, "ntp", 7)
        pltime = arr(p, "pltime", 15)
        iplot = p["iplot"]
        tin = arr(p, "t", 200)
        if not (len(out[k]) == 81 and out[k][0] == " "):
            bad(where, f"tarvex.out line {k + 1}: title record {out[k]!r}")
        k += 1

        # case start
        deltau = p["deltau"]
        dtold = deltau
        dtstate = 0
        prdefer = 0
        irocol = 1
        tprint = p["tauo"] + p["prfreq"]
        itto = 0
        deltau = deltau / 2
        tau = p["tauo"] + deltau
        tauo = p["tauo"]
        itc = itr = 0
        kplot = 1
        nprint = 0
        theta = [v * PI180 for v in arr(p, "theta", l)]
        zs, d0, rs = arr(p, "zs", l), arr(p, "deltao", l), arr(p, "rs", l)
        first = []
        for n in range(l):
            if p["cordsy"] != 0:
                first += [zs[n], d0[n]]
            else:
                first += [zs[n] + d0[n] * math.sin(theta[n]), rs[n]]
        x = [0.0]
        for n in range(2, l + 1):
            x.append(x[-1] + p["xo"] / (l - 1))
        t_start = [[0.0] * (l + 1)] + [[0.0] + [tin[(n - 1) * 10 + (m - 1)] for n in range(1, l + 1)]
                                       for m in range(1, s + 1)]
        tt_start = t_start
        ev = [x_[1] for x_ in c.events]
        evline = [x_[0] + 1 for x_ in c.events]
        e = 0

        def at():
            return ev[e] if e < len(ev) else "<end>"

        def expect(text, prefix=False):
            nonlocal e
            got = at()
            if not (got.startswith(text) if prefix else got == text):
                bad(where, f"tarvex.dbg line {evline[e] if e < len(ev) else 'end'}: {got!r}, expected {text!r}")
            e += 1

        sim = {}

        def state():
            sim.update(tau=tau, deltau=deltau, itc=itc, itr=itr, itto=itto, irocol=irocol)
            return sim

        expect(f"Initial tauZero,deltau,tau{f_edit(tauo, 12, 4)}{f_edit(deltau, 12, 4)}{f_edit(tau, 12, 4)}")
        steps = []
        prints = []  # per print: (MDOT strings, temperature rows)
        halted = None
        last_tt = None
        while True:
            expect(" Scale factors h1,h2,h3 have been computed.")
            itt = 1
            its = []
            tchange = {}
            tt = tt_start
            restarts = 0
            while True:
                m = re.fullmatch(r" Finished DISCOT at tau= (.{25})", at())
                if not m or float(m.group(1)) != tau:
                    bad(where, f"tarvex.dbg line {evline[e]}: {at()!r}, expected DISCOT at tau={tau!r}")
                e += 1
                expect(f" Finished SqAero. IROCOL= {list_int(irocol)}")
                if irocol == 2:
                    itr = itt
                    if dtstate == 0:
                        dtstate = 2
                else:
                    itc = itt
                expect(" Finished column/row. Dump TTF")
                ttf, e = dumps_after(ev, e, s, l)
                its.append(itt)
                last_tt = tt
                if any(ttf[m_][n] <= 0 for n in range(1, l + 1) for m_ in range(1, s + 1)):
                    halted = "negative"
                    break
                itto += 1
                worst = max(abs(abs(ttf[m_][n]) - abs(tt[m_][n])) / abs(tt[m_][n])
                            for n in range(1, l + 1) for m_ in range(1, s + 1))
                conv = worst <= p["errort"]
                # the dumps keep five digits: a relative error of 5e-5 on both fields
                if abs(worst - p["errort"]) > 1.2e-4 and conv != (at() == " Loop 400 did not jump to 700"):
                    bad(where, f"step {len(steps) + 1} iteration {itt}: largest relative change "
                               f"{worst:.3g} against errort {p['errort']}, but the run decided otherwise")
                if at() == " Loop 400 did not jump to 700":
                    e += 1
                    break
                itt += 1
                limit = itt > p["maxitt"]
                diverged = False
                rescan = False
                while not limit:
                    failed = None
                    for n in range(1, l + 1):
                        for m_ in range(1, s + 1):
                            cval = abs(ttf[m_][n] - tt[m_][n])
                            prev = tchange.get((m_, n), 1000.0)
                            passes = cval < 10.0 or cval < prev
                            near10 = abs(cval - 10.0) < 0.1 and not cval < prev - 0.1
                            nearprev = abs(cval - prev) < 0.1 and not cval < 9.9
                            if not rescan and (near10 or nearprev):
                                # five digits cannot decide this node: follow the run
                                ran_on = at() == " temp does not meet error criteria. Jump back to 95"
                                summary.append(f"{where}: step {len(steps) + 1}, iteration {itt - 1}: node "
                                               f"{(m_, n)} changed {cval:.2f} against {prev:.2f}: too close to "
                                               f"call from the dumps; the run took it as "
                                               f"{'settling' if ran_on else 'not settling'}")
                                passes = ran_on
                            if passes:
                                tchange[(m_, n)] = cval
                            else:
                                failed = (m_, n, cval, prev)
                                break
                        if failed:
                            break
                    if not failed:
                        break
                    rescan = True
                    if itt <= 2:
                        itt += 1
                        limit = itt > p["maxitt"]
                        continue
                    diverged = True
                    break
                if limit:
                    if irocol != 1:
                        halted = "rowlimit"
                        break
                    dtold = deltau
                    deltau = deltau / 2
                    k = take(out, k, "", where)
                    k = take(out, k, f" I DID IT--      DELTAU={e_edit(deltau, 14, 5)}TAU={e_edit(tau, 14, 5)}", where)
                    restarts += 1
                    if deltau < DTFLOOR:
                        halted = "minstep"
                        break
                    tau = tau - deltau
                    itt = 1
                    tchange = {}
                    tt = t_start
                    continue
                if diverged:
                    halted = "diverging"
                    break
                expect(" temp does not meet error criteria. Jump back to 95")
                tt = ttf
            if halted:
                steps.append((irocol, its, deltau, restarts))
                break
            if at().startswith(" Entering Zprint") and e + 1 < len(ev) and \
                    ev[e + 1] == " Program halted because delta less than deltmin":
                halted = "deltmin"
                steps.append((irocol, its, deltau, restarts))
                break
            printing = True
            if prdefer != 1:
                if tprint > tau:
                    printing = False
                elif irocol != 1:
                    prdefer = 1
                    printing = False
            if printing:
                prdefer = 0
                tprint = tprint + p["prfreq"]
                expect(" Entering Zprint. stebol,sig=", prefix=True)
                k, blocks, rows = zprint_block(out, k, c, state(), where)
                prints.append((blocks["MDOT(N)--SURFACE MASS LOSS RATE"], rows, tau))
                if iplot != 0:
                    nprint += 1
            if dtstate >= 2:
                deltau = 2 * deltau
                dtstate = 1
            if dtstate >= 1:
                dtold = deltau
                if irocol != 1:
                    if itt >= 3:
                        deltau = dtold / 2
                        if deltau < DTFLOOR:
                            halted = "minstep"
                    elif itt <= 1:
                        deltau = 2 * dtold
                        if deltau > p["dtmax"]:
                            deltau = p["dtmax"]
            steps.append((irocol, its, deltau, restarts))
            if halted:
                break
            tauo = tau
            if iplot != 0 and kplot <= 15 and not (pltime[kplot - 1] > tau):
                kplot += 1
            tau = tau + deltau
            m = re.fullmatch(r" Update tau,deltau,rodpc,ropcpp(.{12})(.{12})(.{12})(.{12})", at())
            if not m or m.group(1) != f_edit(tau, 12, 4) or m.group(2) != f_edit(deltau, 12, 4):
                bad(where, f"tarvex.dbg line {evline[e] if e < len(ev) else 'end'}: {at()!r}, expected tau "
                           f"{f_edit(tau, 12, 4)} deltau {f_edit(deltau, 12, 4)}")
            e += 1
            if tau > p["endtau"]:
                break
            ratio = deltau / dtold
            tt_start = [[0.0] * (l + 1)] + [[0.0] + [ttf[m_][n] + ratio * (ttf[m_][n] - t_start[m_][n])
                                                     for n in range(1, l + 1)] for m_ in range(1, s + 1)]
            t_start = ttf
            irocol = 1 if irocol == 2 else 2

        summary.append(f"{where}: {len(steps)} steps, {itto} iterations, end {halted or 'normal'}, "
                       f"{len(prints)} prints at {[round(x_[2], 6) for x_ in prints]}")
        summary.append(f"{where}: per step (kind, iterations, size after it): " + ", ".join(
            f"{'CR'[x_[0] - 1]}{''.join(map(str, x_[1]))}{'R' * x_[3]}:{x_[2]:.6g}" for x_ in steps))

        if halted in ("rowlimit", "minstep", "diverging"):
            msg = {"rowlimit": "THIS IS A ROW SOLUTION, DELTAU CANNOT CHANGE",
                   "minstep": " TEMPERATURE ITERATION DOES NOT CONVERGE",
                   "diverging": "TEMPERATURE IS DIVERGING ----- WHY"}[halted]
            k = take(out, k, "", where)
            k = take(out, k, msg, where)
            k = tt_table(out, k, c, last_tt, where)
            k = take(out, k, "", where)
            k = take(out, k, f"IROCOL={irocol:3d}", where)
        expect(" Entering Zprint. stebol,sig=", prefix=True)
        k, blocks, rows = zprint_block(out, k, c, state(), where)
        if halted:
            expect({"negative": " Program halted because of negative temperatures",
                    "deltmin": " Program halted because delta less than deltmin"}.get(
                halted, " Program halted because of diverging temperature"))
            if e != len(ev) - 1 or ev[e] != "":
                bad(where, "the debug log goes on after the halt")
            if k != len(out) - 1:
                bad(where, "the report goes on after the halt")
            if iplot != 0:
                summary.append(f"{where}: halted with kplot {kplot}, nprint {nprint}; tapes hold "
                               f"{len(tapes[7])}/{len(tapes[8])}/{len(tapes[9])} records")
            break
        expect(" Starting a new case at statement #1")
        if iplot == 0:
            continue

        # plot output: every frame against the prints (and the tapes, for the last plotting case)
        def frame(pairs, gu, what):
            head = f" DATA  {list_int(l)}"
            if fig[pos["fig"]] != head:
                bad("tarvex.fig", f"line {pos['fig'] + 1}: {fig[pos['fig']]!r}, expected {head!r}")
            pos["fig"] += 1
            for a, b in pairs:
                line = fig[pos["fig"]]
                ok = len(line) == 24 and (a is None or line[:12] == a) and (b is None or b(line[12:]))
                if not ok:
                    bad("tarvex.fig", f"line {pos['fig'] + 1}: {line!r} ({what})")
                if gnu[gu][pos[gu]] != line:
                    bad(f"tarvex.gnu{gu}", f"line {pos[gu] + 1}: {gnu[gu][pos[gu]]!r}, expected {line!r}")
                pos["fig"] += 1
                pos[gu] += 1
            if gnu[gu][pos[gu]] != " ":
                bad(f"tarvex.gnu{gu}", f"line {pos[gu] + 1}: separator {gnu[gu][pos[gu]]!r}")
            pos[gu] += 1

        def figline(text):
            got = fig[pos["fig"]] if pos["fig"] < len(fig) else "<end>"
            if got != text:
                bad("tarvex.fig", f"line {pos['fig'] + 1}: {got!r}, expected {text!r}")
            pos["fig"] += 1

        own = ci == last_plotting
        if own:
            if len(tapes[7]) != kplot or len(tapes[8]) != nprint or len(tapes[9]) != nprint * ntp[0]:
                bad(where, f"tapes hold {len(tapes[7])}/{len(tapes[8])}/{len(tapes[9])} records, expected "
                           f"{kplot}/{nprint}/{nprint * ntp[0]}")
        for j in range(kplot):
            r = tapes[7][j] if own and j < len(tapes[7]) else None
            if j == 0:
                want = first
            else:
                want = r
            pairs = []
            for n in range(l):
                a = es_edit(want[2 * n], 12, 4) if want else None
                bv = es_edit(want[2 * n + 1], 12, 4) if want else None
                pairs.append((a, (lambda t, bv=bv: bv is None or t == bv)))
            if own and r is not None and j == 0 and [es_edit(v, 12, 4) for v in r] != [es_edit(v, 12, 4) for v in first]:
                bad("tarvex.f7", "first contour differs from the input geometry")
            frame(pairs, 1, f"contour {j + 1}")
        figline(" ENDFRAME")
        figline(" --- TAPE 8 plots...")
        for j in range(nprint):
            mdot = prints[j][0]
            frame([(es_edit(x[n], 12, 4), (lambda t, v=mdot[n]: t == v)) for n in range(l)], 2, f"rates {j + 1}")
            if own and j < len(tapes[8]) and [es_edit(v, 12, 4) for v in tapes[8][j]] != mdot:
                bad("tarvex.f8", f"record {j + 1} differs from the printed rates")
        figline(" ENDFRAME " + "-" * 54)
        figline(" --- TAPE 9 plots...")
        if ntp[0] != 0:
            q = 0
            for j in range(nprint):
                for jj in range(ntp[0]):
                    row = prints[j][1][ntp[1 + jj]]
                    frame([(es_edit(x[n], 12, 4),
                            (lambda t, v=row[n]: abs(float(t) - float(v)) <= 0.05 + 1e-4 * abs(float(v))))
                           for n in range(l)], 3, f"profile {j + 1}.{jj + 1}")
                    if own and q < len(tapes[9]) and [f_edit(v, 8, 1) for v in tapes[9][q]] != row:
                        bad("tarvex.f9", f"record {q + 1} differs from printed row {ntp[1 + jj]}")
                    q += 1
            figline(" ENDFRAME " + "-" * 54)
        summary.append(f"{where}: plots: kplot {kplot}, nprint {nprint}, ntp {ntp[:1 + ntp[0]]}; "
                       f"record bytes on disk 7: {8 + 16 * l}, 8 and 9: {8 + 8 * l}")
    for key, lines in (("fig", fig), (1, gnu[1]), (2, gnu[2]), (3, gnu[3])):
        if pos[key] != len(lines):
            bad(f"plot file {key}", f"{len(lines) - pos[key]} lines left over")
    for u in (7, 8, 9):
        size = sum(8 + 8 * len(r) for r in tapes[u])
        summary.append(f"tarvex.f{u}: {len(tapes[u])} records, {size} bytes, lengths "
                       f"{sorted(set(8 * len(r) for r in tapes[u]))}")
    return summary


def main():
    status = 0
    for d in sys.argv[1:]:
        summary = review(d)
        print(f"== {d}")
        for line in summary:
            print("   " + line)
        for line in problems:
            print("   PROBLEM " + line)
        status |= bool(problems)
    sys.exit(status)


if __name__ == "__main__":
    main()
