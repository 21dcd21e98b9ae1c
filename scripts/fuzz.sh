#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (AddressSanitizer and UBSan on) and runs each
# for a fixed time on a corpus seeded from the shipped data files. One line per target: inputs
# tried and failures. Exits non-zero when a target failed; its input is kept under <build>/crashes.
# Usage: scripts/fuzz.sh [build folder] [seconds per target] [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/fuzz}
seconds=${2:-30}
jobs=${3:-4}

# clang and its fuzzer runtime come with the set-up of the build
bash scripts/setup.sh

mkdir -p "$build"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DKORVA_FUZZ=ON \
         -DKORVA_BUILD_TESTS=OFF -DKORVA_BUILD_BENCH=OFF -DBUILD_SHARED_LIBS=OFF "${launcher[@]}" &&
       cmake --build "$build" -j "$jobs"; } >"$build/build.log" 2>&1; then
  tail -30 "$build/build.log" >&2
  exit 1
fi

# A valid family of at most 2 curves of 6 points cut from a shipped family file: small seeds
# keep the inputs tried per second high, and a valid file lets the fuzzer reach past the header.
small_family() {
  awk 'NR == 1 { n = $2; p = $3; d = ($5 == 2); nn = (n < 2 ? n : 2); pp = (p < 6 ? p : 6);
                 $2 = nn; $3 = pp; print; next }
       { r = NR - 2 }
       r < p { if (r < pp) print; next }
       { r -= p; blocks = n * (p + 1) }
       r >= blocks { if (!d) next; r -= blocks; if (r >= blocks) next }
       { b = int(r / (p + 1)); k = r % (p + 1); if (b < nn && k <= pp) print }' "$1"
}

# seeds: the shipped files of each reader; korva-match's inputs behind the byte that picks the reader
seeds() {
  mkdir -p "$build/seeds/$1"
  case "$1" in
    fuzz_string_tables) find resources/strings -name '*.txt' | head -50 ;;
    fuzz_units_database) ls resources/units/*.tsv ;;
    fuzz_config_store) ;;
    fuzz_rules_tables) ls resources/rules/*.bin ;;
    fuzz_tc_families)
      for f in $(find resources/typecurves -type f ! -name '*.md' 2>/dev/null); do
        small_family "$f" >"$build/seeds/$1/$(basename "$f")"
        echo "$build/seeds/$1/$(basename "$f")"
      done ;;
    fuzz_korva_match_input)
      printf '\000%s' "-1.5e3" >"$build/seeds/$1/number"
      printf '\001%s' "2024-03-01 06:30:00" >"$build/seeds/$1/date"
      for f in examples/*.csv; do { printf '\002'; head -n 40 "$f"; } >"$build/seeds/$1/$(basename "$f")"; done
      for f in examples/*.ini; do { printf '\003'; cat "$f"; printf '[rates]\nstep1 = 0, 1500\nstep2 = 18.04, 0\n'; } >"$build/seeds/$1/$(basename "$f")"; done
      printf '\004time,rate\n0,1500\n18.04,0\n' >"$build/seeds/$1/rates.csv"
      ls "$build/seeds/$1"/* ;;
  esac
}

failed=0
mkdir -p "$build/crashes"
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  while read -r f; do [ -n "$f" ] && cp -f "$f" "$corpus/" ; done < <(seeds "$name")
  log="$build/$name.log"
  rc=0
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$build/crashes/$name-" "$corpus" >"$log" 2>&1 || rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  fails=0
  [ "$rc" -ne 0 ] && fails=1 && failed=1
  echo "$name: ${runs:-0} inputs tried in ${seconds} s, $fails failures$( [ "$rc" -ne 0 ] && echo " (see $log)")"
done
exit $failed
