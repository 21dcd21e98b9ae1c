// Constructors of the host event argument classes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/event_args.h"

namespace korva {
namespace {

// Builds event argument objects directly, without raising an event, and reads their public fields
// back. Text is cut only at CR LF pairs and empty pieces are dropped, while a point weight is
// reduced to one byte. The other constructors get distinct values for neighbouring parameters, so
// a swapped assignment would show. Answer objects built without arguments must read as false or
// zero.
TEST(EventsArgs, ShowResultDataSplitsAtLineEndsAndDropsEmptyLines) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"Line A\r\n\r\nLine B\r\n", {"Line A", "Line B"}},
        {"", {}},
        {"\r\n\r\n", {}},
        {"k = 12.5 md", {"k = 12.5 md"}},
        {"a\nb\rc\r\nd", {"a\nb\rc", "d"}},  // only the pair ends a line
        {"\r\n\r\nx", {"x"}},
    };
    for (const auto& c : cases) {
        ShowResultDataEventArgs args(c.text);
        EXPECT_EQ(args.arrstrResults, c.lines) << '"' << c.text << '"';
    }
}

TEST(EventsArgs, SelectPointKeepsTheLowByteOfTheWeight) {
    // The stored weight is the value modulo 256: 300 - 256 = 44, 256 wraps to 0, and -1, with all
    // its bits set, becomes 255.
    const std::vector<std::pair<int, int>> weights = {{300, 44}, {0, 0}, {1, 1}, {255, 255}, {256, 0}, {-1, 255}};
    for (auto [weight, stored] : weights) {
        SelectPointEventArgs args(17, "Pressure", true, weight);
        EXPECT_EQ(args.PtWeight, stored) << weight;
        EXPECT_EQ(args.iIndex, 17);
        EXPECT_EQ(args.strcolumnName, "Pressure");
        EXPECT_TRUE(args.bPtSelected);
    }
}

TEST(EventsArgs, ConstructorsKeepTheirArgumentsInOrder) {
    DeleteDuplicateNodeEventArgs dup(5, 2, 9);
    EXPECT_EQ(dup.iColumn, 5);
    EXPECT_EQ(dup.iWellNo, 2);
    EXPECT_EQ(dup.iTPR, 9);

    RenameWellNodeEventArgs rename("Well 1", "Well A");
    EXPECT_EQ(rename.strOldName, "Well 1");
    EXPECT_EQ(rename.strNewName, "Well A");

    SkinTableDataEventArgs skin(nullptr, 5, {0, 1, 2, 3, 4});
    EXPECT_EQ(skin.iCols, 5);
    EXPECT_EQ(skin.igColumns, (std::vector<int>{0, 1, 2, 3, 4}));

    std::ostringstream writer;
    KorMeshDataEventArgs mesh(&writer);
    // The argument object keeps the address of the caller's stream, so identity is compared, not
    // content.
    EXPECT_EQ(mesh.swFile, &writer);

    // Answer fields start cleared; the raiser or a handler fills them.
    BoundaryParamEventArgs bound;
    EXPECT_FALSE(bound.retVal);
    EXPECT_EQ(bound.iBound, 0);
    EXPECT_EQ(LayerViscosityEventArgs().dLayerViscosity, 0.0);
    EXPECT_EQ(LayerFormationFactorEventArgs().dLayerFormationFactor, 0.0);
}

}  // namespace
}  // namespace korva
