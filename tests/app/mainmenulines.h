// The lines of the main menu (res/mainmenu.inc) as the tests read them: the
// same lines the resource script makes the menu VELMMENU from.
#pragma once

#include <cstdint>

namespace mainmenulines {

enum EntryKind { POPUP, ITEM, SEPARATOR, END };

struct Entry {
  EntryKind kind;
  int32_t id;
  const char* caption;
};

#define MENU_POPUP(caption) {POPUP, 0, caption},
#define MENU_ITEM(id, caption) {ITEM, id, caption},
#define MENU_SEPARATOR() {SEPARATOR, 0, ""},
#define MENU_END() {END, 0, ""},
inline const Entry menuLines[] = {
#include "res/mainmenu.inc"
};
#undef MENU_POPUP
#undef MENU_ITEM
#undef MENU_SEPARATOR
#undef MENU_END

}  // namespace mainmenulines
