// The window classes of the frame and the views: their names, the hook
// through which start-up puts its view window procedure in place, the fonts
// and the skin pictures. The bodies are Windows-only (viewwindow_win.cpp,
// standin_startup_win.cpp, pictures_win.cpp).
#pragma once

#include <cstdint>

extern const char* const FRAME_CLASS_NAME;   // "VelmoraViewMasterFrame"
// "VelmoraView", or "VelmoraView_" and the instance id.
const char* viewClassName();

// Start-up sets its view window procedure (a WNDPROC) before the classes are
// registered; until start-up exists the stand-in's is in place.
void setViewWindowProcedure(void* procedure);

// The fonts of every view, from the font settings (a stand-in of start-up's).
// A slot's font as a font handle (null when the slot has none); text fonts
// without a pitch of their own ask for a fixed one.
void* createFontFromSlot(int32_t slot, bool textFont);
void createFonts();
void deleteFonts();

// Decodes the skin pictures from the resources; 0 when both decoded, else
// the number (1 or 2) of the first that failed.
int32_t decodeSkinImages();
