// Message boxes: the two kinds over the platform port's one box.
#include "settings/messagebox.h"

void showMessageBox(const char* caption, const char* text) { port.messageBox(MESSAGE_BOX_OK, caption, text); }

bool askYesNo(const char* caption, const char* text) { return port.messageBox(MESSAGE_BOX_YES_NO, caption, text); }
