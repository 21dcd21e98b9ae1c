#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and builds and runs a small host against it through
# find_package(korva), so the installed package stays usable. Usage: check_install.sh <build-dir>
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > /dev/null
mkdir -p "$work/host"
cat > "$work/host/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(korva_host CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(korva REQUIRED)
add_executable(korva_host main.cpp)
target_link_libraries(korva_host PRIVATE korva::korva)
CMAKE
cat > "$work/host/main.cpp" <<'CPP'
#include <korva/korva.h>
#include "platform/utils/CKorUtils.h"
#include <iostream>
int main() {
    auto utils = std::make_shared<korva::CKorUtils>();
    korva::CKorvaGlobalData engine(utils);
    korva::sTitleData t;
    utils->bGetTitleData(39, t);
    const bool ok = t.szUnitName == "psi" && !utils->szLoadString("ST_NO_MEMORY").empty();
    std::cout << (ok ? "installed package works" : "installed package lacks its resources") << "\n";
    return ok ? 0 : 1;
}
CPP
cmake -S "$work/host" -B "$work/host/build" -DCMAKE_PREFIX_PATH="$work/prefix" > /dev/null
cmake --build "$work/host/build" > /dev/null
KORVA_CONFIG_DIR="$work/config" KORVA_RESOURCE_DIR="$work/prefix/share/korva/resources" \
  LD_LIBRARY_PATH="$work/prefix/lib:$work/prefix/lib64:${LD_LIBRARY_PATH:-}" "$work/host/build/korva_host"
