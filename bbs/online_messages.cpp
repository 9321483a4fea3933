#include "bbs/online_messages.h"

// The poll of this node's NODE<n>.RA file lands with the message unit; until
// then the idle hook has nothing to look for.
void PollOnlineMessages() {}
