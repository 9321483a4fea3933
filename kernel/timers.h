// Session time and inactivity, counted in clock ticks while the door polls,
// and the events and interruptions built on them: the wake-up, time check and
// lost-carrier events, the event screen that ends the program, and the sysop
// chat.
#pragma once

#include <string_view>

// Ticks in a counted second and a counted minute (the clock runs at about 18.2
// a second; whole ticks make the second count run about one per cent fast).
inline constexpr unsigned kTicksPerSecond = 18;
inline constexpr unsigned kTicksPerMinute = 1092;

void UpdateTimers();
void ResetInactivity();

// Shows the template `name` (or, when there is none, `text` as a heading),
// sends everything, hangs up when asked and ends the program with exit code 0.
void ShowEvent(std::string_view name, std::string_view text, bool hangUp);
// The kernel defaults of WakeUpHook, MinuteHook and CarrierLostHook.
void WakeUpEvent();
void TimeCheckEvent();
void LostCarrierEvent();
// The kernel default of ChatHook.
void SysopChat();
