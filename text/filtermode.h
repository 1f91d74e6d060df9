// The filter mode of a view: besides the normal view of the whole text
// store a view can show the filtered result view (the lines that match the
// find expression under their file names) or the list of files the path
// mask selects. The number is a view field that lower layers read too.
#pragma once

#include <cstdint>

enum FilterMode : int32_t {
  FILTER_MODE_NONE = 0,        // the normal view
  FILTER_MODE_FILTERED = 1,    // the filtered result view
  FILTER_MODE_FILE_LIST = 2,   // the list of files
};
