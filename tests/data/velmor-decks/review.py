#!/usr/bin/env python3
"""Review aid for the velmor deck fixtures: what their expected reports must hold,
derived from the decks, independently of the program.

Usage: python3 review.py [--velmor EXE] <fixture directory or the directory of all fixtures> ...

For each fixture (stdin, deck/, expected/velmor.out) it reads the decks card by
card as velmor does (titles, the integer card, the gas and geometry cards, the
tables, NEXT: another station, a new case, the next deck, the end; the ways a
deck ends early) and walks the expected report record by record:

- the echo of every card, each value rendered again here from the card (G16.7
  of the 32-bit value, I7, the titles after 20 blanks, the table headings, the
  X of the ZLAMDA lines);
- the station count: one echo per station of the decks, the NSTA of each case
  table and the number of its rows;
- the flags: LSFR names the abscissa table, IPRINT decides the station page and
  the point table, NEXT what follows; the outcome messages in their order and
  with their texts, and against the printed points (a printed meridional Mach
  number above 1 needs the supersonic message, one within the sonic band the
  sonic one);
- the point counts: 51 rows, points 1, 3, ..., 101, seven G16.7 fields each, and
  V = VM / cos(BETA) on every row;
- the mass flow integrated again from the printed points, 2 pi r rho VM
  cos(alpha - phi) along the station line (rho = PS / (AR T), T = T0 - V^2/(2 CP),
  T0 from V/VCR), by Simpson's rule over the printed points and corrected to the
  program's trapezoidal sum over all 101 points by the h^2 law of the trapezoidal
  error (T(h) = (3 S + T(2h)) / 4), within |T(2h) - S| / 4: against the flow the
  station reports, that is the stream function at the tip times ZMSFL (tables
  against stream function, whose PSI column is the march's own running flow, so
  every fourth point's running flow is compared too), ZMSFL within 0.1 per cent
  (tables against distance), or the printed choking flow;
- the failure summaries (their lines in order, NTOT above 999 with the restart
  lines), and the case tables: headings, DISTANCE accumulated from the station
  ends (a failed station's row carries the distance before it and zeros), and
  the hub and shroud rows against points 1 and 101 of printed stations.

With --velmor EXE it also runs the program on every fixture's decks with IPRINT
set on every station, so that every solved station has its points: the flow is
checked on every station of every deck, and the case tables of that run must
equal the fixture's (the same solutions).
"""

import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from decimal import Decimal, ROUND_HALF_EVEN, ROUND_HALF_UP

PI = 3.1415927410125732  # the 32-bit pi
TOL = 0.0010000000474974513
SBAND = 0.009999999776482582
PROMPT = " Enter the name of the input file:"
STARS = "*" * 120


# ---------------------------------------------------------------- numbers


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def f32_neighbours(x):
    bits = struct.unpack("<I", struct.pack("<f", x))[0]
    out = []
    for b in (bits - 1, bits + 1):
        if 0 <= b < 2 ** 32:
            v = struct.unpack("<f", struct.pack("<I", b))[0]
            if math.isfinite(v):
                out.append(v)
    return out


def decimal_to_f32(text):
    """The 32-bit value nearest to the decimal text (ties to even)."""
    d = Decimal(text)
    x = f32(float(d))
    best = x
    for v in f32_neighbours(x):
        dv, db = abs(Decimal(v) - d), abs(Decimal(best) - d)
        if dv < db or (dv == db and struct.unpack("<I", struct.pack("<f", v))[0] % 2 == 0):
            best = v
    return best


def f_text(v, w, d):
    """Fw.d of the exact value, halves away from zero."""
    q = Decimal(v).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP)
    neg = v < 0 or (v == 0 and math.copysign(1, v) < 0)
    s = f"{abs(q):.{d}f}" + ("." if d == 0 else "")
    if s.startswith("0.") and len(s) + neg > w:
        s = s[1:]
    s = ("-" if neg else "") + s
    return s.rjust(w) if len(s) <= w else "*" * w


