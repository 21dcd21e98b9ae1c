// Units-database files: any bytes read without a crash; every title read looks up in both unit
// systems with a usable conversion (a finite, non-zero factor and a finite shift).
#include <cmath>
#include <string>

#include "fuzz_common.h"
#include "platform/utils/UnitsDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    korva::CUnitsDatabase db;
    korva::fuzz::Check(db.LoadText(text) >= 0);
    for (int id : db.TitleIDs()) {
        for (auto system : {korva::UnitSystem::Oilfield, korva::UnitSystem::Metric}) {
            auto title = db.Lookup(id, system);
            korva::fuzz::Check(title.has_value());
            korva::fuzz::Check(std::isfinite(title->dMultiply) && title->dMultiply != 0.0 && std::isfinite(title->dShift));
        }
    }
    return 0;
}
