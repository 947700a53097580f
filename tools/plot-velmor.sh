#!/bin/sh
# Turns the CSV files of a velmor run (--csv) into PNG images with gnuplot:
#   velmor-v.png           total velocity V across the passage, one curve per station
#   velmor-vm.png          meridional velocity VM across the passage
#   velmor-beta.png        flow angle BETA across the passage
#   velmor-meridional.png  the duct in the (z, r) plane: each station's line from
#                          hub to shroud, its points coloured by VM, and the hub
#                          and shroud outlines through the stations' ends
# The curves come from velmor-points.csv, which holds the stations with IPRINT
# set; the meridional view draws every station of velmor-stations.csv.
# Usage: tools/plot-velmor.sh DIR [OUTDIR]   (DIR: where velmor ran; OUTDIR: DIR)
# Exit status 2 when DIR lacks either CSV file or nothing can be plotted.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/plot-setup.sh"
for f in velmor-stations.csv velmor-points.csv; do
  [ -f "$dir/$f" ] || { echo "$me: the plots need $dir/$f (run velmor with --csv)" >&2; exit 2; }
done

# From the stations: their lines (two points each), the hub and shroud outlines
# (one block per case), and the ends of solved stations without printed points
# (coloured by their hub and shroud VM). From the points: one block per station
# with its profiles, and every point with its VM.
awk -v t="$tmp" "$(cat "$here/csv.awk")"'
  FNR == 1 { file++; if (file == 1) csvheader($0, sc); else csvheader($0, pc); next }
  file == 1 {
    csvsplit($0, f)
    c = f[sc["case"]]
    if (c != lastcase && ns > 0) { printf "\n" >> (t "/hub.dat"); printf "\n" >> (t "/tip.dat") }
    if (c != lastcase) cases++
    lastcase = c
    ns++
    printf "%s %s\n%s %s\n\n", f[sc["zhub"]], f[sc["rhub"]], f[sc["ztip"]], f[sc["rtip"]] >> (t "/lines.dat")
    printf "%s %s\n", f[sc["zhub"]], f[sc["rhub"]] >> (t "/hub.dat")
    printf "%s %s\n", f[sc["ztip"]], f[sc["rtip"]] >> (t "/tip.dat")
    if (f[sc["end"]] != "failed" && f[sc["points"]] == 0) {
      printf "%s %s %s\n%s %s %s\n", f[sc["zhub"]], f[sc["rhub"]], f[sc["vmhub"]], \
             f[sc["ztip"]], f[sc["rtip"]], f[sc["vmtip"]] >> (t "/ends.dat")
      nends++
    }
    next
  }
  {
    csvsplit($0, f)
    key = f[pc["case"]] SUBSEP f[pc["station"]]
    if (!(key in block)) { block[key] = ++nb; bc[nb] = f[pc["case"]]; bs[nb] = f[pc["station"]] }
    b = block[key]
    rows[b] = rows[b] ((f[pc["i"]] - 1) / 100) " " f[pc["v"]] " " f[pc["vm"]] " " f[pc["beta"]] "\n"
    printf "%s %s %s\n", f[pc["z"]], f[pc["r"]], f[pc["vm"]] >> (t "/points.dat")
    np++
  }
  END {
    for (b = 1; b <= nb; b++) printf "%s\n\n", rows[b] > (t "/profiles.dat")
    printf "nb = %d\nns = %d\nnp = %d\nnends = %d\n", nb, ns, np, nends > (t "/titles.gp")
    for (b = 1; b <= nb; b++)
      printf "t%d = \"%sstation %d\"\n", b, (cases > 1 ? "case " bc[b] ", " : ""), bs[b] > (t "/titles.gp")
  }' "$dir/velmor-stations.csv" "$dir/velmor-points.csv"

value() { sed -n "s/^$1 = //p" "$tmp/titles.gp"; }
ns=$(value ns)
nb=$(value nb)
if [ "$ns" -eq 0 ]; then
  echo "$me: $dir/velmor-stations.csv holds no stations" >&2
  exit 2
fi
mkdir -p "$out"
gnuplot -e "tmp='$tmp'; out='$out'; term='$term'" "$here/velmor-plots.gp"
if [ "$nb" -gt 0 ]; then
  for q in v vm beta; do echo "$out/velmor-$q.png: $nb stations"; done
else
  echo "$me: no station of the run printed its points (IPRINT 0): no profile plots" >&2
fi
echo "$out/velmor-meridional.png: $ns stations"
exit 0
