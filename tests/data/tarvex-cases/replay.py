#!/usr/bin/env python3
"""Review aid for the expected files of the tarvex whole-case tests: the field of
every iteration computed again, independently of the program.

Usage: python3 replay.py [-v] <case directory> [...]

From the input of each case (its namelist echo in tarvex.dbg, which carries the
values in force) this script rebuilds the grid, the scale factors, the thickness
slopes, the properties, the surface heat balance and the finite-difference
equations of every node, solves the line systems and marches the case, in IEEE
double arithmetic. Where the marching goes is taken from tarvex.dbg (which
iterations converged, restarts of a column step, the end of the case), as
review.py checks those decisions; everything numerical is computed here. Each
iterate is compared with its dump in tarvex.dbg (E15.5: the dump must be the
rounding of the value computed here) and every block of printed results in
tarvex.out with the state computed here (temperatures, the surface quantities,
QC, QR, HE, T(S,1)).

With -v it also prints, for each case, the grid, the thickness slopes aa(n), the
scale factors h1 and h3 and the first-iteration properties and surface heat
input, for reading by hand.

What it covers: one-variable and two-variable tables (ftlup, discot with code
11), sublimation and oxidation, the recession of the surface with and without
the rebuilt heating (adjust), every sweep, the thickness update, the step control
and the extrapolated start of each step. It runs over every case directory as a
ctest test (where /usr/bin/python3 is) and in .ci/run; the whole-case tests
themselves compare the files byte for byte.
"""

import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import review  # noqa: E402  (the echo and dump parsers, the edit descriptors)

PI180 = 0.01745329238474369
PID2 = 1.5707963705062866
EIGHT3 = 2.6666667461395264
C06 = 0.6000000238418579
C0084 = 0.08399999886751175
SEVEN_E12 = 6.99999997202938e-12
DTFLOOR = 9.999999974752427e-07


def grid(rows, cols, v=0.0):
    return [[v] * (cols + 1) for _ in range(rows + 1)]


def vec(n, v=0.0):
    return [v] * (n + 1)


def cube(x):
    return (x * x) * x


# ---------------------------------------------------------------- tables


def ftlup(x, m, n, xtab, ytab):
    """One-variable lookup; xtab, ytab are 1-based lists. Raises on the order report."""
    if n > 1:
        up = xtab[2] - xtab[1] > 0
        for j in range(2, n + 1):
            dlt = xtab[j] - xtab[j - 1]
            if (up and not dlt > 0) or (not up and not dlt < 0):
                raise RuntimeError(f"ftlup table out of order at {j}")
    i = 0 if n == 1 else 1
    if n <= 1 or m == 0:
        return ytab[1]
    if (xtab[i] - x) * (xtab[i + 1] - x) > 0:
        s = (xtab[i + 1] - xtab[i]) * (x - xtab[i])
        d = 1 if s > 0 else -1
        while True:
            if i + d <= 0 or i + d >= n:
                break
            i += d
            if not (xtab[i] - x) * (xtab[i + 1] - x) > 0:
                break
    if abs(m) != 2:
        return (ytab[i] * (xtab[i + 1] - x) - ytab[i + 1] * (xtab[i] - x)) / (xtab[i + 1] - xtab[i])
    if n == 2:
        raise RuntimeError("ftlup three-point mode on two entries")
    if i == n - 1:
        k = i - 1
    elif i == 1:
        k = 1
    else:
        d = xtab[i + 1] - xtab[i]
        k = i - 1 if (xtab[i + 2] - x) * d > (x - xtab[i - 1]) * d else i
    a1, a2, a3 = xtab[k] - x, xtab[k + 1] - x, xtab[k + 2] - x
    v1 = (ytab[k] * a2 - ytab[k + 1] * a1) / (xtab[k + 1] - xtab[k])
    v2 = (ytab[k + 1] * a3 - ytab[k + 2] * a2) / (xtab[k + 2] - xtab[k + 1])
    return (v1 * a3 - v2 * a1) / (xtab[k + 2] - xtab[k])


def lagran(x, xt, yt, n):
    """xt, yt: 0-based sequences of n points."""
    y = 0.0
    for i in range(n):
        term = yt[i]
        for j in range(n):
            den = xt[i] - xt[j]
            if den != 0:
                term = term * ((x - xt[j]) / den)
        y = y + term
    return y


def disser(x, tab, l, mcount, k):
    """tab 1-based; returns the first position of the window of k+1 entries."""
    p = k + 1
    h = p // 2
    g = p - h
    if mcount == p:
        return l
    jfound = None
    for j in range(l + h, l + mcount - g):
        if tab[j] >= x:
            jfound = j
            break
    if jfound is None:
        return l + mcount - p
    i1 = jfound - h
    for i in range(i1, i1 + k + 1):
        if tab[i] == tab[i + 1]:
            # a window never starts before the first entry of its block
            return i + 1 if tab[i] < x else max(i - k, l)
    return i1


def discot(x, z, xtab, ytab, ztab, code, ntot, nz):
    sign = 0 if code > 0 else 1
    v = abs(code)
    hundreds = 0
    if v >= 100:
        hundreds, v = 1, v - 100
    kx, kz = v // 10, v - 10 * (v // 10)
    if nz <= 1:
        i = disser(x, xtab, 1, ntot, kx)
        return lagran(x, xtab[i:i + kx + 1], ytab[i:i + kx + 1], kx + 1)
    zz = z
    if hundreds == 1 and zz > ztab[nz]:
        zz = ztab[nz]
    iz = disser(zz, ztab, 1, nz, kz)
    nper = ntot // nz
    w = []
    if sign == 0:
        ix = disser(x, xtab, 1, nper, kx)
    for kk in range(1, kz + 2):
        j = iz + kk - 1
        if sign == 0:
            xs = xtab[ix:ix + kx + 1]
            ys = ytab[ix + (j - 1) * nper:ix + (j - 1) * nper + kx + 1]
        else:
            i = disser(x, xtab, (j - 1) * nper + 1, nper, kx)
            xs, ys = xtab[i:i + kx + 1], ytab[i:i + kx + 1]
        w.append(lagran(x, xs, ys, kx + 1))
    return lagran(zz, ztab[iz:iz + kz + 1], w, kz + 1)


# ---------------------------------------------------------------- state


class Inputs:
    """The members of the group, 1-based arrays padded to their declared size."""

    SIZES = {"alctab": 10, "alphat": 10, "alstab": 10, "cketatb": 50, "ckxitab": 50, "cptab": 10,
             "deltao": 20, "elamtb": 28, "etatab": 5, "hcombtb": 28, "hctab": 28, "hetab": 10,
             "hwtab": 15, "mdoto": 20, "ntp": 7, "pelam": 4, "phc": 4, "phcomb": 4, "pltime": 15,
             "prat": 20, "pstagtb": 10, "qctab": 10, "qrat": 20, "qrrat": 20, "qrtab": 10, "r": 20,
             "rs": 20, "t": 200, "talpha": 10, "tbtab": 10, "theta": 20, "ttabcp": 10, "ttabhc": 7,
             "ttabhe": 10, "ttabhw": 15, "ttabqc": 10, "ttabqr": 10, "ttabtb": 10, "ttalc": 10,
             "ttals": 10, "ttcketa": 10, "ttckxi": 10, "ttelam": 7, "tthcomb": 7, "ttpstag": 10,
             "xitab": 5, "zs": 20}

    def __init__(self, echo):
        for name, value in echo.items():
            if name in self.SIZES:
                vals = value if isinstance(value, list) else [value] * self.SIZES[name]
                setattr(self, name, [0.0] + [float(x) for x in vals])
            else:
                setattr(self, name, value)
        t = self.t
        self.t = grid(10, 20)
        for n in range(1, 21):
            for m in range(1, 11):
                self.t[m][n] = t[(n - 1) * 10 + m]