def e_text(v, w, d):
    """Ew.d: 0.d...E+ee, the exact value rounded to d digits, ties to even."""
    neg = v < 0 or (v == 0 and math.copysign(1, v) < 0)
    if v == 0:
        s = "0." + "0" * d + "E+00"
    else:
        x = abs(Decimal(v))
        e = x.adjusted() + 1
        m = (x.scaleb(-e)).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN)
        if m >= 1:
            e += 1
            m = (x.scaleb(-e)).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_EVEN)
        digits = f"{m:.{d}f}"[2:]
        s = "0." + digits + (f"E{'+' if e >= 0 else '-'}{abs(e):02d}" if abs(e) <= 99 else
                             f"{'+' if e >= 0 else '-'}{abs(e):03d}")
    s = ("-" if neg else "") + s
    if len(s) > w and s.startswith("0."):
        s = s[1:]
    return s.rjust(w) if len(s) <= w else "*" * w


def g_text(v, w, d):
    """Gw.d."""
    n = 4
    if v == 0:
        return f_text(v, w - n, d - 1) + " " * n
    x = abs(Decimal(v))
    if Decimal("0.1") - Decimal(5).scaleb(-d - 2) <= x < Decimal(10) ** d - Decimal("0.5"):
        r = 1 - Decimal(5).scaleb(-d - 1)
        for k in range(0, d + 1):
            if Decimal(10) ** (k - 1) * r <= x < Decimal(10) ** k * r:
                return f_text(v, w - n, d - k) + " " * n
    return e_text(v, w, d)


def field_value(text):
    return float(text.replace("D", "E"))


# ---------------------------------------------------------------- cards


class DeckError(Exception):
    pass


class Deck:
    def __init__(self, name, lines):
        self.name = name
        self.lines = lines
        self.pos = 0

    def card(self, what):
        if self.pos >= len(self.lines):
            raise DeckError(f"end of file while reading {what}")
        c = self.lines[self.pos]
        self.pos += 1
        return c

    def title(self):
        return self.card("a title")[:80].ljust(80)

    def integers(self, n):
        c = self.card("an integer").ljust(5 * n)
        out = []
        for k in range(n):
            f = c[5 * k:5 * k + 5].strip()
            if f == "":
                out.append(0)
            elif re.fullmatch(r"[+-]?\d+", f):
                out.append(int(f))
            else:
                raise DeckError(f"bad integer value {f!r}")
        return out

    def reals(self, n):
        out = []
        while len(out) < n:
            c = self.card("a real").ljust(80)
            for k in range(8):
                if len(out) == n:
                    break
                f = c[10 * k:10 * k + 10].lstrip()
                f = f.split(" ")[0] if f else ""
                if f == "":
                    out.append(0.0)
                    continue
                m = re.fullmatch(r"([+-]?(?:\d+\.?\d*|\.\d+))(?:[EeDd]([+-]?\d+)|([+-]\d+))?", f)
                if not m:
                    raise DeckError(f"bad real value {f!r}")
                exp = m.group(2) or m.group(3) or "0"
                out.append(decimal_to_f32(f"{m.group(1)}E{int(exp)}"))
        return out


class Station:
    pass


# ---------------------------------------------------------------- the report walk


class Report:
    def __init__(self, lines, where):
        self.lines = lines
        self.k = 0
        self.where = where
        self.problems = []

    def bad(self, what):
        if len(self.problems) < 30:
            self.problems.append(f"{self.where}: {what}")

    def peek(self, j=0):
        return self.lines[self.k + j] if self.k + j < len(self.lines) else None

    def take(self, expect, what=""):
        got = self.peek()
        if got != expect:
            self.bad(f"velmor.out line {self.k + 1}: {got!r}, expected {expect!r} {what}")
        self.k += 1
        return got

    def take_re(self, pattern, what):
        got = self.peek()
        m = re.fullmatch(pattern, got) if got is not None else None
        if not m:
            self.bad(f"velmor.out line {self.k + 1}: {got!r} is no {what}")
        self.k += 1
        return m


