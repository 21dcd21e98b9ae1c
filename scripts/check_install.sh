#!/usr/bin/env bash
# Checks the installed package as a host developer meets it. Installs a built tree (stripped, as
# the README's install line does) into a temporary prefix; compiles every installed header on its
# own with only <prefix>/include on the include path; builds the host guide's three examples against
# the package through find_package(korva) and through the README's pkg-config line (with its
# rpath, a clean path); then runs them without LD_LIBRARY_PATH and with the source tree's resources
# out of reach, so the installed library must find its own. Usage: check_install.sh <build-dir>
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" --strip > /dev/null
lib="$(find "$prefix" -name 'libkorva.so.*.*' -print -quit)"
[ -n "$lib" ] || fail "no libkorva.so installed"
libdir="$(dirname "$lib")"
if readelf -S "$lib" | grep -q '\.debug_info'; then fail "the installed library keeps its debug information"; fi

# Every installed header compiles by itself, warning-free, with each compiler at hand.
compilers=("${CXX:-g++}")
if command -v clang++ > /dev/null && [ "$(command -v clang++)" != "$(command -v "${compilers[0]}")" ]; then
  compilers+=(clang++)
fi
headers="$(cd "$prefix/include" && find korva -name '*.h' | sort)"
for cxx in "${compilers[@]}"; do
  bad="$(printf '%s\n' "$headers" | xargs -P "${JOBS:-4}" -I{} sh -c \
    'printf "#include <%s>\n" "$1" | "$2" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I"$3" -x c++ - \
       > /dev/null 2>&1 || echo "$1"' sh {} "$cxx" "$prefix/include")"
  [ -z "$bad" ] || fail "installed headers that do not compile alone with $cxx:"$'\n'"$bad"
done
nheaders="$(printf '%s\n' "$headers" | wc -l)"

mkdir -p "$work/host"
cp "$here/examples/host_guide.cpp" "$work/host/host.cpp"
cp "$here/examples/host_match.cpp" "$work/host/match.cpp"
cp "$here/examples/host_match_stages.cpp" "$work/host/stages.cpp"

# With CMake.
cat > "$work/host/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(korva_host CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(korva REQUIRED)
add_executable(korva_host host.cpp)
target_link_libraries(korva_host PRIVATE korva::korva)
add_executable(korva_host_match match.cpp)
target_link_libraries(korva_host_match PRIVATE korva::korva)
add_executable(korva_host_stages stages.cpp)
target_link_libraries(korva_host_stages PRIVATE korva::korva)
CMAKE
cmake -S "$work/host" -B "$work/host/build" -DCMAKE_PREFIX_PATH="$prefix" > /dev/null
cmake --build "$work/host/build" > /dev/null
includes="$(grep -ho -- '-I[^ ]*\|-isystem [^ ]*' "$work/host/build/CMakeFiles/korva_host.dir/flags.make" | sort -u | tr '\n' ' ')"
[ "$includes" = "-isystem $prefix/include " ] || fail "the CMake package asks for more than <prefix>/include: $includes"

