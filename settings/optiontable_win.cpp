// Win32 body of the option table's dialog control writer.
#include <windows.h>

#include "settings/optiontable.h"
#include "lib/basic.h"
#include "lib/result.h"
#include "settings/messagelog.h"

// ---- dialog controls -------------------------------------------------------------------------

void setControlText(void* dialog, int32_t id, const char* text) {
  if (dialog) SetDlgItemTextA((HWND)dialog, id, text);
}
