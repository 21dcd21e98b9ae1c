// Paths: joining a folder and a name, finding files on a case-sensitive file system, and the
// folder of the engine's data files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korva {

// The folder joined with the name; an empty folder gives the name as it stands.
std::string JoinPath(const std::string& folder, const std::string& name);

// The file at this path: the exact name when it exists, else the single entry of its folder whose
// name matches case-insensitively (the first in name order when several do); nullopt when none.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& path);

// The folder of the engine's data files (string tables, units database, rules tables):
// $KORVA_RESOURCE_DIR when set and not empty, else the source tree's resources/ when it exists
// (a build that has not been installed), else the installed resources folder, else the
// share/korva/resources folder of the prefix the library was loaded from.
std::filesystem::path ResourceFolder();

}  // namespace korva