class Persist:
    """Values that live from call to call and from case to case."""

    def __init__(self):
        for name in ("a", "bs1", "c", "ab", "bs1b", "cb"):
            setattr(self, name, grid(10, 20))
        self.z, self.v = vec(20), vec(20)
        self.zb, self.vb = vec(10), vec(10)
        self.ddqs, self.ddqsr = vec(20), vec(20)
        self.qsave = 0.0
        self.ddqsr_l = 0.0
        self.alphac = self.alphas = self.pstag = self.bat = 0.0
        self.he = self.qc1 = self.qr1 = self.tb = 0.0


class Case:
    def __init__(self, p, per):
        self.p = p
        self.per = per


# ---------------------------------------------------------------- case set-up


def case_start(c):
    p = c.p
    s, l = p.s, p.l
    c.s, c.l = s, l
    if p.machno != 0:
        c.twogi = 2.0 / ((p.machno * p.machno) * (p.gaminf - 1.0))
        c.gimach = 1.0 / ((p.machno * p.machno) * p.gaminf)
    else:
        c.twogi = c.gimach = math.inf
    c.expg = (p.gambar - 1.0) / p.gambar if p.gambar != 0 else math.nan
    try:
        gg = math.sqrt((c.twogi + 1.0) * c.expg * (1.0 - c.gimach))
        c.gg = 2.0 * math.sqrt(gg)
    except (ValueError, OverflowError):
        c.gg = math.nan
    c.dtold = p.deltau
    c.irocol = 1
    c.itto = 0
    c.tt = [row[:] for row in p.t]
    p.deltau = p.deltau / 2.0
    c.tau = p.tauo + p.deltau
    c.ifirst = 0
    c.delxi = 1.0 / (l - 1)
    c.x = vec(22)
    for n in range(2, l + 1):
        c.x[n] = c.x[n - 1] + p.xo / (l - 1)
    c.deleta = 1.0 / (s - 1)
    c.delxisq = c.delxi * c.delxi
    c.delesq = c.deleta * c.deleta
    c.twdelxi = 2.0 * c.delxi
    c.eta = vec(10)
    for m in range(1, s + 1):
        c.eta[m] = c.deleta * (m - 1)
    c.sig = p.stebol * p.epsone
    c.sigp = p.stebol * p.epsonep
    c.sigdp = p.stebol * p.epsonpp
    c.xodxi = p.xo * c.delxi
    c.xdxisq = (p.xo * p.xo) * c.delxisq
    sinks(c)
    c.mdot, c.mcdot, c.msdot = vec(22), vec(20), vec(20)
    c.delta = vec(20)
    c.sint, c.cost = vec(20), vec(20)
    for n in range(1, l + 1):
        c.mdot[n] = c.mcdot[n] = c.msdot[n] = p.mdoto[n]
        c.delta[n] = p.deltao[n]
        p.theta[n] = p.theta[n] * PI180
        c.sint[n] = math.sin(p.theta[n])
        c.cost[n] = math.cos(p.theta[n])
    c.rss = vec(22)
    c.dtstate = 0
    c.itc = c.itr = 0


def sinks(c):
    p = c.p
    c.rodpc = p.tdprime * p.rodp * p.cpdp / p.deltau
    c.ropcpp = p.tprime * p.rop * p.cpp / p.deltau


def scale_factors(c):
    p = c.p
    c.y, c.h1, c.h2, c.h3 = grid(10, 20), grid(10, 20), grid(10, 20), grid(10, 20)
    for m in range(1, c.s + 1):
        for n in range(1, c.l + 1):
            c.y[m][n] = c.eta[m] * c.delta[n]
            c.h1[m][n] = 1.0 + c.eta[m] * c.delta[n] / p.r[n]
            c.h2[m][n] = 1.0
            c.h3[m][n] = p.rs[n] + c.y[m][n] * c.cost[n]


def properties(c):
    p = c.p
    s, l = c.s, c.l
    c.cp, c.ckxi, c.cketa = grid(10, 20), grid(10, 20), grid(10, 20)
    for m in range(1, s + 1):
        for n in range(1, l + 1):
            tt = c.tt[m][n]
            c.cp[m][n] = ftlup(tt, p.mcp, p.ncp, p.ttabcp, p.cptab)
            c.ckxi[m][n] = discot(tt, c.x[n], p.ttckxi, p.ckxitab, p.xitab, 11, p.nckxi, p.nxi)
            c.cketa[m][n] = discot(tt, c.y[m][n], p.ttcketa, p.cketatb, p.etatab, 11, p.ncketa, p.neta)
    c.aa = vec(20)
    for n in range(2, l):
        c.aa[n] = (c.delta[n + 1] - c.delta[n - 1]) / (c.twdelxi * p.xo)
    c.aa[l] = (3.0 * c.delta[l] - 4.0 * c.delta[l - 1] + c.delta[l - 2]) / (c.twdelxi * p.xo)
    c.d, c.e, c.f = grid(10, 20), grid(10, 20), grid(10, 20)
    for n in range(1, l + 1):
        for m in range(1, s + 1):
            c.d[m][n] = c.h2[m][n] * c.h3[m][n] * c.ckxi[m][n] / c.h1[m][n]
            c.e[m][n] = c.h1[m][n] * c.h3[m][n] * c.cketa[m][n] / c.h2[m][n]
            c.f[m][n] = c.d[m][n] * c.eta[m] * c.aa[n] / c.delta[n]


# ---------------------------------------------------------------- surface


def adjust(c):
    p = c.p
    l = c.l
    for n in range(1, l + 1):
        c.rss[n] = p.rs[n] + c.delta[n] * c.cost[n]
        p.zs[n] = p.zs[n] + (p.deltao[n] - c.delta[n]) * c.sint[n]
    if p.iadjust == 0:
        return
    zs, rss = p.zs, c.rss
    rns = (zs[1] * zs[1] + (zs[2] * zs[2] + rss[2] * rss[2] - 2.0 * zs[2] * zs[1])) / (2.0 * (zs[2] - zs[1]))
    big_r = math.sqrt(rns)
    per = c.per
    per.qc1 = math.sqrt(p.rnsi / rns) * per.qc1
    per.qr1 = (per.qr1 * rns) / p.rnsi
    th = vec(20)
    for n in range(2, l):
        th[n] = PID2 - math.atan((rss[n + 1] - rss[n - 1]) / (zs[n + 1] - zs[n - 1]))
    th[l] = PID2 - math.atan((rss[l] - rss[l - 1]) / (zs[l] - zs[l - 1]))
    u = vec(20)
    for n in range(1, l + 1):
        p.prat[n] = math.cos(th[n]) ** 2 * (1.0 - c.gimach) + c.gimach
        u[n] = math.sqrt((c.twogi + 1.0) * (1.0 - p.prat[n] ** c.expg))
    g = vec(20)
    for n in range(1, l + 1):
        g[n] = rss[n] * rss[n] * (p.prat[n] * u[n])
    integ = [g[1]] * 21
    p.qrat[1] = 1.0
    sdist = vec(20)
    s = c.s
    for n in range(2, l + 1):
        acc = (c.h1[s][1] + c.h1[s][n]) / 2.0
        for j in range(2, n):
            acc = acc + c.h1[s][j]
        sdist[n] = c.x[2] * acc
    for n in range(2, l + 1):
        if n == 2:
            gm = ((rss[1] + rss[2]) / 2.0) ** 2 * ((p.prat[1] + p.prat[2]) * (u[1] + u[2])) / 4.0
            integ[2] = sdist[2] * (4.0 * gm + g[2]) / 6.0
        else:
            a, b, cc = sdist[n - 2], sdist[n - 1], sdist[n]
            d1 = a - cc
            d2 = (a - b) * d1
            d3 = (b - a) * (b - cc)
            d4 = (cc - a) * (cc - b)
            w1 = (3.0 * b - 2.0 * a - cc) / d2
            w3 = (2.0 * cc + a - 3.0 * b) / d4
            panel = ((cc - a) ** 2 / 6.0) * (g[n - 2] * w1 + g[n - 1] * d1 / d3 + g[n] * w3)
            integ[n] = panel if n == 3 else panel + integ[n - 2]
        p.qrat[n] = ((p.prat[n] * u[n]) * rss[n]) * big_r / (c.gg * math.sqrt(integ[n]))


