// What the two bodies of the repaint benchmark share (see paintbench.cpp):
// the view's size, the generated store and the report row.
#pragma once

#include <chrono>
#include <cstdint>

const int32_t PAINT_VIEW_W = 1920, PAINT_VIEW_H = 1080;

// The store: 40 generated source files of 400 lines.
void fillPaintStore();
double secondsSince(std::chrono::steady_clock::time_point start);
// paint<TAB>name<TAB>paints<TAB>paints/s<TAB>us/paint
void reportPaints(const char* name, int32_t paints, double seconds);

// The Windows body (paintbench_win.cpp): a real view window painted into a
// memory DC, with and without the display cache; the exit code.
int paintInWindow(int32_t paints);
