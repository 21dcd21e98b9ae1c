#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing; with the
# argument "demo" only those that korva-match needs.
set -euo pipefail
packages=(
  cmake
  g++
  make
  pkg-config
  libcairo2-dev
  libfontconfig-dev
  zlib1g-dev
  fonts-liberation
  libcli11-dev
  libcsv-dev
  libfast-float-dev
  nlohmann-json3-dev
)
if [ "${1:-}" != "demo" ]; then
  # clang 14 and its sanitizer and fuzzer runtimes: the sanitizer build of the tests, make fuzz
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev libboost-dev clang-14 libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