def sqaero(c, itt):
    p, per = c.p, c.per
    s, l = c.s, c.l
    c.alpha, c.hw = vec(20), vec(20)
    for n in range(1, l + 1):
        c.alpha[n] = ftlup(c.tt[s][n], p.malpha, p.nalpha, p.talpha, p.alphat)
        c.hw[n] = ftlup(c.tt[s][n], p.mhw, p.nhw, p.ttabhw, p.hwtab)
    if itt == 1:
        tau = c.tau
        per.alphac = ftlup(tau, p.malphc, p.nalphc, p.ttalc, p.alctab)
        per.alphas = ftlup(tau, p.malphs, p.nalphs, p.ttals, p.alstab)
        per.he = ftlup(tau, p.mhe, p.nhe, p.ttabhe, p.hetab)
        per.pstag = ftlup(tau, p.mpstag, p.npstag, p.ttpstag, p.pstagtb)
        per.qc1 = ftlup(tau, p.mqc, p.nqc, p.ttabqc, p.qctab)
        per.qr1 = ftlup(tau, p.mqr, p.nqr, p.ttabqr, p.qrtab)
        tb = ftlup(tau, p.mtb, p.ntb, p.ttabtb, p.tbtab)
        per.tb = (tb * tb) * (tb * tb)
        if p.cordsy == 0:
            adjust(c)
        c.qr, c.qc, c.preloc = vec(20), vec(20), vec(20)
        c.hc, c.elam, c.hcomb = vec(20), vec(20), vec(20)
        for n in range(1, l + 1):
            p.deltao[n] = c.delta[n]
            c.qr[n] = p.qrrat[n] * per.qr1
            c.qc[n] = p.qrat[n] * per.qc1
            c.preloc[n] = p.prat[n] * per.pstag
            ts = c.tt[s][n]
            c.hc[n] = discot(ts, c.preloc[n], p.ttabhc, p.hctab, p.phc, 11, 28, 4)
            c.elam[n] = discot(ts, c.preloc[n], p.ttelam, p.elamtb, p.pelam, 11, 28, 4)
            c.hcomb[n] = discot(ts, c.preloc[n], p.tthcomb, p.hcombtb, p.phcomb, 11, 28, 4)
        per.bat = 1.0 - p.beta
    c.qcnet, c.qcomb, c.qs = vec(20), vec(20), vec(20)
    for n in range(1, l + 1):
        cell = per.he / c.qc[n]
        cat = c.qc[n] * (1.0 - c.hw[n] / per.he)
        block = (c.mcdot[n] * per.alphac + c.msdot[n] * per.alphas) * cell
        c.qcnet[n] = (1.0 - per.bat * (C06 * block - C0084 * (block * block)) - p.beta * block) * cat
        c.qcomb[n] = c.mcdot[n] * c.hcomb[n]
        c.qs[n] = c.qcnet[n] + c.alpha[n] * c.qr[n] - c.msdot[n] * c.hc[n] + c.qcomb[n]


def sqaerom(c):
    p, per = c.p, c.per
    s = c.s
    for n in range(1, c.l + 1):
        ts = c.ttf[s][n]
        if p.asexp == 0:
            c.msdot[n] = 0.0
        else:
            c.msdot[n] = ((c.preloc[n] ** p.psexp * p.asexp) * math.exp(-(p.bsexp / ts))) * p.r[1] ** p.riexp
        coll = (per.he - c.hw[n]) / (c.qcnet[n] * c.elam[n]) if c.qcnet[n] * c.elam[n] != 0 else math.inf
        if p.aexp == 0:
            c.mcdot[n] = 0.0
        else:
            k = math.exp(-(p.bexp / ts)) * p.aexp
            pr = c.preloc[n]
            if p.xorder < 0.5:
                c.mcdot[n] = k
            elif p.xorder > 0.5:
                c.mcdot[n] = (k * pr * p.rsto2 * p.ce) / (k * pr * coll * p.rsto2 + 1.0)
            else:
                rsto2 = p.mwstr / p.mwo2
                abc = k * k * 4.0 * pr * p.ce * rsto2
                part = k * k * coll * pr * rsto2
                test = abc / (part * part)
                c.mcdot[n] = p.ce / coll if test < SEVEN_E12 else (math.sqrt(part * part + abc) - part) * 0.5
        if c.msdot[n] > c.mcdot[n]:
            c.mdot[n] = c.msdot[n]
            c.mcdot[n] = 0.0
        else:
            c.mdot[n] = c.mcdot[n]
            c.msdot[n] = 0.0


# ---------------------------------------------------------------- node terms


def psi(c, m, n):
    return c.h1[m][n] * c.h2[m][n] * c.h3[m][n] * c.p.ro * c.cp[m][n]


def ehalf(c, m, n):
    """E between lines m and m+1 at station n."""
    return ((c.cketa[m][n] + c.cketa[m + 1][n]) * (c.h1[m][n] + c.h1[m + 1][n]) * (c.h3[m][n] + c.h3[m + 1][n])
            / (4.0 * (c.h2[m][n] + c.h2[m + 1][n])))


def dhalf(c, m, n):
    """D between lines m and m+1 at station n."""
    return ((c.ckxi[m][n] + c.ckxi[m + 1][n]) * (c.h2[m][n] + c.h2[m + 1][n]) * (c.h3[m][n] + c.h3[m + 1][n])
            / (4.0 * (c.h1[m][n] + c.h1[m + 1][n])))


def dstation(c, m, n, k):
    """D on line m between stations n and k."""
    return ((c.ckxi[m][n] + c.ckxi[m][k]) * (c.h2[m][n] + c.h2[m][k]) * (c.h3[m][n] + c.h3[m][k])
            / (4.0 * (c.h1[m][n] + c.h1[m][k])))


# ---------------------------------------------------------------- stagnation station


