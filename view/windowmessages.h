// Names of the standard window messages, for traces: a fixed table of the
// message values and their WM_ names, looked up in both directions.
//
// The values are written as numbers so that the table builds without the
// system headers; the Windows tree's tests hold every entry against the
// system's own constant. Registered messages and private ranges above
// WM_USER and WM_APP have no names here.
#pragma once

#include <cstdint>

// One message of the table.
struct WindowMessage {
  uint32_t value;     // the message number
  const char* name;   // its WM_ name, e.g. "WM_CREATE"
};

// Number of entries in windowMessageTable; no two share a name.
const int32_t WINDOW_MESSAGE_COUNT = 194;

// The table, in ascending order of value.
extern const WindowMessage windowMessageTable[WINDOW_MESSAGE_COUNT];

// The WM_ name of a message value, "?" for a value not in the table.
const char* windowMessageName(uint32_t value);

// The table entry named name (exact spelling), null for a name not in the
// table or a null name.
const WindowMessage* windowMessageId(const char* name);
