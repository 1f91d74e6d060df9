// Drag and drop: files and folders dropped from the shell onto the program
// load like an Open, or like an Append with SHIFT or CTRL held (or with the
// "appenddragdrop" setting). The OLE drop target (dragdrop_win.cpp) only
// collects the names into dropList; timer 13 of view 0 loads them 200 ms
// later, outside the OLE call, through the load core.
#pragma once

#include <cstdint>

struct StringTable;
struct LoadTarget;

const int32_t DROP_TIMER_MS = 200;
const int32_t DROP_NAME_CHARS = 490;     // characters of one dropped name (or text) taken
const int32_t DROP_NAME_BUFFER = 500;

extern StringTable dropList;   // the names of the last drop, or the one text dropped
extern uint8_t appendDrop;     // SHIFT or CTRL was held at the drop

// After a drop filled dropList: arms view 0's drop timer, or empties the list
// when there is no view.
void finishDrop();

struct DropTarget;
// Creates the drop target and registers it for the window (Win32); the
// target is given out even when the registration failed.
void initDragDrop(void* window, int32_t value, DropTarget** outTarget);
void revokeDropTarget(void* window, DropTarget* target);
// The target as its COM interface (an IDropTarget*), for OLE and for tests.
void* getDropTargetInterface(DropTarget* target);
