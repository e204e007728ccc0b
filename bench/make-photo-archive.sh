#!/usr/bin/env bash
# Builds an archive of 36 generated photo-sized JPEGs (2 to 4 MB each, 256 KiB chunks).
#   bench/make-photo-archive.sh OUT.i4r [BUILD_DIR]
# Then time extracting its last entry against the floor:
#   BUILD_DIR/bench/archive/bench_archive_extract OUT.i4r --index 35
set -euo pipefail
out=${1:?usage: bench/make-photo-archive.sh OUT.i4r [BUILD_DIR]}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build}

cmake --build "$build" --target bench_make_photos bench_archive_extract tossly-archive -j2 >/dev/null
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
"$build/bench/archive/bench_make_photos" "$pictures" 36
"$build/tossly/bin/tossly-archive" pack "$out" "$pictures"/photo*.jpg --chunk-size 262144
"$build/tossly/bin/tossly-archive" list "$out" | awk '{ bytes += $2 } END { printf "%d entries, %.1f MB\n", NR, bytes / 1e6 }'
