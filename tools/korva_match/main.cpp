// korva-match: matches a measured well test from a CSV file on the type-curve plot.
#include <iostream>
#include <string>
#include <vector>

#include "korva_match/app.h"
#include "korva_match/cleanup.h"

int main(int argc, char** argv) {
    // First, before any thread: what a stopped run leaves is removed.
    korva::match::InstallSignalCleanup();
    std::vector<std::string> args(argv, argv + argc);
    return korva::match::RunKorvaMatch(args, std::cout, std::cerr);
}
