"""The exact reference of the slab (slab.py) against the figures it must
give, and tarvex.size of the slab against it: late in the heating the grid's
own error is below the sizing band, so every sized thickness lies within the
sizing tolerance of the exact one."""

import numpy as np
import pytest

import tarvex
from slab import Slab, back_face_rise, thickness_for


def test_the_series_gives_the_reviewed_figures():
    # The slab of docs/tarvex-physics.md's grid study, 20 mm, at 100 s: 501.032 K
    # from 300 K (an independent Crank-Nicolson solution on 400 cells: 501.031 K).
    assert back_face_rise(1.0e5, 1.0, 1000.0, 1000.0, 0.02, 100.0) + 300.0 == pytest.approx(501.032, abs=5e-4)
    # Late, the series has died away: the back face rises as the mean less the
    # steady parabola's drop to it, F t / (rho c L) - F L / (6 k).
    L, t = 0.01, 500.0  # Fourier number 5
    assert back_face_rise(2.0e4, 10.0, 1000.0, 1000.0, L, t) == pytest.approx(
        2.0e4 * t / (1.0e6 * L) - 2.0e4 * L / 60.0, rel=1e-14)
    # Early, the back face has not moved yet.
    assert abs(back_face_rise(1.0e5, 1.0, 1000.0, 1000.0, 0.05, 1.0)) < 1e-9


@pytest.mark.parametrize("rise,t", [(200.0, 400.0), (50.0, 100.0), (500.0, 30.0)])
def test_the_bisection_inverts_the_rise(rise, t):
    L = thickness_for(2.0e4, 10.0, 1000.0, 1000.0, rise, t)
    assert back_face_rise(2.0e4, 10.0, 1000.0, 1000.0, L, t) == pytest.approx(rise, abs=1e-9)
    thinner, thicker = np.nextafter(L, 0), np.nextafter(L, 1)
    assert back_face_rise(2.0e4, 10.0, 1000.0, 1000.0, thinner, t) >= back_face_rise(2.0e4, 10.0, 1000.0, 1000.0, thicker, t)


@pytest.mark.parametrize("flux,k", [(1.0, 1.0), (0.8, 0.85), (1.25, 0.85), (0.8, 1.15), (1.25, 1.15)])
@pytest.mark.parametrize("uniform", [False, True])
def test_sized_thickness_lies_within_the_tolerance_of_the_exact_one(flux, k, uniform):
    slab = Slab().scaled(flux, k)
    limit, tolerance = 500.0, 0.1
    s = tarvex.size(slab.text(), limit, tolerance=tolerance, uniform=uniform)
    assert s.status == 1  # sized; the back face is still rising at the end, as it must
    thinnest, thickest = slab.band(limit, tolerance)
    assert thickest / thinnest - 1 > 3e-4  # the band, in thickness
    for L in s.profile:
        assert slab.within_tolerance(L, limit, tolerance), (L, thinnest, thickest)
    assert max(s.profile) / min(s.profile) - 1 < 1e-6  # identical stations
    # The program's back face is the exact one of its thickness to a small part of the band.
    for L, tb in zip(s.profile, s.stations["tback"]):
        assert 0 < tb - slab.start - slab.rise(L) < 0.5 * tolerance