def station1(c, row, dc, b):
    """Builds the nodes (m, 1): column form into b, dc by m; row form returns per line."""
    p, per, t = c.p, c.per, c.p.t
    s = c.s
    s1, s2 = s - 1, s - 2
    dl = c.delta[1]
    big_l = dl * c.deleta
    ro, dtau = p.ro, p.deltau
    h1, h2 = (lambda m: c.h1[m][1]), (lambda m: c.h2[m][1])
    ck = vec(10)
    for k in range(1, s):
        ck[k] = (c.cketa[k][1] + c.cketa[k + 1][1]) / 2.0

    def wrow(m):
        return c.ckxi[m][1] * (2.0 - p.cordsy) / (2.0 * h1(m) * h1(m) * c.xdxisq)

    def rowcoef(m):
        w = wrow(m)
        per.bs1b[m][1] = -7.0 * w
        per.cb[m][1] = 8.0 * w
        per.zb[m] = -w

    p817 = 8.0 * c.delta[2] - c.delta[3] - 7.0 * c.delta[1]
    out = {}
    # back face
    pp = 1.0 / (3.0 * h2(1) * h2(1) * (dl * dl) * c.delesq)
    u = c.cp[1][1] * ro / dtau - 2.0 * c.rodpc / (h1(1) * p.r[1]) + 8.0 * c.rodpc / (3.0 * big_l)
    sr = (2.0 / (h2(1) * h2(1) * h1(1) * p.r[1]) - EIGHT3 / big_l) * c.sigdp
    rb, rt = sr * per.tb, sr * cube(t[1][1])
    if not row:
        per.a[1][1] = 0.0
        per.bs1[1][1] = -9.0 * ck[1] * pp
        per.c[1][1] = (9.0 * ck[1] + ck[2]) * pp
        per.z[1] = -ck[2] * pp
        b[1] = per.bs1[1][1] - u + rt
        if c.ifirst == 0:
            rowcoef(1)
        dc[1] = (-u - per.bs1b[1][1]) * t[1][1] - per.cb[1][1] * t[1][2] - per.zb[1] * t[1][3] + rb
    else:
        rowcoef(1)
        out[1] = (per.bs1b[1][1] - u + rt,
                  (-u - per.bs1[1][1]) * t[1][1] - per.c[1][1] * t[2][1] - per.z[1] * t[3][1] + rb)
    for m in range(2, s):
        pm = 1.0 / (big_l * big_l * h2(m))
        vm = p817 * wrow(m) * c.eta[m] / (2.0 * big_l)
        km = c.cketa[m][1] / (h2(m) * h2(m) * h1(m) * p.r[1] * big_l)
        mv = c.eta[m] * c.mdot[1] * c.cp[m][1] / (2.0 * dl * c.deleta)
        u = c.cp[m][1] * ro / dtau
        if not row:
            per.a[m][1] = vm - km + ck[m - 1] * pm + mv
            per.bs1[m][1] = (-ck[m - 1] - ck[m]) * pm
            per.c[m][1] = km - vm + ck[m] * pm - mv
            b[m] = per.bs1[m][1] - u
            if c.ifirst == 0:
                rowcoef(m)
            dc[m] = (-u - per.bs1b[m][1]) * t[m][1] - per.zb[m] * t[m][3] - per.cb[m][1] * t[m][2]
        else:
            rowcoef(m)
            out[m] = (per.bs1b[m][1] - u,
                      (-u - per.bs1[m][1]) * t[m][1] - per.a[m][1] * t[m - 1][1] - per.c[m][1] * t[m + 1][1])
    # surface
    ps = 1.0 / (3.0 * h2(s) * h2(s) * big_l * big_l)
    mv = c.cp[s][1] * c.mdot[1] / (2.0 * dl * c.deleta)
    u = c.cp[s][1] * ro / dtau
    h0 = (p817 * wrow(s) * h2(s) / c.cketa[s][1] - 2.0 / (h1(s) * p.r[1] * h2(s)) - EIGHT3 / (h2(s) * big_l))
    c.h0 = h0
    if not row:
        per.v[1] = -ck[s2] * ps - mv
        per.a[s][1] = (ck[s2] + 9.0 * ck[s1]) * ps + 4.0 * mv
        per.bs1[s][1] = c.sig * h0 * cube(t[s][1]) - 9.0 * ck[s1] * ps - 3.0 * mv
        b[s] = per.bs1[s][1] - u
        if c.ifirst == 0:
            rowcoef(s)
        dc[s] = ((-u - per.bs1b[s][1]) * t[s][1] + c.qs[1] * h0 - per.cb[s][1] * t[s][2] - per.zb[s] * t[s][3])
    else:
        rowcoef(s)
        out[s] = (per.bs1b[s][1] - u,
                  (-u - per.bs1[s][1]) * t[s][1] - per.v[1] * t[s2][1] - per.a[s][1] * t[s1][1]
                  + c.qs[1] * h0)
    return out


# ---------------------------------------------------------------- interior stations