# With pkg-config: Cflags only <prefix>/include, and the line of the README and the guide.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
pkg-config --exists korva || fail "pkg-config does not find korva"
read -r -a cflags <<< "$(pkg-config --cflags korva)"
if [ "${#cflags[@]}" -ne 1 ] || [ "${cflags[0]#-I}" = "${cflags[0]}" ] ||
   [ "$(cd "${cflags[0]#-I}" && pwd -P)" != "$(cd "$prefix/include" && pwd -P)" ]; then
  fail "pkg-config --cflags asks for more than <prefix>/include: ${cflags[*]}"
fi
# Its paths are clean: the rpath taken from libdir goes into the host as it stands.
real_prefix="$(cd "$prefix" && pwd -P)"
for var in libdir:lib includedir:include; do
  got="$(pkg-config --variable="${var%%:*}" korva)"
  case "$got" in
    *//* | */./* | */../* | */. | */..) fail "pkg-config --variable=${var%%:*} is not a clean path: $got" ;;
  esac
  [ "$(cd "$got" && pwd -P)" = "$real_prefix/${var#*:}" ] || fail "pkg-config --variable=${var%%:*} is not <prefix>/${var#*:}: $got"
done
# shellcheck disable=SC2016
line='g++ -std=c++20 host.cpp $(pkg-config --cflags --libs korva) -Wl,-rpath,$(pkg-config --variable=libdir korva)'
for doc in README.md docs/host-guide.md; do
  grep -qF -- "$line" "$here/$doc" || fail "$doc does not give the pkg-config line: $line"
done
(cd "$work/host" && eval "${line/g++/"${CXX:-g++}"} -o korva_host_pc")
(cd "$work/host" && eval "${line/g++ -std=c++20 host.cpp/"${CXX:-g++}" -std=c++20 match.cpp} -o korva_host_match_pc")
(cd "$work/host" && eval "${line/g++ -std=c++20 host.cpp/"${CXX:-g++}" -std=c++20 stages.cpp} -o korva_host_stages_pc")

# Run both: no LD_LIBRARY_PATH, no KORVA_RESOURCE_DIR, the source resources hidden where the
# machine allows it (a private mount namespace).
run() {
  env -u KORVA_RESOURCE_DIR -u LD_LIBRARY_PATH KORVA_CONFIG_DIR="$work/config" TMPDIR="$work" "$@"
}
hidden=0
mkdir -p "$work/empty"
if unshare -rm true 2>/dev/null; then hidden=1; fi
csv="$here/examples/Bourdet_1983_2.csv"
for exe in "$work/host/build/korva_host" "$work/host/korva_host_pc"; do
  rm -f "$work/plot.png"
  if [ $hidden -eq 1 ]; then
    out="$(run unshare -rm sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh \
             "$work/empty" "$here/resources" "$exe" "$csv" "$work/plot.png" 2>&1)" || true
  else
    out="$(run "$exe" "$csv" "$work/plot.png" 2>&1)" || true
  fi
  case "$out" in
    *"plot written to"*) [ -s "$work/plot.png" ] || fail "$(basename "$exe") wrote no PNG" ;;
    *) fail "$(basename "$exe") failed: $out" ;;
  esac
done
# The matching example on the demo's build-up at its match point: the results with their units.
for exe in "$work/host/build/korva_host_match" "$work/host/korva_host_match_pc"; do
  if [ $hidden -eq 1 ]; then
    out="$(run unshare -rm sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh \
             "$work/empty" "$here/resources" "$exe" "$csv" 0.0114 12.0 0.401 73 0.25 1.3 0.5 1e-5 2>&1)" || true
  else
    out="$(run "$exe" "$csv" 0.0114 12.0 0.401 73 0.25 1.3 0.5 1e-5 2>&1)" || true
  fi
  case "$out" in
    *"Permeability: k = "*" md"*"Skin: S = "*) ;;
    *) fail "$(basename "$exe") failed: $out" ;;
  esac
done
# The two-stage example on its metric drawdown: both stages' results in metric units.
stages_args=("$here/examples/fault_drawdown_metric.csv" 30000 0.001785963271 8.93008177 0.002632008598 0.1 10 0.2 1.2 1 1.5e-6)
for exe in "$work/host/build/korva_host_stages" "$work/host/korva_host_stages_pc"; do
  if [ $hidden -eq 1 ]; then
    out="$(run unshare -rm sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh \
             "$work/empty" "$here/resources" "$exe" "${stages_args[@]}" 2>&1)" || true
  else
    out="$(run "$exe" "${stages_args[@]}" 2>&1)" || true
  fi
  case "$out" in
    *"Wellbore storage coefficient: C = "*" m3/kPa"*"Distance to the first boundary: L1 = "*" m"*) ;;
    *) fail "$(basename "$exe") failed: $out" ;;
  esac
done
[ $hidden -eq 1 ] && how="source resources hidden" || how="source resources not hidden (no mount namespace)"
echo "installed package works: $nheaders headers compile alone (${compilers[*]}); stripped library;" \
  "CMake and pkg-config hosts (log-log, matching and two-stage examples) built with <prefix>/include only and run without LD_LIBRARY_PATH, $how"
