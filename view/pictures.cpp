// JPEG decoding with libjpeg, the help-picture table and the background's
// layout and fading. The bitmaps are made by the platform functions of
// pictures.h (pictures_win.cpp; POSIX bodies at the end: no bitmaps).
#include "view/pictures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "view/view.h"

// Decodes JPEG data into RGB rows and serves two users of them: the table of help pictures and the
// desktop-sized background. Both loaders prepare an error manager and a source, then share
// decodeJpeg, which returns a malloc'ed buffer or cleans up and returns null. For the background,
// the picture is laid out into one buffer, faded into a second, and handed to the platform
// functions. The unfaded buffer is kept, so a new paleness needs neither decoding nor layout
// again. The help pictures must be loaded before their sizes can be asked for.
HelpPictureSet helpPictureSet;
BackgroundState background;

static_assert(JPEG_LIB_VERSION == 62, "the decoder is written for libjpeg API 62");

namespace {
// The position here becomes the table index that findHelpPicture returns.
const char* const HELP_PICTURE_NAMES[HELP_PICTURE_COUNT] = {"basekeys", "bmindent", "bmseq",  "bookmarks", "dragex",
                                                            "dragicon", "htile",    "log",    "logo"};
const int32_t JPEG_MESSAGE_SIZE = JMSG_LENGTH_MAX;
const int32_t MAX_END_MARKERS = 4;   // inserted end markers before the source gives up for good

// ---- error manager ----------------------------------------------------------------------------

struct JpegError {
  jpeg_error_mgr manager;        // first: libjpeg sees only this
  jmp_buf jump;
};

// libjpeg does not expect error_exit to return. The jump lands at the setjmp in decodeJpeg, which
// frees the pixels and the decoder.
void jpegErrorExit(j_common_ptr info) {
  (*info->err->output_message)(info);
  longjmp(((JpegError*)info->err)->jump, 1);
}

void jpegOutputMessage(j_common_ptr info) {
  char text[JPEG_MESSAGE_SIZE];
  (*info->err->format_message)(info, text);
  logError("jpeg: %.150s", text);
}

// Warnings (corrupt data that libjpeg can step over) are notes.
void jpegEmitMessage(j_common_ptr info, int level) {
  // libjpeg passes -1 for warnings and 0 or more for trace messages, which are dropped here.
  if (level >= 0) return;
  char text[JPEG_MESSAGE_SIZE];
  (*info->err->format_message)(info, text);
  logMessage("[note] jpeg: %.150s", text);
  // This handler replaces the standard one, so it must keep the count itself; loadJpegFile refuses
  // a picture by it.
  info->err->num_warnings++;
}

// ---- source manager over a memory block ---------------------------------------------------------

struct JpegMemorySource {
  jpeg_source_mgr manager;       // first: libjpeg sees only this
  int32_t endMarkers;            // end markers inserted because the data ran out
};

const JOCTET END_MARKER[2] = {0xFF, JPEG_EOI};

void memoryInit(j_decompress_ptr) {}
void memoryTerm(j_decompress_ptr) {}

// There is never more data: an end marker stands in, so libjpeg finishes
// instead of waiting; the picture is refused afterwards. A decoder that
// keeps asking is stopped.
boolean memoryFill(j_decompress_ptr info) {
  JpegMemorySource* source = (JpegMemorySource*)info->src;
  // The first four calls supply a marker; the fifth raises a libjpeg error and leaves through
  // jpegErrorExit.
  if (++source->endMarkers > MAX_END_MARKERS) ERREXIT(info, JERR_INPUT_EOF);
  source->manager.next_input_byte = END_MARKER;
  source->manager.bytes_in_buffer = sizeof(END_MARKER);
  // FALSE would mean that the source suspends and more data may come later.
  return TRUE;
}

void memorySkip(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  JpegMemorySource* source = (JpegMemorySource*)info->src;
  // With 10 bytes left, skipping 10 empties the buffer without counting as truncation; skipping 11
  // inserts an end marker at once, and decodeJpeg then refuses the picture.
  if ((size_t)count <= source->manager.bytes_in_buffer) {
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= (size_t)count;
  } else {
    // Skipping past the end: the rest is gone.
    source->manager.bytes_in_buffer = 0;
    memoryFill(info);
  }
}

// ---- the decoder ---------------------------------------------------------------------------------

// Decodes from the source already set on info. volatile: the buffer must
// survive the jump back from an error.
uint8_t* decodeJpeg(jpeg_decompress_struct* info, JpegError* error, JpegMemorySource* memory, int32_t* outWidth,
                    int32_t* outHeight) {
  uint8_t* volatile result = nullptr;
  // setjmp gives 0 on the direct call and 1 after an error. If the error came before the
  // allocation, result is still null and free does nothing.
  if (setjmp(error->jump)) {
    free(result);
    jpeg_destroy_decompress(info);
    return nullptr;
  }
  jpeg_read_header(info, TRUE);
  // Checked before anything is sized from the header. At the limit of 5000 x 5000 a row takes
  // 15000 bytes and the picture 75,000,000, so the 32-bit sums hold.
  if (info->image_width > (JDIMENSION)JPEG_MAX_SIDE || info->image_height > (JDIMENSION)JPEG_MAX_SIDE) {
    logError("jpeg: picture of %u x %u refused, at most %d pixels each way", (unsigned)info->image_width,
             (unsigned)info->image_height, (int)JPEG_MAX_SIDE);
    jpeg_destroy_decompress(info);
    return nullptr;
  }
  // Fixes the output at three bytes per pixel, which callers rely on. It must be set before the
  // output dimensions are calculated.
  info->out_color_space = JCS_RGB;
  // Fills in output_width and output_components now, because the buffer is allocated before
  // decompression starts.
  jpeg_calc_output_dimensions(info);
  int32_t rowSize = (int32_t)(info->output_width * info->output_components);
  // This row belongs to libjpeg's image pool and goes away with the decoder, so it is never freed
  // here.
  JSAMPARRAY rowBuffer = (*info->mem->alloc_sarray)((j_common_ptr)info, JPOOL_IMAGE, (JDIMENSION)rowSize, 1);
  *outWidth = (int32_t)info->output_width;
  *outHeight = (int32_t)info->output_height;
  result = (uint8_t*)malloc((size_t)rowSize * info->output_height);
  if (!result) {
    logError("out of memory for a picture of %d x %d", (int)*outWidth, (int)*outHeight);
    jpeg_destroy_decompress(info);
    return nullptr;
  }
  jpeg_start_decompress(info);
  while (info->output_scanline < info->output_height) {
    // Reading a scanline advances output_scanline, so the target row is noted first.
    JDIMENSION row = info->output_scanline;
    if (jpeg_read_scanlines(info, rowBuffer, 1) != 1) break;
    memcpy(result + (size_t)row * rowSize, rowBuffer[0], (size_t)rowSize);
    // The data ran out: the rest would only be made up, so stop here.
    if (memory && memory->endMarkers > 0) break;
  }
  bool complete = info->output_scanline == info->output_height;
  // libjpeg raises an error when finishing with scanlines still unread, so an incomplete picture
  // goes straight to destroy.
  if (complete) jpeg_finish_decompress(info);
  // Tested after finishing, since that step reads on to the end marker: data that lacks only its
  // end marker is found out here, although every row was decoded.
  bool truncated = memory && memory->endMarkers > 0;
  jpeg_destroy_decompress(info);
  if (!complete || truncated) {
    logError("jpeg: picture data ends early");
    free(result);
    return nullptr;
  }
  return result;
}

void startDecoder(jpeg_decompress_struct* info, JpegError* error) {
  // jpeg_std_error fills in all handlers, so the three replacements must follow it. Creating the
  // decoder comes last because it already reports through info->err.
  info->err = jpeg_std_error(&error->manager);
  error->manager.error_exit = jpegErrorExit;
  error->manager.output_message = jpegOutputMessage;
  error->manager.emit_message = jpegEmitMessage;
  jpeg_create_decompress(info);
}
}  // namespace

