// The platform port: every call the program makes out of itself into the
// window system and the operating system that a test must be able to stand
// in for — the clock, pending input and the keys, sleeping, the message
// pump, window timers, the end of the message loop, message boxes and yes/no
// questions, and starting other programs.
//
// The one idea: one record of function pointers, each service declared once
// with one argument order, held in one global. It starts as the platform's
// own bodies (systemPort: Win32 in lib/port_win.cpp, POSIX in lib/port.cpp);
// the program's start-up installs its port once (app/), and tests install a
// port of their own for the life of a test (tests/support/testport.h).
//
// Left out: calls that lead up into the program's own parts (redrawing, the
// command dispatcher, the Find dialog) stay the hooks of the module that
// needs them; the clipboard has its record of its own (text/clipboard.h).
#pragma once

#include <cstdint>

// ---- what the calls take -----------------------------------------------------------

// How another program is given a file.
enum HandOffKind {
  HAND_OFF_COMMAND = 0,    // a command line of a program and its quoted arguments
  HAND_OFF_ASSOCIATED,     // the file opened with the program registered for its type
  HAND_OFF_FOLDER,         // a folder opened in the system's file explorer
};

// Kinds of message box.
const int32_t MESSAGE_BOX_OK = 0;       // an OK button
const int32_t MESSAGE_BOX_YES_NO = 1;   // yes and no buttons

// ---- the port ------------------------------------------------------------------------

struct Port {
  // Clock and input.
  uint64_t (*getTicks)();                  // monotonic ms clock
  bool (*isInputPending)();                // keys or clicks wait in the thread's queue
  bool (*isShiftDown)();                   // SHIFT was down when the message in hand was sent
  bool (*isKeyHeld)(int32_t virtualKey);   // the key (a virtual-key code) is held down now
  void (*sleep)(int32_t ms);               // the calling thread waits ms
  // Dispatches the window messages that wait (key translation included).
  void (*pumpMessages)();
  // Windows: (re)arms or stops timer id of a window (null: nothing), ms.
  void (*setTimer)(void* window, int32_t id, int32_t ms);
  void (*killTimer)(void* window, int32_t id);
  // Ends the message loop (the program's shutdown follows).
  void (*postQuit)();
  // A message box of the kind (MESSAGE_BOX_...) with the caption and the
  // text: true for YES (and OK). The one place the program asks the user.
  bool (*messageBox)(int32_t kind, const char* caption, const char* text);
  // Starts another program without waiting. For HAND_OFF_COMMAND target is
  // a whole command line, run as it is and never by a command interpreter;
  // otherwise it is one path. True when it started.
  bool (*startProgram)(HandOffKind kind, const char* target);
  // Whether a path names an existing file (directories allowed when asked).
  bool (*fileExists)(const char* path, bool directoryAllowed);
};

// What the program calls.
extern Port port;
// The platform's bodies: what port holds until start-up or a test installs another.
extern const Port systemPort;

// ---- the platform's bodies -------------------------------------------------------------

// Only systemPort refers to these; the program calls them through port.
uint64_t systemTicks();
bool systemInputPending();
bool systemShiftDown();
bool systemKeyHeld(int32_t virtualKey);
void systemSleep(int32_t ms);
void systemPumpMessages();
void systemSetTimer(void* window, int32_t id, int32_t ms);
void systemKillTimer(void* window, int32_t id);
void systemPostQuit();
bool systemMessageBox(int32_t kind, const char* caption, const char* text);
bool systemStartProgram(HandOffKind kind, const char* target);
