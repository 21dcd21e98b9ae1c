#include "korva_match/input.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>

#include "platform/utils/CKorUtils.h"
#include "support/missing_value.h"
#include "support/net_format.h"
#include "support/net_parse.h"
#include "support/ole_date.h"
#include "support/regular_file.h"

namespace korva::match {

namespace {

std::string Where(const std::string& file, int line, int column) {
    std::string w = file;
    if (line > 0) w += ":" + std::to_string(line);
    if (column > 0) w += ":" + std::to_string(column);
    return w;
}

std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A text of the input as a message quotes it: printable characters only, and not too long.
std::string Shown(const std::string& text) {
    constexpr std::size_t kMost = 40;
    std::string out;
    for (char c : text.substr(0, kMost)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return text.size() > kMost ? out + "..." : out;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// std::isspace, without a call for the characters of plain text.
bool IsSpace(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r') || (u >= 0x80 && std::isspace(u));
}

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// One field of a CSV line: its text (trimmed, without enclosing quotes) and the 1-based column of
// its first character; the text points into the line.
struct Field {
    std::string_view text;
    int column = 1;
};

// A line split at commas (or semicolons or tabs when the line has no comma) into `out`.
void Split(std::string_view line, std::vector<Field>& out) {
    char sep = ',';
    if (line.find(',') == std::string_view::npos) {
        if (line.find(';') != std::string_view::npos) sep = ';';
        else if (line.find('\t') != std::string_view::npos) sep = '\t';
    }
    out.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(sep, start);
        const std::string_view raw = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::size_t lead = 0;
        while (lead < raw.size() && IsSpace(raw[lead])) ++lead;
        std::string_view text = TrimView(raw);
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
        out.push_back({text, static_cast<int>(start + lead) + 1});
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

// A data line of a CSV file, with its fields.
struct CsvRow {
    int line = 0;
    std::string text;
    std::vector<Field> fields;  // into `text`
};

// The data lines of a CSV file, read one at a time, so that a long gauge record is held once, as
// numbers: '#' lines and blank lines are skipped; the first other line is a header when any of
// its fields is neither a number nor a date-time. A line that cannot be read (longer than the
// bound, or a failed read) is a fault at that line.
class CsvReader {
public:
    explicit CsvReader(const std::string& file) : file_(file) {
        if (in_.Open(file) != FileRead::Read) throw InputError(file, 0, 0, in_.Problem());
        if (!ReadDataLine(pending_)) return;
        const bool bHeader = std::any_of(pending_.fields.begin(), pending_.fields.end(), [](const Field& f) {
            const std::string text(f.text);
            return !text.empty() && !ParseNumber(text) && !ParseDateTime(text);
        });
        if (!bHeader) {
            bPending_ = true;
            return;
        }
        headerLine = pending_.line;
        for (const Field& f : pending_.fields) {
            header.push_back(Lower(std::string(f.text)));
            headerColumns.push_back(f.column);
        }
    }
    // The next data line; false at the end of the file.
    bool Next(CsvRow& row) {
        if (!bPending_) return ReadDataLine(row);
        bPending_ = false;
        row.line = pending_.line;
        row.text = pending_.text;
        Split(row.text, row.fields);
        return true;
    }
    // The file's size in bytes (0 when it cannot be told).
    std::uintmax_t Bytes() const {
        std::error_code ec;
        const std::uintmax_t n = std::filesystem::file_size(file_, ec);
        return ec ? 0 : n;
    }

    std::vector<std::string> header;  // lower case; empty without a header line
    std::vector<int> headerColumns;   // 1-based column of each header field
    int headerLine = 0;

private:
    bool ReadDataLine(CsvRow& row) {
        while (in_.ReadLine(row.text)) {
            ++lines_;
            std::string& line = row.text;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (lines_ == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
            const std::string_view t = TrimView(line);
            if (t.empty() || t[0] == '#') continue;
            row.line = lines_;
            Split(line, row.fields);
            return true;
        }
        if (in_.Failed()) throw InputError(file_, lines_ + 1, 0, in_.Problem());
        return false;
    }

    std::string file_;
    CRegularFile in_;
    int lines_ = 0;
    CsvRow pending_;  // the first data line, read while looking for the header
    bool bPending_ = false;
};

// The 0-based column of a quantity: by the user's choice (name or 1-based position), else by the
// first header name that one of `names` starts; -1 when there is none.
int FindColumn(const CsvReader& csv, const std::string& file, const std::string& choice,
               std::initializer_list<const char*> names, int byPosition, const char* what,
               const char* exact = "") {
    if (!choice.empty()) {
        if (auto pos = TryParseInt(choice)) {
            if (*pos < 1) throw InputError(file, 0, 0, std::string("column position of the ") + what + " must be 1 or more");
            return *pos - 1;
        }
        const std::string want = Lower(choice);
        for (std::size_t c = 0; c < csv.header.size(); ++c)
            if (csv.header[c] == want) return static_cast<int>(c);
        throw InputError(file, 0, 0, std::string("no column named '") + choice + "' for the " + what);
    }
    if (csv.header.empty()) return byPosition;
    for (std::size_t c = 0; c < csv.header.size(); ++c)
        if (csv.header[c] == exact) return static_cast<int>(c);
    for (const char* name : names)
        for (std::size_t c = 0; c < csv.header.size(); ++c)
            if (csv.header[c].rfind(name, 0) == 0) return static_cast<int>(c);
    return -1;
}

const Field* FieldAt(const CsvRow& row, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= row.fields.size()) return nullptr;
    return &row.fields[static_cast<std::size_t>(column)];
}

// A plain decimal number ("-12.5", "3e-4"), as most fields of a gauge file are: read as
// ParseNumber reads it, without its general parse; false for any other text. (std::from_chars
// reads the plain numbers of ParseNumber's grammar alike; the first character rules out the
// infinities and NaNs it also reads.)
bool PlainNumber(std::string_view t, double& v) {
    const std::size_t lead = !t.empty() && t[0] == '-' ? 1 : 0;
    if (t.size() <= lead || !((t[lead] >= '0' && t[lead] <= '9') || t[lead] == '.')) return false;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc{} && ptr == t.data() + t.size() && std::isfinite(v);
}

// A field as a number (ParseNumber's answer).
std::optional<double> FieldNumber(std::string_view t) {
    double v = 0.0;
    if (PlainNumber(t, v)) return v;
    return ParseNumber(std::string(t));
}

bool IsMissingText(std::string_view t) {
    if (t.empty()) return true;
    double v = 0.0;
    if (PlainNumber(t, v)) return IsMissing(v);
    const std::string l = Lower(std::string(t));
    if (l == "nan" || l == "na" || l == "-") return true;
    const auto n = ParseNumber(std::string(t));
    return n && IsMissing(*n);
}

std::string Shown(std::string_view text) { return Shown(std::string(text)); }

// A value field: false when it holds text that is no number; else `missing`, or its number.
bool ReadValue(std::string_view t, double& v, bool& missing) {
    if (PlainNumber(t, v)) {
        missing = IsMissing(v);
        return true;
    }
    missing = IsMissingText(t);
    if (missing) return true;
    const auto n = ParseNumber(std::string(t));
    if (n) v = *n;
    return n.has_value();
}


// Times of the rows: hours as they stand, or date-times as hours from the time zero.
struct TimeReader {
    const std::string& file;
    std::optional<double> zero;
    std::optional<bool> dated;
    double Read(const CsvRow& row, const Field* f) {
        if (!f || f->text.empty())
            throw InputError(file, row.line, f ? f->column : 0, "the time is missing");
        const auto number = FieldNumber(f->text);
        const auto date = number ? std::nullopt : ParseDateTime(std::string(f->text));
        if (!number && !date)
            throw InputError(file, row.line, f->column, "the time '" + Shown(f->text) + "' is not a number of hours or a date-time");
        const bool isDate = date.has_value();
        if (dated && *dated != isDate)
            throw InputError(file, row.line, f->column, "times mix hours and date-times");
        dated = isDate;
        if (!isDate) return *number;
        if (!zero) zero = *date;
        return (*date - *zero) * 24.0;
    }
};

}  // namespace

InputError::InputError(std::string file, int line, int column, const std::string& what)
    : std::runtime_error(Where(file, line, column) + ": " + what), file_(std::move(file)), line_(line), column_(column) {}

std::optional<double> ParseNumber(const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty() || t.find(',') != std::string::npos) return std::nullopt;
    auto v = TryParseDouble(t);
    if (!v || std::isinf(*v)) return std::nullopt;
    if (std::isnan(*v)) return kMissingValue;
    return v;
}

std::optional<double> ParseDateTime(const std::string& text) {
    const std::string t = Trim(text);
    CalendarDateTime d;
    d.iHour = d.iMinute = d.iSecond = 0;
    char sep1 = 0, sep2 = 0;
    int consumed = 0;
    double seconds = 0.0;
    // yyyy-mm-dd or yyyy/mm/dd, then optionally ' ' or 'T' and hh:mm[:ss[.fff]]
    if (std::sscanf(t.c_str(), "%4d%c%2d%c%2d%n", &d.iYear, &sep1, &d.iMonth, &sep2, &d.iDay, &consumed) != 5) return std::nullopt;
    if (sep1 != sep2 || (sep1 != '-' && sep1 != '/') || consumed < 8) return std::nullopt;
    std::string rest = t.substr(static_cast<std::size_t>(consumed));
    if (!rest.empty()) {
        if (rest[0] != ' ' && rest[0] != 'T') return std::nullopt;
        rest = Trim(rest.substr(1));
        int used = 0;
        if (std::sscanf(rest.c_str(), "%2d:%2d%n", &d.iHour, &d.iMinute, &used) != 2) return std::nullopt;
        std::string sec = rest.substr(static_cast<std::size_t>(used));
        if (!sec.empty()) {
            if (sec[0] != ':') return std::nullopt;
            auto s = TryParseDouble(sec.substr(1));
            if (!s || *s < 0.0 || *s >= 60.0) return std::nullopt;
            seconds = *s;
        }
        if (d.iHour < 0 || d.iHour > 23 || d.iMinute < 0 || d.iMinute > 59) return std::nullopt;
    }
    auto day = ToOADate(d);
    if (!day) return std::nullopt;
    return *day + seconds / 86400.0;
}

// ---------------------------------------------------------------- units

UserUnits::UserUnits(IKorUtils& utils, int unitSystem) : utils_(utils), system_(unitSystem) {}

double UserUnits::ToInternal(int id, double value) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return utils_.fConvertUserToInternalUnit(t, value);
}
std::optional<std::string> UserUnits::ToInternalChecked(int id, double value, double& internal) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    if (!std::isfinite(value)) return (t.szTitleName.empty() ? std::string("the value") : t.szTitleName) + " is not a finite number";
    internal = utils_.fConvertUserToInternalUnit(t, value);
    if (!std::isfinite(internal))
        return FormatG(value, 7) + (t.szUnitName.empty() ? "" : " " + t.szUnitName) +
               " is beyond the range of numbers once converted to the engine's units";
    std::string message;
    if (!utils_.bValidateTitleValue(id, internal, message, 0)) {
        if (const auto at = message.find(" ."); at != std::string::npos) message.erase(at, 1);  // no unit
        return message;
    }
    return std::nullopt;
}

UserUnits::Checked::Checked(const UserUnits& units, int iTitleID)
    : units_(units), id_(iTitleID), title_(std::make_shared<sTitleData>()) {
    units.utils_.bGetTitleData(iTitleID, *title_);
}

std::optional<std::string> UserUnits::Checked::operator()(double value, double& internal) const {
    // What ToInternalChecked accepts, without looking the title up again: a finite value whose
    // internal value is finite and within the title's bounds (when it has any).
    if (std::isfinite(value)) {
        internal = units_.utils_.fConvertUserToInternalUnit(*title_, value);
        const bool bounded = title_->dLower < title_->dUpper;
        if (std::isfinite(internal) && (!bounded || (internal >= title_->dLower && internal <= title_->dUpper)))
            return std::nullopt;
    }
    return units_.ToInternalChecked(id_, value, internal);  // a refusal and its message
}

UserUnits::Checked UserUnits::CheckedFor(int iTitleID) const { return Checked(*this, iTitleID); }

std::optional<std::string> CheckedWellValue(const UserUnits& units, int iTitleID, double value, double& internal) {
    if (auto problem = units.ToInternalChecked(iTitleID, value, internal)) return problem;
    // An absolute pressure, whose title has no range of its own.
    if (iTitleID == kTitlePressure && !(internal > 0.0)) return units.Name(iTitleID) + " must be above 0";
    return std::nullopt;
}

double UserUnits::ToUser(int id, double value) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return utils_.fConvertInternalToUserUnit(t, value);
}
double UserUnits::DeltaToUser(int id, double value) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return utils_.fConvertInternalToUserDelta(t, value);
}
std::string UserUnits::Unit(int id) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return t.szUnitName;
}
std::string UserUnits::Symbol(int id) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return t.szTitleSymbol;
}
std::string UserUnits::Name(int id) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return t.szTitleName;
}

