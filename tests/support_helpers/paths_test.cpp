/*
 * Checks how file paths are joined, how a file is found when the case of its name differs, and how
 * the environment chooses the resource folder. The lookups run against real files in a temporary
 * folder, and a file that is not found gives an empty optional, even when its folder is missing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/paths.h"
#include "support/utils_fixture.h"

using namespace korva;
namespace fs = std::filesystem;

TEST(Paths, JoinAddsNothingToAnEmptyFolder) {
    EXPECT_EQ(JoinPath("", "faults.tcb"), "faults.tcb");
    EXPECT_EQ(JoinPath("/data/tc", "faults.tcb"), "/data/tc/faults.tcb");
    EXPECT_EQ(JoinPath("/data/tc/", "faults.tcb"), "/data/tc/faults.tcb");
    EXPECT_EQ(JoinPath("rel", "a.txt"), "rel/a.txt");
}

TEST(Paths, FindsExactNameThenAnyCase) {
    test::UtilsTempFolder dir;
    std::ofstream(dir.Path() / "RADHOMOG.TCH") << "x";
    std::ofstream(dir.Path() / "faults.tcb") << "x";
    EXPECT_EQ(FindFileNoCase(dir.Path() / "faults.tcb"), dir.Path() / "faults.tcb");
    EXPECT_EQ(FindFileNoCase(dir.Path() / "radhomog.tch"), dir.Path() / "RADHOMOG.TCH");
    EXPECT_EQ(FindFileNoCase(dir.Path() / "Faults.TCB"), dir.Path() / "faults.tcb");
    EXPECT_FALSE(FindFileNoCase(dir.Path() / "missing.tch").has_value());
    EXPECT_FALSE(FindFileNoCase(dir.Path() / "nofolder" / "faults.tcb").has_value());
    EXPECT_FALSE(FindFileNoCase("").has_value());
}

TEST(Paths, ResourceFolderFollowsTheEnvironment) {
    const char* old = std::getenv("KORVA_RESOURCE_DIR");
    // Copied before setenv runs, since changing the variable may invalidate the pointer getenv
    // gave.
    const std::string saved = old ? old : "";
    ::setenv("KORVA_RESOURCE_DIR", "/somewhere/else", 1);
    EXPECT_EQ(ResourceFolder(), fs::path("/somewhere/else"));
    ::unsetenv("KORVA_RESOURCE_DIR");
    // An uninstalled build reads the source tree's resources.
    EXPECT_TRUE(fs::equivalent(ResourceFolder(), test::UtilsSourceResources()));
    // Only a variable that was set is put back; otherwise the unsetenv above already restored the
    // start state.
    if (old) ::setenv("KORVA_RESOURCE_DIR", saved.c_str(), 1);
}
