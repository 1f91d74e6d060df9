// The window classes of the frame and the views (Windows only): their
// names, the window procedures, and the hook through which start-up puts
// its view window procedure in place.
#pragma once

#include <windows.h>

#include <cstdint>

extern const char* const FRAME_CLASS_NAME;   // "VelmoraViewMasterFrame"
// "VelmoraView", or "VelmoraView_" and the instance id.
const char* viewClassName();

// The view window procedure; start-up sets it before the classes are
// registered. Until start-up exists it is the stand-in's.
extern WNDPROC viewWindowProcedure;
LRESULT CALLBACK masterFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT masterFrameHandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The fonts of every view, from the font settings (a stand-in of start-up's).
void createFonts();
void deleteFonts();

// Decodes the skin pictures from the resources; 0 when both decoded, else
// the number (1 or 2) of the first that failed.
int32_t decodeSkinImages();