def g_fields(line, start, count, w):
    return [line[start + w * j:start + w * (j + 1)] for j in range(count)]


def valid_g(text, w, d):
    """Whether text is the Gw.d rendering of the 32-bit value it reads as."""
    try:
        v = decimal_to_f32(text.strip())
    except Exception:
        return False
    return g_text(v, w, d) == text


def echo_values(rep, values, first):
    """(1X,8G16.7) or (1HX,8G16.7) lines of a table echo."""
    for j in range(0, len(values), 8):
        rep.take(first + "".join(g_text(v, 16, 7) for v in values[j:j + 8]))


def echo_station(rep, st):
    """The echo of a station's cards after its title."""
    rep.take("      NHT   LSFR IPRINT   NEXT")
    rep.take("  " + "".join(f"{v:7d}" for v in st.ints))
    if st.ints[0] > 50:
        return
    rep.take("     GAM             AR            ZMSFL")
    rep.take(" " + "".join(g_text(v, 16, 7) for v in st.gas))
    rep.take("     RHUB            RTIP            ZHUB            ZTIP           CURVH           CURVT"
             "            ALH             ALT")
    rep.take(" " + "".join(g_text(v, 16, 7) for v in st.geo))
    rep.take("          " + ("STRFN" if st.lsfr == 0 else "QDIST") + " ARRAY")
    echo_values(rep, st.absc, " ")
    rep.take("          ZLAMDA ARRAY")
    echo_values(rep, st.lam, "X")
    rep.take("          TIP ARRAY")
    echo_values(rep, st.tip, " ")
    rep.take("          RHOIP ARRAY")
    echo_values(rep, st.rho, " ")


