#include "platform/anchoring.h"

#include <gtest/gtest.h>

namespace pennywren {
namespace {

TEST(Anchoring, EachKindMovesOrStretchesAsItSays) {
    // A 100×50 control at (10, 20) in a 400×300 parent that grows by 200×150.
    const Rect control{10, 20, 100, 50};
    const struct {
        int kind;
        Rect after;
    } cases[] = {
        {1, {10, 20, 300, 200}},   // stretches both ways
        {2, {10, 170, 100, 50}},   // moves with the bottom edge
        {3, {210, 170, 100, 50}},  // moves with the bottom-right corner
        {4, {10, 20, 100, 200}},   // stretches down
        {5, {10, 170, 300, 50}},   // stretches across, moves down
        {6, {210, 20, 100, 200}},  // moves right, stretches down
    };
    for (const auto& c : cases) {
        const auto flags = anchorKindFlags(c.kind);
        ASSERT_TRUE(flags) << c.kind;
        const AnchorEntry entry = captureAnchor(control, 400, 300, *flags);
        EXPECT_EQ(anchoredRect(entry, 600, 450), c.after) << "kind " << c.kind;
        EXPECT_EQ(anchoredRect(entry, 400, 300), control) << "kind " << c.kind;
    }
    EXPECT_FALSE(anchorKindFlags(0));
    EXPECT_FALSE(anchorKindFlags(7));
}

TEST(Anchoring, ExplicitFlagsForTheTopRightLabels) {
    const AnchorEntry entry =
        captureAnchor({700, 10, 80, 20}, 890, 591, {false, true, true, false});
    EXPECT_EQ(entry.rightGap, 110);
    EXPECT_EQ(entry.bottomGap, 561);
    EXPECT_EQ(anchoredRect(entry, 1090, 741), (Rect{900, 10, 80, 20}));
}

}  // namespace
}  // namespace pennywren
