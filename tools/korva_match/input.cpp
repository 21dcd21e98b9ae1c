#include "korva_match/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string_view>

#include <csv.h>
#include <fast_float/fast_float.h>

#include "korva_match/printable.h"
#include "platform/utils/CKorUtils.h"
#include "platform/utils/UnitsDatabase.h"
#include "support/missing_value.h"
#include "support/net_format.h"
#include "support/net_parse.h"
#include "support/ole_date.h"
#include "support/plain_decimal.h"
#include "support/regular_file.h"

namespace korva::match {

namespace {

std::string Where(const std::string& file, int line, int column) {
    std::string w = PrintableName(file);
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

// The number at p as std::from_chars reads it, and where it ends; null where that gives no
// number. A plain decimal read directly; else fast_float's value for a normal number or a zero
// (both read correctly rounded), else std::from_chars's own answer: it says when a value lies
// beyond the range of doubles or below their smallest normal number, as fast_float does not.
const char* ReadNumber(const char* p, const char* end, double& v) {
    if (const char* plain = ReadPlainDecimal(p, end, v)) return plain;
    const auto [ptr, ec] = fast_float::from_chars(p, end, v);
    if (ec != std::errc{}) return nullptr;
    if (std::isnormal(v)) return ptr;
    if (v == 0.0) {
        const char* q = p;
        while (q < ptr && *q != 'e' && *q != 'E' && !(*q >= '1' && *q <= '9')) ++q;
        if (q == ptr || *q == 'e' || *q == 'E') return ptr;  // no digit but zeros: a true zero
    }
    const auto [at, status] = std::from_chars(p, end, v);
    return status == std::errc{} ? at : nullptr;
}

// The shortest text that reads back as `v`.
std::string ShortestNumber(double v) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc{} ? std::string(buffer, end) : FormatG(v, 17);
}

// ---------------------------------------------------------------- lines and CSV rows

// The lines of a text file, each ended by LF, CRLF or a lone CR (or the end of the file), read in
// blocks. A line longer than the bound stops the reading as a fault of the file.
class LineSource {
public:
    explicit LineSource(CRegularFile& in) : in_(in) {}
    // The next line without its end, and with it; both are valid until the next call. False at
    // the end of the file, and false with Failed() when a line is too long or a read fails.
    bool Next(std::string_view& text, std::string_view& withEnd) {
        for (;;) {
            const std::size_t e = std::min(Find('\n', lf_), Find('\r', cr_));
            if (e < buf_.size()) {
                if (buf_[e] == '\r' && e + 1 == buf_.size() && !end_) {
                    if (!Fill()) return false;
                    continue;  // an LF may follow
                }
                if (e - pos_ > kMaxTextLineLength) return Fail();
                const std::size_t endLength = buf_[e] == '\r' && e + 1 < buf_.size() && buf_[e + 1] == '\n' ? 2 : 1;
                text = std::string_view(buf_).substr(pos_, e - pos_);
                withEnd = std::string_view(buf_).substr(pos_, e - pos_ + endLength);
                start_ = pos_;
                pos_ = e + endLength;
                return true;
            }
            if (buf_.size() - pos_ > kMaxTextLineLength) return Fail();
            if (end_) {
                if (pos_ == buf_.size()) return false;
                text = withEnd = std::string_view(buf_).substr(pos_);
                start_ = pos_;
                pos_ = buf_.size();
                return true;
            }
            if (!Fill()) return false;
        }
    }
    // Gives back the line the last Next returned: the next Next returns it again.
    void Unread() { pos_ = start_; }
    bool Failed() const { return failed_; }
    std::string Problem() const { return problem_.empty() ? in_.Problem() : problem_; }

private:
    static constexpr std::size_t kUnknown = std::string::npos;
    static constexpr std::size_t kBlock = std::size_t{1} << 18;

    // The next `c` at or after pos_, or the end of the buffer; found once for each block.
    std::size_t Find(char c, std::size_t& cached) {
        if (cached == kUnknown || cached < pos_) {
            const void* at = std::memchr(buf_.data() + pos_, c, buf_.size() - pos_);
            cached = at ? static_cast<std::size_t>(static_cast<const char*>(at) - buf_.data()) : buf_.size();
        }
        return cached;
    }
    bool Fill() {
        buf_.erase(0, pos_);
        pos_ = 0;
        lf_ = cr_ = kUnknown;
        const std::size_t at = buf_.size();
        buf_.resize(at + kBlock);
        const std::ptrdiff_t n = in_.Read(buf_.data() + at, kBlock);
        buf_.resize(at + static_cast<std::size_t>(n > 0 ? n : 0));
        if (n < 0) {
            failed_ = true;
            return false;
        }
        if (n == 0) end_ = true;
        return true;
    }
    bool Fail() {
        failed_ = true;
        problem_ = "a line longer than " + std::to_string(kMaxTextLineLength) + " characters";
        return false;
    }

