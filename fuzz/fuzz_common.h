// Shared by the fuzz targets: a private scratch folder for readers that take a file name.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/utils/IKorUtils.h"

namespace korva::fuzz {

// A folder of this process's own, in memory where the system has /dev/shm.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        std::filesystem::path p = base / ("korva-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p, ec);
        return p;
    }();
    return folder;
}

inline std::filesystem::path WriteScratch(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path p = ScratchFolder() / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
    return p;
}

// Messages of a long-lived engine are dropped, not recorded: a record growing with every input
// looks like a leak to the fuzzer, which then scans the heap after each one.
class DiscardMessages : public IMessagePresenter {
public:
    bool ShowMessage(int, const std::string&, const std::string&) override { return false; }
};

// Stops the run when a property of the reader does not hold (the fuzzer keeps the input).
inline void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace korva::fuzz
