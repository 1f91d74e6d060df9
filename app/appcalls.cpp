// The defaults of the window-system table (see appcalls.h) and their POSIX
// bodies: no box is shown (the answer is NO), no program starts and no
// font dialog opens.
#include "app/appcalls.h"

#include "lib/fsquery.h"
#include "view/fontmetrics.h"
#include "view/viewset.h"

#ifndef _WIN32
bool askYesNoBox(const char*, const char*) { return false; }
bool startOtherProgram(HandOffKind, const char*) { return false; }
int chooseFontOfView(View*, int32_t) { return FONT_CHOICE_CANCELLED; }   // no dialog
#endif

const AppCalls defaultAppCalls = {
    askYesNoBox,
    requestProgramExit,
    startOtherProgram,
    [](const char* path, bool directoryAllowed) { return fileExists(path, directoryAllowed); },
    chooseFontOfView,
};
AppCalls appCalls = defaultAppCalls;
