// Reading a whole data file that must be a regular file. A FIFO, device, socket or folder of the
// expected name is never opened for reading (a FIFO would block its reader until a writer comes).
#pragma once

#include <filesystem>
#include <string>

namespace korva {

enum class FileRead {
    Absent,      // nothing of that name
    Read,        // a regular file, read whole into the text
    Unreadable,  // there, but not a regular file, or it could not be opened or read
};

FileRead ReadRegularFile(const std::filesystem::path& file, std::string& text);

}  // namespace korva
