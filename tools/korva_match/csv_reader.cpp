// The CSV reader: RFC 4180 rows split by libcsv, or at the delimiters where a line has no quote,
// and lines of plain numbers read where they stand.
#include "korva_match/csv_reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>

#include "korva_match/input.h"
#include "korva_match/input_text.h"

namespace korva::match::detail {

// lines_ holds a reference to in_, which is opened only here in the body, so nothing may read a
// line before Open succeeds. The constructor then reads as far as the first row with a non-empty
// field, and that row fixes the delimiter and the field count for the whole file. A file without
// such a row leaves fieldCount_ at 0.
CsvReader::CsvReader(const std::string& file) : file_(file), lines_(in_) {
    if (in_.Open(file) != FileRead::Read) throw InputError(file, 0, 0, in_.Problem());
    bool any = false;
    while ((any = ReadRow(first_)) && AllEmpty(first_)) {
    }
    if (!any) return;
    // The copied `fields` still point into first_.values. Place needs only `text` and `line`, so
    // the header's places do not depend on them.
    headerRow_ = first_;
    firstLine_ = first_.line;
    fieldCount_ = first_.fields.size();
    // One field with other text is enough: "time,0.5" is a header because of "time". Empty fields
    // decide nothing.
    const bool bHeader = std::any_of(first_.fields.begin(), first_.fields.end(), [](std::string_view f) {
        const std::string text(TrimView(f));
        return !text.empty() && !ParseNumber(text) && !ParseDateTime(text);
    });
    if (!bHeader) {
        // The row just read is data, so it is kept for the first call of Next. NextPlain does not
        // look at it and reads the line after it.
        bPending_ = true;
        return;
    }
    headerLine = first_.line;
    for (std::string_view f : first_.fields) {
        std::string h(f);
        // A quoted header field may run over several lines; its line breaks become spaces so that
        // a name stays on one line.
        std::replace_if(h.begin(), h.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        header.push_back(Trim(h));
    }
}

bool CsvReader::Next(CsvRow& row) {
    if (bPending_) {
        bPending_ = false;
        row = first_;
        row.fields.clear();
        // The copy's views point into first_.values, so they are built again from the spans over
        // the row's own `values`.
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
            // True when the surplus fields are all blank: with a header "a,b", the row "1,2," has
            // a third field that is empty. The size test comes first, since begin() + fieldCount_
            // would pass the end of a shorter row.
            const bool bEmptyAfter =
                row.fields.size() > fieldCount_ &&
                std::all_of(row.fields.begin() + static_cast<std::ptrdiff_t>(fieldCount_), row.fields.end(),
                            [](std::string_view f) { return TrimView(f).empty(); });
            // Blank surplus fields are tested first, so "1,2," gets the hint about a final
            // delimiter, while "1,5,2" under two columns gets the one about commas in numbers.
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

// The fields are views into the line buffer, not copies, so they last only until the next line is
// read. A line that is turned down may leave some fields behind in `fields`.
bool CsvReader::NextPlain(std::vector<std::string_view>& fields, int& line) {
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
        // Stops at the first field too many, so `fields` never grows past the expected count.
        if (fields.size() == fieldCount_) {
            plain = false;
            break;
        }
        fields.push_back(text.substr(a, b - a));
        if (end == text.size()) break;
        start = end + 1;
    }
    if (!plain || fields.size() != fieldCount_) {
        // lineNumber_ has not been raised yet, so Next reads the same line again and counts it
        // once.
        lines_.Unread();
        return false;
    }
    line = ++lineNumber_;
    return true;
}

std::uintmax_t CsvReader::Bytes() const {
    std::error_code ec;
    // Asks by path with an error code, so a failure gives 0 and does not throw.
    const std::uintmax_t n = std::filesystem::file_size(file_, ec);
    return ec ? 0 : n;
}

// Walks the raw text, because `values` has lost the quotes and blanks. In "a, b", field 1 starts
// after the comma at index 1 and the blank at index 2, so its column is 4. A quoted line break
// raises the line and restarts the column. A field beyond the row's last gives the end of the
// text.
std::pair<int, int> CsvReader::Place(const CsvRow& row, std::size_t field) const {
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

void CsvReader::Fault(const CsvRow& row, std::size_t field, const std::string& what) const {
    const auto [line, column] = Place(row, field);
    throw InputError(file_, line, column, what);
}

void CsvReader::OnField(void* s, std::size_t n, void* data) {
    auto& r = *static_cast<CsvReader*>(data);
    CsvRow& row = *r.filling_;
    // Only a flag is set here; ReadRow throws once libcsv has returned.
    if (row.spans.size() >= kMostFields) {
        r.bTooMany_ = true;
        return;
    }
    // An offset and a length stay right when `values` grows and moves its storage, as a view would
    // not.
    row.spans.emplace_back(row.values.size(), n);
    if (n > 0) row.values.append(static_cast<const char*>(s), n);
}

void CsvReader::ChooseDelimiter(std::string_view line) {
    // "sep=" and the delimiter, which may be a tab: spaces are trimmed only before it and after.
    std::string_view t = line;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    // The rest after the delimiter must be blank, so a header such as "sep=;x" is taken as an
    // ordinary row.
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
        // A comma wins its ties and a semicolon wins over an equal number of tabs: 1 comma, 2
        // semicolons and 2 tabs give ';', while 2 commas and 2 semicolons give ','.
        delimiter_ = semicolon > comma && semicolon >= tab ? ';' : tab > comma && tab > semicolon ? '\t' : ',';
    }
    csv_set_delim(&parser_.p, static_cast<unsigned char>(delimiter_));
    // With a tab delimiter only the space counts as blank, the rule that SplitUnquoted, NextPlain
    // and Place follow too.
    if (delimiter_ == '\t') csv_set_space_func(&parser_.p, CsvBlank);  // else libcsv's own: space and tab
}

void CsvReader::SplitUnquoted(CsvRow& row) const {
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
        // The test comes after the field is stored, so a final delimiter yields one more, empty
        // field: "1,2," has three.
        if (end == s.size()) break;
        start = end + 1;
    }
}

void CsvReader::Unclosed(const CsvRow& row) const {
    throw InputError(file_, row.line, 0, "a quoted field that opens on this line is not closed by a quote");
}

// Collects one row in `text`, `values` and `spans`, taking further lines while a quoted field is
// open. OnField fills the row through filling_ and OnRowEnd sets bEnded_, both from inside
// csv_parse or csv_fini.
bool CsvReader::ReadRow(CsvRow& row) {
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
            // The byte order mark is cut from both views, since the test for a last line without
            // an end compares their lengths.
            if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
                text.remove_prefix(3);
                withEnd.remove_prefix(3);
            } else if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0) {
                throw InputError(file_, 1, 0, "the file is UTF-16 text; korva-match reads UTF-8 (or ASCII): save it as UTF-8 CSV");
            }
        }
        // Blank and '#' lines are skipped only between rows; within an open quoted field they
        // belong to its text.
        if (!started) {
            const std::string_view t = TrimView(text);
            if (t.empty() || t[0] == '#') continue;
            if (delimiter_ == 0) {
                ChooseDelimiter(text);
                // The "sep=" line is no row. delimiter_ is set by now, so the next line does not
                // choose again.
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
            // `text` gets '\n' for any line end, which lets Place count lines by that one
            // character; libcsv is given the line end as it stands in the file.
            row.text += '\n';
        }
        row.text.append(text);
        // Bounds the joined row, since a quote left open would otherwise gather the rest of the
        // file.
        if (row.text.size() > kMaxTextLineLength)
            throw InputError(file_, row.line, 0,
                             "a row longer than " + std::to_string(kMaxTextLineLength) +
                                 " characters (a quoted field that is not closed?)");
        const std::size_t used = csv_parse(&parser_.p, withEnd.data(), withEnd.size(), OnField, OnRowEnd, this);
        // A short count is the offset of the byte where libcsv stopped, so one more is the 1-based
        // column.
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
    // Tested before the unclosed quote, so that a failed read in the middle of a row is reported
    // as what it is.
    if (lines_.Failed()) throw InputError(file_, lineNumber_ + 1, 0, lines_.Problem());
    // Reached when the file ends with a line end inside a quoted field: that line had an end, so
    // the loop did not call csv_fini.
    if (started && !bEnded_) {
        if (csv_fini(&parser_.p, OnField, OnRowEnd, this) != 0 || !bEnded_) Unclosed(row);
    }
    if (!started) return false;
    // The last field of a file without a final line end comes from csv_fini, after the test in the
    // loop: of 1001 fields, csv_parse delivers 1000 and csv_fini the one too many.
    if (bTooMany_) throw InputError(file_, row.line, 0, "a row of more than " + std::to_string(kMostFields) + " fields");
    // The views are made last, when `values` no longer grows.
    for (const auto& [at, n] : row.spans) row.fields.push_back(std::string_view(row.values).substr(at, n));
    return true;
}

}  // namespace korva::match::detail
