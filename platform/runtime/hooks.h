// The one way to call a hook: a routine slot that may hold nothing.
#pragma once

#include <utility>

template <typename Hook, typename... Args>
inline void Call(Hook hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}