uint8_t* loadJpegFromMemory(const uint8_t* data, int64_t size, int32_t* outWidth, int32_t* outHeight) {
  *outWidth = *outHeight = 0;
  if (!data || size <= 0) return nullptr;
  jpeg_decompress_struct info;
  JpegError error;
  JpegMemorySource memory;
  // Zeroes endMarkers, which decodeJpeg reads as the sign of truncated data.
  memset(&memory, 0, sizeof(memory));
  startDecoder(&info, &error);
  memory.manager.next_input_byte = data;
  memory.manager.bytes_in_buffer = (size_t)size;
  memory.manager.init_source = memoryInit;
  memory.manager.fill_input_buffer = memoryFill;
  memory.manager.skip_input_data = memorySkip;
  memory.manager.resync_to_restart = jpeg_resync_to_restart;
  memory.manager.term_source = memoryTerm;
  // Set after startDecoder, because creating the decoder clears the structure. The source lives on
  // this stack frame, which outlasts the decoding.
  info.src = &memory.manager;
  return decodeJpeg(&info, &error, &memory, outWidth, outHeight);
}

uint8_t* loadJpegFile(const char* path, int32_t* outWidth, int32_t* outHeight) {
  *outWidth = *outHeight = 0;
  FILE* file = fopen(path, "rb");
  if (!file) return nullptr;
  jpeg_decompress_struct info;
  JpegError error;
  startDecoder(&info, &error);
  jpeg_stdio_src(&info, file);
  // The standard file source inserts an end marker at the end of the file
  // itself; its warning says the file was truncated.
  uint8_t* result = decodeJpeg(&info, &error, nullptr, outWidth, outHeight);
  // Any warning refuses a file, while the memory loader goes by inserted end markers alone. The
  // count is still readable here because the error manager is a local of this function, not part
  // of the destroyed decoder.
  if (result && error.manager.num_warnings > 0) {
    logError("jpeg: picture %.200s is damaged", path);
    free(result);
    result = nullptr;
  }
  fclose(file);
  return result;
}

