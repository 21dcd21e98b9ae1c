#include "core/CKorvaGlobalData.h"

namespace korva {

CKorvaGlobalData::CKorvaGlobalData() = default;

CKorvaGlobalData::~CKorvaGlobalData() = default;

}  // namespace korva
