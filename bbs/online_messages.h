// Inter-node online messages.
#pragma once

// IdleHook: looks for an online message for this node while no key waits.
void PollOnlineMessages();
