#include "support/paths.h"

#include <algorithm>
#include <dlfcn.h>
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

namespace {
// <prefix>/share/korva/resources beside the <prefix>/lib... folder this library was loaded from, so
// that an installed tree still works after it has been moved or installed under another prefix.
fs::path ResourcesBesideLibrary() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ResourcesBesideLibrary), &info) == 0 || !info.dli_fname) return {};
    std::error_code ec;
    fs::path lib = fs::weakly_canonical(fs::path(info.dli_fname), ec);
    if (ec) return {};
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

fs::path ResourceFolder() {
    if (const char* env = std::getenv("KORVA_RESOURCE_DIR"); env && *env) return fs::path(env);
    std::error_code ec;
    const fs::path build(KORVA_BUILD_RESOURCE_DIR);
    if (!build.empty() && fs::is_directory(build, ec)) return build;
    const fs::path installed(KORVA_INSTALL_RESOURCE_DIR);
    if (!installed.empty() && fs::is_directory(installed, ec)) return installed;
    if (fs::path beside = ResourcesBesideLibrary(); !beside.empty()) return beside;
    return installed;
}

}  // namespace korva
