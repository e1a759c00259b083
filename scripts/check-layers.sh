#!/usr/bin/env bash
# The layers of src/, checked over the #include lines. From the bottom: common,
# components, printing, documents, the business areas (every other folder: stockin,
# purchasing, stockout, masterdata, returns, transfers, losses, pricing, stocktake,
# reports ...), app. A file includes headers of its own folder and of the layers below
# its own, nothing above: a business area never includes another area (what two areas
# share moves down into documents), and app may include every folder since it registers
# the areas' windows. Every include that breaks this is printed; then the check fails.
# Usage: scripts/check-layers.sh [src folder]
set -euo pipefail
SRC="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}"
SRC="${SRC%/}"

folders=""
for d in "$SRC"/*/; do
  d="${d%/}"
  folders+=" ${d##*/}"
done

grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$SRC" --include='*.h' --include='*.cpp' |
  awk -F: -v src="$SRC/" -v folders="$folders" '
    function rank(f) {
      if (f == "common") return 0
      if (f == "components") return 1
      if (f == "printing") return 2
      if (f == "documents") return 3
      if (f == "app") return 5
      return 4
    }
    BEGIN {
      n = split(folders, list, " ")
      for (i = 1; i <= n; ++i) known[list[i]] = 1
      bad = 0
    }
    {
      path = $1
      line = $2
      text = $0
      sub(/^[^:]*:[^:]*:/, "", text)
      rel = substr(path, length(src) + 1)
      split(rel, p, "/")
      from = p[1]
      if (!match(text, /"[^"]*"|<[^>]*>/)) next
      target = substr(text, RSTART + 1, RLENGTH - 2)
      while (substr(target, 1, 3) == "../") target = substr(target, 4)
      if (index(target, "/") == 0) next
      split(target, t, "/")
      to = t[1]
      if (!(to in known) || to == from || rank(to) < rank(from)) next
      printf "%s:%s: %s may not include %s\n", rel, line, from, target
      bad = 1
    }
    END {
      if (bad) print "layer check failed: see the includes above" > "/dev/stderr"
      exit bad
    }'
echo "layer check: every include keeps to the layers"
