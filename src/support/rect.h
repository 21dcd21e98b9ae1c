// Rectangle in pixels.
#pragma once

namespace korva {

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

}  // namespace korva