    CRegularFile& in_;
    std::string buf_;
    std::size_t pos_ = 0, start_ = 0, lf_ = kUnknown, cr_ = kUnknown;
    bool end_ = false, failed_ = false;
    std::string problem_;
};

// The most fields a row may have: a gauge export has tens of columns, never thousands.
constexpr std::size_t kMostFields = 1000;

// A row of a CSV file: its fields (the texts of RFC 4180 fields: quotes removed, doubled quotes
// made single, spaces around a field trimmed) and where it stands.
struct CsvRow {
    int line = 0;                        // the line it starts on
    std::string text;                    // as in the file, its lines joined by '\n'
    std::vector<std::string_view> fields;  // into `values`
    std::string values;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // of each field in `values`
};

bool AllEmpty(const CsvRow& row) {
    return std::all_of(row.fields.begin(), row.fields.end(), [](std::string_view f) { return TrimView(f).empty(); });
}

// The fields of a CSV file, a row at a time, so that a long gauge record is held once, as numbers.
// The fields are split by libcsv in its strict mode: quoted fields with doubled quotes inside; a
// quote elsewhere in a field is a fault at its place (a line without quotes is split at its
// delimiters here, which gives the same fields faster). The delimiter is the file's: a first line
// "sep=;" names it, else the one of ',', ';' and tab that the first row has most of (outside
// quotes). '#' lines and blank lines between rows are skipped, and so are rows of empty fields; the
// first other row is a header when any of its fields is neither a number nor a date-time. Every
// row has as many fields as the header (or the first row).
class CsvReader {
public:
    explicit CsvReader(const std::string& file) : file_(file), lines_(in_) {
        if (in_.Open(file) != FileRead::Read) throw InputError(file, 0, 0, in_.Problem());
        bool any = false;
        while ((any = ReadRow(first_)) && AllEmpty(first_)) {
        }
        if (!any) return;
        headerRow_ = first_;
        firstLine_ = first_.line;
        fieldCount_ = first_.fields.size();
        const bool bHeader = std::any_of(first_.fields.begin(), first_.fields.end(), [](std::string_view f) {
            const std::string text(TrimView(f));
            return !text.empty() && !ParseNumber(text) && !ParseDateTime(text);
        });
        if (!bHeader) {
            bPending_ = true;
            return;
        }
        headerLine = first_.line;
        for (std::string_view f : first_.fields) {
            std::string h(f);
            std::replace_if(h.begin(), h.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
            header.push_back(Trim(h));
        }
    }
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // The next data row; false at the end of the file.
    bool Next(CsvRow& row) {
        if (bPending_) {
            bPending_ = false;
            row = first_;
            row.fields.clear();
            for (const auto& [at, n] : row.spans) row.fields.push_back(std::string_view(row.values).substr(at, n));
            return true;
        }
        while (ReadRow(row)) {
            if (AllEmpty(row)) continue;
            if (row.fields.size() != fieldCount_) {
                std::string what = "the row has " + std::to_string(row.fields.size()) + " fields, " +
                                   (header.empty() ? "the first row" : "the header") + " (line " +
                                   std::to_string(headerLine ? headerLine : firstLine_) + ") has " +
                                   std::to_string(fieldCount_);
                const bool bEmptyAfter =
                    row.fields.size() > fieldCount_ &&
                    std::all_of(row.fields.begin() + static_cast<std::ptrdiff_t>(fieldCount_), row.fields.end(),
                                [](std::string_view f) { return TrimView(f).empty(); });
                if (bEmptyAfter)
                    what += " (the fields after its last one are empty: a delimiter at the end of the rows that the " +
                            std::string(header.empty() ? "first row" : "header") + " does not have?)";
                else if (row.fields.size() > fieldCount_ && delimiter_ == ',')
                    what += " (a comma inside a number, as a decimal comma or a thousands separator writes it, "
                            "splits the number: write numbers with a decimal point and no separators, or quote "
                            "a field that holds a comma)";
                throw InputError(file_, row.line, 0, what);
            }
            return true;
        }
        return false;
    }
    // The next line when it is a plain row, its fields split and trimmed as Next splits and
    // trims them: a line without quotes and NULs that starts with neither a space nor '#', with
    // as many fields as the header (or the first row). False for any other line, which is given
    // back for Next to read, and at the end of the file.
    bool NextPlain(std::vector<std::string_view>& fields, int& line) {
        std::string_view text, withEnd;
        if (!lines_.Next(text, withEnd)) {
            if (lines_.Failed()) throw InputError(file_, lineNumber_ + 1, 0, lines_.Problem());
            return false;
        }
        fields.clear();
        const bool tabs = delimiter_ != '\t';
        bool plain = delimiter_ != '"' && !text.empty() && !IsSpace(text[0]) && text[0] != '#';
        SetStops();
        for (std::size_t start = 0; plain;) {
            std::size_t end = start;
            while (end < text.size() && stops_[static_cast<unsigned char>(text[end])] == 0) ++end;
            if (end < text.size() && stops_[static_cast<unsigned char>(text[end])] != kDelimiter) {
                plain = false;  // a quote or a NUL
                break;
            }
            std::size_t a = start, b = end;
            while (a < b && (text[a] == ' ' || (tabs && text[a] == '\t'))) ++a;
            while (b > a && (text[b - 1] == ' ' || (tabs && text[b - 1] == '\t'))) --b;
            if (fields.size() == fieldCount_) {
                plain = false;
                break;
            }
            fields.push_back(text.substr(a, b - a));
            if (end == text.size()) break;
            start = end + 1;
        }
        if (!plain || fields.size() != fieldCount_) {
            lines_.Unread();
            return false;
        }
        line = ++lineNumber_;
        return true;
    }
    // Gives back the line NextPlain returned, for Next to read as a row.
    void UnreadPlain() {
        lines_.Unread();
        --lineNumber_;
    }
    // The next line when NextPlain would take it and each field of `into` (the value's index
    // there for a field, -1 for a field not read) is a plain number as PlainNumber reads it, with
    // nothing around it: the values, and the fields as NextPlain gives them, each number read
    // once. False for any other line, which is given back. Only for the delimiters no number has.
    bool NextNumbers(std::span<const int> into, std::span<double> values, std::vector<std::string_view>& fields, int& line) {
        std::string_view text, withEnd;
        if (!lines_.Next(text, withEnd)) {
            if (lines_.Failed()) throw InputError(file_, lineNumber_ + 1, 0, lines_.Problem());
            return false;
        }
        fields.resize(fieldCount_);
        SetStops();
        const char* p = text.data();
        const char* const end = p + text.size();
        if (into.size() != fieldCount_ || text.empty() || text[0] == '#' || IsSpace(text[0]) ||
            (delimiter_ != ',' && delimiter_ != ';' && delimiter_ != '\t'))
            return GiveBack();
        for (std::size_t f = 0; f < fieldCount_; ++f) {
            const char* start = p;
            if (into[f] >= 0) {
                const char* lead = p < end && *p == '-' ? p + 1 : p;
                if (lead == end || !((*lead >= '0' && *lead <= '9') || *lead == '.')) return GiveBack();
                double& v = values[static_cast<std::size_t>(into[f])];
                const char* ptr = ReadNumber(p, end, v);
                if (!ptr || !std::isfinite(v)) return GiveBack();
                p = ptr;
            } else {
                while (p < end && stops_[static_cast<unsigned char>(*p)] == 0) ++p;
                if (p < end && *p != delimiter_) return GiveBack();  // a quote or a NUL
                // trimmed as NextPlain trims
                const char* b = p;
                while (start < b && (*start == ' ' || (delimiter_ != '\t' && *start == '\t'))) ++start;
                while (b > start && (b[-1] == ' ' || (delimiter_ != '\t' && b[-1] == '\t'))) --b;
                fields[f] = std::string_view(start, static_cast<std::size_t>(b - start));
                if (f + 1 < fieldCount_ ? p == end : p != end) return GiveBack();
                if (p < end) ++p;
                continue;
            }
            fields[f] = std::string_view(start, static_cast<std::size_t>(p - start));
            if (f + 1 < fieldCount_) {
                if (p == end || *p != delimiter_) return GiveBack();
                ++p;
            } else if (p != end) {
                return GiveBack();
            }
        }
        line = ++lineNumber_;
        return true;
    }
    // The file's size in bytes (0 when it cannot be told).
    std::uintmax_t Bytes() const {
        std::error_code ec;
        const std::uintmax_t n = std::filesystem::file_size(file_, ec);
        return ec ? 0 : n;
    }
    std::size_t FieldCount() const { return fieldCount_; }  // 0: the file has no row at all
    char Delimiter() const { return delimiter_; }
    // The line and 1-based column where a field of a row starts.
    std::pair<int, int> Place(const CsvRow& row, std::size_t field) const {
        const std::string& s = row.text;
        int line = row.line;
        std::size_t i = 0, lineStart = 0;
        for (std::size_t f = 0;; ++f) {
            while (i < s.size() && (s[i] == ' ' || (s[i] == '\t' && delimiter_ != '\t'))) ++i;
            if (f == field) break;
            bool quoted = false;
            for (; i < s.size() && (quoted || s[i] != delimiter_); ++i) {
                if (s[i] == '"') quoted = !quoted;  // a doubled quote turns it back
                else if (s[i] == '\n') {
                    ++line;
                    lineStart = i + 1;
                }
            }
            if (i >= s.size()) break;
            ++i;
        }
        return {line, static_cast<int>(i - lineStart) + 1};
    }
    // A fault of a field of a row, at its place.
    [[noreturn]] void Fault(const CsvRow& row, std::size_t field, const std::string& what) const {
        const auto [line, column] = Place(row, field);
        throw InputError(file_, line, column, what);
    }
    // The place of a header field.
    std::pair<int, int> HeaderPlace(std::size_t field) const { return Place(headerRow_, field); }

    std::vector<std::string> header;  // as written, trimmed; empty without a header line
    int headerLine = 0;

private:
    static void OnField(void* s, std::size_t n, void* data) {
        auto& r = *static_cast<CsvReader*>(data);
        CsvRow& row = *r.filling_;
        if (row.spans.size() >= kMostFields) {
            r.bTooMany_ = true;
            return;
        }
        row.spans.emplace_back(row.values.size(), n);
        if (n > 0) row.values.append(static_cast<const char*>(s), n);
    }
    static void OnRowEnd(int, void* data) { static_cast<CsvReader*>(data)->bEnded_ = true; }
    static int CsvBlank(unsigned char c) { return c == ' '; }

    // The delimiter of the file from its first row: the one of ',', ';' and tab it has most of
    // outside quotes (',' when it has none).
    void ChooseDelimiter(std::string_view line) {
        // "sep=" and the delimiter, which may be a tab: spaces are trimmed only before it and after.
        std::string_view t = line;
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        const bool bSep = t.size() >= 5 && Lower(std::string(t.substr(0, 4))) == "sep=" && t[4] != ' ' &&
                          TrimView(t.substr(5)).empty();
        if (bSep) {
            delimiter_ = t[4];
            bSepLine_ = true;
        } else {
            std::size_t comma = 0, semicolon = 0, tab = 0;
            bool quoted = false;
            for (char c : line) {
                if (c == '"') quoted = !quoted;
                else if (!quoted) {
                    comma += c == ',';
                    semicolon += c == ';';
                    tab += c == '\t';
                }
            }
            delimiter_ = semicolon > comma && semicolon >= tab ? ';' : tab > comma && tab > semicolon ? '\t' : ',';
        }
        csv_set_delim(&parser_.p, static_cast<unsigned char>(delimiter_));
        if (delimiter_ == '\t') csv_set_space_func(&parser_.p, CsvBlank);  // else libcsv's own: space and tab
    }

    // The fields of a row without quotes, trimmed of the spaces libcsv trims.
    void SplitUnquoted(CsvRow& row) const {
        const std::string_view s(row.text);
        const bool tabs = delimiter_ != '\t';
        for (std::size_t start = 0;;) {
            const std::size_t end = std::min(s.find(delimiter_, start), s.size());
            std::size_t a = start, b = end;
            while (a < b && (s[a] == ' ' || (tabs && s[a] == '\t'))) ++a;
            while (b > a && (s[b - 1] == ' ' || (tabs && s[b - 1] == '\t'))) --b;
            if (row.spans.size() >= kMostFields)
                throw InputError(file_, row.line, 0, "a row of more than " + std::to_string(kMostFields) + " fields");
            row.spans.emplace_back(row.values.size(), b - a);
            row.values.append(s.substr(a, b - a));
            if (end == s.size()) break;
            start = end + 1;
        }
    }

    bool GiveBack() {
        lines_.Unread();
        return false;
    }
    void SetStops() {
        if (stops_[static_cast<unsigned char>(delimiter_)] == kDelimiter) return;
        stops_.fill(0);
        stops_[static_cast<unsigned char>('"')] = stops_[0] = 1;
        stops_[static_cast<unsigned char>(delimiter_)] = kDelimiter;
    }

    [[noreturn]] void Unclosed(const CsvRow& row) const {
        throw InputError(file_, row.line, 0, "a quoted field that opens on this line is not closed by a quote");
    }

    // The next row that is not a comment or blank; its fields made views.
    bool ReadRow(CsvRow& row) {
        row.text.clear();
        row.values.clear();
        row.spans.clear();
        row.fields.clear();
        filling_ = &row;
        bEnded_ = bTooMany_ = false;
        bool started = false;
        std::string_view text, withEnd;
        while (!bEnded_ && lines_.Next(text, withEnd)) {
            ++lineNumber_;
            if (lineNumber_ == 1) {
                if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
                    text.remove_prefix(3);
                    withEnd.remove_prefix(3);
                } else if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0) {
                    throw InputError(file_, 1, 0, "the file is UTF-16 text; korva-match reads UTF-8 (or ASCII): save it as UTF-8 CSV");
                }
            }
            if (!started) {
                const std::string_view t = TrimView(text);
                if (t.empty() || t[0] == '#') continue;
                if (delimiter_ == 0) {
                    ChooseDelimiter(text);
                    if (bSepLine_) continue;
                }
                if (text.find('\0') != std::string_view::npos)
                    throw InputError(file_, lineNumber_, 0, "a NUL character: this is not a text file in UTF-8 (or ASCII)");
                started = true;
                row.line = lineNumber_;
                if (text.find('"') == std::string_view::npos) {
                    // Without a quote, the fields of RFC 4180 are the texts between the
                    // delimiters, as libcsv gives them: split here, at memchr's speed.
                    row.text.assign(text);
                    SplitUnquoted(row);
                    bEnded_ = true;
                    break;
                }
            } else {
                row.text += '\n';
            }
            row.text.append(text);
            if (row.text.size() > kMaxTextLineLength)
                throw InputError(file_, row.line, 0,
                                 "a row longer than " + std::to_string(kMaxTextLineLength) +
                                     " characters (a quoted field that is not closed?)");
            const std::size_t used = csv_parse(&parser_.p, withEnd.data(), withEnd.size(), OnField, OnRowEnd, this);
            if (used < withEnd.size()) {
                throw InputError(file_, lineNumber_, static_cast<int>(used) + 1,
                                 "a quote in the middle of a field, or text after a closing quote: a field with a "
                                 "quote is enclosed in quotes, and a quote inside it is written twice (\"\")");
            }
            if (bTooMany_) throw InputError(file_, row.line, 0, "a row of more than " + std::to_string(kMostFields) + " fields");
            if (!bEnded_ && withEnd.size() == text.size()) {
                // the last line, without an end
                if (csv_fini(&parser_.p, OnField, OnRowEnd, this) != 0) Unclosed(row);
            }
        }
        if (lines_.Failed()) throw InputError(file_, lineNumber_ + 1, 0, lines_.Problem());
        if (started && !bEnded_) {
            if (csv_fini(&parser_.p, OnField, OnRowEnd, this) != 0 || !bEnded_) Unclosed(row);
        }
        if (!started) return false;
        if (bTooMany_) throw InputError(file_, row.line, 0, "a row of more than " + std::to_string(kMostFields) + " fields");
        for (const auto& [at, n] : row.spans) row.fields.push_back(std::string_view(row.values).substr(at, n));
        return true;
    }

