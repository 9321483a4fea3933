// The animated "PrESS ENTER" prompt of the door's message screens: a white
// highlight running left to right over dark-grey letters, one frame a tick,
// always at the place where the cursor stood, until a key is pressed (the key
// is read and thrown away).
#pragma once

#include <string_view>

inline constexpr int kPressEnterFrameCount = 13;
extern const std::string_view kPressEnterFrames[kPressEnterFrameCount];

void PressEnter();
