#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and builds the host guide's example against it, once
# through find_package(korva) and once through pkg-config, with only <prefix>/include on the include
# path; then runs both with the source tree's resources out of reach, so the installed library must
# find its own. Usage: check_install.sh <build-dir>
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > /dev/null
libdir="$(dirname "$(find "$work/prefix" -name 'libkorva.so*' -print -quit)")"

# With CMake.
mkdir -p "$work/host"
cp "$here/examples/host_guide.cpp" "$work/host/main.cpp"
cat > "$work/host/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(korva_host CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(korva REQUIRED)
add_executable(korva_host main.cpp)
target_link_libraries(korva_host PRIVATE korva::korva)
CMAKE
cmake -S "$work/host" -B "$work/host/build" -DCMAKE_PREFIX_PATH="$work/prefix" > /dev/null
cmake --build "$work/host/build" > /dev/null
includes="$(grep -ho -- '-I[^ ]*\|-isystem [^ ]*' "$work/host/build/CMakeFiles/korva_host.dir/flags.make" | sort -u | tr '\n' ' ')"
if [ "$includes" != "-isystem $work/prefix/include " ]; then
  echo "check_install: the package asks for more than <prefix>/include: $includes" >&2
  exit 1
fi

# With pkg-config.
PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --exists korva
flags="$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs korva)"
# shellcheck disable=SC2086
g++ -std=c++20 -o "$work/host/korva_host_pc" "$work/host/main.cpp" $flags

# Run both with the source tree's resources hidden where the machine allows it (a private mount
# namespace), and always without KORVA_RESOURCE_DIR.
run() {
  env -u KORVA_RESOURCE_DIR KORVA_CONFIG_DIR="$work/config" TMPDIR="$work" \
    LD_LIBRARY_PATH="$libdir:${LD_LIBRARY_PATH:-}" "$@"
}
hidden=0
mkdir -p "$work/empty"
if unshare -rm true 2>/dev/null; then hidden=1; fi
for exe in "$work/host/build/korva_host" "$work/host/korva_host_pc"; do
  if [ $hidden -eq 1 ]; then
    out="$(run unshare -rm sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh \
             "$work/empty" "$here/resources" "$exe" "$work/plot.png")"
  else
    out="$(run "$exe" "$work/plot.png")"
  fi
  case "$out" in
    *"plot written to"*) ;;
    *) echo "check_install: $(basename "$exe") failed: $out" >&2; exit 1 ;;
  esac
done
[ $hidden -eq 1 ] && how="source resources hidden" || how="source resources not hidden (no mount namespace)"
echo "installed package works: CMake and pkg-config hosts built with <prefix>/include only, run with $how"
