// The measured test of korva-match: the rows of a gauge file (time, pressure and rate) and a rate
// history, read from CSV files into internal units, and the time origin of the run.
#include "korva_match/input.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "korva_match/columns.h"
#include "korva_match/csv_reader.h"
#include "korva_match/input_text.h"
#include "support/missing_value.h"
#include "support/net_format.h"

namespace korva::match {

using namespace detail;

MeasuredTest ReadMeasuredTest(const std::string& file, const ColumnChoice& columns, const UserUnits& units,
                              const std::optional<double>& timeZero) {
    CsvReader csv(file);
    if (csv.FieldCount() == 0) throw InputError(file, 0, 0, "the file has no data rows");
    // The columns the user chose come first, so that the others are found among the rest.
    std::vector<int> chosen;
    auto find = [&](const std::string& choice, const Role& role, int position) {
        std::vector<int> taken;
        if (choice.empty()) taken = chosen;
        const int c = FindColumn(csv, file, choice, role, position, taken);
        return c;
    };
    const int chosenTime = columns.time.empty() ? -1 : find(columns.time, kTimeRole, 0);
    const int chosenPressure = columns.pressure.empty() ? -1 : find(columns.pressure, kPressureRole, 1);
    const int chosenRate = columns.rate.empty() ? -1 : find(columns.rate, kRateRole, 2);
    for (int c : {chosenTime, chosenPressure, chosenRate})
        if (c >= 0) chosen.push_back(c);
    const int ct = chosenTime >= 0 ? chosenTime : find("", kTimeRole, 0);
    const int cp = chosenPressure >= 0 ? chosenPressure : find("", kPressureRole, 1);
    int cq = chosenRate >= 0 ? chosenRate : find("", kRateRole, 2);
    if (ct < 0) throw InputError(file, 0, 0, "no time column (name it with --time-column)");
    if (cp < 0) throw InputError(file, 0, 0, "no pressure column (name it with --pressure-column)");
    if (ct == cp || ct == cq || (cq >= 0 && cp == cq)) throw InputError(file, 0, 0, "two quantities in one column");

    MeasuredTest m;
    m.file = file;
    CsvRow first, second;
    if (!csv.Next(first)) throw InputError(file, 0, 0, "the file has no data rows");
    if (!csv.Next(second)) throw InputError(file, first.line, 0, "the file has one data row; a test needs two or more");
    m.bHasRate = cq >= 0;
    // Room for the rows, from the file's size and the length of a line (a guess too large takes
    // address space, not memory; one too small lets the columns grow).
    const std::size_t guess = static_cast<std::size_t>(csv.Bytes() / (second.text.size() + 1)) + 16;
    for (auto* v : {&m.t, &m.p, &m.q}) v->reserve(guess + guess / 4);

    TimeReader times{csv, file, timeZero, std::nullopt, ""};
    if (static_cast<std::size_t>(ct) < csv.header.size() && NamesADate(csv.header[static_cast<std::size_t>(ct)]))
        times.dateHeader = csv.header[static_cast<std::size_t>(ct)];
    ValueColumn pressure = PressureColumn(units, UnitOfColumn(csv, file, cp, kTitlePressure, "pressure", units));
    ValueColumn rate = RateColumn(units, UnitOfColumn(csv, file, cq, kTitleOilRate, "rate", units));
    pressure.bSemicolons = rate.bSemicolons = csv.Delimiter() == ';';
    std::vector<int> emptyPressure;  // the first few lines without a pressure
    std::size_t emptyPressures = 0;
    constexpr std::size_t kLinesShown = 5;
    double last = -std::numeric_limits<double>::infinity();
    int lastLine = 0;
    std::string lastDate;  // the last time as written, when times are date-times
    RateSpread spread;
    auto add = [&](const CsvRow& row) {
        const double t = times.Read(row, ct);
        if (m.t.empty()) CheckTimeUnit(csv, file, ct, units, *times.dated);
        if (!(t > last)) {
            // Each time to the digits that tell it from the other: times that differ in their
            // seventh digit are not printed alike.
            const std::string cell(TrimView(row.fields[static_cast<std::size_t>(ct)]));
            csv.Fault(row, static_cast<std::size_t>(ct),
                      *times.dated ? "time '" + Shown(cell) + "' does not rise after '" + lastDate + "' on line " +
                                         std::to_string(lastLine)
                                   : "time " + ShortestNumber(t) + " h does not rise after " + ShortestNumber(last) +
                                         " h on line " + std::to_string(lastLine));
        }
        last = t;
        lastLine = row.line;
        if (*times.dated) lastDate = Shown(std::string(TrimView(row.fields[static_cast<std::size_t>(ct)])));
        double p = kMissingValue;
        const std::string_view fp = TrimView(row.fields[static_cast<std::size_t>(cp)]);
        if (fp.empty()) {
            if (emptyPressure.size() < kLinesShown) emptyPressure.push_back(row.line);
            ++emptyPressures;
        } else if (auto problem = pressure.Read(fp, p)) {
            csv.Fault(row, static_cast<std::size_t>(cp), *problem);
        }
        double q = 0.0;
        if (m.bHasRate) {
            const std::string_view fq = TrimView(row.fields[static_cast<std::size_t>(cq)]);
            if (fq.empty()) csv.Fault(row, static_cast<std::size_t>(cq), "the rate is missing");
            if (auto problem = rate.Read(fq, q)) csv.Fault(row, static_cast<std::size_t>(cq), *problem);
            if (m.t.empty()) m.iFirstRateColumn = csv.Place(row, static_cast<std::size_t>(cq)).second;
            if (q != 0.0 && std::fabs(q) < spread.smallest) {
                const auto [line, column] = csv.Place(row, static_cast<std::size_t>(cq));
                spread.Add(q, std::string(fq) + " " + rate.unit.title.szUnitName, line, column);
            } else {
                spread.largest = std::max(spread.largest, std::fabs(q));
            }
        }
        if (m.t.empty()) {
            m.iFirstLine = row.line;
            m.iFirstTimeColumn = csv.Place(row, static_cast<std::size_t>(ct)).second;
        }
        m.t.push_back(t);
        m.p.push_back(p);
        m.q.push_back(q);
    };
    add(first);
    add(second);
    // Rows of plain numbers with a time that rises and values in range are taken here, as `add`
    // takes them, without making a row of them; any other line is read again as a row by `add`,
    // which takes it or says what is wrong with it.
    const bool bPlainTimes = times.dated == false && times.dateHeader.empty();
    std::vector<std::string_view> fields;
    auto take = [&](double t, double p, double q, int line) {
        last = t;
        lastLine = line;
        spread.largest = std::max(spread.largest, std::fabs(q));
        m.t.push_back(t);
        m.p.push_back(p);
        m.q.push_back(q);
    };
    // A line of numbers only, each read once where it stands (most lines of a gauge file); taken
    // as `addPlain` below takes it. Both are inlined into the loop over the lines, whatever the
    // compiler would choose for a function of this size.
    std::vector<int> into(csv.FieldCount(), -1);
    into[static_cast<std::size_t>(ct)] = 0;
    into[static_cast<std::size_t>(cp)] = 1;
    if (m.bHasRate) into[static_cast<std::size_t>(cq)] = 2;
    double values[3] = {};
    auto addNumbers = [&]() __attribute__((always_inline)) {
        int line = 0;
        if (!csv.NextNumbers(into, values, fields, line)) return false;
        const double t = values[0];
        double p = 0.0, q = 0.0;
        const bool taken = t > last && std::fabs(t) <= TimeReader::kMostHours &&
                           pressure.bTakes(fields[static_cast<std::size_t>(cp)], values[1], p) &&
                           (!m.bHasRate || (rate.bTakes(fields[static_cast<std::size_t>(cq)], values[2], q) &&
                                            (q == 0.0 || std::fabs(q) >= spread.smallest)));
        if (!taken) {
            csv.UnreadPlain();
            return false;
        }
        take(t, p, q, line);
        return true;
    };
    // After a line the numbers' path gives back, the next few lines skip it (more of them each
    // time, up to 1024): a file with a column of text is not tried line by line.
    std::size_t skipNumbers = 0, backoffNumbers = 1;
    auto addPlain = [&]() __attribute__((always_inline)) {
        if (skipNumbers == 0) {
            if (addNumbers()) {
                backoffNumbers = 1;
                return true;
            }
            skipNumbers = backoffNumbers;
            backoffNumbers = std::min<std::size_t>(2 * backoffNumbers, 1024);
        } else {
            --skipNumbers;
        }
        int line = 0;
        if (!csv.NextPlain(fields, line)) return false;
        double t = 0.0, p = 0.0, q = 0.0;
        const std::string_view ft = TrimView(fields[static_cast<std::size_t>(ct)]);
        const std::string_view fp = TrimView(fields[static_cast<std::size_t>(cp)]);
        // A rate that would be the smallest yet goes to `add`, which keeps its place for the
        // check of negligible rates.
        const bool taken = PlainNumber(ft, t) && t > last && std::fabs(t) <= TimeReader::kMostHours && !fp.empty() &&
                           !pressure.Read(fp, p) &&
                           (!m.bHasRate || [&] {
                               const std::string_view fq = TrimView(fields[static_cast<std::size_t>(cq)]);
                               return !fq.empty() && !rate.Read(fq, q) && (q == 0.0 || std::fabs(q) >= spread.smallest);
                           }());
        if (!taken) {
            csv.UnreadPlain();
            return false;
        }
        take(t, p, q, line);
        return true;
    };
    // After a line given back, the next few lines go straight to `add` (more of them each time,
    // up to 1024): a file of quoted fields is not tried line by line.
    std::size_t skip = 0, backoff = 1;
    for (CsvRow& row = second;;) {
        if (bPlainTimes && skip == 0) {
            if (addPlain()) {
                backoff = 1;
                continue;
            }
            skip = backoff;
            backoff = std::min<std::size_t>(2 * backoff, 1024);
        } else if (skip > 0) {
            --skip;
        }
        if (!csv.Next(row)) break;
        add(row);
    }
    m.negligibleRate = spread.Fault(file, [&](double q) { return rate.Bound(q); });
    if (emptyPressures == m.t.size()) {
        const bool named = static_cast<std::size_t>(cp) < csv.header.size();
        const auto [line, column] = named ? csv.HeaderPlace(static_cast<std::size_t>(cp)) : std::pair{first.line, 0};
        throw InputError(file, line, column, "the pressure column holds no value");
    }
    if (emptyPressures > 0)
        m.warnings.push_back(Where(file, emptyPressure.front(), 0) + ": " + std::to_string(emptyPressures) +
                             (emptyPressures == 1 ? " row has no pressure (an empty cell)"
                                                  : " rows have no pressure (an empty cell), " +
                                                        LinesShown(emptyPressure, emptyPressures)) +
                             ": " +
                             (emptyPressures == 1 ? "its time and rate count, its pressure is"
                                                  : "their times and rates count, their pressures are") +
                             " left out");
    if (times.dated && *times.dated) m.startDate = times.zero;
    return m;
}

std::vector<RateStep> ReadRateHistory(const std::string& file, const UserUnits& units,
                                      const std::optional<double>& timeZero, bool* dated) {
    CsvReader csv(file);
    if (csv.FieldCount() == 0) throw InputError(file, 0, 0, "the rate history has no rows");
    const int ct = FindColumn(csv, file, "", kStepTimeRole, 0, {});
    const int cq = FindColumn(csv, file, "", kStepRateRole, 1, {ct});
    if (ct < 0 || cq < 0) throw InputError(file, 0, 0, "a rate history needs a time and a rate column");
    CsvRow row;
    if (!csv.Next(row)) throw InputError(file, 0, 0, "the rate history has no rows");
    if (!timeZero && ParseDateTime(std::string(TrimView(row.fields[static_cast<std::size_t>(ct)]))))
        throw InputError(file, row.line, 0, "a rate history in date-times needs measured times in date-times");
    TimeReader times{csv, file, timeZero, std::nullopt, ""};
    if (static_cast<std::size_t>(ct) < csv.header.size() && NamesADate(csv.header[static_cast<std::size_t>(ct)]))
        times.dateHeader = csv.header[static_cast<std::size_t>(ct)];
    ValueColumn rate = RateColumn(units, UnitOfColumn(csv, file, cq, kTitleOilRate, "rate", units));
    rate.bSemicolons = csv.Delimiter() == ';';
    std::vector<RateStep> steps;
    RateSpread spread;
    do {
        const double t = times.Read(row, ct);
        if (steps.empty()) CheckTimeUnit(csv, file, ct, units, *times.dated);
        const std::string_view fq = TrimView(row.fields[static_cast<std::size_t>(cq)]);
        if (fq.empty()) csv.Fault(row, static_cast<std::size_t>(cq), "the rate is missing");
        double internal = 0.0;
        if (auto problem = rate.Read(fq, internal)) csv.Fault(row, static_cast<std::size_t>(cq), *problem);
        if (!steps.empty() && !(t > steps.back().t)) csv.Fault(row, static_cast<std::size_t>(ct), "the step times do not rise");
        const auto [line, column] = csv.Place(row, static_cast<std::size_t>(cq));
        spread.Add(internal, std::string(fq) + " " + rate.unit.title.szUnitName, line, column);
        steps.push_back({t, internal});
    } while (csv.Next(row));
    if (auto fault = spread.Fault(file, [&](double q) { return rate.Bound(q); })) throw *fault;
    if (dated) *dated = times.dated.value_or(false);
    return steps;
}

void SettleTimeOrigin(MeasuredTest& m, std::vector<RateStep>& steps, RateSource source, bool bStepsDated,
                      bool bZeroGiven, const std::string& ratesFile, const UserUnits& units) {
    if (m.t.empty()) return;
    const bool dated = m.startDate.has_value();
    if (source == RateSource::kRows) {
        // The first row's rate flows over the interval from t = 0 to that row (none when the row
        // is at t = 0 itself).
        if (m.q[0] == 0.0 || (m.t[0] >= 0.0 && (!dated || bZeroGiven))) return;
        const std::string rate = FormatG(units.ToUser(kTitleOilRate, m.q[0]), 7) + " " + units.Unit(kTitleOilRate);
        if (dated && !bZeroGiven)
            throw InputError(m.file, m.iFirstLine, m.iFirstRateColumn,
                             "the first row's rate " + rate +
                                 " flowed from the start of the first rate period, which date-times do not give: "
                                 "give that start with --time-zero");
        std::ostringstream at;
        at << m.t[0];
        throw InputError(m.file, m.iFirstLine, m.iFirstRateColumn,
                         "the first row's rate " + rate + " flows from t = 0 to this row, but the row is at " + at.str() +
                             " h" + (dated ? " (the time of --time-zero is not before it)" : ""));
    }
    if (!dated || bZeroGiven) return;
    if (source == RateSource::kIniFile || !bStepsDated)
        throw InputError(ratesFile, 0, 0,
                         std::string(source == RateSource::kIniFile ? "the [rates] steps" : "the rate steps") +
                             " are in hours from t = 0, which the date-times of " + m.file +
                             " do not give: give t = 0 with --time-zero");
    // Both in date-times, counted from the first row: t = 0 moves to the first rate step when
    // that is earlier.
    if (steps.empty() || !(steps[0].t < -kSameTime)) return;
    const double shift = steps[0].t;
    for (double& t : m.t) t -= shift;
    for (RateStep& st : steps) st.t -= shift;
    *m.startDate += shift / 24.0;
}

void AlignRateSteps(std::vector<RateStep>& steps, const std::vector<double>& t) {
    for (std::size_t k = 0; k < steps.size(); ++k) {
        double& at = steps[k].t;
        // the nearest row time, or t = 0
        double nearest = 0.0;
        const auto after = std::lower_bound(t.begin(), t.end(), at);
        if (after != t.end() && std::fabs(*after - at) < std::fabs(nearest - at)) nearest = *after;
        if (after != t.begin() && std::fabs(*(after - 1) - at) < std::fabs(nearest - at)) nearest = *(after - 1);
        if (std::fabs(nearest - at) > kSameTime) continue;
        if (k > 0 && !(nearest > steps[k - 1].t)) continue;
        if (k + 1 < steps.size() && !(nearest < steps[k + 1].t)) continue;
        at = nearest;
    }
}

std::vector<RateStep> RateHistoryFromRows(const MeasuredTest& test) {
    std::vector<RateStep> steps;
    if (test.t.empty()) return steps;
    steps.push_back({std::min(0.0, test.t[0]), test.q[0]});
    for (std::size_t r = 1; r < test.t.size(); ++r)
        if (test.q[r] != test.q[r - 1]) {
            if (test.t[r - 1] <= steps.back().t) steps.back().q = test.q[r];
            else steps.push_back({test.t[r - 1], test.q[r]});
        }
    return steps;
}

std::vector<double> RowRatesFromHistory(const std::vector<RateStep>& steps, const std::vector<double>& t) {
    std::vector<double> q(t.size(), 0.0);
    for (std::size_t r = 0; r < t.size(); ++r) {
        // the last step that starts before the row's time
        for (const RateStep& s : steps)
            if (s.t < t[r]) q[r] = s.q;
            else break;
        if (r == 0 && !steps.empty() && steps[0].t >= t[0]) q[r] = steps[0].q;
    }
    return q;
}

}  // namespace korva::match
