// The five font slots of the option table and the portable font record.
//
// A slot spans three rows: the face name (a string row), an int array of
// eight numbers at name id + 1 and, for slots 0 to 3, the line spacing again
// as an int row at name id + 3. The font record carries what a Windows font
// description needs from a slot; only Windows code turns it into one.
#pragma once

#include <cstdint>

const int32_t FONT_SLOT_COUNT = 5;      // main 1, main 2, book 1, book 2, menu
const int32_t FONT_ARRAY_LENGTH = 8;    // numbers per slot array
const int32_t FONT_FACE_SIZE = 32;      // bytes of a face name, terminator included
const int32_t FONT_FACE_CHARS = FONT_FACE_SIZE - 1;   // longest face name accepted

// Slot numbers.
const int32_t FONT_MAIN_1 = 0;
const int32_t FONT_MAIN_2 = 1;
const int32_t FONT_BOOK_1 = 2;
const int32_t FONT_BOOK_2 = 3;
const int32_t FONT_MENU = 4;

// Name row of each slot; the array is at name id + 1, the spacing row at + 3.
const int32_t fontNameIds[FONT_SLOT_COUNT] = {172, 181, 190, 199, 208};
const int32_t FONT_SLOTS_WITH_SPACING_ROW = 4;   // slots 0..3 have the spacing row

// Element positions inside a slot array.
const int32_t FONT_WIDTH = 0;
const int32_t FONT_HEIGHT = 1;            // positive: the character height in pixels
const int32_t FONT_WEIGHT = 2;            // 400 normal, 700 bold
const int32_t FONT_LINE_SPACING = 3;      // extra pixels between rows, may be negative
const int32_t FONT_PITCH_AND_FAMILY = 4;
const int32_t FONT_QUALITY = 5;
const int32_t FONT_OUT_PRECISION = 6;
const int32_t FONT_CHAR_SET = 7;

// The fields of a Windows font description that a slot stores, with the
// same meanings; all others are 0.
struct FontRecord {
  int32_t height;            // negative: character height in pixels, as Windows fonts take it
  int32_t width;             // average character width in pixels, 0 lets the system choose
  int32_t weight;            // 0..1000
  uint8_t pitchAndFamily;
  uint8_t quality;
  uint8_t outPrecision;
  uint8_t charSet;
  char faceName[FONT_FACE_SIZE];   // at most FONT_FACE_CHARS characters
};
