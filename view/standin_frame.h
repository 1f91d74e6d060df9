// Stand-in for the master frame and the embedded help pictures, which the
// composer asks for the frame's size and a picture's size. The frame's own
// code replaces these with the real values; until then they answer from
// standInFrame, which tests may set.
#pragma once

#include <cstdint>

struct StandInFrame {
  int32_t width;           // master frame client width, pixels
  int32_t usableHeight;    // height the views may use, pixels
  int32_t widthThird;      // a third of the width, pixels
};
extern StandInFrame standInFrame;

// A help picture of the embedded table, as the markup needs it.
struct StandInPicture {
  const char* name;
  int32_t width, height;   // pixels; 0 while not decoded
};
// The pictures the stand-in table holds; tests may point it elsewhere.
extern const StandInPicture* standInPictures;
extern int32_t standInPictureCount;

struct View;

// The width of the view's window, pixels; its client width until the
// windows exist. And whether the view fills the whole frame.
int32_t standInViewWindowWidth(const View* view);
bool standInViewMaximized(const View* view);

int32_t standInFrameWidth();
int32_t standInFrameUsableHeight();
int32_t standInFrameWidthThird();
// Index of the named picture, -1 when the table has none of that name.
int32_t standInFindHelpPicture(const char* name);
// The size of picture index; false when it is missing or incomplete.
bool standInHelpPictureSize(int32_t index, int32_t* outWidth, int32_t* outHeight);
