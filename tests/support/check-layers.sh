#!/usr/bin/env bash
# The layers of src/ include only downward: a file may include its own layer
# and those listed for it, never one above. A forbidden include fails here,
# with the file and the line, before it can grow into a cycle.
set -euo pipefail
src=${1:?the src folder}

declare -A allowed=(
  [core]="core"
  [db]="core db"
  [rules]="core db rules"
  [grid]="core db grid"
  [workbook]="core grid workbook"
  [masters]="core db rules grid masters"
  [orders]="core db rules grid workbook masters orders"
  [ui/controls]="core db rules grid ui/controls"
  [ui/grid]="core db rules grid masters ui/controls ui/grid"
  [ui/masters]="core db rules grid workbook masters ui/controls ui/grid ui/masters"
  [ui/orders]="core db rules grid workbook masters orders ui/controls ui/grid ui/masters ui/orders"
  [ui/app]="core db rules grid workbook masters orders ui/controls ui/grid ui/masters ui/orders ui/app"
)

status=0
for layer in "${!allowed[@]}"; do
  [[ -d $src/$layer ]] || { echo "no such layer folder: $src/$layer"; status=1; continue; }
  # file:line:target of every project include, judged in one pass.
  bad=$(grep -Hn '^#include "[a-z_]*/' "$src/$layer"/*.cpp "$src/$layer"/*.h 2>/dev/null \
    | sed -E 's/^([^:]+):([0-9]+):#include "([^"]+)".*/\1:\2:\3/' \
    | awk -F: -v layer="$layer" -v allowed="${allowed[$layer]}" '
        BEGIN { n = split(allowed, a, " "); for (i = 1; i <= n; i++) ok[a[i]] = 1 }
        { dir = $3; sub(/\/[^\/]*$/, "", dir); if (dir !~ /^ui\//) sub(/\/.*/, "", dir)
          if (!(dir in ok)) print $1 ":" $2 ": " layer " may not include " $3 }')
  if [[ -n $bad ]]; then
    echo "$bad"
    status=1
  fi
done
# Every folder of src/ below the programs is a layer named above.
for dir in "$src"/*/ "$src"/ui/*/; do
  name=${dir#"$src"/}; name=${name%/}
  [[ $name == main || $name == ui ]] && continue
  [[ -n ${allowed[$name]+x} ]] || { echo "$name is not a known layer"; status=1; }
done
exit $status
