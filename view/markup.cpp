// From a stored line to the characters of a screen row: the help markup
// (picture references placed beside the row, links shown as their text) and
// TAB expansion with the optional markers that make TABs and blanks visible.
//
// Both write into fixed buffers of the view and allocate nothing; the only
// state they leave is the picture placements of the running composition.
#include <cstring>

#include "settings/messagelog.h"
#include "text/textstore.h"
#include "view/screen.h"
#include "view/masterframe.h"
#include "view/pictures.h"
#include "view/view.h"

// ---- limits -------------------------------------------------------------------------

const int32_t PICTURE_RIGHT_MARGIN = 40;   // pixels between a picture and the frame's edge
const int32_t PICTURE_MIN_LEFT = 99;       // a picture further left is not placed
const int32_t LINK_ROOM_RESERVE = 4;       // text before a link must leave this much room

// ---- link targets ---------------------------------------------------------------------

bool matchLinkTarget(const char* lineText, const char* pattern) {
  // A link without a pattern accepts the first line tried, so null and empty both match.
  if (!pattern || !*pattern) return true;
  char pieces[LINK_PATTERN_CHARS + 1];
  // The loop ends each piece by writing a terminator over its star, so it works on a copy and
  // leaves the caller's pattern intact.
  copyString(pieces, pattern, sizeof(pieces));
  char* piece = pieces;
  bool first = true;
  while (true) {
    char* star = strchr(piece, '*');
    if (star) *star = '\0';
    // Only the first piece is tied to the start of the line; later pieces may stand anywhere in
    // it. "ab*cd" accepts "abxcd" but not "xabcd", and a leading star leaves an empty first piece
    // that fits every line.
    if (first) {
      if (strncmp(lineText, piece, strlen(piece)) != 0) return false;
    } else if (*piece && !strstr(lineText, piece)) {
      return false;
    }
    first = false;
    if (!star) return true;
    piece = star + 1;
  }
}

// ---- tab expansion --------------------------------------------------------------------------

void View::expandTabs(const char* source, char* out, int32_t outSize, int32_t flags, char* attrs, int32_t attrsLength) {
  if (outSize <= 0) return;
  // A tab size of zero would divide by zero in the run computation below.
  int32_t size = search.state.tabSize > 0 ? search.state.tabSize : 1;
  int32_t offset = search.state.horizontalOffset;
  int32_t limit = outSize - 1;
  int32_t k = 0;
  // out is filled from the line's first column, but attrs starts at the first visible one. With an
  // offset of 10, column 12 colours cell 2, and columns scrolled off to the left are skipped.
  auto mark = [&](int32_t column, char letter) {
    if (attrs && column >= offset && column - offset < attrsLength) attrs[column - offset] = letter;
  };
  for (const char* p = source; *p && k < limit; p++) {
    char c = *p;
    if (c == '\t') {
      // Blanks up to the next tab stop: with size 4 and k at 5 the run is 3, so the next character
      // lands in column 8. On a stop the run is a full 4.
      int32_t run = size - (k % size);
      int32_t last = -1;
      for (int32_t j = 0; j < run && k < limit; j++, k++) {
        out[k] = ' ';
        if (flags & 1) mark(k, j == 0 ? ATTR_TAB_FIRST : ATTR_TAB_MORE);
        last = k;
      }
      // Bit 1 keeps a real TAB in the run's last column. Its mark comes after the loop, so it
      // replaces the letter bit 0 gave that cell.
      if ((flags & 2) && last >= 0) {
        out[last] = '\t';
        mark(last, ATTR_TAB_KEPT);
      }
      continue;
    }
    out[k] = c;
    if (c == ' ' && (flags & 1)) mark(k, ATTR_BLANK_SHOWN);
    k++;
  }
  out[k] = '\0';
}

// ---- help markup ------------------------------------------------------------------------------

// A picture reference: out becomes the text before it, and the picture is
// placed beside the row when there is room. True in every case.
static bool placePicture(View* view, int32_t line, const char* text, const char* reference, const char* name,
                         char* out, int32_t outSize) {
  long before = (long)(reference - text);
  copyString(out, text, before + 1 < outSize ? before + 1 : outSize);
  int32_t index = findHelpPicture(name);
  // From here on out is complete, so each early return only drops the picture, not the row's text.
  if (index < 0) {
    logMessage("no such pic: %s", name);
    return true;
  }
  int32_t width = 0, height = 0;
  if (!getHelpPictureSize(index, &width, &height)) {
    logMessage("incomplete pic: %s", name);
    return true;
  }
  if (view->composer.pictureCount >= PICTURE_PLACEMENT_LIMIT) return true;
  // A picture takes one placement per composition; a second reference to it adds nothing.
  for (int32_t i = 0; i < view->composer.pictureCount; i++)
    if (view->composer.picturePlacements[i].pictureIndex == index) return true;
  // Right-aligned: a frame 1000 wide and a picture 200 wide give left 760 and right 960.
  int32_t x = masterFrame.width - width - PICTURE_RIGHT_MARGIN;
  int64_t y = (int64_t)(line - view->search.state.topLine) * view->lineHeight;
  // Only the top edge is tested, so a picture may extend below the usable height. The test also
  // keeps y small enough for the narrowing to 32 bits.
  if (x > PICTURE_MIN_LEFT && y >= 0 && y <= masterFrame.usableHeight) {
    PicturePlacement& placement = view->composer.picturePlacements[view->composer.pictureCount++];
    placement.pictureIndex = index;
    placement.left = x;
    placement.top = (int32_t)y;
    placement.right = x + width;
    placement.bottom = (int32_t)y + height;
  }
  return true;
}

