// Session time and inactivity, counted in clock ticks while the door polls.
#pragma once

void UpdateTimers();
void ResetInactivity();