def outcome(rep, st):
    """The station output after the echo: returns a dict of what it says."""
    res = {"failed": False, "table": None, "choke": None, "delpsi": None, "super": False, "sonic": False}
    failure_starts = ("          NO SOLUTION COULD BE FOUND IN 100 ITERATIONS",
                      "          ITERATION PROCEDURE HAD TO BE RESTARTED TO AVOID NEGATIVE TEMPERATURE",
                      " THE MAXIMUM MASS FLOW FOR WHICH A SOLUTION COULD BE OBTAINED WAS")
    page = rep.peek() == "1" and rep.peek(1) == " " * 20 + st.title and rep.peek(2) != "      NHT   LSFR IPRINT   NEXT"
    if page:
        rep.k += 2
        nxt = rep.peek() or ""
        if any(nxt.startswith(f) for f in failure_starts):
            res["failed"] = True
            failure(rep, res)
            return res
        if st.iprint == 0:
            rep.bad(f"line {rep.k}: a station page for a station with IPRINT 0 that did not fail")
    elif st.iprint != 0:
        rep.bad(f"line {rep.k + 1}: no station page for a solved station with IPRINT {st.iprint}")
    # the messages, in their order
    if rep.peek() == STARS and (rep.peek(1) or "").startswith("L" + " " * 20 + "A FULLY CONVERGED"):
        rep.k += 1
        rep.take("L" + " " * 20 + "A FULLY CONVERGED SOLUTION COULD NOT BE OBTAINED IN 1000 ITERATIONS AT THIS "
                 "STATION")
        m = rep.take_re(r" {30}THE STREAM FUNCTION CHANGED BY(.{6}) BETWEEN THE LAST TWO ITERATIONS", "DELPSI line")
        res["delpsi"] = float(m.group(1)) if m else None
        rep.take("L" + STARS)
    if rep.peek() == STARS and (rep.peek(1) or "").startswith("L" + " " * 24 + "THE PASSAGE IS CHOKED"):
        rep.k += 1
        rep.take("L" + " " * 24 + "THE PASSAGE IS CHOKED AT THIS STATION ")
        m = rep.take_re(r" {26}THE CHOKING MASS FLOW IS(.{12})", "choking line")
        if m:
            if not valid_g(m.group(1), 12, 4):
                rep.bad(f"choking flow {m.group(1)!r} is no G12.4 field")
            res["choke"] = m.group(1)
        rep.take("L" + STARS)
    if rep.peek() == " " * 10 + "SUPERSONIC MERIDIONAL VELOCITY COMPONENT AT THIS STATION":
        rep.k += 1
        res["super"] = True
    if rep.peek() == STARS and (rep.peek(1) or "").startswith("L" + " " * 30 + "SONIC"):
        rep.k += 1
        rep.take("L" + " " * 30 + "SONIC MERIDIONAL VELOCITY COMPONENT OCCURS AT THIS STATION")
        rep.take(" " * 40 + "THIS MAY RESULT IN AN INACCURATE SOLUTION")
        rep.take(STARS)
        res["sonic"] = True
    if st.iprint != 0:
        rep.take("   I       V             V/VCR           VSUBM            BETA      STATIC PRESSURE   STREAM FUNCTION")
        rows, texts = [], []
        for i in range(1, 102, 2):
            line = rep.peek() or ""
            rep.k += 1
            if len(line) != 5 + 6 * 16 or line[:5] != f"  {i:3d}":
                rep.bad(f"velmor.out line {rep.k}: point row {line!r}, expected point {i}")
                continue
            fields = g_fields(line, 5, 6, 16)
            for f in fields:
                if not valid_g(f, 16, 7):
                    rep.bad(f"velmor.out line {rep.k}: {f!r} is no G16.7 field")
            rows.append([field_value(f) for f in fields])
            texts.append(fields)
        res["table"] = rows if len(rows) == 51 else None
        res["texts"] = texts if len(rows) == 51 else None
    return res


def failure(rep, res):
    restarts = False
    if rep.peek() == "          NO SOLUTION COULD BE FOUND IN 100 ITERATIONS":
        rep.k += 1
        res["reason"] = "100 iterations"
    if rep.peek() == "          ITERATION PROCEDURE HAD TO BE RESTARTED TO AVOID NEGATIVE TEMPERATURE":
        rep.k += 1
        rep.take("               RESTART PROCEDURE WAS ABORTED AFTER 1000 TOTAL NUMBER OF ITERATIONS")
        restarts = True
    texts = [(" THE MAXIMUM MASS FLOW FOR WHICH A SOLUTION COULD BE OBTAINED WAS", 16),
             (" THE MINIMUM MASS FLOW FOR WHICH A SOLUTION COULD BE OBTAINED WAS", 16),
             ("LTHE MAXIMUM VALUE OF VSUBM AT THE HUB FOR WHICH A SOLUTION COULD BE OBTAINED WAS", 16),
             (" THE MINIMUM VALUE OF VSUBM AT THE HUB FOR WHICH A SOLUTION COULD BE OBTAINED WAS", 16)]
    vals = []
    for text, w in texts:
        m = rep.take_re(re.escape(text) + r"(.{16})", "failure summary line")
        if m:
            if not valid_g(m.group(1), 16, 7):
                rep.bad(f"{m.group(1)!r} is no G16.7 field")
            vals.append(field_value(m.group(1)))
    m = rep.take_re(r"LTHE TOTAL NUMBER OF ITERATIONS WAS(.{7})", "NTOT line")
    ntot = int(m.group(1)) if m else 0
    if restarts != (ntot > 999):
        rep.bad(f"NTOT {ntot} with{'' if restarts else 'out'} the restart lines")
    if len(vals) == 4 and vals[2] > -1e29 and (vals[0] < vals[1] or vals[2] < vals[3]):
        rep.bad(f"failure extremes out of order: {vals}")
    for name in ("NSUB", "NADD"):
        m = re.fullmatch(rf" {name} =(.{{7}})", rep.peek() or "")
        if m:
            rep.k += 1
            if not int(m.group(1)) > 0:
                rep.bad(f"{name} line with {m.group(1).strip()}")


