#include "support/paths.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#ifndef KORVA_BUILD_RESOURCE_DIR
#define KORVA_BUILD_RESOURCE_DIR ""
#endif
#ifndef KORVA_INSTALL_RESOURCE_DIR
#define KORVA_INSTALL_RESOURCE_DIR ""
#endif

namespace korva {
namespace fs = std::filesystem;

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return (fs::path(folder) / name).string();
}

namespace {
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}  // namespace

std::optional<fs::path> FindFileNoCase(const fs::path& path) {
    std::error_code ec;
    if (path.empty()) return std::nullopt;
    if (fs::exists(path, ec)) return path;
    fs::path folder = path.parent_path();
    const std::string wanted = Lower(path.filename().string());
    if (wanted.empty()) return std::nullopt;
    std::vector<fs::path> matches;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        if (Lower(entry.filename().string()) == wanted) matches.push_back(folder.empty() ? entry.filename() : entry);
    }
    if (matches.empty()) return std::nullopt;
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

fs::path ResourceFolder() {
    if (const char* env = std::getenv("KORVA_RESOURCE_DIR"); env && *env) return fs::path(env);
    std::error_code ec;
    const fs::path build(KORVA_BUILD_RESOURCE_DIR);
    if (!build.empty() && fs::is_directory(build, ec)) return build;
    return fs::path(KORVA_INSTALL_RESOURCE_DIR);
}

}  // namespace korva
