// Runs korva-match as the command line does, in a temporary folder, and keeps what it printed.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "korva_match/app.h"
#include "support/utils_fixture.h"

namespace korva::match::test {

struct RunResult {
    int code = -1;
    std::string out, err;
};

class MatchProgramTest : public ::testing::Test {
protected:
    std::filesystem::path File(const std::string& name) const { return folder.Path() / name; }

    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(File(name), std::ios::binary) << text;
        return File(name).string();
    }

    RunResult Run(std::vector<std::string> args) const {
        args.insert(args.begin(), "korva-match");
        std::ostringstream out, err;
        RunResult r;
        r.code = RunKorvaMatch(args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Files of the folder, for "no partial output" checks.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::string Example(const std::string& name) {
        return (std::filesystem::path(KORVA_SOURCE_DIR) / "examples" / name).string();
    }

    korva::test::UtilsTempFolder folder;
};

// Bourdet's build-up: the fluid and rock data of its header, oilfield units.
inline std::vector<std::string> BourdetWellData() {
    return {"--h", "73", "--phi", "0.25", "--B", "1.3", "--mu", "0.5", "--ct", "1e-5", "--rw", "0.401"};
}

// A number as a command-line argument, to 10 digits.
inline std::string Num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.10g", v);
    return b;
}

// The JSON a run printed; a parse failure fails the test and gives null.
inline nlohmann::json ParseJson(const std::string& text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        ADD_FAILURE() << "not JSON: " << e.what() << "\n" << text;
        return nullptr;
    }
}

// The value of the result with that symbol in a run's JSON; NaN when there is none.
inline double ResultValue(const nlohmann::json& j, const std::string& symbol) {
    if (j.is_object() && j.contains("results"))
        for (const auto& r : j["results"])
            if (r["symbol"] == symbol && r["value"].is_number()) return r["value"].get<double>();
    return std::nan("");
}
inline double ResultValue(const std::string& json, const std::string& symbol) { return ResultValue(ParseJson(json), symbol); }

// The curve value of the last matched stage.
inline double CurveValue(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("stages") || j["stages"].empty()) return std::nan("");
    return j["stages"].back()["curve"]["value"].get<double>();
}

// The log-log CSV as numbers, row by row (empty cells NaN).
inline std::vector<std::vector<double>> CsvNumbers(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<double> row;
        std::stringstream ls(line);
        std::string cell;
        while (std::getline(ls, cell, ',')) row.push_back(cell.empty() ? std::nan("") : std::stod(cell));
        if (!line.empty() && line.back() == ',') row.push_back(std::nan(""));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace korva::match::test