def flow_check(st, res, summary, rep):
    """Re-integrates the mass flow from the printed points."""
    gam, ar, zmsfl = st.gas
    rhub, rtip, zhub, ztip = st.geo[:4]
    alh, alt = st.geo[6] / 180.0 * PI, st.geo[7] / 180.0 * PI
    cp = gam * (ar / (gam - 1.0))
    vcrsqf = (gam + gam) * ar / (1.0 + gam)
    phi = math.atan2(zhub - ztip, rtip - rhub)
    slen = math.hypot(ztip - zhub, rtip - rhub)
    ds = slen / 100.0
    dalpha = (alt - alh) / 100.0
    g = []
    machs = []
    for j, (v, vvcr, vm, beta, ps, psi) in enumerate(res["table"]):
        i = 2 * j + 1
        f = (i - 1) / 100.0
        r = rhub + f * (rtip - rhub)
        alpha = alh + (i - 1) * dalpha
        t0 = (v / vvcr) ** 2 / vcrsqf
        t = t0 - v * v / (2.0 * cp)
        rho = ps / (ar * t)
        g.append(2.0 * PI * r * rho * vm * math.cos(alpha - phi))
        machs.append(vm * vm / (ar * gam * t))
        if abs(beta) < 89.9 and abs(vm / math.cos(math.radians(beta)) - v) > 3e-7 * v + 1e-6 * abs(vm) * abs(
                math.tan(math.radians(beta))) + 1e-6:
            rep.bad(f"point {i}: V {v} is not VM {vm} / cos(BETA {beta})")
    if st.lsfr != 0:
        # tables against distance: the PSI column keeps the flow fraction of a uniform flow, in 32-bit
        # arithmetic: f (RHUB + R) / (RHUB + RTIP) with R = RHUB + f (RTIP - RHUB)
        for j, text in enumerate(res["texts"]):
            f = f32((2 * j) / 100.0)
            r = f32(rhub + f32(f * f32(rtip - rhub)))
            psi0 = f32(f32(f * f32(rhub + r)) / f32(rhub + rtip))
            if text[5] != g_text(psi0, 16, 7):
                rep.bad(f"point {2 * j + 1}: PSI {text[5].strip()}, expected the start value {g_text(psi0, 16, 7).strip()}")
    h = 2.0 * ds
    # running trapezoidal and Simpson sums over the printed points
    trap2 = [0.0]
    for j in range(1, 51):
        trap2.append(trap2[-1] + h * (g[j - 1] + g[j]) / 2.0)
    simp = {0: 0.0}
    for j in range(2, 51, 2):
        simp[j] = simp[j - 2] + h / 3.0 * (g[j - 2] + 4.0 * g[j - 1] + g[j])
    est = (3.0 * simp[50] + trap2[50]) / 4.0
    err = abs(trap2[50] - simp[50]) / 4.0 + 2e-6 * abs(est)
    if res["choke"] is not None:
        want = field_value(res["choke"])
        unit = 10.0 ** (math.floor(math.log10(abs(want))) - 3)
        ok = abs(est - want) <= 0.5 * unit + err
        against = f"the choking flow {res['choke'].strip()}"
    elif st.lsfr == 0:
        want = res["table"][50][5] * zmsfl
        ok = abs(est - want) <= err + 1e-6 * abs(want)
        against = f"PSI(101) x ZMSFL = {want:.7g}"
        for j in range(4, 50, 4):
            part = (3.0 * simp[j] + trap2[j]) / 4.0
            pw = res["table"][j][5] * zmsfl
            if abs(part - pw) > abs(trap2[j] - simp[j]) / 4.0 + 2e-6 * abs(zmsfl):
                rep.bad(f"running flow at point {2 * j + 1}: {part:.7g} from the points, PSI x ZMSFL {pw:.7g}")
        if abs(want - zmsfl) > TOL * zmsfl and res["delpsi"] is None:
            rep.bad(f"reported flow {want:.7g} is not within 0.1 per cent of ZMSFL {zmsfl:.7g}")
    else:
        want = zmsfl
        ok = abs(est - want) <= TOL * zmsfl + err
        against = f"ZMSFL {zmsfl:.7g} (within 0.1 per cent)"
    if not ok:
        rep.bad(f"mass flow from the points {est:.7g} (+- {err:.2g}) against {against}")
    big = max(machs)
    near = min(abs(1.0 - m) for m in machs)
    if big > 1.0 + 1e-5 and not res["super"]:
        rep.bad(f"a printed point has meridional Mach^2 {big:.6f} but there is no supersonic message")
    if near < SBAND - 1e-5 and not res["sonic"]:
        rep.bad(f"a printed point has |1 - Mach^2| {near:.6f} but there is no sonic message")
    summary.append(f"{st.title.strip()[:40]:40s} flow {est:.7g} +- {err:.1g} against {against}; "
                   f"largest Mm^2 {big:.4f}")