def interior(c, n, row, dc, b):
    p, per, t = c.p, c.per, c.p.t
    s = c.s
    s1, s2 = s - 1, s - 2
    dl, al = c.delta[n], c.aa[n]
    ro, dtau = p.ro, p.deltau
    out = {}

    def rowplain(m):
        per.ab[m][n] = dstation(c, m, n, n - 1) / c.xdxisq
        per.cb[m][n] = dstation(c, m, n, n + 1) / c.xdxisq
        per.bs1b[m][n] = -per.ab[m][n] - per.cb[m][n]

    # back face
    p3 = 1.0 / (3.0 * (dl * dl) * c.delesq)
    w = 8.0 * c.h1[1][n] * c.h3[1][n] * dl * c.deleta
    rr = -p3 * w * c.rodpc - psi(c, 1, n) / dtau
    sr = -p3 * w * c.sigdp
    rb, rt = sr * per.tb, sr * cube(t[1][n])
    if not row:
        e1, e2 = ehalf(c, 1, n), ehalf(c, 2, n)
        per.bs1[1][n] = -9.0 * p3 * e1
        per.c[1][n] = (9.0 * e1 + e2) * p3
        per.z[n] = -p3 * e2
        b[1] = per.bs1[1][n] + rr + rt
        if c.ifirst == 0:
            rowplain(1)
        dc[1] = ((rr - per.bs1b[1][n]) * t[1][n] - per.ab[1][n] * t[1][n - 1] - per.cb[1][n] * t[1][n + 1] + rb)
    else:
        rowplain(1)
        out[1] = (per.bs1b[1][n] + rr + rt,
                  (rr - per.bs1[1][n]) * t[1][n] - per.c[1][n] * t[2][n] - per.z[n] * t[3][n] + rb)
    # middle lines
    for m in range(2, s):
        em = c.eta[m]
        ps_ = psi(c, m, n)
        qp = em * dstation(c, m, n, n + 1) * (al + c.aa[n + 1]) / (dl + c.delta[n + 1])
        qm = em * dstation(c, m, n, n - 1) * (al + c.aa[n - 1]) / (dl + c.delta[n - 1])

        def hk(k):
            return c.h2[k][n] * c.h3[k][n] / c.h1[k][n]

        x = (((t[m + 1][n + 1] - t[m - 1][n + 1] + t[m + 1][n] - t[m - 1][n]) * qp
              - (t[m + 1][n] - t[m - 1][n] + t[m + 1][n - 1] - t[m - 1][n - 1]) * qm)
             / (4.0 * p.xo * c.delxi * c.deleta)
             + em * al * c.ckxi[m][n] * (hk(m + 1) * (t[m + 1][n + 1] - t[m + 1][n - 1])
                                         - hk(m - 1) * (t[m - 1][n + 1] - t[m - 1][n - 1]))
             / (dl * 4.0 * p.xo * c.delxi * c.deleta)
             - t[m][n] * ps_ / dtau)
        if row:
            rowplain(m)
            out[m] = (per.bs1b[m][n] - ps_ / dtau,
                      x - per.bs1[m][n] * t[m][n] - per.a[m][n] * t[m - 1][n] - per.c[m][n] * t[m + 1][n])
            continue
        am = ehalf(c, m - 1, n) / ((dl * dl) * c.delesq)
        ap = ehalf(c, m, n) / ((dl * dl) * c.delesq)
        g = em * al / (dl * c.delesq)
        bm = g * dhalf(c, m - 1, n) * al * (c.eta[m - 1] + em) / (2.0 * dl)
        bp = g * dhalf(c, m, n) * al * (c.eta[m + 1] + em) / (2.0 * dl)
        mv = ps_ * (em * c.mdot[n] / (dl * ro)) / (2.0 * c.deleta)
        per.a[m][n] = am + bm + mv
        per.bs1[m][n] = -am - ap - bp - bm
        per.c[m][n] = ap + bp - mv
        b[m] = per.bs1[m][n] - ps_ / dtau
        if c.ifirst == 0:
            rowplain(m)
        dc[m] = x - per.bs1b[m][n] * t[m][n] - per.ab[m][n] * t[m][n - 1] - per.cb[m][n] * t[m][n + 1]
    # surface
    ps_ = psi(c, s, n)

    def hs(k):
        return c.h2[k][n] * c.h3[k][n] * c.ckxi[k][n] / c.h1[k][n]

    y = al / (4.0 * dl * c.deleta * c.delxi * p.xo)
    xs = y * (3.0 * c.h3[s][n] * c.ckxi[s][n] / c.h1[s][n] * (t[s][n + 1] - t[s][n - 1])
              - 4.0 * hs(s1) * (t[s1][n + 1] - t[s1][n - 1]) + hs(s2) * (t[s2][n + 1] - t[s2][n - 1]))

    def surfrow():
        def fq(k):
            return c.delta[k] * c.h2[s][k] / (c.cketa[s][k] * 2.0 * p.xo * c.delxi)

        dm, dp = dstation(c, s, n, n - 1), dstation(c, s, n, n + 1)
        qsm = dm * (al + c.aa[n - 1]) / (dl + c.delta[n - 1])
        qsp = dp * (al + c.aa[n + 1]) / (dl + c.delta[n + 1])
        per.ab[s][n] = dm / c.xdxisq - c.sig * qsm * fq(n - 1) * cube(t[s][n - 1])
        per.cb[s][n] = dp / c.xdxisq + c.sig * qsp * fq(n + 1) * cube(t[s][n + 1])
        per.bs1b[s][n] = -dp / c.xdxisq - dm / c.xdxisq + c.sig * cube(t[s][n]) * fq(n) * (qsp - qsm)
        per.ddqsr[n] = ((c.qs[n + 1] * fq(n + 1) + c.qs[n] * fq(n)) * qsp
                        - (c.qs[n] * fq(n) + c.qs[n - 1] * fq(n - 1)) * qsm)

    if row:
        surfrow()
        out[s] = (per.bs1b[s][n] - ps_ / dtau,
                  (-ps_ / dtau - per.bs1[s][n]) * t[s][n] - per.ddqs[n] + xs - per.a[s][n] * t[s1][n]
                  - per.v[n] * t[s2][n] + per.ddqsr[n])
        return out
    d3 = 3.0 * (dl * dl) * c.delesq
    g3 = al / (3.0 * c.delesq * dl)
    mv = c.mdot[n] * ps_ / (2.0 * ro * dl * c.deleta)
    es = 9.0 * ehalf(c, s1, n) / d3
    es2 = ehalf(c, s2, n) / d3
    ts = 9.0 * g3 * al * dhalf(c, s1, n) * (c.eta[s1] + c.eta[s]) / (2.0 * dl)
    ts2 = g3 * al * dhalf(c, s2, n) * (c.eta[s2] + c.eta[s1]) / (2.0 * dl)
    per.v[n] = -es2 - ts2 - mv
    per.a[s][n] = es + es2 + ts + ts2 + 4.0 * mv
    hq = (8.0 * c.h1[s][n] * c.h3[s][n] / (3.0 * dl * c.deleta)
          + 8.0 * al * c.h2[s][n] * c.f[s][n] / (3.0 * c.deleta * c.cketa[s][n]))
    c.hq[n] = hq
    per.ddqs[n] = c.qs[n] * hq
    per.bs1[s][n] = -c.sig * hq * cube(t[s][n]) - es - ts - 3.0 * mv
    b[s] = per.bs1[s][n] - ps_ / dtau
    if c.ifirst == 0:
        surfrow()
    dc[s] = (xs - per.ddqs[n] + (-ps_ / dtau - per.bs1b[s][n]) * t[s][n] - per.ab[s][n] * t[s][n - 1]
             - per.cb[s][n] * t[s][n + 1] + per.ddqsr[n])
    return out


# ---------------------------------------------------------------- last station


