// JPEG pictures: the help pictures embedded in the program, and the user's
// background picture laid out over the desktop and faded towards white so
// that text stays readable over it.
//
// libjpeg (API 62) decodes both, from memory through a source manager of
// our own and from a file. Truncated or corrupt data ends with an error
// after a bounded amount of work: the source inserts an end marker instead
// of suspending, and a picture that needed it is refused. libjpeg's texts
// reach the message log.
//
// The layout and the fading are arithmetic on byte buffers here; the
// desktop-sized bitmap and the help pictures' scratch bitmap are Windows-only
// (pictures_win.cpp).
#pragma once

#include <cstdint>

const int32_t JPEG_MAX_SIDE = 5000;        // wider or higher JPEGs are refused, pixels
const int32_t HELP_PICTURE_COUNT = 9;
const int32_t PICTURE_BITMAP_W = 800;      // scratch bitmap of the help pictures, pixels
const int32_t PICTURE_BITMAP_H = 600;
const int32_t MIN_BACKPALE = 1;
const int32_t MAX_BACKPALE = 30;

// Decodes a JPEG into a new malloc'ed buffer of RGB rows, top-down
// (width x 3 bytes each); null, logged, on any failure.
uint8_t* loadJpegFromMemory(const uint8_t* data, int64_t size, int32_t* outWidth, int32_t* outHeight);
uint8_t* loadJpegFile(const char* path, int32_t* outWidth, int32_t* outHeight);

// ---- help pictures ----------------------------------------------------------------------------

struct HelpPicture {
  const uint8_t* data;           // the embedded JPEG, null ends the table
  int32_t size;                  // bytes
  const char* name;              // name used in the picture markup
  uint8_t* pixels;               // decoded, blue, green, red per pixel, rows top-down; null before
  int32_t width, height;         // decoded size, pixels
};
// Index of the named picture in the table, -1 when it has none of that name.
int32_t findHelpPicture(const char* name);
// The decoded size of picture index; false when it is missing or not decoded.
bool getHelpPictureSize(int32_t index, int32_t* outWidth, int32_t* outHeight);
// Decodes the table once; true.
bool loadHelpPictures();
void freeHelpPictures();
// The embedded data of a named picture; false when the program has none.
bool findEmbeddedPicture(const char* name, const uint8_t** outData, int32_t* outSize);

// The scratch bitmap the painter copies help pictures through.
struct PictureBitmap {
  void* bitmap;                  // HBITMAP compatible with the desktop
  uint8_t created;
  uint8_t failed;                // creation failed once; no retry
  int32_t width, height;
};

// The help pictures, one record for the whole program, owned by
// view/pictures.cpp (loadHelpPictures fills it once, freeHelpPictures empties it).
struct HelpPictureSet {
  HelpPicture pictures[HELP_PICTURE_COUNT + 1];
  int32_t count;                 // entries once decoded, 0 before
  PictureBitmap bitmap;
};
extern HelpPictureSet helpPictureSet;

void createPictureBitmap();
void deletePictureBitmap();

// ---- the background -------------------------------------------------------------------------

struct BackgroundState {
  uint8_t* picture;              // decoded background JPEG, RGB rows top-down; freed once laid out
  int32_t pictureWidth, pictureHeight;
  void* bitmap;                  // HBITMAP of desktop size
  int32_t width, height;         // desktop size, pixels
  uint8_t* full;                 // laid-out picture, 24-bit bottom-up DIB rows, white elsewhere
  uint8_t* faded;                // full faded by backpale: what the bitmap holds
  int32_t imageSize;             // bytes of full and faded
  uint8_t ready;                 // the bitmap holds the current background
  uint8_t failed;                // preparing failed; no background is drawn
};
extern BackgroundState background;

// Bytes of one 24-bit DIB row: width x 3 raised to a multiple of 4.
int32_t dibRowStride(int32_t width);
// Lays the picture (RGB rows top-down) out from the bottom-right corner of
// a bottom-up 24-bit DIB of width x height, already white.
void layoutBackground(const uint8_t* picture, int32_t pictureWidth, int32_t pictureHeight, uint8_t* dib,
                      int32_t width, int32_t height, bool flip, bool repeat, bool repeatMirrored);
// Every colour byte c becomes 255 - (255 - c) / backpale; a copy for backpale 1.
void fadeTowardsWhite(const uint8_t* source, uint8_t* target, int32_t size, int32_t backpale);

// Rebuilds the background from background.picture; writes the bitmap where
// there is one.
void buildBackgroundBitmap();
void freeBackgroundBitmap();

// The platform part: the desktop-sized bitmap and its refill.
bool createBackgroundBitmap(int32_t* outWidth, int32_t* outHeight);
bool writeBackgroundBitmap();
void releaseBackgroundBitmap();
