// korva-match: matches a measured well test from a CSV file on the type-curve plot.
#include <iostream>
#include <string>
#include <vector>

#include "korva_match/app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return korva::match::RunKorvaMatch(args, std::cout, std::cerr);
}
