// Message boxes: the one place where the program tells the user something
// that must not go unseen in the log (a command-line option given too late,
// a save that failed, an allocation that failed) or asks a yes/no question.
//
// Both go through the platform port's message box (lib/port.h): the Win32
// body shows a real box, the POSIX one shows nothing and answers NO; tests
// install a port of their own to answer.
#pragma once

#include <cstdint>

#include "lib/port.h"

// Shows the text with an OK button.
void showMessageBox(const char* caption, const char* text);
// Asks a yes/no question; true when the user said yes.
bool askYesNo(const char* caption, const char* text);
