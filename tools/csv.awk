# Splits one CSV record (RFC 4180: quoted fields, doubled quotes) into f[1..n]
# and returns n. A carriage return of a CR LF line end is dropped. The plot tools
# put these functions in front of their own awk programs.
function csvsplit(line, f,    n, i, c, q, field, len) {
  n = 0
  field = ""
  q = 0
  len = length(line)
  for (i = 1; i <= len; i++) {
    c = substr(line, i, 1)
    if (q) {
      if (c == "\"") {
        if (substr(line, i + 1, 1) == "\"") { field = field c; i++ } else q = 0
      } else field = field c
    } else if (c == "\"") q = 1
    else if (c == ",") { f[++n] = field; field = "" }
    else if (c != "\r") field = field c
  }
  f[++n] = field
  return n
}

# The column of each header name: col[name] = index.
function csvheader(line, col,    h, n, k) {
  n = csvsplit(line, h)
  for (k = 1; k <= n; k++) col[h[k]] = k
  return n
}
