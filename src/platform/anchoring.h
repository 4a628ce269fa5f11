#pragma once

#include <optional>

namespace pennywren {

// Which edges of its parent a control keeps its distance to.
struct AnchorFlags {
    bool keepLeft = true;
    bool keepTop = true;
    bool followRight = false;
    bool followBottom = false;
};

// The flags of the anchoring kinds 1 to 6; nothing for any other kind.
std::optional<AnchorFlags> anchorKindFlags(int kind);

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A control's place captured at registration, with its distances to the
// parent's right and bottom edges.
struct AnchorEntry {
    Rect rect;
    int rightGap = 0;
    int bottomGap = 0;
    AnchorFlags flags;
};

AnchorEntry captureAnchor(const Rect& control, int parentWidth, int parentHeight,
                          AnchorFlags flags);
// Where the control goes when its parent's client area is W × H.
Rect anchoredRect(const AnchorEntry& entry, int parentWidth, int parentHeight);

}  // namespace pennywren
