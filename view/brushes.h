// The brushes the views keep for painting: one pale brush, made on first use
// and kept for the program's life. Its body and View::fillRect are in the
// Windows tree (view/brushes_win.cpp), beside the painter that uses them.
#pragma once

#include <cstdint>

const uint32_t PALE_BRUSH_COLOUR = 0xF5F5F5;   // 0x00BBGGRR

// The pale brush (an HBRUSH); null when it cannot be created.
void* getPaleBrush();