void AddFluidTitles(CKorUtils& utils) {
    CUnitsDatabase::Quantity fvf;
    fvf.oilfieldUnit = "RB/STB";
    fvf.metricUnit = "m3/m3";  // both are ratios of volumes
    utils.SetQuantity("formation_volume_factor", fvf);
    CUnitsDatabase::Title b;
    b.name = "Oil formation volume factor";
    b.symbol = "Bo";
    b.quantity = "formation_volume_factor";
    b.format = "{0:G7}";
    b.lower = 0.1;
    b.upper = 10.0;
    utils.SetTitleData(kTitleOilFVF, b);
    CUnitsDatabase::Title mu;
    mu.name = "Oil viscosity";
    mu.symbol = "muo";
    mu.quantity = "viscosity";
    mu.format = "{0:G7}";
    mu.lower = 1e-4;
    mu.upper = 1e6;
    utils.SetTitleData(kTitleOilViscosity, mu);
}

// ---------------------------------------------------------------- measured test

MeasuredTest ReadMeasuredTest(const std::string& file, const ColumnChoice& columns, const UserUnits& units,
                              const std::optional<double>& timeZero) {
    CsvReader csv(file);
    const int ct = FindColumn(csv, file, columns.time, {"time", "t_", "t(", "t ", "elapsed", "date"}, 0, "time", "t");
    const int cp = FindColumn(csv, file, columns.pressure, {"pressure", "p_", "p(", "p ", "pw", "bhp"}, 1, "pressure", "p");
    int cq = FindColumn(csv, file, columns.rate, {"rate", "q_", "q(", "q ", "qo"}, 2, "rate", "q");
    if (ct < 0) throw InputError(file, 0, 0, "no time column (name it with --time-column)");
    if (cp < 0) throw InputError(file, 0, 0, "no pressure column (name it with --pressure-column)");
    if (ct == cp || ct == cq || (cq >= 0 && cp == cq)) throw InputError(file, 0, 0, "two quantities in one column");

    MeasuredTest m;
    m.file = file;
    CsvRow first, second;
    if (!csv.Next(first)) throw InputError(file, 0, 0, "the file has no data rows");
    if (!csv.Next(second)) throw InputError(file, first.line, 0, "the file has one data row; a test needs two or more");
    // Without a header, a third column is the rate only when the rows have one.
    if (csv.header.empty() && columns.rate.empty() && first.fields.size() < 3) cq = -1;
    m.bHasRate = cq >= 0;
    // Room for the rows, from the file's size and the length of a line (a guess too large takes
    // address space, not memory; one too small lets the columns grow).
    const std::size_t guess = static_cast<std::size_t>(csv.Bytes() / (second.text.size() + 1)) + 16;
    for (auto* v : {&m.t, &m.p, &m.q}) v->reserve(guess + guess / 4);

    TimeReader times{file, timeZero, std::nullopt};
    const UserUnits::Checked pressure = units.CheckedFor(kTitlePressure), rate = units.CheckedFor(kTitleOilRate);
    bool anyPressure = false;
    double last = -std::numeric_limits<double>::infinity();
    int lastLine = 0;
    auto add = [&](const CsvRow& row) {
        const double t = times.Read(row, FieldAt(row, ct));
        const Field* fp = FieldAt(row, cp);
        if (!(t > last)) {
            std::ostringstream msg;
            msg << "time " << t << " h does not rise after " << last << " h on line " << lastLine;
            throw InputError(file, row.line, FieldAt(row, ct)->column, msg.str());
        }
        last = t;
        lastLine = row.line;
        double p = kMissingValue, v = 0.0;
        bool missing = true;
        if (fp && !ReadValue(fp->text, v, missing))
            throw InputError(file, row.line, fp->column, "the pressure '" + Shown(fp->text) + "' is not a number");
        if (!missing) {
            if (auto problem = pressure(v, p)) throw InputError(file, row.line, fp->column, "the pressure " + *problem);
            anyPressure = true;
        }
        double q = 0.0;
        if (m.bHasRate) {
            const Field* fq = FieldAt(row, cq);
            missing = true;
            const bool number = fq && ReadValue(fq->text, v, missing);
            if (!fq || missing) throw InputError(file, row.line, fq ? fq->column : 0, "the rate is missing");
            if (!number) throw InputError(file, row.line, fq->column, "the rate '" + Shown(fq->text) + "' is not a number");
            if (auto problem = rate(v, q)) throw InputError(file, row.line, fq->column, "the rate " + *problem);
            if (m.t.empty()) m.iFirstRateColumn = fq->column;
        }
        if (m.t.empty()) {
            m.iFirstLine = row.line;
            m.iFirstTimeColumn = FieldAt(row, ct)->column;
        }
        m.t.push_back(t);
        m.p.push_back(p);
        m.q.push_back(q);
    };
    add(first);
    add(second);
    for (CsvRow& row = second; csv.Next(row);) add(row);
    if (!anyPressure) {
        const bool named = static_cast<std::size_t>(cp) < csv.headerColumns.size();
        throw InputError(file, named ? csv.headerLine : first.line,
                         named ? csv.headerColumns[static_cast<std::size_t>(cp)] : 0, "the pressure column holds no value");
    }
    if (times.dated && *times.dated) m.startDate = times.zero;
    return m;
}

