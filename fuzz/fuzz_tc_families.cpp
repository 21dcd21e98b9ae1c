// Type-curve family files: any bytes as the family file of the engine's family reader. Reading
// never crashes; a file refused (any message key) leaves the loaded family as it was, and a file
// read makes a family table of N curve columns (2N with derivatives) and P rows beside x.
#include <memory>
#include <string>

#include "core/CKorvaGlobalData.h"
#include "fuzz_common.h"
#include "platform/utils/CKorUtils.h"

namespace {

korva::CKorvaGlobalData& Engine() {
    static korva::CKorvaGlobalData* engine = [] {
        korva::CKorUtilsOptions o;
        o.szConfigFolder = (korva::fuzz::ScratchFolder() / "config").string();
        o.presenter = std::make_shared<korva::fuzz::DiscardMessages>();
        return new korva::CKorvaGlobalData(std::make_shared<korva::CKorUtils>(o));
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korva::CKorvaGlobalData& e = Engine();
    e.FileInfo1.szFilename = korva::fuzz::WriteScratch("family.tch", data, size).string();
    const korva::TPRPtr before = e.lpTCFamilyTPR;
    const std::string key = e.iTCImport(true);
    if (!key.empty()) {
        korva::fuzz::Check(e.lpTCFamilyTPR == before);
    } else {
        korva::fuzz::Check(e.lpTCFamilyTPR != nullptr);
        korva::fuzz::Check(e.lpTCFamilyTPR->iNoOfDataColumns >= 2);
    }
    return 0;
}