    // libcsv's parser, freed however the reader ends (a constructor that throws included).
    struct Parser {
        Parser() {
            if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI) != 0) throw std::bad_alloc();
        }
        ~Parser() { csv_free(&p); }
        Parser(const Parser&) = delete;
        Parser& operator=(const Parser&) = delete;
        csv_parser p{};
    };

    std::string file_;
    CRegularFile in_;
    LineSource lines_;
    Parser parser_;
    char delimiter_ = 0;
    bool bSepLine_ = false;
    int lineNumber_ = 0, firstLine_ = 0;
    CsvRow* filling_ = nullptr;
    // The characters NextPlain stops at: the delimiter, a quote and NUL (each 1, the delimiter 2).
    static constexpr unsigned char kDelimiter = 2;
    std::array<unsigned char, 256> stops_{};
    bool bEnded_ = false, bTooMany_ = false;
    CsvRow first_;      // the first row, read while looking for the header
    CsvRow headerRow_;  // the first row as read, for the places of the header's fields
    bool bPending_ = false;
    std::size_t fieldCount_ = 0;
};

// ---------------------------------------------------------------- columns and their units

// The part of a header that names its unit: the text in the parentheses, brackets or braces
// that end it, else the text after an underscore, or after a space, slash, dot, hyphen, colon or
// comma ("Pressure (kPa)", "Time [h]", "rate_stbd", "rate_m3_d", "Pressure kPa", "time/h",
// "Pressure in kPa"), the longest such text that is spelled as a unit, else a unit of time,
// pressure or rate in brackets inside it ("Pressure (kPa) gauge 1"); the name is the rest. After
// a space and the like, only a unit of time, pressure or rate counts ("Pressure at 3000 ft" has
// none).
struct HeaderParts {
    std::string name;  // lower case
    std::string unit;  // as written; empty: none
    bool bBracketed = false;
};

