/*
 * Keeps a control placed relative to a parent that is resized. captureAnchor records the control's
 * rectangle and its gaps to the parent's right and bottom edges once, and anchoredRect recomputes
 * the rectangle from that record for every new parent size. anchorKindFlags maps the numbered
 * anchoring kinds to the four flags.
 */
#include "platform/anchoring.h"

namespace pennywren {

std::optional<AnchorFlags> anchorKindFlags(int kind) {
    switch (kind) {
        case 1:
            // Fields in order: keepLeft, keepTop, followRight, followBottom; kind 1 stretches the
            // control both ways.
            return AnchorFlags{true, true, true, true};
        case 2:
            return AnchorFlags{true, false, false, true};
        case 3:
            return AnchorFlags{false, false, true, true};
        case 4:
            return AnchorFlags{true, true, false, true};
        case 5:
            return AnchorFlags{true, false, true, true};
        case 6:
            return AnchorFlags{false, true, true, true};
        default:
            return std::nullopt;
    }
}

AnchorEntry captureAnchor(const Rect& control, int parentWidth, int parentHeight,
                          AnchorFlags flags) {
    // Example: parent 400 wide, control at left 10 and 100 wide gives a rightGap of 290.
    return {control, parentWidth - control.left - control.width,
            parentHeight - control.top - control.height, flags};
}

Rect anchoredRect(const AnchorEntry& entry, int parentWidth, int parentHeight) {
    Rect rect = entry.rect;
    // With the gap 290 from above and the parent grown to 500: keepLeft widens the control to 500
    // - 10 - 290 = 200, otherwise it moves to left 500 - 100 - 290 = 110. Without followRight the
    // horizontal place is left as captured.
    if (entry.flags.followRight) {
        if (entry.flags.keepLeft) {
            rect.width = parentWidth - rect.left - entry.rightGap;
        } else {
            rect.left = parentWidth - rect.width - entry.rightGap;
        }
    }
    // Not keeping the top moves the control down by the bottom gap and ignores followBottom;
    // keepTop with followBottom stretches the height instead; keepTop alone leaves it as captured.
    if (!entry.flags.keepTop) {
        rect.top = parentHeight - rect.height - entry.bottomGap;
    } else if (entry.flags.followBottom) {
        rect.height = parentHeight - rect.top - entry.bottomGap;
    }
    return rect;
}

}  // namespace pennywren