def step(dist, z, zprev, r, rprev):
    """dist + sqrt((z - zprev)^2 + (r - rprev)^2) in 32-bit arithmetic."""
    dz, dr = f32(z - zprev), f32(r - rprev)
    return f32(dist + f32(math.sqrt(f32(f32(dz * dz) + f32(dr * dr)))))


def case_tables(rep, runtitle, rows, limit):
    """rows: per station (distance, hub values or None, shroud values or None)."""
    if limit:
        rep.take(STARS)
        rep.take("L" + " " * 20 + "THE LIMIT OF 100 STATIONS PER CASE HAS BEEN EXCEEDED")
        rep.take(" " * 25 + "OUTPUT IS GIVEN ONLY FOR THE FIRST 100 STATIONS")
        rep.take(STARS)
    rep.take("1")
    rep.take(" " * 20 + runtitle)
    n = len(rows)
    heading = ("      DISTANCE            V           V/VCR           V-SUB-M           BETA       "
               "STATIC PRESSURE")
    for side, head in ((0, f" HUB OUTPUT DATA FOR {n:4d} STATIONS"), (1, f" SHROUD OUTPUT DATA FOR{n:4d} STATIONS")):
        rep.take(head)
        rep.take(heading)
        for st, row in enumerate(rows):
            line = rep.peek() or ""
            rep.k += 1
            if len(line) != 2 + 6 * 16 or line[:2] != "  ":
                rep.bad(f"velmor.out line {rep.k}: case table row {line!r}")
                continue
            fields = g_fields(line, 2, 6, 16)
            for f in fields:
                if not valid_g(f, 16, 6):
                    rep.bad(f"velmor.out line {rep.k}: {f!r} is no G16.6 field")
            vals = [field_value(f) for f in fields]
            dist, point, failed = row[side]
            if fields[0] != g_text(dist, 16, 6):
                rep.bad(f"station {st + 1}: DISTANCE {fields[0].strip()}, expected {g_text(dist, 16, 6).strip()}")
            if failed and any(v != 0 for v in vals[1:]):
                rep.bad(f"station {st + 1} failed but its row holds values {vals[1:]}")
            if point is not None:
                for f, text in zip(fields[1:], point[:5]):
                    # the 32-bit value lies within half a unit of the point's seventh digit
                    x = Decimal(text.strip())
                    unit = Decimal(1).scaleb(x.adjusted() - 6) if x != 0 else Decimal(0)
                    ends = {g_text(float(x - unit / 2), 16, 6), g_text(float(x + unit / 2), 16, 6)}
                    if f not in ends:
                        rep.bad(f"station {st + 1}: row value {f.strip()} against the printed point {text.strip()}")
    return rows