// A unit as a key: lower case, without spaces, dots and slashes ("STB/d" -> "stbd").
std::string UnitKey(std::string_view unit) {
    std::string k;
    for (char c : unit)
        if (c != ' ' && c != '.' && c != '/' && c != '*' && c != '-' && c != '_')
            k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

// Other spellings of the units the database gives the columns' quantities, by their keys.
const std::pair<const char*, const char*> kUnitSpellings[] = {
    {"h", "hr"},         {"hrs", "hr"},       {"hour", "hr"},     {"hours", "hr"},    {"psia", "psi"},
    {"kpaa", "kpa"},     {"stbday", "stbd"},  {"stbpd", "stbd"},  {"bbld", "stbd"},   {"bblday", "stbd"},
    {"bpd", "stbd"},     {"bopd", "stbd"},    {"m3day", "m3d"},   {"sm3d", "m3d"},    {"sm3day", "m3d"},
    {"psi(a)", "psi"},   {"kpa(a)", "kpa"},   {"m\xC2\xB3" "d", "m3d"}, {"sm\xC2\xB3" "d", "m3d"}, {"m\xC2\xB3" "day", "m3d"},
};
// Units a header may give that the units database does not have for the columns' quantities,
// with the quantity they measure: recognised, to say so.
const std::pair<const char*, const char*> kOtherUnits[] = {
    {"s", "time"},         {"sec", "time"},       {"secs", "time"},     {"second", "time"},  {"seconds", "time"},
    {"min", "time"},       {"mins", "time"},      {"minute", "time"},   {"minutes", "time"}, {"d", "time"},
    {"day", "time"},       {"days", "time"},      {"ms", "time"},       {"bar", "pressure"}, {"bara", "pressure"},
    {"barg", "pressure"},  {"mpa", "pressure"},   {"pa", "pressure"},   {"atm", "pressure"}, {"psig", "pressure"},
    {"kpag", "pressure"},  {"psi(g)", "pressure"}, {"kpa(g)", "pressure"}, {"bar(a)", "pressure"},
    {"bar(g)", "pressure"}, {"kgcm2", "pressure"}, {"kgfcm2", "pressure"}, {"mscfd", ""},     {"mmscfd", ""},
    {"scfd", ""},          {"mcfd", ""},          {"m3h", "rate"},      {"bblh", "rate"},    {"stbh", "rate"},
    {"ft", ""},            {"m", ""},             {"md", ""},           {"cp", ""},          {"degf", ""},
    {"degc", ""},          {"stb", ""},           {"bbl", ""},          {"m3", ""},
};
// The keys of the units the database gives the columns' quantities.
const std::pair<const char*, const char*> kColumnUnits[] = {
    {"hr", "time"}, {"psi", "pressure"}, {"kpa", "pressure"}, {"stbd", "rate"}, {"m3d", "rate"},
};

std::string CanonicalUnitKey(const std::string& key) {
    for (const auto& [spelling, unit] : kUnitSpellings)
        if (key == spelling) return unit;
    return key;
}

// The quantity a unit key measures among the columns' ("time", "pressure", "rate"; "" for
// another), or nullopt when it is not a unit korva-match knows.
std::optional<std::string> QuantityOfUnit(const std::string& key) {
    const std::string k = CanonicalUnitKey(key);
    for (const auto& [unit, quantity] : kColumnUnits)
        if (k == unit) return std::string(quantity);
    for (const auto& [unit, quantity] : kOtherUnits)
        if (k == unit) return std::string(quantity);
    return std::nullopt;
}

bool IsUnitKey(const std::string& key) { return QuantityOfUnit(key).has_value(); }

// A unit of a column's quantity (time, pressure or rate), as korva-match knows them.
bool IsColumnUnitKey(const std::string& key) {
    const auto q = QuantityOfUnit(key);
    return q && !q->empty();
}

HeaderParts SplitHeader(const std::string& header) {
    HeaderParts p;
    const std::string h = Trim(header);
    if (!h.empty() && (h.back() == ')' || h.back() == ']' || h.back() == '}')) {
        // the opening bracket of the last one, over brackets inside it ("psi(a)")
        const char close = h.back(), open = close == ')' ? '(' : close == ']' ? '[' : '{';
        std::size_t at = std::string::npos;
        for (std::size_t i = h.size(), depth = 0; i-- > 0;) {
            if (h[i] == close) ++depth;
            else if (h[i] == open && --depth == 0) {
                at = i;
                break;
            }
        }
        if (at != std::string::npos) {
            p.name = Lower(Trim(h.substr(0, at)));
            p.unit = Trim(h.substr(at + 1, h.size() - at - 2));
            p.bBracketed = true;
            return p;
        }
    }
    p.name = Lower(h);
    const auto nameBefore = [&](std::size_t at) {
        std::string n = Trim(h.substr(0, at));
        while (!n.empty() && n.back() != '\0' && std::strchr(" _/.-:,", n.back())) n.pop_back();
        return Lower(n);
    };
    for (std::size_t i = 1; i + 1 < h.size(); ++i) {
        const bool underscore = h[i] == '_';
        if (!underscore && (h[i] == '\0' || !std::strchr(" /.-:,", h[i]))) continue;
        const std::string suffix = Trim(h.substr(i + 1));
        const std::string key = UnitKey(suffix);
        if (suffix.empty() || !(underscore ? IsUnitKey(key) : IsColumnUnitKey(key))) continue;
        p.name = nameBefore(i);
        p.unit = suffix;
        return p;
    }
    for (std::size_t open = h.find_first_of("(["); open != std::string::npos; open = h.find_first_of("([", open + 1)) {
        const std::size_t close = h.find(h[open] == '(' ? ')' : ']', open + 1);
        if (close == std::string::npos) break;
        const std::string inside = Trim(h.substr(open + 1, close - open - 1));
        if (!inside.empty() && IsColumnUnitKey(UnitKey(inside))) {
            p.name = nameBefore(open);
            p.unit = inside;
            p.bBracketed = true;
            return p;
        }
    }
    return p;
}

// A quantity of the measured test: the header names that take it, and its option.
struct Role {
    const char* what;    // "time", "pressure", "rate"
    std::initializer_list<const char*> prefixes;
    const char* exact;   // a name that is the quantity by itself
    const char* option;  // the option that chooses its column, or nullptr
};
const Role kTimeRole{"time", {"time", "t_", "t(", "t ", "elapsed", "date"}, "t", "--time-column"};
const Role kPressureRole{"pressure", {"pressure", "p_", "p(", "p ", "pw", "bhp"}, "p", "--pressure-column"};
const Role kRateRole{"rate", {"rate", "q_", "q(", "q ", "qo"}, "q", "--rate-column"};
const Role kStepTimeRole{"time", {"time", "t_", "t(", "t ", "date", "start"}, "t", nullptr};
const Role kStepRateRole{"rate", {"rate", "q_", "q(", "q ", "qo"}, "q", nullptr};

bool Fits(const Role& role, const std::string& header) {
    const std::string lower = Lower(header);
    if (SplitHeader(header).name == role.exact || lower == role.exact) return true;
    return std::any_of(role.prefixes.begin(), role.prefixes.end(),
                       [&](const char* prefix) { return lower.rfind(prefix, 0) == 0; });
}

std::string HeaderShown(const CsvReader& csv, std::size_t c) {
    return "'" + Shown(csv.header[c]) + "' (column " + std::to_string(c + 1) + ")";
}

// The 0-based column of a quantity: by the user's choice (a header name, case-insensitive, or a
// 1-based position), else the one header that fits the quantity; -1 when none does. Two that fit
// are a fault that names both (and the option that chooses); `taken` are the columns the user
// chose for the other quantities.
int FindColumn(const CsvReader& csv, const std::string& file, const std::string& choice, const Role& role,
               int byPosition, const std::vector<int>& taken) {
    if (!choice.empty()) {
        if (auto pos = TryParseInt(choice)) {
            if (*pos < 1) throw InputError(file, 0, 0, std::string("column position of the ") + role.what + " must be 1 or more");
            if (static_cast<std::size_t>(*pos) > csv.FieldCount())
                throw InputError(file, 0, 0,
                                 std::string(role.option) + " " + choice + ": the file has " +
                                     std::to_string(csv.FieldCount()) + " columns");
            return *pos - 1;
        }
        std::vector<int> named;
        for (std::size_t c = 0; c < csv.header.size(); ++c)
            if (Lower(csv.header[c]) == Lower(Trim(choice))) named.push_back(static_cast<int>(c));
        if (named.empty()) throw InputError(file, 0, 0, std::string("no column named '") + choice + "' for the " + role.what);
        if (named.size() > 1)
            throw InputError(file, csv.headerLine, 0,
                             std::string("two columns are named '") + Shown(choice) + "' (columns " +
                                 std::to_string(named[0] + 1) + " and " + std::to_string(named[1] + 1) +
                                 "): choose one by its position with " + role.option);
        return named[0];
    }
    if (csv.header.empty()) return byPosition < static_cast<int>(csv.FieldCount()) ? byPosition : -1;
    std::vector<std::size_t> fit;
    for (std::size_t c = 0; c < csv.header.size(); ++c)
        if (std::find(taken.begin(), taken.end(), static_cast<int>(c)) == taken.end() && Fits(role, csv.header[c]))
            fit.push_back(c);
    if (fit.size() > 1) {
        std::string what = std::string("two columns fit the ") + role.what + ": " + HeaderShown(csv, fit[0]) + " and " +
                           HeaderShown(csv, fit[1]) + (fit.size() > 2 ? " (and " + std::to_string(fit.size() - 2) + " more)" : "");
        what += role.option ? std::string("; choose one with ") + role.option
                            : std::string("; a rate history has one time and one rate column");
        throw InputError(file, csv.headerLine, 0, what);
    }
    return fit.empty() ? -1 : static_cast<int>(fit[0]);
}

// What a column's values are read in: the unit its header gives, else the user's unit system.
struct ColumnUnit {
    sTitleData title;
    bool bFromHeader = false;
};

ColumnUnit UnitOfColumn(const CsvReader& csv, const std::string& file, int column, int iTitleID, const char* what,
                        const UserUnits& units) {
    ColumnUnit u;
    u.title = units.Title(iTitleID);
    if (column < 0 || static_cast<std::size_t>(column) >= csv.header.size()) return u;
    const std::string& header = csv.header[static_cast<std::size_t>(column)];
    const HeaderParts parts = SplitHeader(header);
    if (parts.unit.empty()) return u;
    if (auto title = units.TitleInUnit(iTitleID, CanonicalUnitKey(UnitKey(parts.unit)))) {
        u.title = *title;
        u.bFromHeader = true;
        return u;
    }
    const auto [line, col] = csv.HeaderPlace(static_cast<std::size_t>(column));
    const auto quantity = QuantityOfUnit(UnitKey(parts.unit));
    throw InputError(file, line, col,
                     "the header '" + Shown(header) + "' gives the unit '" + Shown(parts.unit) + "', which " +
                         (quantity && *quantity == what ? "the units database does not have for " : "is not a unit of ") +
                         what + " (the units database has " + units.UnitNames(iTitleID) + ")");
}

// ---------------------------------------------------------------- cells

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

// A field as a finite number; nullopt for any other text (a not-a-number among them).
std::optional<double> FieldNumber(std::string_view t) {
    double v = 0.0;
    if (PlainNumber(t, v)) return v;
    const auto n = ParseNumber(std::string(t));
    if (n && IsMissing(*n)) return std::nullopt;
    return n;
}

// Texts that exports write for a missing value: not-a-number, spreadsheet errors, null words.
bool IsMissingMark(std::string_view t) {
    const std::string l = Lower(std::string(TrimView(t)));
    if (!l.empty() && l[0] == '#') return true;  // #N/A, #VALUE!, #DIV/0! ...
    for (const char* mark : {"nan", "-nan", "+nan", "na", "n/a", "null", "none", "nil", "missing", "-", "--", "?",
                             "void", "inf", "-inf", "+inf", "infinity", "-infinity", "undefined"})
        if (l == mark) return true;
    return false;
}

std::string Shown(std::string_view text) { return Shown(std::string(text)); }

const char* const kSeparatorHint =
    " (a decimal comma or a thousands separator? write numbers with a decimal point and no separators)";

// Why a cell that is no number is not one, for the message: a missing-value mark, a decimal comma.
std::string NotANumber(const char* what, std::string_view text) {
    std::string m = std::string("the ") + what + " '" + Shown(text) + "' ";
    if (IsMissingMark(text)) return m + "marks a missing value";
    m += "is not a number";
    if (text.find(',') != std::string_view::npos) m += kSeparatorHint;
    return m;
}

// Times of the rows: hours as they stand, or date-times as hours from the time zero. A column
// whose header names a date holds date-times, not day numbers.
struct TimeReader {
    const CsvReader& csv;
    const std::string& file;
    std::optional<double> zero;
    std::optional<bool> dated;
    std::string dateHeader;  // the header of the column when it names a date
    double Read(const CsvRow& row, int column) {
        const std::string_view f = TrimView(row.fields[static_cast<std::size_t>(column)]);
        const auto fault = [&](const std::string& what) { csv.Fault(row, static_cast<std::size_t>(column), what); };
        if (f.empty()) fault("the time is missing");
        const auto number = FieldNumber(f);
        const auto date = number ? std::nullopt : ParseDateTime(std::string(f));
        if (number && !dateHeader.empty())
            fault("the date column '" + Shown(dateHeader) + "' holds the number " + Shown(f) +
                  ", not a date-time: dates are read as date-times such as 2024-03-01 06:30:00 (a spreadsheet's day "
                  "numbers are not read: format the column as dates, or give hours in a time column)");
        if (!number && !date) {
            if (IsMissingMark(f)) fault("the time '" + Shown(f) + "' marks a missing value");
            fault("the time '" + Shown(f) + "' is not a number of hours or a date-time" +
                  (f.find(',') != std::string_view::npos ? kSeparatorHint : ""));
        }
        const bool isDate = date.has_value();
        if (dated && *dated != isDate) fault("times mix hours and date-times");
        dated = isDate;
        if (!zero && isDate) zero = *date;
        const double hours = isDate ? (*date - *zero) * 24.0 : *number;
        if (!(std::fabs(hours) <= kMostHours))
            fault("the time " + Shown(f) + (isDate ? " lies " + FormatG(hours, 7) + " h from t = 0," : " h lies") +
                  " beyond any test (at most " + FormatG(kMostHours, 7) + " h, over a thousand years, from t = 0)" +
                  (isDate ? "" : ": are the times seconds, or dates as numbers?"));
        return hours;
    }
    // The most a time lies from t = 0 (h): far longer than any well has flowed, and far less than
    // times in seconds since 1970 (1.7e9).
    static constexpr double kMostHours = 1e7;
};

bool NamesADate(const std::string& header) {
    const std::string l = Lower(header);
    return l.find("date") != std::string::npos || l.find("timestamp") != std::string::npos;
}

// The unit of the time column, checked when its values are hours: the header may give hours.
void CheckTimeUnit(const CsvReader& csv, const std::string& file, int column, const UserUnits& units, bool dated) {
    if (dated) return;  // a date-time has no unit
    UnitOfColumn(csv, file, column, kTitleStorageTimeConstant, "time", units);
}

// A number written as thousands grouped by points ("1.500", "12.345.678"): 1 to 3 digits, not a
// lone 0, then groups of three.
bool ThousandsGrouped(std::string_view t) {
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    const std::size_t dot = t.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot > 3 || t[0] == '0') return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool atPoint = i >= dot && (i - dot) % 4 == 0;
        if (atPoint ? t[i] != '.' : !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    }
    return (t.size() - dot) % 4 == 0;
}
std::string WithoutPoints(std::string_view t) {
    std::string out;
    for (char c : t)
        if (c != '.') out += c;
    return out;
}