def station_l(c, row, dc, b):
    p, per, t = c.p, c.per, c.p.t
    s, l = c.s, c.l
    s1, s2 = s - 1, s - 2
    dl, al = c.delta[l], c.aa[l]
    big_l = dl * c.deleta
    ro, dtau = p.ro, p.deltau
    xo_dxi = p.xo * c.delxi
    out = {}

    def h(arr, m, n=l):
        return arr[m][n]

    def rowplain(m):
        d1 = dstation(c, m, l, l - 1)
        d2 = dstation(c, m, l - 1, l - 2)
        per.vb[m] = -d2 / (3.0 * c.xdxisq)
        per.ab[m][l] = (9.0 * d1 + d2) / (3.0 * c.xdxisq)
        per.bs1b[m][l] = -9.0 * d1 / (3.0 * c.xdxisq)

    def ae(m):
        return 8.0 * c.d[m][l] * c.h1[m][l] / c.ckxi[m][l]

    # corner (1, l)
    fe = 8.0 * h(c.h2, 1) * h(c.h3, 1) / (3.0 * xo_dxi)
    fb = 8.0 * h(c.h1, 1) * h(c.h3, 1) / (3.0 * big_l)
    b1 = -fe * c.ropcpp - fb * c.rodpc - psi(c, 1, l) / dtau
    r1 = -fe * c.sigp - fb * c.sigdp
    rb, rt = r1 * per.tb, r1 * cube(t[1][l])
    ee = 3.0 * (dl * dl) * c.delesq
    if not row:
        e1, e2 = ehalf(c, 1, l), ehalf(c, 2, l)
        per.bs1[1][l] = -9.0 * e1 / ee
        per.c[1][l] = (e2 + 9.0 * e1) / ee
        per.z[l] = -e2 / ee
        b[1] = per.bs1[1][l] + b1 + rt
        if c.ifirst == 0:
            rowplain(1)
        dc[1] = ((b1 - per.bs1b[1][l]) * t[1][l] - per.vb[1] * t[1][l - 2] - per.ab[1][l] * t[1][l - 1] + rb)
    else:
        rowplain(1)
        out[1] = (per.bs1b[1][l] + b1 + rt,
                  (b1 - per.bs1[1][l]) * t[1][l] - per.c[1][l] * t[2][l] - per.z[l] * t[3][l] + rb)
    al_ = vec(10)
    for k in range(1, s + 1):
        al_[k] = h(c.h2, k) * h(c.h3, k) / h(c.h1, k)
    for m in range(2, s):
        em = c.eta[m]
        xa = em * (al + c.aa[l - 1]) / ((dl + c.delta[l - 1]) * 4.0 * c.deleta)
        xb = em * (c.aa[l - 1] + c.aa[l - 2]) / ((c.delta[l - 1] + c.delta[l - 2]) * 4.0 * c.deleta)
        # the one-sided stencil 8 F(l) - 9 F(l - 1/2) + F(l - 3/2) of the surface-wise flux, as the
        # row coefficients of the station and its surface node use it: -9 on the first half station
        dn = ((-9.0 * dstation(c, m, l, l - 1) * xa
               * (t[m + 1][l] - t[m - 1][l] + t[m + 1][l - 1] - t[m - 1][l - 1])
               + xb * dstation(c, m, l - 1, l - 2)
               * (t[m + 1][l - 1] - t[m - 1][l - 1] + t[m + 1][l - 2] - t[m - 1][l - 2])) / (3.0 * xo_dxi))
        an = em * al * c.ckxi[m][l] / dl
        dn1 = ((al_[m + 1] * (3.0 * t[m + 1][l] - 4.0 * t[m + 1][l - 1] + t[m + 1][l - 2])
                - al_[m - 1] * (3.0 * t[m - 1][l] - 4.0 * t[m - 1][l - 1] + t[m - 1][l - 2]))
               * an / (4.0 * c.deleta * xo_dxi))
        fe = ae(m) / (3.0 * xo_dxi)
        bb = -c.ropcpp * fe - psi(c, m, l) / dtau
        rr = -c.sigp * fe
        rb, rt = rr * per.tb, rr * cube(t[m][l])
        if row:
            rowplain(m)
            out[m] = (per.bs1b[m][l] + bb + rt,
                      dn + dn1 + (bb - per.bs1[m][l]) * t[m][l] - per.a[m][l] * t[m - 1][l]
                      - per.c[m][l] * t[m + 1][l] + rb)
            continue
        am = an / (dl * c.delesq)

        def upm(k):
            return ((h(c.h2, k) + h(c.h2, m)) * (h(c.h3, k) + h(c.h3, m)) * (c.eta[k] + em)
                    / (4.0 * (h(c.h1, k) + h(c.h1, m))) * al)

        um, up = upm(m - 1), upm(m + 1)
        mm = em * psi(c, m, l) * c.mdot[l] / (2.0 * dl * ro * c.deleta)
        eminus, eplus = ehalf(c, m - 1, l), ehalf(c, m, l)
        dd = (dl * dl) * c.delesq
        per.a[m][l] = am * um + eminus / dd + mm
        per.c[m][l] = am * up + eplus / dd - mm
        per.bs1[m][l] = -(up + um) * am - (eminus + eplus) / dd
        b[m] = per.bs1[m][l] + bb + rt
        if c.ifirst == 0:
            rowplain(m)
        dc[m] = (dn + dn1 + t[m][l] * bb - per.vb[m] * t[m][l - 2] - per.ab[m][l] * t[m][l - 1]
                 - per.bs1b[m][l] * t[m][l] + rb)
    # surface corner (s, l)
    pp = al / big_l
    ad = pp / 3.0
    ad1 = (c.eta[s1] + 1.0) * pp / 2.0
    ad2 = (c.eta[s1] + c.eta[s2]) * pp / 2.0
    sp = (h(c.h1, s) * c.xodxi + 2.0 * p.tprime) / (h(c.h1, s) * c.xodxi)
    gl = dl * h(c.h2, s) / c.cketa[s][l] * sp
    gl1 = c.delta[l - 1] * c.h2[s][l - 1] / c.cketa[s][l - 1]
    gl2 = c.delta[l - 2] * c.h2[s][l - 2] / c.cketa[s][l - 2]
    u1 = (al + c.aa[l - 1]) / (2.0 * (dl + c.delta[l - 1]))
    u2 = (c.aa[l - 1] + c.aa[l - 2]) / (2.0 * (c.delta[l - 1] + c.delta[l - 2]))
    hl = -8.0 * c.deleta * c.e[s][l] * dl * h(c.h2, s) * sp / (c.cketa[s][l] * 3.0 * big_l * big_l)
    c.hl = hl

    def gk(k):
        return 3.0 * t[k][l] - 4.0 * t[k][l - 1] + t[k][l - 2]

    dsh, ds2h = dhalf(c, s1, l), dhalf(c, s2, l)
    pw = ad - 1.0 / (3.0 * c.xodxi)
    rr = c.sigp * ae(s) * pw
    rb, rt = rr * per.tb, rr * cube(t[s][l])
    bb = ae(s) * c.ropcpp * pw - psi(c, s, l) / dtau
    dn = (-9.0 * dsh * (gk(s) + gk(s1)) + ds2h * (gk(s2) + gk(s1))) * ad / (4.0 * c.xodxi) + rb

    def surfrow():
        w3 = 3.0 * c.xodxi
        wx = 3.0 * c.xodxi * c.xodxi
        dd3 = dstation(c, s, l - 1, l - 2)
        dd1 = 9.0 * dstation(c, s, l, l - 1)
        ql1 = (dd3 * u2 - dd1 * u1) * gl1 / w3
        ql2 = dd3 * u2 * gl2 / w3
        ql = -u1 * gl * dd1 / w3
        per.ddqsr_l = c.qs[l - 1] * ql1 + c.qs[l - 2] * ql2 + c.qs[l] * ql
        per.vb[s] = c.sig * ql2 * cube(t[s][l - 2]) - dd3 / wx
        per.ab[s][l] = c.sig * ql1 * cube(t[s][l - 1]) + (dd1 + dd3) / wx
        per.bs1b[s][l] = c.sig * ql * cube(t[s][l]) - dd1 / wx

    if row:
        surfrow()
        out[s] = (per.bs1b[s][l] + bb + rt,
                  dn + per.qsave + per.ddqsr_l - per.v[l] * t[s2][l] - per.a[s][l] * t[s1][l]
                  - (per.bs1[s][l] - bb) * t[s][l])
        return out
    mv = c.mdot[l] * psi(c, s, l) / (2.0 * ro * dl * c.deleta)
    ff = 1.0 / (3.0 * big_l * big_l)
    es, es2 = ehalf(c, s1, l), ehalf(c, s2, l)
    per.v[l] = -ad * ad2 * ds2h - ff * es2 - mv
    per.a[s][l] = 9.0 * ad * ad1 * dsh + ad * ad2 * ds2h + ff * es2 + 9.0 * ff * es + 4.0 * mv
    per.bs1[s][l] = c.sig * hl * cube(t[s][l]) - 9.0 * ad * ad1 * dsh - 9.0 * ff * es - 3.0 * mv
    per.qsave = c.qs[l] * hl
    b[s] = per.bs1[s][l] + bb + rt
    if c.ifirst == 0:
        surfrow()
    dc[s] = (dn - per.vb[s] * t[s][l - 2] - per.ab[s][l] * t[s][l - 1] - (per.bs1b[s][l] - bb) * t[s][l]
             + per.qsave + per.ddqsr_l)
    return out


# ---------------------------------------------------------------- line solver and sweeps


def solmat(a, b, cc, q, r, d, n, tmin):
    """Vectors 1-based; returns x (1-based)."""
    beta, gam, y, x = vec(n), vec(n), vec(n), vec(n)
    beta[1] = b[1]
    gam[1] = cc[1] / b[1]
    eps = q / b[1]
    y[1] = d[1] / beta[1]
    for k in range(2, n + 1):
        if k == n:
            beta[n] = b[n] - (a[n] - r * gam[n - 2]) * gam[n - 1]
            y[n] = (d[n] - a[n] * y[n - 1] - r * y[n - 2] + r * gam[n - 2] * y[n - 1]) / beta[n]
        else:
            beta[k] = b[k] - a[k] * gam[k - 1]
            gam[k] = (cc[k] - a[k] * eps) / beta[k] if k == 2 else cc[k] / beta[k]
            y[k] = (d[k] - a[k] * y[k - 1]) / beta[k]
    x[n] = y[n]
    for k in range(n - 1, 1, -1):
        x[k] = y[k] - gam[k] * x[k + 1]
    x[1] = y[1] - gam[1] * x[2] - x[3] * eps
    if tmin != 0:
        for k in range(1, n + 1):
            if x[k] < tmin:
                x[k] = tmin
    return x


