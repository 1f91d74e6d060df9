// Where the bookmark files of a load target lie: the bookmark base path
// (option row 115), to which set n adds "." n ".vlbm". A folder's bookmarks
// lie beside it, a web address's in the central bookmark folder.
#pragma once

#include <cstdint>

const int32_t CENTRAL_BOOK_DIR_CHARS = 500;   // characters of the central folder used
const int32_t BOOKMARK_BASE_WORK_CHARS = 2100;   // working text: the central folder plus a target

// Removes every occurrence of c at the end of text, in place.
void trimTrailingChar(char* text, char c);

// Derives the bookmark base path from a load target (folder, file or web
// address) and stores it with VLConfig::setBookmarkPath. RESULT_DONE, or
// RESULT_REPORTED for a web address without a central bookmark folder.
[[nodiscard]] int32_t setBookmarkPathForTarget(const char* target);

// Takes the ending of a bookmark set file off a path, in place: ".vlbm",
// and then a '.' and one digit before it (the set number). A path without
// ".vlbm" stays. 0.
int32_t stripBookmarkFileExtension(char* path);