// The value of a pressure or rate cell in internal units, or why it has none.
struct ValueColumn {
    const UserUnits& units;
    ColumnUnit unit;
    const char* what;
    double lower, upper;     // internal units: the bounds of a value
    bool bLowerOpen = false;  // the value must lie above `lower`
    // The file is separated by semicolons, as where the decimal separator is a comma: there "1.500"
    // may be 1500 with a thousands point.
    bool bSemicolons = false;
    std::string Bound(double internal) const {
        return FormatG(units.FromInternal(unit.title, internal), 7) + " " + unit.title.szUnitName;
    }
    // Empty when the value is in range; else the message.
    std::optional<std::string> Read(std::string_view text, double& internal) const {
        const auto v = FieldNumber(text);
        if (!v) return NotANumber(what, text);
        return Take(text, *v, internal);
    }
    // Whether the cell `text`, read as the number v, gives a value in range (into `internal`).
    bool bTakes(std::string_view text, double v, double& internal) const {
        if (bSemicolons && ThousandsGrouped(text)) return false;
        internal = units.ToInternal(unit.title, v);
        return std::isfinite(internal) && (bLowerOpen ? internal > lower : internal >= lower) && internal <= upper;
    }
    // Read's answer for the cell `text` read as the number v.
    std::optional<std::string> Take(std::string_view text, double v, double& internal) const {
        if (bTakes(text, v, internal)) return std::nullopt;
        if (bSemicolons && ThousandsGrouped(text))
            return "the " + std::string(what) + " '" + Shown(text) +
                   "', in a file separated by semicolons, may be " + Shown(text) + " (a decimal point) or " +
                   Shown(WithoutPoints(text)) +
                   " (a thousands point): write it without a thousands point, or with other than three decimals";
        const std::string shown = "the " + std::string(what) + " " + Shown(text) + " " + unit.title.szUnitName;
        if (!std::isfinite(internal)) return shown + " is beyond the range of numbers once converted to the engine's units";
        if (bLowerOpen && !(internal > lower))
            return shown + " is not above " + Bound(lower) +
                   " (a null value such as -999.25 marks a missing pressure: leave the cell empty instead)";
        if (!bLowerOpen && internal < lower)
            return shown + " lies beyond any well's (at most " + Bound(-lower) + ", produced or injected)";
        if (internal > upper)
            return shown + " lies beyond any " + (bLowerOpen ? "reservoir's" : "well's") + " (at most " + Bound(upper) +
                   (bLowerOpen ? ")" : ", produced or injected)");
        return std::nullopt;
    }
};

