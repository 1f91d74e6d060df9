// Stand-in answers of the master frame and of the help-picture table.
#include "view/standin_frame.h"

#include <cstring>

#include "view/view.h"

// widthThird is stored, not computed: 333 is 1000 / 3 rounded down, so code that changes width
// must set it too.
StandInFrame standInFrame = {1000, 800, 333};
const StandInPicture* standInPictures = nullptr;
// Must not exceed the entries behind standInPictures; at 0 the null table is never read.
int32_t standInPictureCount = 0;

int32_t standInViewWindowWidth(const View* view) { return view->clientW; }
bool standInViewMaximized(const View*) { return false; }

int32_t standInFrameWidth() { return standInFrame.width; }
int32_t standInFrameUsableHeight() { return standInFrame.usableHeight; }
int32_t standInFrameWidthThird() { return standInFrame.widthThird; }

int32_t standInFindHelpPicture(const char* name) {
  // Nameless entries are skipped, case matters, and the lowest index wins among duplicates.
  for (int32_t i = 0; i < standInPictureCount; i++)
    if (standInPictures[i].name && !strcmp(standInPictures[i].name, name)) return i;
  return -1;
}

bool standInHelpPictureSize(int32_t index, int32_t* outWidth, int32_t* outHeight) {
  // Also catches the -1 of a failed standInFindHelpPicture; on false both outputs stay unwritten.
  if (index < 0 || index >= standInPictureCount) return false;
  const StandInPicture& picture = standInPictures[index];
  if (!picture.name || picture.width <= 0 || picture.height <= 0) return false;
  *outWidth = picture.width;
  *outHeight = picture.height;
  return true;
}