// ---- help pictures ----------------------------------------------------------------------------

bool loadHelpPictures() {
  // A nonzero count means the table was already gone through, so pictures that failed are not
  // tried again until freeHelpPictures resets it.
  if (helpPictureSet.count > 0) return true;
  // An empty table is filled from the program's embedded pictures.
  if (!helpPictureSet.pictures[0].name) {
    for (int32_t i = 0; i < HELP_PICTURE_COUNT; i++) {
      helpPictureSet.pictures[i].name = HELP_PICTURE_NAMES[i];
      findEmbeddedPicture(helpPictureSet.pictures[i].name, &helpPictureSet.pictures[i].data, &helpPictureSet.pictures[i].size);
    }
  }
  int32_t count = 0;
  // The walk stops at a null name, which is why the table has one slot more than there are
  // pictures.
  for (HelpPicture* picture = helpPictureSet.pictures; picture->name; picture++) {
    // Counted before the checks, so the total includes entries that are missing or fail to decode.
    count++;
    if (picture->size == 0 || !picture->data) {
      logError("pic %s not available", picture->name);
      continue;
    }
    int32_t w = 0, h = 0;
    uint8_t* pixels = loadJpegFromMemory(picture->data, picture->size, &w, &h);
    if (!pixels) {
      logError("pic %s failed to load", picture->name);
      continue;
    }
    // Swaps red and blue in place: bytes 10, 20, 30 become 30, 20, 10.
    for (int64_t p = 0; p < (int64_t)w * h; p++) {
      uint8_t red = pixels[p * 3];
      pixels[p * 3] = pixels[p * 3 + 2];
      pixels[p * 3 + 2] = red;
    }
    picture->pixels = pixels;
    picture->width = w;
    picture->height = h;
  }
  helpPictureSet.count = count;
  return true;
}