// The most a rate of a well can be, either way (STB/d): ten times the largest wells'.
constexpr double kMostRate = 1e6;
// The most a reservoir pressure can be (psia) when the units database gives no bound.
constexpr double kMostPressure = 1e6;
inline constexpr int kTitleInitialPressure = 39;

ValueColumn PressureColumn(const UserUnits& units, ColumnUnit unit) {
    const sTitleData pi = units.Title(kTitleInitialPressure);
    const double upper = pi.dUpper > pi.dLower ? pi.dUpper : kMostPressure;
    return ValueColumn{units, std::move(unit), "pressure", 0.0, upper, true};
}
ValueColumn RateColumn(const UserUnits& units, ColumnUnit unit) {
    return ValueColumn{units, std::move(unit), "rate", -kMostRate, kMostRate, false};
}

// The rates of a file that are not 0, against the largest: one of a millionth of the largest or
// less is the rounding noise of a shut-in, not a flow, and as a rate period of its own it would
// be analysed as one (a build-up after it, normalised by that rate).
constexpr double kNegligibleRate = 1e-6;
// The least a well flows when it flows (STB/d): under two millilitres a day.
constexpr double kLeastRate = 1e-5;
struct RateSpread {
    double largest = 0.0, smallest = std::numeric_limits<double>::infinity();
    int line = 0, column = 0;
    std::string text;  // the smallest as written, with its unit
    void Add(double internal, const std::string& written, int atLine, int atColumn) {
        const double a = std::fabs(internal);
        largest = std::max(largest, a);
        if (a > 0.0 && a < smallest) {
            smallest = a;
            line = atLine;
            column = atColumn;
            text = written;
        }
    }
    std::optional<InputError> Fault(const std::string& file, const std::function<std::string(double)>& shown) const {
        if (line == 0) return std::nullopt;
        if (smallest < kLeastRate)
            return InputError(file, line, column,
                              "the rate " + text + " is not 0, yet less than any well's flow (at least " + shown(kLeastRate) +
                                  "): a shut-in is written 0");
        if (!(smallest <= kNegligibleRate * largest)) return std::nullopt;
        const std::string largestShown = shown(largest);
        return InputError(file, line, column,
                          "the rate " + text + " is not 0, yet a millionth or less of the largest rate (" + largestShown +
                              "): a shut-in is written 0, and a rate this small is no flow to analyse");
    }
};

