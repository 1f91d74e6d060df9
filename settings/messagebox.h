// Message boxes of the settings: the one place where the configuration asks
// the user something or tells of a failure that must not go unseen in the
// log (a command-line option given too late, a save that failed).
//
// The Win32 body shows a real message box (messagebox_win.cpp); the POSIX
// body logs the text and answers "no". Tests answer through messageBoxHook.
#pragma once

#include <cstdint>

// Kinds of box.
const int32_t MESSAGE_BOX_OK = 0;       // an OK button
const int32_t MESSAGE_BOX_YES_NO = 1;   // yes and no buttons

// When set, answers every box in place of the system: true for yes (and OK).
typedef bool (*MessageBoxHook)(int32_t kind, const char* caption, const char* text);
extern MessageBoxHook messageBoxHook;

// Shows the text with an OK button.
void showMessageBox(const char* caption, const char* text);
// Asks a yes/no question; true when the user said yes.
bool askYesNo(const char* caption, const char* text);

// Platform body of both: true for yes (and OK).
bool runMessageBox(int32_t kind, const char* caption, const char* text);
