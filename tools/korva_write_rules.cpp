// Writes the two rules files: korva_write_rules <folder>
#include <cstdio>
#include <string>

#include "lines/rules_tables.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korva_write_rules <folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    bool ok = korva::bWriteRulesFile(folder + "/korva_rules1.bin", korva::RulesFileWords(korva::DefaultInnerRules())) &&
              korva::bWriteRulesFile(folder + "/korva_rules2.bin", korva::RulesFileWords(korva::DefaultOuterRules()));
    if (!ok) std::fprintf(stderr, "korva_write_rules: cannot write into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