// "lines 4, 9 and 12", "lines 4, 9, 12, 15, 20 and 37 more".
std::string LinesShown(const std::vector<int>& lines, std::size_t count) {
    std::string s = count == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < lines.size(); ++i)
        s += (i == 0 ? "" : i + 1 == lines.size() && count == lines.size() ? " and " : ", ") + std::to_string(lines[i]);
    if (count > lines.size()) s += " and " + std::to_string(count - lines.size()) + " more";
    return s;
}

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


sTitleData UserUnits::Title(int id) const {
    sTitleData t;
    utils_.bGetTitleData(id, t);
    return t;
}

const CUnitsDatabase& UserUnits::Database() const {
    if (!database_) {
        auto db = std::make_shared<CUnitsDatabase>();
        const std::filesystem::path folder = std::filesystem::path(utils_.szGetResourceFolder()) / "units";
        db->LoadFolder(folder);
        // A database read in part would refuse the units it lost.
        if (!db->Problem().empty())
            throw InputError(folder.string(), 0, 0, "the units database cannot be read (" + db->Problem() + ")");
        database_ = db;
    }
    return *database_;
}

std::optional<sTitleData> UserUnits::TitleInUnit(int id, const std::string& unitKey) const {
    for (const UnitSystem system : {UnitSystem::Oilfield, UnitSystem::Metric}) {
        auto t = Database().Lookup(id, system);
        if (!t || t->szUnitName.empty()) continue;
        std::string key;
        for (char c : t->szUnitName)
            if (c != ' ' && c != '.' && c != '/' && c != '*' && c != '-')
                key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key == unitKey) return t;
    }
    return std::nullopt;
}

