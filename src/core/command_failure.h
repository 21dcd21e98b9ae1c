// The end of a host command that an exception stopped part way: the command reports it through
// the engine's message path, puts back what it had left open and returns its failure value.
#pragma once

#include <exception>

namespace korva {

class CKorvaGlobalData;
class IKorUtils;

// Message keys (kind 101) of a command that did not complete: memory ran out, or another failure
// (its text the exception's own).
inline constexpr const char* kCommandNoMemory = "ST_COMMAND_ERROR1";
inline constexpr const char* kCommandFailed = "ST_COMMAND_ERROR2";
// A well's image-well columns that could not be made (AddWell) or taken out (RemoveImageWells)
// in every layer, for want of memory or disk: no layer changed.
inline constexpr const char* kImageWellsNotAdded = "ST_COMMAND_ERROR3";
inline constexpr const char* kImageWellsNotRemoved = "ST_COMMAND_ERROR4";

// Shows noMemoryKey for std::bad_alloc, kCommandFailed with the exception's text otherwise, with
// bgWizDisable set around the message and clear afterwards. A message that cannot be shown (no
// memory even for it, a presenter that throws) is dropped.
void ReportCommandFailure(CKorvaGlobalData& e, const std::exception& x,
                          const char* noMemoryKey = kCommandNoMemory) noexcept;
// A command's own failure message (kind 101) under `key`, with bgWizDisable set around it; a
// message that cannot be shown is dropped.
void ReportCommandMessage(CKorvaGlobalData& e, const char* key) noexcept;
// The message alone, for a failure met on a worker thread, which sets no field of the engine.
void ReportCommandFailure(IKorUtils* utils, const std::exception& x, const char* noMemoryKey = kCommandNoMemory) noexcept;

// Runs one step that puts the engine back after a failure; what that step throws is dropped, the
// command has reported its failure already.
template <class Step>
void RestoreAfterFailure(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace korva
