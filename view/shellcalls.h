// Opening what the user clicked with the program registered for it.
//
// A target (a path or a web address, often taken from loaded text) goes to
// the system as the one thing to open, with no parameters and never through
// a command interpreter; a target with control characters or no text at all
// is refused with a message.
#pragma once

#include <cstdint>

const int32_t SHELL_TARGET_CHARS = 2048;   // characters of a target passed on

// RESULT_DONE when the system took the target, RESULT_REFUSED for a target
// refused here, RESULT_REPORTED when the system failed.
[[nodiscard]] int32_t shellOpen(const char* target);
[[nodiscard]] int32_t shellExplore(const char* folder);

// True when the target may be passed on (reported otherwise).
bool checkShellTarget(const char* target);

// Platform body: the system's open (verb "open") or explore call.
[[nodiscard]] int32_t shellExecute(const char* verb, const char* target);