def sweep(c):
    per = c.per
    s, l = c.s, c.l
    c.hq = vec(20)
    ttf = grid(10, 20)
    if c.irocol != 2:
        for n in range(1, l + 1):
            b, dc = vec(20), vec(20)
            if n == 1:
                station1(c, False, dc, b)
            elif n == l:
                station_l(c, False, dc, b)
            else:
                interior(c, n, False, dc, b)
            a = [per.a[m][n] for m in range(11)]
            cc = [per.c[m][n] for m in range(11)]
            x = solmat(a, b, cc, per.z[n], per.v[n], dc, s, c.tmin)
            for m in range(1, s + 1):
                ttf[m][n] = x[m]
    else:
        rows = {1: station1(c, True, None, None), l: station_l(c, True, None, None)}
        for n in range(2, l):
            rows[n] = interior(c, n, True, None, None)
        for m in range(1, s + 1):
            b, dc = vec(20), vec(20)
            for n in range(1, l + 1):
                b[n], dc[n] = rows[n][m]
            ab = [0.0] + [per.ab[m][n] for n in range(1, 21)]
            cb = [0.0] + [per.cb[m][n] for n in range(1, 21)]
            x = solmat(ab, b, cb, per.zb[m], per.vb[m], dc, l, c.tmin)
            for n in range(1, l + 1):
                ttf[m][n] = x[n]
    c.ttf = ttf


# ---------------------------------------------------------------- comparison


class Checker:
    def __init__(self, where):
        self.where = where
        self.problems = []
        self.dumps = 0
        self.worst = 0.0  # in units of the last printed digit
        self.prints = 0

    def bad(self, what):
        if len(self.problems) < 40:
            self.problems.append(f"{self.where}: {what}")

    def dump(self, label, field, got, s, l):
        self.dumps += 1
        for n in range(1, l + 1):
            for m in range(1, s + 1):
                v, g = field[m][n], got[m][n]
                unit = 10.0 ** (math.floor(math.log10(abs(g))) - 4) if g != 0 else 1e-5
                dev = abs(v - g) / unit
                self.worst = max(self.worst, dev)
                if dev > 0.5 + 1e-6:
                    self.bad(f"{label}: ttf({m},{n}) computed {v!r}, dumped {g!r} ({dev:.2f} units of the "
                             "last digit)")


def fixed_dev(v, text, d):
    """Distance of v from the printed Fd text in units of its last digit."""
    return abs(v - float(text)) / 10.0 ** (-d)


def es_dev(v, text):
    g = float(text)
    if g == 0:
        return 0.0 if v == 0 else math.inf
    unit = 10.0 ** (math.floor(math.log10(abs(g))) - 4)
    return abs(v - g) / unit


def e_dev(v, text):
    """The same for an Ew.4 text (0.dddd, four digits)."""
    g = float(text)
    if g == 0:
        return 0.0 if v == 0 else math.inf
    unit = 10.0 ** (math.floor(math.log10(abs(g))) - 3)
    return abs(v - g) / unit


def check_print(ck, c, out, k, label):
    """Compares the block of printed results at out[k] with the state; returns the next index."""
    s, l, per = c.s, c.l, c.per
    ck.prints += 1
    k += 1
    m = re.fullmatch(r" TAU=(.{10}) {14}DELTAU=(.{9})", out[k])
    if not m or fixed_dev(c.tau, m.group(1), 4) > 0.5 + 1e-9 or fixed_dev(c.p.deltau, m.group(2), 6) > 0.5 + 1e-9:
        ck.bad(f"{label}: line {k + 1} {out[k]!r}, tau {c.tau!r} deltau {c.p.deltau!r}")
    k += 2
    m = re.fullmatch(r" {14}QC=(.{11}) {5}QR=(.{11}) {5}HE=(.{11})", out[k])
    if not m:
        ck.bad(f"{label}: line {k + 1} is no QC line")
    else:
        for v, text, name in ((per.qc1, m.group(1), "QC"), (per.qr1, m.group(2), "QR"), (per.he, m.group(3), "HE")):
            if es_dev(v, text) > 0.5 + 1e-6:
                ck.bad(f"{label}: {name} printed {text}, computed {v!r}")
    k += 1
    m = re.fullmatch(r" {15}T\(S,1\)=(.{11})", out[k])
    if not m or e_dev(c.p.t[s][1], m.group(1)) > 0.5 + 1e-6:
        ck.bad(f"{label}: line {k + 1} {out[k]!r}, t(s,1) {c.p.t[s][1]!r}")
    k += 4
    for mm in range(s, 0, -1):
        line = out[k]
        for n in range(1, l + 1):
            text = line[12 + 8 * (n - 1):20 + 8 * (n - 1)]
            if fixed_dev(c.ttf[mm][n], text, 1) > 0.5 + 1e-6:
                ck.bad(f"{label}: TEMPERATURE({mm},{n}) printed {text.strip()}, computed {c.ttf[mm][n]!r}")
        k += 1
    qrr = vec(20)
    for n in range(1, l + 1):
        ts = c.ttf[s][n]
        qrr[n] = c.sig * ((ts * ts) * (ts * ts))
    blocks = [("MDOT", c.mdot), ("MCDOT", c.mcdot), ("DELTA", c.delta), ("QRAT", c.p.qrat), ("PRAT", c.p.prat),
              ("QS", c.qs), ("QRR", qrr), ("QCOMB", c.qcomb)]
    for j, (name, values) in enumerate(blocks):
        k += 2 if j else 3
        line = out[k]
        for n in range(1, l + 1):
            text = line[12 + 12 * (n - 1):24 + 12 * (n - 1)]
            if es_dev(values[n], text) > 0.5 + 1e-6:
                ck.bad(f"{label}: {name}({n}) printed {text.strip()}, computed {values[n]!r}")
        k += 1
    return k + 2


# ---------------------------------------------------------------- the march


def show(c):
    s, l = c.s, c.l
    print(f"   x: {[round(v, 9) for v in c.x[1:l + 1]]}")
    print(f"   eta: {[round(v, 9) for v in c.eta[1:s + 1]]}")
    print(f"   delta: {c.delta[1:l + 1]}")
    print(f"   aa (d delta / dx): {[round(v, 12) for v in c.aa[1:l + 1]]}")
    print(f"   theta (rad): {[round(v, 9) for v in c.p.theta[1:l + 1]]}; cos: {[round(v, 9) for v in c.cost[1:l + 1]]}")
    for name, arr in (("h1", c.h1), ("h3", c.h3)):
        for m in range(s, 0, -1):
            print(f"   {name}(m={m}): {[round(arr[m][n], 9) for n in range(1, l + 1)]}")
    for name, arr in (("cp", c.cp), ("ckxi", c.ckxi), ("cketa", c.cketa)):
        print(f"   {name} at the surface row: {[round(arr[s][n], 9) for n in range(1, l + 1)]}")
    print(f"   qs: {[round(v, 6) for v in c.qs[1:l + 1]]}")
    print(f"   sig {c.sig!r} sigp {c.sigp!r} sigdp {c.sigdp!r} rodpc {c.rodpc!r} ropcpp {c.ropcpp!r} "
          f"tb {c.per.tb!r}")


