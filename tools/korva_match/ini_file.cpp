// The INI file of korva-match: the well, layer and fluid data and the [rates] steps, each value
// checked against its range where it is read.
#include "korva_match/input.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "korva_match/columns.h"
#include "korva_match/csv_reader.h"
#include "korva_match/input_text.h"
#include "support/missing_value.h"
#include "support/net_format.h"

namespace korva::match {

using namespace detail;

namespace {

// The names each section takes: a title for a number, 0 for the well name, -1 for rate steps.
struct IniName {
    const char* section;
    const char* name;
    int title;
    // Null for the well name, which is text: the reader must branch on title 0 before it goes
    // through this pointer.
    double WellData::*field;
};
// Names and sections stand here in lower case because the reader lowers what it finds in the file
// before comparing; an entry with a capital would never match.
const IniName kIniNames[] = {
    {"well", "name", 0, nullptr},
    {"well", "rw", kTitleWellRadius, &WellData::rw},
    {"layer", "h", kTitleThickness, &WellData::h},
    {"layer", "phi", kTitlePorosity, &WellData::phi},
    {"layer", "pi", kTitlePressure, &WellData::pi},
    {"fluid", "b", kTitleOilFVF, &WellData::B},
    {"fluid", "mu", kTitleOilViscosity, &WellData::mu},
    {"fluid", "ct", kTitleCompressibility, &WellData::ct},
};
// Lower case as well. "rates" has no rows in kIniNames, since its names are numbered and
// StepNumber recognises them instead.
const char* kIniSections[] = {"well", "layer", "fluid", "rates"};

std::string SectionNames(const std::string& section) {
    if (section == "rates") return "step1, step2, ...";
    std::vector<std::string> names;
    // The table holds "b" for the comparison; the message shows it as "B".
    for (const IniName& n : kIniNames)
        if (section == n.section) names.push_back(std::string(n.name) == "b" ? "B" : n.name);
    std::string out;
    // The last name is joined with "and", those before it with commas: [layer] gives "h, phi and
    // pi", [well] "name and rw".
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

// The step number of a name "stepN" (N from 1), else 0.
int StepNumber(const std::string& lowerName) {
    // At most four digits may follow "step", so std::stoi below cannot overflow; "step" alone is
    // no step.
    if (lowerName.rfind("step", 0) != 0 || lowerName.size() == 4 || lowerName.size() > 8) return 0;
    for (std::size_t i = 4; i < lowerName.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(lowerName[i]))) return 0;
    // "step0" gives 0 and is so refused like an unknown name, while "step01" gives 1, the same
    // step as "step1".
    return std::stoi(lowerName.substr(4));
}

}  // namespace

// Throws InputError at the first problem, with its line and, where known, its column. Values are
// checked and stored as their lines are read; the rate steps are only collected then, and their
// numbering, times and spread are checked after the last line. A name that is absent or has no
// value leaves its member as IniInput set it.
IniInput ReadIniFile(const std::string& file, const UserUnits& units) {
    CRegularFile in;
    if (in.Open(file) != FileRead::Read) throw InputError(file, 0, 0, in.Problem());
    IniInput out;
    struct Step {
        int line, column;
        double t, q;
    };
    // Ordered by step number, so the steps may stand in the file in any order and are still walked
    // from the lowest up.
    std::map<int, Step> steps;
    std::map<std::string, int> seen;  // "section/name" -> line
    std::string line, section;
    int n = 0;
    LineSource lines(in);  // LF, CRLF or CR line ends
    std::string_view text, withEnd;
    while (lines.Next(text, withEnd)) {
        line.assign(text);
        ++n;
        // A UTF-8 byte order mark is dropped, or the first line would not be recognised as a
        // section or comment.
        if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (n == 1 && (line.rfind("\xFF\xFE", 0) == 0 || line.rfind("\xFE\xFF", 0) == 0))
            throw InputError(file, 1, 0, "the file is UTF-16 text; korva-match reads UTF-8 (or ASCII): save it as UTF-8");
        // Comes after the UTF-16 test, so that a file with that mark gets the more helpful
        // message.
        if (line.find('\0') != std::string::npos)
            throw InputError(file, n, 0, "a NUL character: this is not a text file in UTF-8 (or ASCII)");
        const std::string t = Trim(line);
        // Only whole lines are comments; a ';' or '#' after a value stays part of the value.
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        const int lead = static_cast<int>(line.find_first_not_of(" \t")) + 1;
        if (t[0] == '[') {
            if (t.back() != ']') throw InputError(file, n, lead, "a section header needs its closing ']'");
            // A lone "[" has already failed the test for ']', so the text has at least two
            // characters and the length cannot wrap.
            section = Lower(Trim(t.substr(1, t.size() - 2)));
            if (std::none_of(std::begin(kIniSections), std::end(kIniSections), [&](const char* k) { return section == k; }))
                throw InputError(file, n, lead,
                                 "unknown section " + Shown(t) + "; the sections are [well], [layer], [fluid] and [rates]");
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            throw InputError(file, n, lead, "'" + Shown(t) + "' is neither a section, a comment nor name = value");
        const std::string name = Trim(line.substr(0, eq)), key = Lower(name);
        if (section.empty()) throw InputError(file, n, lead, Shown(name) + " = ... stands before any section");
        const IniName* known = nullptr;
        for (const IniName& k : kIniNames)
            if (section == k.section && key == k.name) known = &k;
        const int step = section == "rates" ? StepNumber(key) : 0;
        if (!known && step == 0)
            throw InputError(file, n, lead,
                             "unknown name '" + Shown(name) + "' in [" + section + "]; it takes " + SectionNames(section));
        // Built from the number rather than the text, so "step1" and "step01" count as the same
        // name given twice.
        const std::string id = section + "/" + (step ? "step" + std::to_string(step) : key);
        if (auto it = seen.find(id); it != seen.end())
            throw InputError(file, n, lead,
                             "[" + section + "] " + name + " is given twice (first on line " + std::to_string(it->second) + ")");
        // Noted before the value is looked at, so a name left empty and given again further down
        // is still a duplicate.
        seen[id] = n;
        std::size_t vc = eq + 1;
        while (vc < line.size() && std::isspace(static_cast<unsigned char>(line[vc]))) ++vc;
        // Counted from 1: in "rw = 0.3" the '=' is at index 3, the value at index 5, and the
        // column is 6.
        const int column = static_cast<int>(vc) + 1;
        const std::string value = Trim(line.substr(eq + 1));
        const std::string what = "[" + section + "] " + name + " = '" + Shown(value) + "'";
        // An empty step is not stored either: with "step2 =" and a filled step3, the check after
        // the loop reports step2 as missing.
        if (value.empty()) continue;  // not given
        if (step) {
            const auto comma = value.find(',');
            std::optional<double> st, sq;
            std::string timeText, rateText;
            if (comma != std::string::npos) {
                timeText = Trim(value.substr(0, comma));
                rateText = Trim(value.substr(comma + 1));
                st = ParseNumber(timeText);
                sq = ParseNumber(rateText);
            }
            if (!st || !sq)
                throw InputError(file, n, column, "[rates] " + name + " must be 'time, rate' in hours and the rate unit");
            // The bounds of the times and rates of a rate history file.
            if (IsMissingMark(timeText) || IsMissingMark(rateText))
                throw InputError(file, n, column, "[rates] " + name + " = '" + Shown(value) + "' marks a missing value");
            // Written as a negated comparison so that a NaN is refused too; the bound holds on
            // both sides of t = 0.
            if (!(std::fabs(*st) <= TimeReader::kMostHours))
                throw InputError(file, n, column,
                                 "[rates] " + name + ": the time " + Shown(timeText) + " h lies beyond any test (at most " +
                                     FormatG(TimeReader::kMostHours, 7) + " h, over a thousand years, from t = 0)");
            double q = 0.0;
            if (auto problem = units.ToInternalChecked(kTitleOilRate, *sq, q))
                throw InputError(file, n, column, "[rates] " + name + ": the rate " + *problem);
            if (auto problem = RateColumn(units, ColumnUnit{units.Title(kTitleOilRate)}).Take(rateText, *sq, q))
                throw InputError(file, n, column, "[rates] " + name + ": " + *problem);
            // Line and column are kept so that the checks after the loop can still point to the
            // step.
            steps[step] = {n, column, *st, q};
            continue;
        }
        if (known->title == 0) {
            if (auto problem = WellNameProblem(value)) throw InputError(file, n, column, "[well] name: " + *problem);
            out.well.szWellName = value;
            continue;
        }
        const auto v = ParseNumber(value);
        if (!v || IsMissing(*v)) throw InputError(file, n, column, what + " is not a number");
        if (auto problem = CheckedWellValue(units, known->title, *v, out.well.*(known->field)))
            throw InputError(file, n, column, what + ": " + *problem);
    }
    // The loop ends on a read failure as well as at the end of the file; without this test a file
    // cut short would pass as complete.
    if (lines.Failed()) throw InputError(file, n + 1, 0, lines.Problem());
    // Steps from 1 without a gap, their times rising.
    int expected = 1;
    RateSpread spread;
    const auto shown = [&](double q) { return FormatG(units.ToUser(kTitleOilRate, q), 7) + " " + units.Unit(kTitleOilRate); };
    for (const auto& [number, st] : steps) {
        // Steps 1, 2 and 4 stop here with expected 3 and number 4: step3 is named as missing, at
        // the line of step4.
        if (number != expected)
            throw InputError(file, st.line, 0,
                             "[rates] step" + std::to_string(expected) + " is missing (step" + std::to_string(number) +
                                 " is given here; steps count from step1 without a gap)");
        // Equal times are refused too; each step must start later than the one before.
        if (!out.rates.empty() && !(st.t > out.rates.back().t))
            throw InputError(file, st.line, st.column, "[rates] step" + std::to_string(number) + ": the step times do not rise");
        out.rates.push_back({st.t, st.q});
        spread.Add(st.q, shown(st.q), st.line, st.column);
        ++expected;
    }
    // Asked only once every step has been added, so a gap or a time out of order is reported
    // first.
    if (auto fault = spread.Fault(file, shown)) throw *fault;
    return out;
}

}  // namespace korva::match
