// What the program knows about its own place on disk: the path of the
// program file and whether it runs as a portable application, whose
// configuration lives in a "Data" folder beside the program file.
//
// The path is asked of the platform port once per call (lib/port.h,
// Port::readOwnPath); tests answer in its place through a port of their own.
#pragma once

#include <cstdint>

const int32_t OWN_EXE_PATH_SIZE = 262;   // bytes of the program path, terminator included

// Name part that marks a portable installation (case matters).
const char* const PORTABLE_EXE_MARK = "VelmoraViewPortable.exe";

extern uint8_t portableMode;   // the configuration lives in the Data folder beside the program
// Set by start-up just before the message loop begins.
extern uint8_t startupDone;

// The full path of the program file in a static buffer, or null after
// "cannot find own executable path (%ld)".
const char* getOwnExePath();

// Sets portableMode when the program path holds PORTABLE_EXE_MARK.
void detectPortableMode();

// Versions of comctl32.dll and shell32.dll as (major << 16) | minor, 0 when
// not available; read by readShellDllVersions at start-up.
extern uint32_t comctlVersion;
extern uint32_t shellVersion;

#ifdef _WIN32
// The library's version through its DllGetVersion export as
// (major << 16) | minor, or 0 without the library or the export.
uint32_t getDllVersion(const char* libraryName);
void readShellDllVersions();

// The replacement for TranslateMessage in every message loop: with user
// commands on the numeric pad, its digit keys stay keys (no WM_CHAR) and 0
// is answered; everything else is translated.
struct tagMSG;
int translateKeyMessage(const struct tagMSG* message);
#endif