def replay(d, verbose):
    dbg = open(f"{d}/tarvex.dbg").read().split("\n")
    out = open(f"{d}/tarvex.out").read().split("\n")
    cases = review.split_cases(dbg)
    per = Persist()
    summary = []
    problems = []
    ko = 0
    for ci, cs in enumerate(cases):
        where = f"{d} case {ci + 1}"
        ck = Checker(where)
        p = Inputs(cs.p)
        c = Case(p, per)
        c.tmin = p.tmin
        p.rsto2 = p.mwstr / p.mwo2 if p.mwo2 != 0 else math.nan
        ev = [x[1] for x in cs.events] + ["<end>"]
        pos = [0]

        def at():
            return ev[pos[0]]

        def expect(text, prefix=False):
            got = at()
            if not (got.startswith(text) if prefix else got == text):
                ck.bad(f"debug event {pos[0] + 1} of the case: {got!r}, expected {text!r}")
            pos[0] += 1

        ko += 1  # the title record
        case_start(c)
        expect("Initial tauZero,deltau,tau" + review.f_edit(p.tauo, 12, 4) + review.f_edit(p.deltau, 12, 4)
               + review.f_edit(c.tau, 12, 4))
        tprint = p.tauo + p.prfreq
        prdefer = 0
        margin = math.inf  # closest call of the convergence test, relative to errort
        step = 0
        shown = False
        halt = None
        while True:
            expect(" Scale factors h1,h2,h3 have been computed.")
            step += 1
            scale_factors(c)
            itt = 1
            tchange = grid(10, 20, 1000.0)
            while True:
                properties(c)
                sqaero(c, itt)
                if verbose and not shown:
                    print(f"== {where}: grid, slopes and scale factors at the first iteration")
                    show(c)
                    shown = True
                m_ = re.fullmatch(r" Finished DISCOT at tau= (.{25})", at())
                if not m_ or float(m_.group(1)) != c.tau:
                    ck.bad(f"debug event {pos[0] + 1}: {at()!r}, expected DISCOT at tau {c.tau!r}")
                pos[0] += 1
                expect(f" Finished SqAero. IROCOL= {c.irocol:11d}")
                expect(" Finished column/row. Dump TTF")
                sweep(c)
                if c.irocol == 2:
                    c.itr = itt
                    if c.dtstate == 0:
                        c.dtstate = 2
                else:
                    c.itc = itt
                    c.ifirst = 1
                got, pos[0] = review.dumps_after(ev, pos[0], c.s, c.l)
                ck.dump(f"step {step} iteration {itt}", c.ttf, got, c.s, c.l)
                nodes = [(m, n) for n in range(1, c.l + 1) for m in range(1, c.s + 1)]
                if any(c.ttf[m][n] <= 0 for m, n in nodes):
                    halt = " Program halted because of negative temperatures"
                    break
                c.itto += 1
                rel = [abs(abs(c.ttf[m][n]) - abs(c.tt[m][n])) / abs(c.tt[m][n]) for m, n in nodes]
                if p.errort > 0:
                    worst = max((v for v in rel if v == v), default=0.0)
                    margin = min(margin, abs(worst - p.errort) / p.errort)
                if all(not (v > p.errort) for v in rel):
                    expect(" Loop 400 did not jump to 700")
                    break
                itt += 1
                limit = diverging = False
                while True:
                    if itt > p.maxitt:
                        limit = True
                        break
                    failed = False
                    for m, n in nodes:
                        cv = abs(c.ttf[m][n] - c.tt[m][n])
                        if cv < 10.0 or cv < tchange[m][n]:
                            tchange[m][n] = cv
                        else:
                            failed = True
                            break
                    if not failed:
                        break
                    if itt <= 2:
                        itt += 1
                        continue
                    diverging = True
                    break
                if limit and c.irocol != 1:
                    halt = "THIS IS A ROW SOLUTION, DELTAU CANNOT CHANGE"
                    break
                if limit:
                    c.dtold = p.deltau
                    p.deltau = p.deltau / 2.0
                    while not out[ko].startswith(" I DID IT--"):
                        ko += 1
                    want = f" I DID IT--      DELTAU={review.e_edit(p.deltau, 14, 5)}TAU={review.e_edit(c.tau, 14, 5)}"
                    if out[ko] != want:
                        ck.bad(f"tarvex.out line {ko + 1}: {out[ko]!r}, expected {want!r}")
                    ko += 1
                    if p.deltau < DTFLOOR:
                        halt = " TEMPERATURE ITERATION DOES NOT CONVERGE"
                        break
                    c.tau = c.tau - p.deltau
                    tchange = grid(10, 20, 1000.0)
                    c.tt = [row[:] for row in p.t]
                    itt = 1
                    continue
                if diverging:
                    halt = "TEMPERATURE IS DIVERGING ----- WHY"
                    break
                expect(" temp does not meet error criteria. Jump back to 95")
                c.tt = [row[:] for row in c.ttf]
            if halt:
                break
            sqaerom(c)
            for n in range(1, c.l + 1):
                c.delta[n] = p.deltao[n] - (p.mdoto[n] + c.mdot[n]) * p.deltau / (2.0 * p.ro)
                p.mdoto[n] = c.mdot[n]
            if any(not c.delta[n] > p.deltmin for n in range(1, c.l + 1)):
                halt = " Program halted because delta less than deltmin"
                break
            printing = True
            if prdefer != 1:
                if tprint > c.tau:
                    printing = False
                elif c.irocol != 1:
                    prdefer = 1
                    printing = False
            if printing:
                prdefer = 0
                tprint = tprint + p.prfreq
                expect(" Entering Zprint. stebol,sig=", prefix=True)
                while not out[ko].startswith(" TAU="):
                    ko += 1
                ko = check_print(ck, c, out, ko - 1, f"print after step {step}")
            if c.dtstate >= 2:
                p.deltau = 2.0 * p.deltau
                c.dtstate = 1
            if c.dtstate >= 1:
                c.dtold = p.deltau
                if c.irocol != 1:
                    if itt >= 3:
                        p.deltau = c.dtold / 2.0
                        if p.deltau < DTFLOOR:
                            halt = " TEMPERATURE ITERATION DOES NOT CONVERGE"
                            break
                    elif itt <= 1:
                        p.deltau = 2.0 * c.dtold
                        if p.deltau > p.dtmax:
                            p.deltau = p.dtmax
            p.tauo = c.tau
            c.tau = c.tau + p.deltau
            sinks(c)
            want = (" Update tau,deltau,rodpc,ropcpp" + review.f_edit(c.tau, 12, 4) + review.f_edit(p.deltau, 12, 4)
                    + review.f_edit(c.rodpc, 12, 4) + review.f_edit(c.ropcpp, 12, 4))
            expect(want)
            if c.tau > p.endtau:
                break
            ratio = p.deltau / c.dtold
            for m in range(1, c.s + 1):
                for n in range(1, c.l + 1):
                    ch = c.ttf[m][n] - p.t[m][n]
                    p.t[m][n] = c.ttf[m][n]
                    c.tt[m][n] = c.ttf[m][n] + ratio * ch
            c.irocol = 1 if c.irocol == 2 else 2
        if halt and not halt.startswith(" Program halted"):
            while not out[ko].startswith(halt):
                ko += 1
        while not out[ko].startswith(" TAU="):
            ko += 1
        expect(" Entering Zprint. stebol,sig=", prefix=True)
        ko = check_print(ck, c, out, ko - 1, "printed results of the halt" if halt else "final print")
        if halt:
            expect(halt if halt.startswith(" Program halted")
                   else " Program halted because of diverging temperature")
        else:
            expect(" Starting a new case at statement #1")
        summary.append(f"{where}: {step} steps, {ck.dumps} dumps and {ck.prints} printed results compared, "
                       f"end {halt.strip() if halt else 'normal'}; largest deviation from a dump "
                       f"{ck.worst:.6f} of its last digit; closest convergence call {margin:.2g} of errort")
        problems += ck.problems
        if halt:
            break
    return summary, problems


def main():
    args = sys.argv[1:]
    verbose = "-v" in args
    args = [a for a in args if a != "-v"]
    status = 0
    for d in args:
        summary, problems = replay(d.rstrip("/"), verbose)
        print(f"== {d}")
        for line in summary:
            print("   " + line)
        for line in problems:
            print("   PROBLEM " + line)
        status |= bool(problems)
    sys.exit(status)


if __name__ == "__main__":
    main()
