// The background picture (see background.h).
#include "app/background.h"

#include <cstdlib>
#include <cstring>

#include "lib/paths.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "view/pictures.h"

uint8_t backgroundLoaded = 0;

int32_t loadBackgroundPicture() {
  const char* name = liveConfig.background;
  if (!name[0]) return BACKGROUND_PICTURE_NOT_LOADED;
  const char* path = name;
  // Only a backslash counts as a folder: "sky.jpg" is looked up on PATH, "C:\pics\sky.jpg" is used
  // as it stands.
  if (!strchr(name, '\\')) {
    path = findInPath(name, false);
    if (!path) {
      logMessage("background image not found in path:");
      logMessage("%s", name);
      return BACKGROUND_PICTURE_NOT_LOADED;
    }
  }
  int32_t width = 0, height = 0;
  uint8_t* pixels = loadJpegFile(path, &width, &height);
  if (!pixels) {
    backgroundLoaded = 0;
    logError("failed to load background:");
    logMessage("%s", path);
    logMessage("use standard .jpg files only.");
    logMessage(" ");
    return BACKGROUND_PICTURE_NOT_LOADED;
  }
  // The record owns its pixels. The old picture is freed only here, after the new one has decoded,
  // so a failed load never leaves a freed pointer behind. Width and height must change together
  // with the pixels they describe.
  free(background.picture);
  background.picture = pixels;
  background.pictureWidth = width;
  background.pictureHeight = height;
  backgroundLoaded = 1;
  logMessage("background loaded, %ld x %ld:", (long)width, (long)height);
  logMessage("%s", path);
  logMessage(" ");
  return BACKGROUND_PICTURE_LOADED;
}
