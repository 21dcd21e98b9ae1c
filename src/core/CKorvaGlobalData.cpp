#include "core/CKorvaGlobalData.h"

namespace korva {

CKorvaGlobalData::CKorvaGlobalData() = default;

CKorvaGlobalData::CKorvaGlobalData(std::shared_ptr<IKorUtils> utils) { objKorUtils = std::move(utils); }

CKorvaGlobalData::~CKorvaGlobalData() = default;

}  // namespace korva