// Resolves one item per line: a well-formed picture reference wins, otherwise the first link. On
// false the caller must use its own text, as getShownLineText does, because out may already have
// been written.
bool View::expandMarkup(int32_t line, const char* text, char* out, int32_t outSize, char* attrs, int32_t attrsLength,
                        int32_t mouseColumnNow, int32_t* outTargetLine) {
  if (!text || !out || outSize <= 0) return false;

  // A picture reference.
  if (const char* reference = strstr(text, "{pic:")) {
    const char* nameStart = reference + 5;
    const char* close = strchr(nameStart, '}');
    if (close && close - nameStart <= PICTURE_NAME_CHARS) {
      char name[PICTURE_NAME_CHARS + 1];
      memcpy(name, nameStart, (size_t)(close - nameStart));
      name[close - nameStart] = '\0';
      return placePicture(this, line, text, reference, name, out, outSize);
    }
  }

  // A link.
  const char* open = strstr(text, "<<");
  if (!open) return false;
  int32_t before = (int32_t)(open - text);
  if (before >= outSize - LINK_ROOM_RESERVE) return false;
  const char* inner = open + 2;
  const char* close = strstr(inner, ">>");
  if (!close) return false;
  bool webLink = hasPrefix(inner, "http://");
  const char* shownEnd = close;
  const char* pattern = nullptr;
  int32_t patternLength = 0;
  const char* split = nullptr;
  // A web address contains slashes itself, so its pattern begins only at "/[".
  if (webLink) {
    split = strstr(inner, "/[");
  } else {
    split = strchr(inner, '/');
  }
  // The search for the split can run past the closing brackets, hence the comparison. "see
  // <<Setup/[3>> now" shows "see Setup now" with the pattern "[3"; a pattern of unsuitable length
  // stays part of the shown text.
  if (split && split < close) {
    int32_t length = (int32_t)(close - (split + 1));
    if (length >= 1 && length <= LINK_PATTERN_CHARS) {
      shownEnd = split;
      pattern = split + 1;
      patternLength = length;
    }
  }
  int32_t shownLength = (int32_t)(shownEnd - inner);
  const char* after = close + 2;
  int32_t afterLength = (int32_t)strlen(after);
  if (before + shownLength >= outSize || before + shownLength + afterLength >= outSize) return false;
  memcpy(out, text, (size_t)before);
  memcpy(out + before, inner, (size_t)shownLength);
  memcpy(out + before + shownLength, after, (size_t)afterLength);
  out[before + shownLength + afterLength] = '\0';

  char patternText[LINK_PATTERN_CHARS + 1];
  if (pattern) {
    memcpy(patternText, pattern, (size_t)patternLength);
    patternText[patternLength] = '\0';
  } else {
    // Without a pattern the shown text, cut to the limit, serves as one.
    int32_t length = shownLength < LINK_PATTERN_CHARS ? shownLength : LINK_PATTERN_CHARS;
    memcpy(patternText, inner, (size_t)length);
    patternText[length] = '\0';
  }
  char letter = patternText[0] == '[' ? ATTR_LINK_INDEX : ATTR_LINK;
  int32_t offset = search.state.horizontalOffset;

  if (outTargetLine) {
    if (webLink) {
      *outTargetLine = 1;
    } else {
      // The mouse column counts visible cells, so the offset is added before comparing. Off the
      // link, *outTargetLine stays untouched and the result is still true.
      int32_t column = mouseColumnNow + offset;
      if (column >= before && column < before + shownLength) {
        if (!load.store || line + 1 >= load.store->getLineCount()) return false;
        // The target is sought only in the block holding the line after this one, and the first
        // match wins.
        TextBlock* block = load.store->getBlockForLine(line + 1);
        if (!block || block->lineCount == 0) return false;
        bool found = false;
        for (uint32_t i = 0; i < block->lineCount; i++) {
          if (matchLinkTarget(block->getLine(i), patternText)) {
            *outTargetLine = block->firstLine + (int32_t)i;
            found = true;
            break;
          }
        }
        if (!found) return false;
      }
    }
  }

  if (attrs) {
    int32_t start = before - offset;
    int32_t end = before + shownLength - offset;
    if (start < 0) start = 0;
    // A link ending too near the right edge is left wholly uncoloured, not coloured in part.
    if (end <= attrsLength - 2)
      for (int32_t cell = start; cell < end; cell++) attrs[cell] = letter;
  }
  return true;
}
