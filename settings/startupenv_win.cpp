// Win32 bodies: the versions of the shell libraries and the key translation
// of the message loops.
#include <windows.h>
#include <shlwapi.h>

#include "settings/startupenv.h"
#include "lib/basic.h"
#include "settings/config.h"
#include "settings/messagelog.h"

// ---- library versions ------------------------------------------------------------

uint32_t getDllVersion(const char* libraryName) {
  HMODULE library = LoadLibraryA(libraryName);
  if (!library) return 0;
  uint32_t version = 0;
  DLLGETVERSIONPROC getVersion = (DLLGETVERSIONPROC)(void*)GetProcAddress(library, "DllGetVersion");
  if (getVersion) {
    DLLVERSIONINFO info;
    ZeroMemory(&info, sizeof(info));
    // DllGetVersion reads cbSize to learn which structure it was handed, so it must be set before
    // the call.
    info.cbSize = sizeof(info);
    // The mask keeps the minor number out of the major half: 6 and 10 pack to 0x0006000A. A
    // failing call leaves 0.
    if (SUCCEEDED(getVersion(&info))) version = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
  }
  FreeLibrary(library);
  return version;
}

void readShellDllVersions() {
  comctlVersion = getDllVersion("comctl32.dll");
  shellVersion = getDllVersion("shell32.dll");
  // The packed values print in hexadecimal, so 6.10 shows as 6000a.
  if (traceMode) logMessage("comctl32 version %lx, shell32 version %lx", (unsigned long)comctlVersion, (unsigned long)shellVersion);
}

// ---- key translation ---------------------------------------------------------------

int translateKeyMessage(const MSG* message) {
  // The pad sends these codes only with Num Lock on; its navigation codes, and WM_SYSKEYDOWN with
  // Alt held, still get translated.
  if (liveConfig.numpadUserKeys && (message->message == WM_KEYDOWN || message->message == WM_KEYUP) &&
      message->wParam >= VK_NUMPAD0 && message->wParam <= VK_NUMPAD9)
    return 0;
  return TranslateMessage(message) ? 1 : 0;
}