std::vector<RateStep> ReadRateHistory(const std::string& file, const UserUnits& units,
                                      const std::optional<double>& timeZero, bool* dated) {
    CsvReader csv(file);
    const int ct = FindColumn(csv, file, "", {"time", "t_", "t(", "t ", "date", "start"}, 0, "time", "t");
    const int cq = FindColumn(csv, file, "", {"rate", "q_", "q(", "q ", "qo"}, 1, "rate", "q");
    if (ct < 0 || cq < 0) throw InputError(file, 0, 0, "a rate history needs a time and a rate column");
    CsvRow row;
    if (!csv.Next(row)) throw InputError(file, 0, 0, "the rate history has no rows");
    if (!timeZero && ParseDateTime(FieldAt(row, ct) ? std::string(FieldAt(row, ct)->text) : ""))
        throw InputError(file, row.line, 0, "a rate history in date-times needs measured times in date-times");
    TimeReader times{file, timeZero, std::nullopt};
    std::vector<RateStep> steps;
    do {
        const double t = times.Read(row, FieldAt(row, ct));
        const Field* fq = FieldAt(row, cq);
        if (!fq || IsMissingText(fq->text)) throw InputError(file, row.line, fq ? fq->column : 0, "the rate is missing");
        const auto q = FieldNumber(fq->text);
        if (!q) throw InputError(file, row.line, fq->column, "the rate '" + Shown(fq->text) + "' is not a number");
        if (!steps.empty() && !(t > steps.back().t))
            throw InputError(file, row.line, FieldAt(row, ct)->column, "the step times do not rise");
        double internal = 0.0;
        if (auto problem = units.ToInternalChecked(kTitleOilRate, *q, internal))
            throw InputError(file, row.line, fq->column, "the rate " + *problem);
        steps.push_back({t, internal});
    } while (csv.Next(row));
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
    if (steps.empty() || !(steps[0].t < 0.0)) return;
    const double shift = steps[0].t;
    for (double& t : m.t) t -= shift;
    for (RateStep& st : steps) st.t -= shift;
    *m.startDate += shift / 24.0;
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

// ---------------------------------------------------------------- INI file

namespace {

// The names each section takes: a title for a number, 0 for the well name, -1 for rate steps.
struct IniName {
    const char* section;
    const char* name;
    int title;
    double WellData::*field;
};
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
const char* kIniSections[] = {"well", "layer", "fluid", "rates"};

std::string SectionNames(const std::string& section) {
    if (section == "rates") return "step1, step2, ...";
    std::vector<std::string> names;
    for (const IniName& n : kIniNames)
        if (section == n.section) names.push_back(std::string(n.name) == "b" ? "B" : n.name);
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

// The step number of a name "stepN" (N from 1), else 0.
int StepNumber(const std::string& lowerName) {
    if (lowerName.rfind("step", 0) != 0 || lowerName.size() == 4 || lowerName.size() > 8) return 0;
    for (std::size_t i = 4; i < lowerName.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(lowerName[i]))) return 0;
    return std::stoi(lowerName.substr(4));
}

}  // namespace

IniInput ReadIniFile(const std::string& file, const UserUnits& units) {
    CRegularFile in;
    if (in.Open(file) != FileRead::Read) throw InputError(file, 0, 0, in.Problem());
    IniInput out;
    struct Step {
        int line, column;
        double t, q;
    };
    std::map<int, Step> steps;
    std::map<std::string, int> seen;  // "section/name" -> line
    std::string line, section;
    int n = 0;
    while (in.ReadLine(line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        const std::string t = Trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        const int lead = static_cast<int>(line.find_first_not_of(" \t")) + 1;
        if (t[0] == '[') {
            if (t.back() != ']') throw InputError(file, n, lead, "a section header needs its closing ']'");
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
        const std::string id = section + "/" + (step ? "step" + std::to_string(step) : key);
        if (auto it = seen.find(id); it != seen.end())
            throw InputError(file, n, lead,
                             "[" + section + "] " + name + " is given twice (first on line " + std::to_string(it->second) + ")");
        seen[id] = n;
        std::size_t vc = eq + 1;
        while (vc < line.size() && std::isspace(static_cast<unsigned char>(line[vc]))) ++vc;
        const int column = static_cast<int>(vc) + 1;
        const std::string value = Trim(line.substr(eq + 1));
        const std::string what = "[" + section + "] " + name + " = '" + Shown(value) + "'";
        if (value.empty()) continue;  // not given
        if (step) {
            const auto comma = value.find(',');
            std::optional<double> st, sq;
            if (comma != std::string::npos) {
                st = ParseNumber(value.substr(0, comma));
                sq = ParseNumber(value.substr(comma + 1));
            }
            if (!st || !sq || IsMissing(*st) || IsMissing(*sq))
                throw InputError(file, n, column, "[rates] " + name + " must be 'time, rate' in hours and the rate unit");
            double q = 0.0;
            if (auto problem = units.ToInternalChecked(kTitleOilRate, *sq, q))
                throw InputError(file, n, column, "[rates] " + name + ": the rate " + *problem);
            steps[step] = {n, column, *st, q};
            continue;
        }
        if (known->title == 0) {
            out.well.szWellName = value;
            continue;
        }
        const auto v = ParseNumber(value);
        if (!v || IsMissing(*v)) throw InputError(file, n, column, what + " is not a number");
        if (auto problem = CheckedWellValue(units, known->title, *v, out.well.*(known->field)))
            throw InputError(file, n, column, what + ": " + *problem);
    }
    if (in.Failed()) throw InputError(file, n + 1, 0, in.Problem());
    // Steps from 1 without a gap, their times rising.
    int expected = 1;
    for (const auto& [number, st] : steps) {
        if (number != expected)
            throw InputError(file, st.line, 0,
                             "[rates] step" + std::to_string(expected) + " is missing (step" + std::to_string(number) +
                                 " is given here; steps count from step1 without a gap)");
        if (!out.rates.empty() && !(st.t > out.rates.back().t))
            throw InputError(file, st.line, st.column, "[rates] step" + std::to_string(number) + ": the step times do not rise");
        out.rates.push_back({st.t, st.q});
        ++expected;
    }
    return out;
}

}  // namespace korva::match
