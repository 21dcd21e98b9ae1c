// Where the engine keeps its tables: the lists GetTPR searches and the well slots.
#include "core/CKorvaGlobalData.h"

namespace korva {

void CKorvaGlobalData::ForEachTPRList(int /*iWell*/, const std::function<bool(std::span<const TPRPtr>)>& fn) {
    if (fn(std::span<const TPRPtr>(&lpTestTPR, 1))) return;
}

void CKorvaGlobalData::RemoveFromWellLists(const TPRPtr& /*tpr*/) {}

}  // namespace korva