def review_dir(d):
    where = os.path.basename(d.rstrip("/"))
    if not os.path.exists(f"{d}/expected/velmor.out"):
        return [f"{where}: no report (the run makes none)"], [], []
    report = open(f"{d}/expected/velmor.out").read()
    return walk(d, f"{d}/deck", where, report.replace("\r\n", "\n").split("\n")[:-1])


def walk(d, decks_dir, where, lines):
    rep = Report(lines, where)
    summary = []
    first = open(f"{d}/stdin").read().split("\n")[0][:80].rstrip()
    seen = set()
    name = first
    stations = 0
    unprinted = 0
    cases = 0
    tables = []  # per case: the lines of its case tables
    ended = None
    while ended is None:
        path = os.path.join(decks_dir, name)
        if name in seen:
            ended = "the decks chain back to one read already"
            break
        if not os.path.isfile(path):
            rep.take(f" FATAL ERROR. Unable to open {name}")
            ended = f"the deck {name} cannot be opened"
            break
        seen.add(name)
        deck = Deck(name, open(path).read().replace("\r\n", "\n").split("\n")[:-1])
        try:
            runtitle = deck.title()
        except DeckError as e:
            ended = str(e)
            break
        nsta = 0
        rows = []
        prev = None  # the ends of the last stored station
        while True:
            st = Station()
            rep.take("1")
            rep.take(" " * 20 + runtitle)
            try:
                st.title = deck.title()
                rep.take(" " * 20 + st.title)
                nsta += 1
                stations += 1
                st.ints = deck.integers(4)
                nht, st.lsfr, st.iprint, st.next = st.ints
                if nht > 50:
                    echo_station(rep, st)
                    rep.take(f" NHT = {nht:11d} exceeds the table size 50")
                    ended = f"NHT {nht} exceeds the tables"
                    break
                st.gas = deck.reals(3)
                st.geo = deck.reals(8)
                st.absc = deck.reals(nht)
                st.lam = deck.reals(nht)
                st.tip = deck.reals(nht)
                st.rho = deck.reals(nht)
            except DeckError as e:
                ended = str(e)
                break
            echo_station(rep, st)
            if nht < 2:
                rep.take("SPLINT ERROR -- NUMBER OF SPLINE POINTS GIVEN  LESS THAN TWO")
                rep.take("")
                rep.take("")
                rep.take(f"                 NUMBER OF POINTS ={nht:4d}")
                rep.take("")
                rep.take("                 X  ARRAY      Y  ARRAY")
                for j in range(nht):
                    rep.take(" " * 17 + g_text(st.absc[j], 13, 5) + g_text(st.lam[j], 13, 5))
                ended = "the spline fit needs two points"
                break
            res = outcome(rep, st)
            rhub, rtip, zhub, ztip = st.geo[:4]
            last = rows[-1] if rows else None
            if res["failed"]:
                dh = last[0][0] if last else 0.0
                ds_ = last[1][0] if last else 0.0
                rows.append(((dh, None, True), (ds_, None, True)))
            else:
                if prev is None or not rows:
                    dh = ds_ = 0.0
                else:
                    dh = step(last[0][0], zhub, prev[2], rhub, prev[0])
                    ds_ = step(last[1][0], ztip, prev[3], rtip, prev[1])
                prev = (rhub, rtip, zhub, ztip)
                hub = res["texts"][0] if res["table"] else None
                tip = res["texts"][50] if res["table"] else None
                rows.append(((dh, hub, False), (ds_, tip, False)))
                if res["table"]:
                    flow_check(st, res, summary, rep)
                else:
                    unprinted += 1
            if st.next == 1 and nsta < 100:
                continue
            cases += 1
            start = rep.k
            case_tables(rep, runtitle, rows, st.next == 1)
            tables.append(rep.lines[start:rep.k])
            rows = []
            prev = None
            if st.next == 0:
                ended = "NEXT 0"
                break
            if st.next == -1:
                rep.take(PROMPT)
                try:
                    name = deck.card("a character value")[:80].rstrip()
                except DeckError as e:
                    ended = str(e)
                break
            nsta = 0
        if ended is not None:
            break
    if rep.k != len(rep.lines):
        rep.bad(f"the report goes on after line {rep.k}: {rep.lines[rep.k]!r}")
    if unprinted:
        summary.append(f"{unprinted} solved station{'s' if unprinted > 1 else ''} with IPRINT 0: no points printed")
    summary.insert(0, f"{where}: {stations} stations in {cases} completed cases; the run ends: {ended}")
    return summary, rep.problems, tables


