// What the keys, the timers, the commands and close and exit ask of the
// window system: a yes/no question, the end of the message loop and the
// start of another program. One table, so that native tests run every
// decision without a window; the program keeps the defaults (Win32 bodies in
// app/appcalls_win.cpp), tests put their own.
#pragma once

#include <cstdint>

struct View;

// How another program is given a file.
enum HandOffKind {
  HAND_OFF_COMMAND = 0,    // a command line of a program and its quoted arguments
  HAND_OFF_ASSOCIATED,     // the file opened with the program registered for its type
  HAND_OFF_FOLDER,         // a folder opened in the system's file explorer
};

struct AppCalls {
  // A box with YES and NO: true for YES.
  bool (*askYesNo)(const char* text, const char* title);
  // Ends the message loop (the program's shutdown follows).
  void (*postQuit)();
  // Starts another program without waiting. For HAND_OFF_COMMAND target is
  // a whole command line, run as it is and never by a command interpreter;
  // otherwise it is one path. True when it started.
  bool (*startProgram)(HandOffKind kind, const char* target);
  // Whether a path names an existing file (directories allowed when asked).
  bool (*fileExists)(const char* path, bool directoryAllowed);
  // The font dialog for a font slot of the view: 0 chosen, 5 cancelled,
  // 6 no font, 7 not of fixed pitch.
  int (*chooseFont)(View* view, int32_t slot);
};

extern AppCalls appCalls;
extern const AppCalls defaultAppCalls;

// Platform bodies (app/appcalls_win.cpp on Windows; POSIX: no box, nothing starts).
bool askYesNoBox(const char* text, const char* title);
bool startOtherProgram(HandOffKind kind, const char* target);
int chooseFontOfView(View* view, int32_t slot);
