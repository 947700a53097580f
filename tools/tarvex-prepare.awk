# Prepares the plots of one tarvex run for tools/plot-tarvex.sh (csv.awk is put
# in front of it). Reads, in this order (a file that is not there is an empty
# file): tarvex.dbg, tarvex.out, tarvex-size.txt, the history (tarvex-history.csv,
# else tarvex-surface.csv), tarvex-surface.csv, tarvex-field.csv, tarvex.gnu1,
# tarvex.gnu2, tarvex.gnu3 (each named once, but the history and the surface
# file may be the same). Writes into the directory t:
#   meta.gp       gnuplot variables: the input, the case titles, the stations,
#                 the quantities that never change, the limit of a sized run,
#                 the map and frame legends
#   hist.dat      one block per (case, station): tau, tsurf, tback, recession
#                 over the run, mdot
#   mapK.dat      print K of the temperature maps: per station a scan of
#                 x, depth, temperature (rows from the back face)
#   gnu1.dat, gnu2.dat   the frames of tarvex.gnu1 and .gnu2, one block each
#   rowJ.dat      the temperature profiles of the J-th profiled row, one block a print
#   The map and frame legends give times with the unit of --units, and the
#   contours' surface frames are drawn with their movement exaggerated by a
#   stated round factor when it would not show (meta.gp: exaggerate, movement).
# Variables: t (the directory), histname (the history file's name), units
# (si, english or empty).

function q(s) {  # a gnuplot string in double quotes
  gsub(/\\/, "\\\\", s)
  gsub(/"/, "\\\"", s)
  return "\"" s "\""
}
function trim(s) {
  sub(/\r$/, "", s)
  sub(/^ +/, "", s)
  sub(/ +$/, "", s)
  return s
}
function short(s, n) { return length(s) > n ? substr(s, 1, n - 3) "..." : s }
function num(s) { return s + 0 }
# Values of a namelist echo line "NAME=  v1, v2, 3*0 ,": into a[1..], returns the count.
function values(line, a,    body, parts, k, n, rep, v, j) {
  body = substr(line, index(line, "=") + 1)
  gsub(/,/, " ", body)
  n = 0
  k = split(body, parts, " ")
  for (j = 1; j <= k; j++) {
    if (parts[j] ~ /\*/) {
      rep = substr(parts[j], 1, index(parts[j], "*") - 1)
      v = substr(parts[j], index(parts[j], "*") + 1)
      while (rep-- > 0) a[++n] = v
    } else a[++n] = parts[j]
  }
  return n
}

# The role of a file is its place on the command line (an empty file has no
# record to tell its start, and the history may be the surface file again).
BEGIN { file = 0; split("dbg out size hist surface field gnu1 gnu2 gnu3", fn, " ") }
FILENAME != current || FNR == 1 {
  current = FILENAME
  for (i = file + 1; i < ARGC; i++)
    if (ARGV[i] == FILENAME) { file = i; break }
  which = fn[file]
}