def set_iprint(lines):
    """The deck's cards with IPRINT 1 on every integer card, found by walking the deck."""
    deck = Deck("", list(lines))
    try:
        deck.title()
        while deck.pos < len(deck.lines):
            deck.title()
            at = deck.pos
            nht, _, _, nxt = deck.integers(4)
            card = deck.lines[at].ljust(20)
            deck.lines[at] = card[:10] + f"{1:5d}" + card[15:]
            if nht > 50:
                break
            deck.reals(3)
            deck.reals(8)
            for _ in range(4):
                deck.reals(nht)
            if nxt in (0, -1):
                break
    except DeckError:
        pass
    return deck.lines


def forced_run(d, velmor):
    """Runs velmor on the fixture's decks with IPRINT set on every station."""
    where = os.path.basename(d.rstrip("/")) + " with IPRINT 1"
    with tempfile.TemporaryDirectory() as work:
        decks = os.path.join(work, "decks")
        run = os.path.join(work, "run")
        os.mkdir(decks)
        for f in os.listdir(f"{d}/deck"):
            src = os.path.join(d, "deck", f)
            if os.path.isdir(src):
                continue
            lines = set_iprint(open(src).read().split("\n")[:-1])
            open(os.path.join(decks, f), "w").write("\n".join(lines) + "\n")
        shutil.copytree(decks, run)
        subprocess.run([velmor], cwd=run, input=open(f"{d}/stdin").read(), capture_output=True, text=True,
                       timeout=300)
        report = os.path.join(run, "velmor.out")
        if not os.path.isfile(report):
            return [f"{where}: no report"], [], []
        lines = open(report).read().replace("\r\n", "\n").split("\n")[:-1]
        return walk(d, decks, where, lines)


def fixtures(args):
    out = []
    for a in args:
        if os.path.exists(os.path.join(a, "stdin")):
            out.append(a)
        else:
            out += sorted(os.path.join(a, x) for x in os.listdir(a) if os.path.exists(os.path.join(a, x, "stdin")))
    return out


def main():
    args = sys.argv[1:]
    velmor = None
    if args[:1] == ["--velmor"]:
        velmor, args = os.path.abspath(args[1]), args[2:]
    status = 0
    for d in fixtures(args):
        summary, problems, tables = review_dir(d)
        print(f"== {d}")
        for line in summary:
            print("   " + line)
        for line in problems:
            print("   PROBLEM " + line)
        status |= bool(problems)
        if velmor and os.path.isdir(f"{d}/deck") and os.path.exists(f"{d}/expected/velmor.out"):
            fsum, fprob, ftables = forced_run(d, velmor)
            for line in fsum:
                print("   " + line)
            if ftables != tables:
                fprob = fprob + [f"{d}: the case tables of the run with IPRINT set differ from the fixture's"]
            for line in fprob:
                print("   PROBLEM " + line)
            status |= bool(fprob)
    sys.exit(status)


if __name__ == "__main__":
    main()