int32_t findHelpPicture(const char* name) {
  for (int32_t i = 0; i < HELP_PICTURE_COUNT && helpPictureSet.pictures[i].name; i++)
    if (strcmp(helpPictureSet.pictures[i].name, name) == 0) return i;
  return -1;
}

bool getHelpPictureSize(int32_t index, int32_t* outWidth, int32_t* outHeight) {
  if (index < 0 || index >= HELP_PICTURE_COUNT) return false;
  const HelpPicture& picture = helpPictureSet.pictures[index];
  // An entry that failed to load keeps null pixels and is reported as having no size.
  if (!picture.name || !picture.pixels || picture.width <= 0 || picture.height <= 0) return false;
  *outWidth = picture.width;
  *outHeight = picture.height;
  return true;
}

void freeHelpPictures() {
  if (helpPictureSet.count == 0) return;
  for (HelpPicture* picture = helpPictureSet.pictures; picture->name; picture++) {
    free(picture->pixels);
    // Names and data stay in the table, so a later loadHelpPictures decodes the same entries
    // again.
    picture->pixels = nullptr;
  }
  helpPictureSet.count = 0;
}

// ---- the background -------------------------------------------------------------------------

int32_t dibRowStride(int32_t width) { return (width * 3 + 3) & ~3; }

// Works from the bottom-right corner: r counts picture rows from the bottom, matching the
// bottom-up target, and x runs from right to left. Pixels it does not reach keep what the caller
// put there.
void layoutBackground(const uint8_t* picture, int32_t pw, int32_t ph, uint8_t* dib, int32_t width, int32_t height,
                      bool flip, bool repeat, bool repeatMirrored) {
  if (!picture || pw <= 0 || ph <= 0) return;
  // Target rows are padded: a width of 5 needs 15 bytes and takes 16. The source rows have no
  // padding.
  int32_t stride = dibRowStride(width);
  int32_t r = 0, rowStep = 1;
  for (int32_t i = 0; i < height; i++) {
    if (r < 0 || r >= ph) {
      if (!repeat) break;
      if (repeatMirrored) {
        // Turns round and steps back inside, so the edge row is used twice: with ph 3, r runs 0,
        // 1, 2, 2, 1, 0, 0, 1, 2.
        rowStep = -rowStep;
        r += rowStep;
      } else {
        r = 0;
      }
    }
    const uint8_t* sourceRow = picture + (int64_t)(ph - 1 - r) * pw * 3;
    uint8_t* targetRow = dib + (int64_t)i * stride;
    // Flipped, the picture's left column lands at the right edge and m counts upwards, which
    // mirrors it. Start and direction are set anew for each row, so all rows repeat alike.
    int32_t start = flip ? 0 : pw - 1;
    int32_t m = start, columnStep = flip ? 1 : -1;
    for (int32_t x = width - 1; x >= 0; x--) {
      if (m < 0 || m >= pw) {
        if (!repeat) break;
        if (repeatMirrored) {
          // The same turn as for rows: with pw 3 and no flip, m runs 2, 1, 0, 0, 1, 2.
          columnStep = -columnStep;
          m += columnStep;
        } else {
          m = start;
        }
      }
      const uint8_t* rgb = sourceRow + m * 3;
      uint8_t* bgr = targetRow + x * 3;
      bgr[0] = rgb[2];
      bgr[1] = rgb[1];
      bgr[2] = rgb[0];
      m += columnStep;
    }
    r += rowStep;
  }
}

void fadeTowardsWhite(const uint8_t* source, uint8_t* target, int32_t size, int32_t backpale) {
  // Also keeps zero and negative values away from the division below.
  if (backpale <= 1) {
    memcpy(target, source, (size_t)size);
    return;
  }
  // The distance from white is divided: 55 at paleness 4 gives 255 - 200 / 4 = 205. White stays
  // white.
  for (int32_t i = 0; i < size; i++) target[i] = (uint8_t)(255 - (255 - source[i]) / backpale);
}

