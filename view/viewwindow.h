// The window classes of the frame and the views: their names, the hook
// through which start-up puts its view window procedure in place, the fonts
// and the skin pictures. The bodies are Windows-only (viewwindow_win.cpp,
// fonts_win.cpp, pictures_win.cpp).
#pragma once

#include <cstdint>

extern const char* const FRAME_CLASS_NAME;   // "VelmoraViewMasterFrame"
// "VelmoraView", or "VelmoraView_" and the instance id.
const char* viewClassName();

// Start-up sets its view window procedure (a WNDPROC) before the classes are
// registered; until then view windows get the system's default procedure.
void setViewWindowProcedure(void* procedure);

// The fonts of every view, from the font settings (fonts_win.cpp).
// A slot's font as a font handle (null when the slot has none); text fonts
// without a pitch of their own ask for a fixed one.
void* createFontFromSlot(int32_t slot, bool textFont);
// Makes the five fonts; a slot without a face or whose font cannot be made
// keeps its font, with "no %s defined" or "cannot create %s" logged.
void createFonts();
void deleteFonts();

// Decodes the skin pictures from the resources; 0 when both decoded, else
// the number (1 or 2) of the first that failed.
[[nodiscard]] int32_t decodeSkinImages();
