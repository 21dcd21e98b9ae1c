#include "support/paths.h"

#include <algorithm>
#include <dlfcn.h>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/ascii_case.h"
#include "support/folder_entries.h"

#ifndef KORVA_BUILD_RESOURCE_DIR
#define KORVA_BUILD_RESOURCE_DIR ""
#endif
#ifndef KORVA_INSTALL_RESOURCE_DIR
#define KORVA_INSTALL_RESOURCE_DIR ""
#endif
#ifndef KORVA_BUILD_BINARY_DIR
#define KORVA_BUILD_BINARY_DIR ""
#endif

namespace korva {
namespace fs = std::filesystem;

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return (fs::path(folder) / name).string();
}

std::optional<fs::path> FindFileNoCase(const fs::path& path) {
    std::error_code ec;
    if (path.empty()) return std::nullopt;
    if (fs::exists(path, ec)) return path;
    const fs::path folder = path.parent_path();
    const std::string wanted = path.filename().string();
    if (wanted.empty()) return std::nullopt;
    std::vector<fs::path> matches;
    ForEachEntry(folder.empty() ? fs::path(".") : folder, [&](const FolderEntry& entry) {
        if (EqualsNoCase(entry.Name(), wanted)) matches.push_back(folder / entry.Name());
    });
    if (matches.empty()) return std::nullopt;
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

namespace {
// The file this library's code was loaded from: the shared library, or the program it is linked into.
fs::path LoadedFrom() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LoadedFrom), &info) == 0 || !info.dli_fname) return {};
    std::error_code ec;
    fs::path file = fs::weakly_canonical(fs::path(info.dli_fname), ec);
    return ec ? fs::path() : file;
}

bool IsUnder(const fs::path& file, const fs::path& folder) {
    if (file.empty() || folder.empty()) return false;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    auto f = file.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f) {
        if (r->empty()) continue;  // trailing separator
        if (f == file.end() || *f != *r) return false;
    }
    return true;
}

// <prefix>/share/korva/resources beside the <prefix>/lib... folder this library was loaded from, so
// that an installed tree still works after it has been moved or installed under another prefix.
fs::path ResourcesBesideLibrary(const fs::path& lib) {
    if (lib.empty()) return {};
    std::error_code ec;
    // <prefix>/lib/libkorva.so or <prefix>/lib/<multiarch>/libkorva.so
    fs::path dir = lib.parent_path();
    for (int up = 0; up < 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
        fs::path candidate = dir / "share" / "korva" / "resources";
        if (fs::is_directory(candidate, ec)) return candidate;
        if (dir == dir.root_path()) break;
    }
    return {};
}
}  // namespace

// $KORVA_RESOURCE_DIR; else the source tree's resources, but only for code loaded from the build
// tree (tests and tools run in place); else the installed resources.
fs::path ResourceFolder() {
    if (const char* env = std::getenv("KORVA_RESOURCE_DIR"); env && *env) return fs::path(env);
    std::error_code ec;
    const fs::path lib = LoadedFrom();
    const fs::path build(KORVA_BUILD_RESOURCE_DIR);
    if (!build.empty() && IsUnder(lib, fs::path(KORVA_BUILD_BINARY_DIR)) && fs::is_directory(build, ec))
        return build;
    if (fs::path beside = ResourcesBesideLibrary(lib); !beside.empty()) return beside;
    return fs::path(KORVA_INSTALL_RESOURCE_DIR);
}

}  // namespace korva
