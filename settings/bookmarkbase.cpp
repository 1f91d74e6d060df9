// The bookmark base path of a load target (see bookmarkbase.h).
#include "settings/bookmarkbase.h"

#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/fsquery.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"

namespace {
// Web addresses: their bookmarks can only go to the central folder.
const char* const URL_SCHEMES[] = {"ftp://", "http://", "https://"};

const char* skipUrlScheme(const char* target) {
  for (const char* scheme : URL_SCHEMES)
    if (!strncmp(target, scheme, strlen(scheme))) return target + strlen(scheme);
  return nullptr;
}

// The central name: "zz-" and the target with every separator as '-'. A
// host's port colon becomes '-' too, so that no part of an address is read
// as a drive or a stream name.
void appendCentralName(char* path, size_t size, const char* target, bool isUrl) {
  size_t used = strlen(path);
  snprintf(path + used, size - used, "zz-%s", target);
  trimTrailingChar(path + used, '/');
  for (char* p = path + used; *p; p++)
    if (*p == '\\' || *p == '/' || (isUrl && *p == ':')) *p = '-';
}
}  // namespace

void trimTrailingChar(char* text, char c) {
  size_t length = strlen(text);
  while (length > 0 && text[length - 1] == c) text[--length] = '\0';
}

int32_t setBookmarkPathForTarget(const char* target) {
  static char path[BOOKMARK_BASE_WORK_CHARS];
  char probe[BOOKMARK_BASE_WORK_CHARS + 40];
  const char* rest = skipUrlScheme(target);
  bool isUrl = rest != nullptr;
  if (isUrl) target = rest;
  const char* central = liveConfig.centralBookDir;

  if (isUrl && !central[0]) {
    logError("missing or wrong centralbookdir in config");
    logMessage("[error] cannot save url bookmarks.");
    (void)vlConfig.setBookmarkPath("");   // reported there; the error below is the answer
    return RESULT_REPORTED;
  }
  int written = 0;
  if (central[0] && (isUrl || liveConfig.centralBookUse)) {
    snprintf(path, sizeof(path), "%.*s\\", (int)CENTRAL_BOOK_DIR_CHARS, central);
    appendCentralName(path, sizeof(path), target, isUrl);
    logMessage("[blue] using bookmark base name:");
    logMessage("[blue] %s", path);
  } else if (const char* slash = strrchr(target, '\\')) {
    written = snprintf(path, sizeof(path), "%.*s\\zz-%s-bookmarks", (int)(slash - target), target, slash + 1);
    snprintf(probe, sizeof(probe), "%s.1.vlbm", path);
    if (!fileExists(probe, false)) {
      snprintf(probe, sizeof(probe), "%s\\zz-bookmarks.1.vlbm", target);
      if (fileExists(probe, false)) {
        written = snprintf(path, sizeof(path), "%s\\zz-bookmarks", target);
        logMessage(":using contained bookmarks:");
      } else {
        logMessage("using bookmark path:");
      }
      logMessage("%s", path);
    }
  } else {
    const char* colon = strchr(target, ':');
    if (colon)
      written = snprintf(path, sizeof(path), "%.*szz-%s-bookmarks", (int)(colon + 1 - target), target, colon + 1);
    else if (!strcmp(target, "."))
      written = snprintf(path, sizeof(path), "zz-bookmarks");
    else
      written = snprintf(path, sizeof(path), "zz-%s-bookmarks", target);
    logMessage("using bookmark path:");
    logMessage("%s", path);
  }
  // A path cut by the working text is no path of this target.
  if (written < 0 || written >= (int)sizeof(path) || strlen(path) >= sizeof(path) - 1) copyString(path, "zz-bookmarks", sizeof(path));
  // A path longer than its row is reported there and falls back to the
  // default, as a cut one does above.
  (void)vlConfig.setBookmarkPath(path);
  return RESULT_DONE;
}

int32_t stripBookmarkFileExtension(char* path) {
  const char* const extension = ".vlbm";
  size_t length = strlen(path);
  size_t extensionLength = strlen(extension);
  if (length < extensionLength || strcmp(path + length - extensionLength, extension) != 0) return 0;
  length -= extensionLength;
  path[length] = '\0';
  if (length >= 2 && path[length - 2] == '.' && path[length - 1] >= '0' && path[length - 1] <= '9')
    path[length - 2] = '\0';
  return 0;
}
