// The platform port: every call the program makes out of itself into the
// window system and the operating system that a test must be able to stand
// in for — the clock, pending input and the keys, sleeping, the message
// pump, window timers, the end of the message loop, message boxes and yes/no
// questions, starting other programs, the clipboard, the program's own path
// and the environment's variables.
//
// The one idea: one record of function pointers, each service declared once
// with one argument order, held in one global. It starts as the platform's
// own bodies (systemPort: Win32 in lib/port_win.cpp, POSIX in lib/port.cpp,
// where the clipboard is one held in this process); the program's start-up
// installs its port once (app/), and tests install a port of their own for
// the life of a test (tests/support/testport.h).
//
// Left out: calls that lead up into the program's own parts (redrawing, the
// command dispatcher, the Find dialog) are interfaces held by their callers
// (view/viewsurroundings.h, text/loadwindow.h, ...). What the program does with the clipboard (copy statistics,
// snapshots, keeping the user's text on a failure) is the clipboard
// record's (text/clipboard.h); the port has the system's few calls.
#pragma once

#include <cstdint>

#include "lib/basic.h"

// ---- what the calls take -----------------------------------------------------------

// How another program is given a file.
enum HandOffKind {
  HAND_OFF_COMMAND = 0,    // a command line of a program and its quoted arguments
  HAND_OFF_ASSOCIATED,     // the file opened with the program registered for its type
  HAND_OFF_FOLDER,         // a folder opened in the system's file explorer
};

// Kinds of message box.
const int32_t MESSAGE_BOX_OK = 0;       // an OK button: an error
const int32_t MESSAGE_BOX_YES_NO = 1;   // yes and no buttons: a question
const int32_t MESSAGE_BOX_INFO = 2;     // an OK button: an information

// Answers of the yes, no and cancel question.
const int32_t ANSWER_YES = 0;
const int32_t ANSWER_NO = 1;
const int32_t ANSWER_CANCEL = 2;

// Clipboard formats (the system's numbers).
const uint32_t CLIP_FORMAT_TEXT = 1;      // CF_TEXT
const uint32_t CLIP_FORMAT_DROP = 15;     // CF_HDROP

typedef void* ClipMemory;   // a global memory handle
typedef void* ProcessHandle;   // a started program (a process handle)

// ---- the port ------------------------------------------------------------------------

// Programs the user's commands start and wait for.
struct ProcessPort {
  // Starts a whole command line as it is (never through a command
  // interpreter), minimized when asked; null when it did not start.
  ProcessHandle (*start)(const char* commandLine, bool minimized);
  // Waits at most ms for the program: true when it has ended, its exit
  // code in *outCode.
  bool (*wait)(ProcessHandle process, int32_t ms, int32_t* outCode);
  void (*close)(ProcessHandle process);
  // Runs a text through the command interpreter (the C runtime's system);
  // its result, -1 when there is none.
  int32_t (*runInterpreter)(const char* text);
};

// The system's clipboard calls.
struct ClipboardPort {
  bool (*open)(void* window);                          // OpenClipboard; null: no owner window
  void (*close)();
  bool (*empty)();                                     // EmptyClipboard
  bool (*isFormatAvailable)(uint32_t format);
  ClipMemory (*getData)(uint32_t format);              // owned by the clipboard
  bool (*setData)(uint32_t format, ClipMemory memory); // true: the clipboard owns the memory now
  ClipMemory (*allocate)(num bytes);                   // movable global memory
  void (*release)(ClipMemory memory);
  void* (*lock)(ClipMemory memory);
  void (*unlock)(ClipMemory memory);
  num (*sizeOf)(ClipMemory memory);
  uint32_t (*dropCount)(ClipMemory drop);              // names of a file drop
  void (*dropName)(ClipMemory drop, uint32_t index, char* out, uint32_t size);
};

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
  ClipboardPort clipboard;
  ProcessPort process;
  // A question with YES, NO and CANCEL: ANSWER_YES, ANSWER_NO or
  // ANSWER_CANCEL (also when no box can be shown, so nothing goes on).
  int32_t (*askYesNoCancel)(const char* caption, const char* text);
  // The full path of the program file into the buffer (size bytes); false
  // with the system's error number when it cannot be read or does not fit.
  bool (*readOwnPath)(char* buffer, int32_t size, long* errorNumber);
  // The text of an environment variable, or null when it is not set.
  const char* (*readEnvironment)(const char* name);
};

// What the program calls.
extern Port port;
// The platform's bodies: what port holds until start-up or a test installs another.
extern const Port systemPort;
#ifndef _WIN32
// The in-process clipboard only: puts a file drop of the names.
void putProcessClipboardDrop(const char* const* names, int32_t count);
#endif
