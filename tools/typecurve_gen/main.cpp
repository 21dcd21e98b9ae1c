// Writes the shipped type-curve family files.
//   korva_typecurve_gen [--out DIR] [--only STEM] [--threads N]
// DIR defaults to resources/typecurves of the source tree.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "family.h"
#include "search_check.h"

#ifndef KORVA_SOURCE_DIR
#define KORVA_SOURCE_DIR "."
#endif

int main(int argc, char** argv) {
    using namespace korva::tcgen;
    std::string out = std::string(KORVA_SOURCE_DIR) + "/resources/typecurves";
    std::string only;
    unsigned threads = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (a == "--threads" && i + 1 < argc) {
            threads = static_cast<unsigned>(std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--out DIR] [--only STEM] [--threads N]\n", argv[0]);
            return 2;
        }
    }
    const auto all = AllFamilies();
    int written = 0;
    for (const FamilySpec& spec : all) {
        if (!only.empty() && spec.stem != only) continue;
        const auto t0 = std::chrono::steady_clock::now();
        const FamilyData data = ComputeFamily(spec, {}, threads);
        const std::string path = out + "/" + spec.stem + spec.ext;
        // A family whose curves the closest-curve search cannot tell apart is not written.
        if (const auto faults = SearchFaults(data); !faults.empty()) {
            std::fprintf(stderr, "%s: the closest-curve search does not find every curve:\n", path.c_str());
            for (const std::string& f : faults) std::fprintf(stderr, "  %s\n", f.c_str());
            return 1;
        }
        std::ofstream f(path, std::ios::binary);
        f << FormatFamily(data);
        if (!f) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%-14s %3zu curves x %3zu rows  %.2f s\n", (spec.stem + spec.ext).c_str(), data.curves.size(),
                    data.x.size(), s);
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "no family named %s\n", only.c_str());
        return 2;
    }
    return 0;
}
