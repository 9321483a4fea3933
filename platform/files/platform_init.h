// The platform services' start, called first by every program: the run
// time's signal handling (platform/runtime/signals.h), then the environment
// detection and the long-name flag.
#pragma once

void PlatformInit();
