// Win32 body of the configuration-file commands: the fonts made anew.
#include "app/configcommands.h"
#include "view/viewwindow.h"

void recreateProgramFonts() { createFonts(); }
