// The CSV reader of korva-match's inputs: the lines of a text file, read in blocks, and the
// rows of RFC 4180 fields they hold, a row at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <csv.h>
#include <fast_float/fast_float.h>

#include "korva_match/input.h"
#include "korva_match/input_text.h"
#include "support/plain_decimal.h"
#include "support/regular_file.h"

namespace korva::match::detail {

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

inline bool AllEmpty(const CsvRow& row) {
    return std::all_of(row.fields.begin(), row.fields.end(), [](std::string_view f) { return TrimView(f).empty(); });
}

// The number at p as std::from_chars reads it, and where it ends; null where that gives no
// number. A plain decimal read directly; else fast_float's value for a normal number or a zero
// (both read correctly rounded), else std::from_chars's own answer: it says when a value lies
// beyond the range of doubles or below their smallest normal number, as fast_float does not.
inline const char* ReadNumber(const char* p, const char* end, double& v) {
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
    explicit CsvReader(const std::string& file);
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // The next data row; false at the end of the file.
    bool Next(CsvRow& row);
    // The next line when it is a plain row, its fields split and trimmed as Next splits and
    // trims them: a line without quotes and NULs that starts with neither a space nor '#', with
    // as many fields as the header (or the first row). False for any other line, which is given
    // back for Next to read, and at the end of the file.
    bool NextPlain(std::vector<std::string_view>& fields, int& line);
    // Gives back the line NextPlain returned, for Next to read as a row.
    void UnreadPlain() {
        lines_.Unread();
        --lineNumber_;
    }
    // The next line when NextPlain would take it and each field of `into` (the value's index
    // there for a field, -1 for a field not read) is a plain number as PlainNumber reads it, with
    // nothing around it: the values, and the fields as NextPlain gives them, each number read
    // once. False for any other line, which is given back. Only for the delimiters no number has.
    bool NextNumbers(std::span<const int> into, std::span<double> values, std::vector<std::string_view>& fields, int& line);
    // The file's size in bytes (0 when it cannot be told).
    std::uintmax_t Bytes() const;
    std::size_t FieldCount() const { return fieldCount_; }  // 0: the file has no row at all
    char Delimiter() const { return delimiter_; }
    // The line and 1-based column where a field of a row starts.
    std::pair<int, int> Place(const CsvRow& row, std::size_t field) const;
    // A fault of a field of a row, at its place.
    [[noreturn]] void Fault(const CsvRow& row, std::size_t field, const std::string& what) const;
    // The place of a header field.
    std::pair<int, int> HeaderPlace(std::size_t field) const { return Place(headerRow_, field); }

    std::vector<std::string> header;  // as written, trimmed; empty without a header line
    int headerLine = 0;

private:
    static void OnField(void* s, std::size_t n, void* data);
    static void OnRowEnd(int, void* data) { static_cast<CsvReader*>(data)->bEnded_ = true; }
    static int CsvBlank(unsigned char c) { return c == ' '; }

    // The delimiter of the file from its first row: the one of ',', ';' and tab it has most of
    // outside quotes (',' when it has none).
    void ChooseDelimiter(std::string_view line);

    // The fields of a row without quotes, trimmed of the spaces libcsv trims.
    void SplitUnquoted(CsvRow& row) const;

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

    [[noreturn]] void Unclosed(const CsvRow& row) const;

    // The next row that is not a comment or blank; its fields made views.
    bool ReadRow(CsvRow& row);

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

// Inline: it reads most lines of a gauge file.
inline bool CsvReader::NextNumbers(std::span<const int> into, std::span<double> values, std::vector<std::string_view>& fields, int& line) {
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

}  // namespace korva::match::detail
