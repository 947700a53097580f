"""The exact reference of the sizing tests: the one-dimensional slab of
constant properties under a constant flux with its back face insulated
(Carslaw and Jaeger, Conduction of Heat in Solids, 2nd ed., 3.8), and the
tarvex case that reduces to it.

The rise of the back face y = 0 of a slab 0 < y < L, a flux F into y = L
from t = 0:

    T(0, t) - T0 = F t / (rho c L)
                   - (F L / k) [1/6 + (2 / pi^2) sum_n (-1)^n / n^2 exp(-kappa n^2 pi^2 t / L^2)],

kappa = k / (rho c). The thickness whose back face reaches a given rise at a
given time is found by bisection (the rise falls as L grows); nothing of it
comes from the program.
"""

from dataclasses import dataclass, replace

import numpy as np
from scipy import optimize


def back_face_rise(flux, k, rho, c, thickness, t):
    """T(0, t) - T0 of the slab: K for W/m2, W/(m K), kg/m3, J/(kg K), m, s."""
    kappa = k / (rho * c)
    fourier = kappa * t / (thickness * thickness)
    # Terms until exp(-n^2 pi^2 Fo) is far below a double's resolution of the sum.
    terms = int(np.ceil(np.sqrt(40.0 / (np.pi * np.pi * max(fourier, 1e-12))))) + 2
    n = np.arange(1, terms + 1, dtype=float)
    series = np.sum((-1.0) ** n / (n * n) * np.exp(-n * n * np.pi * np.pi * fourier))
    return flux * t / (rho * c * thickness) - flux * thickness / k * (1.0 / 6.0 + 2.0 / (np.pi * np.pi) * series)


def thickness_for(flux, k, rho, c, rise, t, lo=1e-5, hi=10.0):
    """The L whose back face rises by rise at t, by bisection to the last bits."""
    return optimize.bisect(lambda L: back_face_rise(flux, k, rho, c, L, t) - rise, lo, hi,
                           xtol=1e-16, rtol=4 * np.finfo(float).eps, maxiter=1000)


@dataclass(frozen=True)
class Slab:
    """The tarvex case of the slab: a plane body (cordsy = 1, no curvature, h3
    = 1 + y cos 90 deg, 1 to a part in 1e8), three identical stations, one-entry
    property tables, hw = 0 so that the surface heat input is the convective
    heating alone, no mass loss, no emissivity, no heat sink, fixed steps that
    land on endtau. The conductivity along the surface is a small part
    (along) of the one through the layer: the stations are identical, and
    along the surface conduction would only add the splitting error of the
    alternating directions.

    The default one is sized late (Fourier number kappa t / L^2 from 1.7 to
    5 at the sized thicknesses of flux and conductivity factors from 0.8 to
    1.25), when the transient has died away (exp(-pi^2 Fo) < 1e-7): the
    program's back face is then the exact one of its thickness to 0.015 to
    0.045 K, below the sizing band of 0.1 K, whatever the step."""

    rows: int = 10
    thickness: float = 0.03   # m, the given deltao
    flux: float = 2.0e4       # W/m2
    k: float = 10.0           # W/(m K)
    rho: float = 1000.0       # kg/m3
    cp: float = 1000.0        # J/(kg K)
    start: float = 300.0      # K
    endtau: float = 400.0     # s
    step: float = 1.0         # s
    along: float = 1e-4       # the conductivity along the surface over the one through the layer

    def text(self):
        return (f"Slab under a constant flux, back face insulated\n"
                f"&D2430\n"
                f" l = 3, s = {self.rows}, xo = 0.1, cordsy = 1\n"
                f" r = 3*1.0e30, rs = 3*1.0, theta = 3*90.0\n"
                f" deltao = 3*{self.thickness!r}, t = 200*{self.start!r}\n"
                f" ro = {self.rho!r}, ncp = 1, ttabcp = 300.0, cptab = {self.cp!r}\n"
                f" nckxi = 2, nxi = 0, ttckxi = 0.0, 5000.0, ckxitab = 2*{self.k * self.along!r}\n"
                f" ncketa = 2, neta = 0, ttcketa = 0.0, 5000.0, cketatb = 2*{self.k!r}\n"
                f" nqc = 1, qctab = {self.flux!r}, qrat = 3*1.0\n"
                f" nhe = 1, hetab = 1.0e7, nhw = 1, hwtab = 0.0\n"
                f" tauo = 0.0, deltau = {self.step!r}, dtmax = {self.step!r}, endtau = {self.endtau!r}\n"
                f" errort = 1.0e-6, maxitt = 10, prfreq = {self.endtau!r}\n"
                f"/\n")

    def scaled(self, flux=1.0, k=1.0):
        """The slab with its flux and conductivity multiplied."""
        return replace(self, flux=self.flux * flux, k=self.k * k)

    def rise(self, thickness, t=None):
        return back_face_rise(self.flux, self.k, self.rho, self.cp, thickness, self.endtau if t is None else t)

    def exact(self, temperature, t=None):
        """The thickness whose back face reaches temperature at t (endtau)."""
        return thickness_for(self.flux, self.k, self.rho, self.cp, temperature - self.start,
                             self.endtau if t is None else t)

    def band(self, limit, tolerance):
        """The exact thicknesses of the sizing band [limit - tolerance, limit]:
        (at the limit, at limit - tolerance), the thinner first."""
        return self.exact(limit), self.exact(limit - tolerance)

    def within_tolerance(self, thickness, limit, tolerance):
        """Whether a sized thickness lies within the sizing tolerance of the
        exact one: nearer to the exact thickness of the band's middle than the
        band is wide in thickness."""
        thinnest, thickest = self.band(limit, tolerance)
        return abs(thickness - self.exact(limit - tolerance / 2)) <= thickest - thinnest
