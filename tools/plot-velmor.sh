#!/bin/sh
# Turns the CSV files of velmor runs into PNG images with gnuplot; --help says
# what it draws.
usage_text="Usage: plot-velmor.sh [--units si|english] [-o OUTDIR] DIR...
       plot-velmor.sh DIR OUTDIR

Draws the results of a velmor run made with --csv (DIR: where it ran) as PNG
images, into DIR or OUTDIR (with several runs: OUTDIR/<name of each DIR>). A DIR
that holds runs in its subdirectories (the output directory of a batch) stands
for each of them.
  velmor-v.png           total velocity V from hub to shroud, a curve per
                         station with printed points, titled by its title card
  velmor-vm.png          meridional velocity VM
  velmor-beta.png        flow angle BETA
  velmor-meridional.png  the duct in the (z, r) plane: each station's line from
                         hub to shroud, its points coloured by VM, the hub and
                         shroud through the stations' ends (a gap between decks
                         that a NEXT -1 card chains stays a gap), a station
                         without a solution dashed red; a duct much shorter
                         than it is tall drawn 0.6 of its height wide

Options:
  --units si|english  label the axes in SI (m/s, m) or English (ft/s, ft) units;
                      without it they say \"units of the input\" (velmor is
                      unit-agnostic; BETA is in degrees either way)
  -o, --output-dir D  where the images go
The labels follow --units alone: the tool cannot know the units a deck is
written in (velmor takes them as given), so every picture says where its labels
come from, and a warning is printed when the run title of a deck names the
other system (SI or metric, English or imperial).
  -h, --help          this text

Exit status: 0 when every run was drawn; 2 after a line on standard error when a
file the plots need is missing or a run has no station."
marker=velmor-stations.csv
set -eu
. "$(dirname "$(readlink -f "$0" 2>/dev/null || printf '%s' "$0")")/plot-setup.sh"

plot_run() {
dir=$1
out=$2
for f in velmor-stations.csv velmor-points.csv; do
  [ -f "$dir/$f" ] || { echo "$me: the plots need $dir/$f (run velmor with --csv)" >&2; return 2; }
done
t=$tmp/$(printf '%s' "$dir" | cksum | cut -d' ' -f1)
mkdir -p "$t"

# From the stations: their lines (two points each), the hub and shroud outlines
# (one block per case), and the ends of solved stations without printed points
# (coloured by their hub and shroud VM). From the points: one block per station
# with its profiles, and every point with its VM.
# The run title of each case: the line before its hub table in velmor.out.
report=$dir/velmor.out
[ -f "$report" ] || report=/dev/null
awk -v t="$t" "$(cat "$here/csv.awk")"'
  function q(s) { gsub(/\\/, "\\\\", s); gsub(/"/, "\\\"", s); return "\"" s "\"" }
  FNR == 1 { file++; if (file == 1) csvheader($0, sc); else if (file == 2) csvheader($0, pc) }
  file == 3 {
    line = $0; sub(/\r$/, "", line)
    if (line ~ /^ HUB OUTPUT DATA FOR/) { sub(/^ +/, "", previous); sub(/ +$/, "", previous); run[++nruns] = previous }
    previous = line
    next
  }
  FNR == 1 { next }
  file == 1 {
    csvsplit($0, f)
    c = f[sc["case"]]
    deckof[c] = f[sc["deck"]]
    if (c != lastcase && ns > 0) { printf "\n" >> (t "/hub.dat"); printf "\n" >> (t "/tip.dat") }
    if (c != lastcase) cases++
    lastcase = c
    ns++
    title[c, f[sc["station"]]] = f[sc["title"]]
    for (k = 0; k < 2; k++) {
      z = f[sc[k ? "ztip" : "zhub"]] + 0; r = f[sc[k ? "rtip" : "rhub"]] + 0
      if (ns == 1 && k == 0) { zlo = zhi = z; rlo = rhi = r }
      if (z < zlo) zlo = z; if (z > zhi) zhi = z; if (r < rlo) rlo = r; if (r > rhi) rhi = r
    }
    printf "%s %s\n%s %s\n\n", f[sc["zhub"]], f[sc["rhub"]], f[sc["ztip"]], f[sc["rtip"]] >> (t "/lines.dat")
    if (f[sc["end"]] == "failed") {
      printf "%s %s\n%s %s\n\n", f[sc["zhub"]], f[sc["rhub"]], f[sc["ztip"]], f[sc["rtip"]] >> (t "/failed.dat")
      nfailed++
    }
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
    printf "nb = %d\nns = %d\nnp = %d\nnends = %d\nnfailed = %d\ncases = %d\n", nb, ns, np, nends, nfailed, cases > (t "/titles.gp")
    printf "zlo = %.9g\nzhi = %.9g\nrlo = %.9g\nrhi = %.9g\n", zlo, zhi, rlo, rhi > (t "/titles.gp")
    for (c = 1; c <= cases; c++) printf "deck%d = %s\nrun%d = %s\n", c, q(deckof[c]), c, q(run[c]) > (t "/titles.gp")
    longest = 0
    for (b = 1; b <= nb; b++) {
      name = title[bc[b], bs[b]]
      if (name == "") name = "station " bs[b]
      name = (cases > 1 ? "case " bc[b] ": " : "") name
      if (length(name) > longest) longest = length(name)
      printf "t%d = %s\n", b, q(name) > (t "/titles.gp")
    }
    printf "longest = %d\n", longest > (t "/titles.gp")
  }' "$dir/velmor-stations.csv" "$dir/velmor-points.csv" "$report"

value() { sed -n "s/^$1 = //p" "$t/titles.gp"; }
ns=$(value ns)
nb=$(value nb)
if [ "$ns" -eq 0 ]; then
  echo "$me: $dir/velmor-stations.csv holds no stations" >&2
  return 2
fi
c=1
while [ "$c" -le "$(value cases)" ]; do
  check_units "$(value "deck$c" | tr -d '"')" "$(value "run$c" | sed 's/^"//; s/"$//')"
  c=$((c + 1))
done
mkdir -p "$out"
gnuplot -e "tmp='$t'; out='$out'; term='$term'; units='$units'" "$here/velmor-plots.gp"
if [ "$nb" -gt 0 ]; then
  for q in v vm beta; do echo "$out/velmor-$q.png: $nb stations"; done
else
  echo "$me: no station of the run printed its points (IPRINT 0): no profile plots" >&2
fi
echo "$out/velmor-meridional.png: $ns stations"
return 0
}

result=0
exec 3<"$outs"
while IFS= read -r run; do
  IFS= read -r dest <&3
  plot_run "$run" "$dest" || result=2
done <"$runs"
exit $result
