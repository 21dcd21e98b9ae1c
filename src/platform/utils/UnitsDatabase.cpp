#include "platform/utils/UnitsDatabase.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sstream>
#include <system_error>

#include "support/folder_entries.h"
#include "support/net_parse.h"
#include "support/regular_file.h"

namespace korva {
namespace fs = std::filesystem;
namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) {
        auto b = cell.find_first_not_of(" \r");
        auto e = cell.find_last_not_of(" \r");
        cells.push_back(b == std::string::npos ? std::string{} : cell.substr(b, e - b + 1));
    }
    return cells;
}

}  // namespace

int CUnitsDatabase::LoadFolder(const fs::path& folder) {
    problem_.clear();
    auto note = [&](const fs::path& where, const std::string& what) {
        if (problem_.empty()) problem_ = where.string() + ": " + what;
    };
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) note(folder, "no such folder");
    std::vector<fs::path> files;
    const int err = ForEachEntry(folder, [&](const FolderEntry& entry) {
        if (NameExtension(entry.Name()) == ".tsv") files.push_back(folder / entry.Name());
    });
    if (err != 0 && err != ENOENT && err != ENOTDIR) note(folder, FileErrorText(err));
    std::sort(files.begin(), files.end());
    if (files.empty()) note(folder, "no units database file (*.tsv)");
    int rows = 0;
    for (const auto& f : files) {
        std::string why;
        const int n = LoadFile(f, &why);
        if (n < 0) {
            note(f, why.empty() ? "cannot be read" : why);
        } else if (n == 0) {
            note(f, "no records");
        }
        rows += std::max(0, n);
    }
    if (titles_.empty()) note(folder, "no title records");
    if (quantities_.empty()) note(folder, "no quantity records");
    return rows;
}

int CUnitsDatabase::LoadFile(const fs::path& file, std::string* problem) {
    std::string text;
    if (ReadRegularFile(file, text, kMaxTextLineLength, problem) != FileRead::Read) return -1;
    return LoadText(text);
}

int CUnitsDatabase::LoadText(const std::string& text) {
    std::istringstream in(text);
    std::map<std::string, std::size_t> column;
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        auto cells = SplitTabs(line);
        if (column.empty()) {
            for (std::size_t i = 0; i < cells.size(); ++i) column[cells[i]] = i;
            if (!column.count("ID") && !column.count("Quantity")) column.clear();  // not a header
            continue;
        }
        auto cell = [&](const char* name) -> std::string {
            auto c = column.find(name);
            return c == column.end() || c->second >= cells.size() ? std::string{} : cells[c->second];
        };
        if (column.count("ID")) {
            auto id = TryParseInt(cell("ID"));
            if (!id) continue;
            Title t;
            t.name = cell("Name");
            t.symbol = cell("Symbol");
            t.quantity = cell("Quantity");
            t.format = cell("Format");
            // A bound that is no number (a decimal comma among them) is no bound.
            auto bound = [&](const char* name) {
                const std::string text = cell(name);
                return CommasGroupThousands(text) ? TryParseDouble(text).value_or(0.0) : 0.0;
            };
            t.lower = bound("Lower");
            t.upper = bound("Upper");
            t.reserved1 = TryParseInt(cell("Reserved1")).value_or(0);
            t.reserved2 = TryParseInt(cell("Reserved2")).value_or(0);
            titles_[*id] = std::move(t);
            ++rows;
        } else {
            std::string name = cell("Quantity");
            if (name.empty()) continue;
            Quantity q;
            q.oilfieldUnit = cell("Oilfield");
            q.metricUnit = cell("Metric");
            // A cell that is no number ("abc", a decimal comma "0,3048") is no factor of 1 or
            // 3048: the quantity is left out, as one with a zero or infinite factor.
            bool bUnreadable = false;
            auto number = [&](const char* name) -> std::optional<double> {
                const std::string text = cell(name);
                if (text.empty()) return std::nullopt;
                auto v = CommasGroupThousands(text) ? TryParseDouble(text) : std::nullopt;
                if (!v) bUnreadable = true;
                return v;
            };
            auto m = number("MetricMultiply");
            auto s = number("MetricShift");
            auto om = number("OilfieldMultiply");
            auto os = number("OilfieldShift");
            auto badFactor = [](const std::optional<double>& f) { return f && (*f == 0.0 || !std::isfinite(*f)); };
            auto badShift = [](const std::optional<double>& f) { return f && !std::isfinite(*f); };
            if (bUnreadable || badFactor(m) || badShift(s) || badFactor(om) || badShift(os)) continue;
            q.metricMultiply = m.value_or(1.0);
            q.metricShift = s.value_or(0.0);
            q.oilfieldMultiply = om.value_or(1.0);
            q.oilfieldShift = os.value_or(0.0);
            quantities_[name] = std::move(q);
            ++rows;
        }
    }
    return rows;
}

const CUnitsDatabase::Title* CUnitsDatabase::FindTitle(int id) const {
    auto it = titles_.find(id);
    return it == titles_.end() ? nullptr : &it->second;
}

const CUnitsDatabase::Quantity* CUnitsDatabase::FindQuantity(const std::string& name) const {
    auto it = quantities_.find(name);
    return it == quantities_.end() ? nullptr : &it->second;
}

std::vector<int> CUnitsDatabase::TitleIDs() const {
    std::vector<int> ids;
    for (const auto& [id, t] : titles_) ids.push_back(id);
    return ids;
}

std::optional<sTitleData> CUnitsDatabase::Lookup(int id, UnitSystem system) const {
    const Title* t = FindTitle(id);
    if (!t) return std::nullopt;
    sTitleData d;
    d.szTitleName = t->name;
    d.szTitleSymbol = t->symbol;
    d.szExpFormat = t->format;
    d.dLower = t->lower;
    d.dUpper = t->upper;
    d.iReserved1 = t->reserved1;
    d.iReserved2 = t->reserved2;
    if (const Quantity* q = FindQuantity(t->quantity)) {
        if (system == UnitSystem::Metric) {
            d.szUnitName = q->metricUnit;
            d.dMultiply = q->metricMultiply;
            d.dShift = q->metricShift;
        } else {
            d.szUnitName = q->oilfieldUnit;
            d.dMultiply = q->oilfieldMultiply;
            d.dShift = q->oilfieldShift;
        }
    }
    return d;
}

}  // namespace korva