// Leaves background.picture alone, so buildBackgroundBitmap can clear the old buffers first and
// still lay out the waiting picture.
void freeBackgroundBitmap() {
  background.ready = 0;
  releaseBackgroundBitmap();
  free(background.full);
  free(background.faded);
  background.full = background.faded = nullptr;
  background.imageSize = 0;
}

// The paleness in force; out of range is refused and counts as none.
static int32_t currentBackpale() {
  int32_t pale = liveConfig.backPale;
  if (pale < MIN_BACKPALE || pale > MAX_BACKPALE) {
    logError("wrong backpale, only 1 to 30 supported.");
    return MIN_BACKPALE;
  }
  return pale;
}

void buildBackgroundBitmap() {
  freeBackgroundBitmap();
  background.failed = 0;
  int32_t w = 0, h = 0;
  if (!createBackgroundBitmap(&w, &h)) {
    background.width = w;
    background.height = h;
    background.failed = 1;
    return;
  }
  background.width = w;
  background.height = h;
  background.imageSize = dibRowStride(w) * h;
  background.full = (uint8_t*)malloc((size_t)background.imageSize);
  background.faded = (uint8_t*)malloc((size_t)background.imageSize);
  if (background.imageSize == 0 || !background.full || !background.faded) {
    freeBackgroundBitmap();
    background.width = 0;
    background.failed = 1;
    return;
  }
  // layoutBackground writes only where the picture falls, so the white ground has to be there
  // before it.
  memset(background.full, 0xFF, (size_t)background.imageSize);
  if (background.picture) {
    layoutBackground(background.picture, background.pictureWidth, background.pictureHeight, background.full, w, h,
                     liveConfig.backFlip != 0, liveConfig.backRepeat != 0, liveConfig.backReprev != 0);
    // The picture is used up by the layout. A later build needs a new one; without it the buffers
    // stay plain white and the build can still succeed.
    free(background.picture);
    background.picture = nullptr;
  }
  fadeTowardsWhite(background.full, background.faded, background.imageSize, currentBackpale());
  // On failure the buffers remain allocated but ready stays 0, so applyBackpale does nothing until
  // a build succeeds.
  if (!writeBackgroundBitmap()) {
    background.failed = 1;
    return;
  }
  background.ready = 1;
}

// Fades from the full buffer each time, never from the faded one, so repeated changes do not add
// up and going back to 1 restores the original colours.
void View::applyBackpale() {
  if (!background.ready || !background.full || !background.faded) return;
  fadeTowardsWhite(background.full, background.faded, background.imageSize, currentBackpale());
  if (!writeBackgroundBitmap()) background.failed = 1;
}

// ---- POSIX bodies --------------------------------------------------------------------------------

#ifndef _WIN32
#include "view/masterframe.h"

// Nothing is embedded without resources; tests fill the table themselves.
bool findEmbeddedPicture(const char*, const uint8_t** outData, int32_t* outSize) {
  *outData = nullptr;
  *outSize = 0;
  // With null data and size 0, loadHelpPictures logs the entry as not available and goes on.
  return false;
}

void createPictureBitmap() {
  // The first call marks the bitmap as failed and later calls return at once; deletePictureBitmap
  // does not clear that mark.
  if (helpPictureSet.bitmap.created || helpPictureSet.bitmap.failed) return;
  helpPictureSet.bitmap.failed = 1;
}
void deletePictureBitmap() { helpPictureSet.bitmap.created = 0; }

// The buffers stand for the bitmap: a desktop of the POSIX size.
bool createBackgroundBitmap(int32_t* outWidth, int32_t* outHeight) {
  *outWidth = POSIX_DESKTOP_WIDTH;
  *outHeight = POSIX_DESKTOP_HEIGHT;
  return true;
}
bool writeBackgroundBitmap() { return true; }
void releaseBackgroundBitmap() {}
#endif