std::string UserUnits::UnitNames(int id) const {
    std::string names;
    for (const UnitSystem system : {UnitSystem::Oilfield, UnitSystem::Metric}) {
        const auto t = Database().Lookup(id, system);
        if (!t || t->szUnitName.empty() || names == t->szUnitName) continue;
        names += (names.empty() ? "" : " or ") + t->szUnitName;
    }
    return names.empty() ? "its unit" : names;
}

double UserUnits::ToInternal(const sTitleData& title, double value) const {
    return utils_.fConvertUserToInternalUnit(title, value);
}
double UserUnits::FromInternal(const sTitleData& title, double value) const {
    return utils_.fConvertInternalToUserUnit(title, value);
}

std::optional<std::string> CheckedWellValue(const UserUnits& units, int iTitleID, double value, double& internal) {
    if (auto problem = units.ToInternalChecked(iTitleID, value, internal)) return problem;
    // An absolute pressure, whose title has no range of its own.
    if (iTitleID == kTitlePressure && !(internal > 0.0)) return units.Name(iTitleID) + " must be above 0";
    if (iTitleID == kTitlePressure) {
        const sTitleData pi = units.Title(kTitleInitialPressure);
        const double upper = pi.dUpper > pi.dLower ? pi.dUpper : kMostPressure;
        if (internal > upper)
            return units.Name(iTitleID) + " lies beyond any reservoir's (at most " +
                   FormatG(units.FromInternal(units.Title(iTitleID), upper), 7) + " " + units.Unit(iTitleID) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> WellNameProblem(const std::string& name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "the well name holds a control character (code " + std::to_string(static_cast<unsigned char>(c)) + ")";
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
    // as `addPlain` below takes it.
    std::vector<int> into(csv.FieldCount(), -1);
    into[static_cast<std::size_t>(ct)] = 0;
    into[static_cast<std::size_t>(cp)] = 1;
    if (m.bHasRate) into[static_cast<std::size_t>(cq)] = 2;
    double values[3] = {};
    auto addNumbers = [&]() {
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
    auto addPlain = [&]() {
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
    LineSource lines(in);  // LF, CRLF or CR line ends
    std::string_view text, withEnd;
    while (lines.Next(text, withEnd)) {
        line.assign(text);
        ++n;
        if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (n == 1 && (line.rfind("\xFF\xFE", 0) == 0 || line.rfind("\xFE\xFF", 0) == 0))
            throw InputError(file, 1, 0, "the file is UTF-16 text; korva-match reads UTF-8 (or ASCII): save it as UTF-8");
        if (line.find('\0') != std::string::npos)
            throw InputError(file, n, 0, "a NUL character: this is not a text file in UTF-8 (or ASCII)");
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
            if (!(std::fabs(*st) <= TimeReader::kMostHours))
                throw InputError(file, n, column,
                                 "[rates] " + name + ": the time " + Shown(timeText) + " h lies beyond any test (at most " +
                                     FormatG(TimeReader::kMostHours, 7) + " h, over a thousand years, from t = 0)");
            double q = 0.0;
            if (auto problem = units.ToInternalChecked(kTitleOilRate, *sq, q))
                throw InputError(file, n, column, "[rates] " + name + ": the rate " + *problem);
            if (auto problem = RateColumn(units, ColumnUnit{units.Title(kTitleOilRate)}).Take(rateText, *sq, q))
                throw InputError(file, n, column, "[rates] " + name + ": " + *problem);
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
    if (lines.Failed()) throw InputError(file, n + 1, 0, lines.Problem());
    // Steps from 1 without a gap, their times rising.
    int expected = 1;
    RateSpread spread;
    const auto shown = [&](double q) { return FormatG(units.ToUser(kTitleOilRate, q), 7) + " " + units.Unit(kTitleOilRate); };
    for (const auto& [number, st] : steps) {
        if (number != expected)
            throw InputError(file, st.line, 0,
                             "[rates] step" + std::to_string(expected) + " is missing (step" + std::to_string(number) +
                                 " is given here; steps count from step1 without a gap)");
        if (!out.rates.empty() && !(st.t > out.rates.back().t))
            throw InputError(file, st.line, st.column, "[rates] step" + std::to_string(number) + ": the step times do not rise");
        out.rates.push_back({st.t, st.q});
        spread.Add(st.q, shown(st.q), st.line, st.column);
        ++expected;
    }
    if (auto fault = spread.Fault(file, shown)) throw *fault;
    return out;
}

}  // namespace korva::match