# ---------------------------------------------------------------- tarvex.dbg
which == "dbg" {
  line = $0
  sub(/\r$/, "", line)
  if (FNR == 1 && line ~ /^ Reading from /) input = trim(substr(line, 15))
  # The group's echo: a member's values may go on over the next lines.
  if (match(line, /^ [A-Z0-9]+=/)) { member = substr(line, 2, RLENGTH - 2); echo[member] = line }
  else if (member != "" && line !~ /=/ && line !~ /^\//) echo[member] = echo[member] " " line
  else member = ""
  if (line ~ /^Initial tauZero/) {
    ncase++
    values(echo["S"], v); srows[ncase] = num(v[1])
    values(echo["IPLOT"], v); iplot[ncase] = num(v[1])
    k = values(echo["NTP"], v); ntp[ncase] = num(v[1]); for (j = 2; j <= k; j++) ntprow[ncase, j - 1] = num(v[j])
    k = values(echo["PLTIME"], v); for (j = 1; j <= 15; j++) pltime[ncase, j] = (j <= k ? num(v[j]) : 0)
    tauo[ncase] = num(substr(line, 27, 12))
    nextstep = substr(line, 51, 12)
    steps[ncase] = 0
  }
  if (line ~ /^ Update tau/) {
    steps[ncase]++
    steptime[ncase, steps[ncase]] = num(nextstep)
    nextstep = substr(line, 32, 12)
  }
  next
}

# ---------------------------------------------------------------- tarvex.out
which == "out" {
  line = $0
  sub(/\r$/, "", line)
  if (FNR == 1 || aftertotal) { if (trim(line) != "") title[++ntitles] = trim(line) }
  aftertotal = line ~ /TOTAL NO\. ITER\.=/
  next
}

# ---------------------------------------------------------------- tarvex-size.txt
which == "size" {
  if (FNR == 1 && match($0, /the back face at most [^,]*/)) limit = trim(substr($0, RSTART + 22, RLENGTH - 22))
  next
}

# ---------------------------------------------------------------- the history
which == "hist" && FNR == 1 { csvheader($0, hc); next }
which == "hist" {
  csvsplit($0, f)
  c = f[hc["case"]]; n = f[hc["n"]]
  key = c SUBSEP n
  if (!(key in hblock)) { hblock[key] = ++nh; hcase[nh] = c; hst[nh] = n; hx[nh] = f[hc["x"]] }
  if (n > nst) nst = n
  if (c > nhcases) nhcases = c
  if (!(n in first)) first[n] = f[hc["delta"]]
  rec = ("runrecession" in hc) ? f[hc["runrecession"]] : first[n] - f[hc["delta"]]
  b = hblock[key]
  hrows[b] = hrows[b] f[hc["tau"]] " " f[hc["tsurf"]] " " f[hc["tback"]] " " rec " " f[hc["mdot"]] "\n"
  for (k = 1; k <= 4; k++) {
    val = num(k == 1 ? f[hc["tsurf"]] : k == 2 ? f[hc["tback"]] : k == 3 ? rec : f[hc["mdot"]])
    if (!((k) in lo) || val < lo[k]) lo[k] = val
    if (!((k) in hi) || val > hi[k]) hi[k] = val
  }
  if (!(c in cstart)) cstart[c] = f[hc["tau"]]
  next
}

# ---------------------------------------------------------------- tarvex-surface.csv: the prints
which == "surface" && FNR == 1 { csvheader($0, sc); next }
which == "surface" {
  csvsplit($0, f)
  if (f[sc["n"]] == 1) { np++; pcase[np] = f[sc["case"]]; ptau[np] = f[sc["tau"]] }
  next
}

# ---------------------------------------------------------------- tarvex-field.csv
which == "field" && FNR == 1 { csvheader($0, fc); next }
which == "field" {
  csvsplit($0, f)
  pk = f[fc["case"]] SUBSEP f[fc["tau"]]
  if (pk != lastpk) { nfp++; lastpk = pk; fpcase[nfp] = f[fc["case"]]; fptau[nfp] = f[fc["tau"]]; lastn = "" }
  if (f[fc["n"]] != lastn && lastn != "") fld[nfp] = fld[nfp] "\n"
  lastn = f[fc["n"]]
  fld[nfp] = fld[nfp] f[fc["x"]] " " f[fc["depth"]] " " f[fc["t"]] "\n"
  xv = num(f[fc["x"]]); dv = num(f[fc["depth"]])
  if (nodes++ == 0) { fxlo = fxhi = xv; fdlo = fdhi = dv }
  if (xv < fxlo) fxlo = xv; if (xv > fxhi) fxhi = xv
  if (dv < fdlo) fdlo = dv; if (dv > fdhi) fdhi = dv
  tv = num(f[fc["t"]])
  if (!(nfp in ftmin)) { ftmin[nfp] = tv; ftmax[nfp] = tv }
  if (tv < ftmin[nfp]) ftmin[nfp] = tv
  if (tv > ftmax[nfp]) ftmax[nfp] = tv
  next
}

# ---------------------------------------------------------------- plot frames
which ~ /^gnu/ {
  g = substr(which, 4) + 0
  if (NF == 0 || trim($0) == "") { if (open[g]) { open[g] = 0 } ; next }
  if (!open[g]) { open[g] = 1; frames[g]++ }
  frame[g, frames[g]] = frame[g, frames[g]] trim($1) " " trim($2) "\n"
  next
}

END {
  m = t "/meta.gp"
  printf "input = %s\n", q(input != "" ? input : "the input") > m
  printf "ncases = %d\n", (nhcases > ncase ? nhcases : ncase) > m
  for (c = 1; c <= ntitles; c++) printf "title%d = %s\n", c, q(title[c]) > m
  printf "histname = %s\n", q(histname) > m
  # Histories.
  printf "nh = %d\nnst = %d\n", nh, nst > m
  for (b = 1; b <= nh; b++) {
    printf "%s\n\n", hrows[b] > (t "/hist.dat")
    printf "hcase%d = %d\nhst%d = %d\n", b, hcase[b], b, hst[b] > m
    if (hcase[b] == 1 || !((hst[b]) in sx)) sx[hst[b]] = hx[b]
  }
  for (n = 1; n <= nst; n++) printf "stx%d = %s\n", n, q(sprintf("%.6g", sx[n])) > m
  split("tsurf tback recession massloss", qn, " ")
  for (k = 1; k <= 4; k++) printf "constant_%s = %d\nvalue_%s = %s\n", qn[k], (nh > 0 && lo[k] == hi[k]), qn[k], q(sprintf("%.6g", lo[k])) > m
  for (c = 2; c <= nhcases; c++) printf "cstart%d = %s\n", c, cstart[c] > m
  printf "limit = %s\n", (limit != "" ? limit : "NaN") > m
  # Maps: up to six prints spread over the run, the first and the last among them.
  nmap = nfp < 6 ? nfp : 6
  printf "nmap = %d\nnprints = %d\n", nmap, nfp > m
  lowest = ""; highest = ""
  tunit = units == "" ? "" : " s"
  lunit = units == "si" ? " m" : units == "english" ? " ft" : ""
  for (j = 1; j <= nmap; j++) {
    p = nmap > 1 ? int(1 + (nfp - 1) * (j - 1) / (nmap - 1) + 0.5) : nfp
    printf "%s", fld[p] > (t "/map" j ".dat")
    printf "maptitle%d = %s\n", j, q(sprintf("case %d, tau = %g%s (print %d of %d)", fpcase[p], fptau[p], tunit, p, nfp)) > m
    if (lowest == "" || ftmin[p] < lowest) lowest = ftmin[p]
    if (highest == "" || ftmax[p] > highest) highest = ftmax[p]
  }
  printf "maplow = %s\nmaphigh = %s\n", (lowest == "" ? 0 : lowest), (highest == "" ? 1 : highest) > m
  printf "mapxlo = %.9g\nmapxhi = %.9g\nmapdlo = %.9g\nmapdhi = %.9g\n", fxlo, fxhi, fdlo, fdhi > m
  # Contours: per plotting case the case start (its back face), then the
  # surface at each plot time served.
  k = 0
  for (c = 1; c <= ncase; c++) {
    if (!iplot[c]) continue
    label[++k] = sprintf("case %d start, tau = %g%s (back face)", c, tauo[c], tunit)
    back[k] = 1
    kplot = 1
    for (s = 1; s <= steps[c]; s++)
      if (kplot <= 15 && !(pltime[c, kplot] > steptime[c, s])) {
        kplot++; label[++k] = sprintf("tau = %g%s", steptime[c, s], tunit); frametau[k] = steptime[c, s]
      }
  }
  n1 = frames[1] + 0
  # Each surface frame against the first surface frame of its case: when the
  # largest movement is under 2 % of the picture's extent, the movements are
  # drawn F times larger, F the largest of 1, 2, 5 x 10^n that keeps the
  # largest within 10 % of the extent.
  zlo = rlo = 1e300; zhi = rhi = -1e300; movement = 0; ref = 0; nsurf = 0
  for (j = 1; j <= n1; j++) {
    np1[j] = split(frame[1, j], pts, "\n") - 1
    for (i = 1; i <= np1[j]; i++) {
      split(pts[i], zr, " "); fz[j, i] = num(zr[1]); fr[j, i] = num(zr[2])
      if (fz[j, i] < zlo) zlo = fz[j, i]; if (fz[j, i] > zhi) zhi = fz[j, i]
      if (fr[j, i] < rlo) rlo = fr[j, i]; if (fr[j, i] > rhi) rhi = fr[j, i]
    }
    if (back[j]) { ref = 0; continue }
    nsurf++
    if (!ref) { ref = j; if (!reftau) reftau = label[j]; continue }
    refof[j] = ref
    for (i = 1; i <= np1[j] && i <= np1[ref]; i++) {
      d = sqrt((fz[j, i] - fz[ref, i]) ^ 2 + (fr[j, i] - fr[ref, i]) ^ 2)
      if (d > movement) movement = d
    }
  }
  extent = (zhi - zlo > rhi - rlo) ? zhi - zlo : rhi - rlo
  factor = 1
  still = nsurf > 1 && movement < 0.02 * extent
  if (movement >= 1e-4 * extent && still) {
    still = 0
    decade = 10 ^ int(log(0.1 * extent / movement) / log(10))
    factor = decade
    if (2 * decade * movement <= 0.1 * extent) factor = 2 * decade
    if (5 * decade * movement <= 0.1 * extent) factor = 5 * decade
  }
  for (j = 1; j <= n1; j++) {
    for (i = 1; i <= np1[j]; i++) {
      if (factor > 1 && (j in refof)) {
        r0 = refof[j]
        printf "%.9g %.9g\n", fz[r0, i] + factor * (fz[j, i] - fz[r0, i]), fr[r0, i] + factor * (fr[j, i] - fr[r0, i]) > (t "/gnu1.dat")
      } else printf "%.9g %.9g\n", fz[j, i], fr[j, i] > (t "/gnu1.dat")
    }
    printf "\n\n" > (t "/gnu1.dat")
    printf "f1title%d = %s\n", j, q(j <= k ? label[j] : sprintf("frame %d", j)) > m
  }
  printf "exaggerate = %d\nstill = %d\nmovement = %s\nreftau = %s\n", factor, still, q(sprintf("%.2g%s", movement, lunit)), \
         q(reftau == "" ? "" : substr(reftau, 7)) > m
  # Mass-loss frames: the prints of the plotting cases, but the end-of-case print.
  k = 0
  for (p = 1; p <= np; p++) {
    last = p == np || pcase[p + 1] != pcase[p]
    if (iplot[pcase[p]] && !last) { k++; fcase[k] = pcase[p]; label2[k] = sprintf("tau = %g%s", ptau[p], tunit) }
  }
  n2 = frames[2] + 0
  for (j = 1; j <= n2; j++) {
    printf "%s\n\n", frame[2, j] > (t "/gnu2.dat")
    printf "f2title%d = %s\n", j, q(j <= k ? (ncase > 1 ? "case " fcase[j] ", " : "") label2[j] : sprintf("print %d", j)) > m
  }
  # Profiles: ntp(1) frames a print, rows ntp(2), ...; one file a row.
  n3 = frames[3] + 0
  nrows = 0
  j = 0
  for (p = 1; p <= n2 && j < n3; p++) {
    c = p <= k ? fcase[p] : 1
    for (r = 1; r <= ntp[c] && j < n3; r++) {
      j++
      row = ntprow[c, r]
      if (!(row in rowpanel)) { rowpanel[row] = ++nrows; rowof[nrows] = row }
      panel = rowpanel[row]
      printf "%s\n\n", frame[3, j] > (t "/row" panel ".dat")
      nin[panel]++
      printf "r%dtitle%d = %s\n", panel, nin[panel], q(p <= k ? (ncase > 1 ? "case " fcase[p] ", " : "") label2[p] : sprintf("print %d", p)) > m
    }
  }
  printf "n1 = %d\nn2 = %d\nn3 = %d\nnrows = %d\ngridrows = %d\n", n1, n2, n3, nrows, srows[1] > m
  for (r = 1; r <= nrows; r++) printf "row%d = %d\nnin%d = %d\n", r, rowof[r], r, nin[r] > m
}
