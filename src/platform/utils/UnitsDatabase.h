// The units database: title records (name, symbol, quantity, bounds, display format) and, per
// quantity, the unit of each user unit system with its conversion from the internal unit.
//
// Files: every *.tsv in one folder, read in name order; a later record of a title or quantity
// replaces an earlier one. Tab-separated columns; the first line that is not empty or a '#' comment
// is a header that names them, so columns may come in any order:
//   titles:     ID  Quantity  Symbol  Lower  Upper  Format  Name  [Reserved1  Reserved2]
//   quantities: Quantity  Oilfield  Metric  MetricMultiply  MetricShift  [OilfieldMultiply  OilfieldShift]
// Internal units are the oilfield units, so the oilfield system converts by identity; a metric
// value is MetricMultiply x (internal value + MetricShift). Bounds are in internal units; empty
// bounds mean none. Rows that cannot be read are skipped.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "IKorUtils.h"

namespace korva {

enum class UnitSystem { Oilfield = 0, Metric = 1 };

class CUnitsDatabase {
public:
    struct Quantity {
        std::string oilfieldUnit;
        std::string metricUnit;
        double metricMultiply = 1.0;
        double metricShift = 0.0;
        // The oilfield units are the internal ones; only test units convert here.
        double oilfieldMultiply = 1.0;
        double oilfieldShift = 0.0;
    };
    struct Title {
        std::string name;
        std::string symbol;
        std::string quantity;
        std::string format;
        double lower = 0.0;
        double upper = 0.0;
        int reserved1 = 0;
        int reserved2 = 0;
    };

    // Reads every *.tsv of the folder; returns the number of rows read. Problem() then says why
    // the folder gave no complete database, if it did not.
    int LoadFolder(const std::filesystem::path& folder);
    // Why the last LoadFolder gave no complete database, naming the folder or the file: no such
    // folder, no *.tsv file in it, a file that cannot be read or holds no record, no title or no
    // quantity at all. Empty when every file was read and titles and quantities are there.
    const std::string& Problem() const { return problem_; }
    // Reads one file; returns the number of rows read, -1 when it is absent or unreadable (only a
    // regular file is read, so a FIFO of that name is never waited on), and then `problem`, when
    // given, says why, as the failed read found it.
    int LoadFile(const std::filesystem::path& file, std::string* problem = nullptr);
    // Reads the text of one file; returns the number of rows read.
    int LoadText(const std::string& text);

    void SetTitle(int id, Title title) { titles_[id] = std::move(title); }
    void SetQuantity(const std::string& name, Quantity q) { quantities_[name] = std::move(q); }

    // The title record in the given system; nullopt for an unknown ID.
    std::optional<sTitleData> Lookup(int id, UnitSystem system) const;
    bool HasTitle(int id) const { return titles_.count(id) != 0; }
    std::vector<int> TitleIDs() const;
    const Title* FindTitle(int id) const;
    const Quantity* FindQuantity(const std::string& name) const;

private:
    std::map<int, Title> titles_;
    std::map<std::string, Quantity> quantities_;
    std::string problem_;
};

}  // namespace korva
