#!/usr/bin/env bash
# Runs every built fuzz target for a while: fuzz/run-all.sh BUILD_DIR [SECONDS]
# A seed corpus in fuzz/corpus/<target>/ is used when present; finds are
# written to BUILD_DIR/fuzz-findings/.
set -euo pipefail
build=${1:?build dir}
seconds=${2:-60}
src=$(cd "$(dirname "$0")" && pwd)
findings="$build/fuzz-findings"
mkdir -p "$findings"
status=0
for target in $(find "$build/fuzz" -maxdepth 2 -type f -executable -name 'fuzz_*' | sort); do
  name=$(basename "$target")
  work=$(mktemp -d)
  seeds=()
  [ -d "$src/corpus/$name" ] && seeds+=("$src/corpus/$name")
  echo "== $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=512 -timeout=10 \
       -print_final_stats=1 -artifact_prefix="$findings/$name-" \
       "$work" "${seeds[@]}" >"$findings/$name.log" 2>&1; then
    echo "!! $name found a problem:"; tail -40 "$findings/$name.log"; status=1
  else
    grep -E 'stat::number_of_executed_units|Done' "$findings/$name.log" | tail -2
  fi
  rm -rf "$work"
done
exit $status
