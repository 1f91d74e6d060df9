// Pictures on Windows: the embedded JPEG and PNG resources, the help
// pictures' scratch bitmap, the desktop-sized background bitmap, and the
// decoding of the two skin pictures.
#include <windows.h>

#include <cctype>
#include <cstring>

#include "lib/result.h"
#include "settings/messagelog.h"
#include "view/pictures.h"
#include "view/pixelimage.h"
#include "view/viewset.h"
#include "view/viewwindow.h"

namespace {
const char* const SKIN_RESOURCE = "SKIN";
const char* const SKIN2_RESOURCE = "SKIN2";
// Room for "PIC_", at most 35 characters of the picture's name and the closing zero.
const int32_t HELP_RESOURCE_NAME_SIZE = 40;

// The bytes of an RCDATA resource of the program, or false.
bool findResourceData(const char* name, const uint8_t** outData, int32_t* outSize) {
  *outData = nullptr;
  *outSize = 0;
  // The program's instance handle is used when it has been set, otherwise the module of the
  // running executable.
  HMODULE module = (HMODULE)viewSet.appInstance;
  if (!module) module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10));   // RT_RCDATA
  if (!found) return false;
  // Resource memory belongs to the module, so the pointer handed out stays valid while the module
  // is loaded and callers must not free it.
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return false;
  *outData = (const uint8_t*)LockResource(loaded);
  *outSize = (int32_t)SizeofResource(module, found);
  return *outData != nullptr && *outSize > 0;
}
}  // namespace

// Help pictures are resources named "PIC_" and the picture's name in capitals.
bool findEmbeddedPicture(const char* name, const uint8_t** outData, int32_t* outSize) {
  char resource[HELP_RESOURCE_NAME_SIZE] = "PIC_";
  size_t used = strlen(resource);
  // The name "open" becomes "PIC_OPEN". Copying stops at 39 characters so the zero below still
  // fits, which means longer names are cut and looked up in their cut form. The cast keeps
  // characters above 127 from reaching toupper as negative values.
  for (const char* c = name; *c && used + 1 < sizeof(resource); c++) resource[used++] = (char)toupper((unsigned char)*c);
  resource[used] = '\0';
  return findResourceData(resource, outData, outSize);
}

// Returns 0 when both pictures are decoded, otherwise the number of the one that failed. When the
// second fails, the first stays decoded.
int32_t decodeSkinImages() {
  const uint8_t* data = nullptr;
  int32_t size = 0;
  if (!findResourceData(SKIN_RESOURCE, &data, &size) || skinImage.loadPngFromMemory(data, size) != RESULT_DONE)
    return 1;
  if (!findResourceData(SKIN2_RESOURCE, &data, &size) || skinImage2.loadPngFromMemory(data, size) != RESULT_DONE)
    return 2;
  return 0;
}

// ---- the help pictures' scratch bitmap -------------------------------------------------------------

void createPictureBitmap() {
  // A failure is remembered as well as a success, so later calls do not try again.
  if (helpPictureSet.bitmap.created || helpPictureSet.bitmap.failed) return;
  HWND desktop = GetDesktopWindow();
  HDC desktopDc = GetDC(desktop);
  // The desktop's DC serves as the model because a bitmap made compatible with a fresh memory DC
  // would be monochrome.
  HBITMAP bitmap = desktopDc ? CreateCompatibleBitmap(desktopDc, PICTURE_BITMAP_W, PICTURE_BITMAP_H) : nullptr;
  if (desktopDc) ReleaseDC(desktop, desktopDc);
  if (!bitmap) {
    helpPictureSet.bitmap.failed = 1;
    return;
  }
  helpPictureSet.bitmap.bitmap = bitmap;
  helpPictureSet.bitmap.created = 1;
  helpPictureSet.bitmap.width = PICTURE_BITMAP_W;
  helpPictureSet.bitmap.height = PICTURE_BITMAP_H;
}

// The failed flag is left alone, so after a failed creation createPictureBitmap still returns at
// once. After a successful one the bitmap can be created again.
void deletePictureBitmap() {
  helpPictureSet.bitmap.created = 0;
  if (helpPictureSet.bitmap.bitmap) DeleteObject((HGDIOBJ)helpPictureSet.bitmap.bitmap);
  helpPictureSet.bitmap.bitmap = nullptr;
}

// ---- the background bitmap -----------------------------------------------------------------------

static BITMAPINFO backgroundInfo(int32_t w, int32_t h) {
  // Describes uncompressed 24-bit pixels. The positive height means the bottom row comes first,
  // and each row is padded to a multiple of four bytes: 1366 pixels take 4098 bytes, stored as
  // 4100.
  BITMAPINFO info;
  ZeroMemory(&info, sizeof(info));
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The size goes back to the caller and is not stored in background, although writeBackgroundBitmap
// reads it from there. The return value tells success, not outWidth.
bool createBackgroundBitmap(int32_t* outWidth, int32_t* outHeight) {
  *outWidth = *outHeight = 0;
  HWND desktop = GetDesktopWindow();
  HDC desktopDc = GetDC(desktop);
  if (!desktopDc) return false;
  int32_t w = GetDeviceCaps(desktopDc, HORZRES), h = GetDeviceCaps(desktopDc, VERTRES);
  HBITMAP bitmap = CreateCompatibleBitmap(desktopDc, w, h);
  bool done = false;
  if (bitmap) {
    // This overwrites the old handle, so an earlier bitmap has to go through
    // releaseBackgroundBitmap first.
    background.bitmap = bitmap;
    done = true;
  }
  ReleaseDC(desktop, desktopDc);
  *outWidth = w;
  *outHeight = bitmap ? h : 0;
  return done;
}

bool writeBackgroundBitmap() {
  if (!background.bitmap || !background.faded) return false;
  HWND desktop = GetDesktopWindow();
  HDC desktopDc = GetDC(desktop);
  if (!desktopDc) return false;
  BITMAPINFO info = backgroundInfo(background.width, background.height);
  info.bmiHeader.biSizeImage = (DWORD)background.imageSize;
  // GDI converts the 24-bit rows to the bitmap's own format and returns the number of lines set, 0
  // on failure. The bitmap must not be selected into a DC during this call.
  int lines = SetDIBits(desktopDc, (HBITMAP)background.bitmap, 0, (UINT)background.height, background.faded, &info,
                        DIB_RGB_COLORS);
  ReleaseDC(desktop, desktopDc);
  return lines > 0;
}

void releaseBackgroundBitmap() {
  if (background.bitmap) DeleteObject((HGDIOBJ)background.bitmap);
  background.bitmap = nullptr;
}
