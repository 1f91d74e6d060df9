// Where the configuration file lies: the search over the portable Data
// folder, the current directory and PATH, the program's folder and the
// Documents folder, or the suggestion where a new file should be created.
//
// The answer is kept in configPath, so that loading, saving, editing and the
// setup dialog all use the same file. A file under the Program Files folder
// is never used: programs there cannot write beside themselves.
#include <cstdio>
#include <cstring>

#include "lib/basic.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "settings/config.h"
#include "settings/desktopqueries.h"
#include "settings/messagelog.h"
#include "settings/startupenv.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

// ---- platform bodies ----------------------------------------------------------------------

#ifndef _WIN32
bool createFolder(const char* path) {
  char systemPath[SYSTEM_PATH_SIZE];
  if (!toSystemPath(path, systemPath, sizeof(systemPath))) return false;
  return mkdir(systemPath, 0777) == 0;
}
#endif

namespace {

// ---- helpers --------------------------------------------------------------------------------

// folder + '\' + name into out; false (out empty) when it does not fit.
bool joinName(char* out, size_t size, const char* folder, size_t folderChars, const char* name) {
  int written = snprintf(out, size, "%.*s\\%s", (int)folderChars, folder, name);
  if (written < 0 || (size_t)written >= size) {
    out[0] = '\0';
    return false;
  }
  return true;
}

struct ProgramFiles {
  char path[SHELL_PATH_SIZE];
  explicit ProgramFiles(DesktopQueries* desktop) {
    askProgramFilesPath(desktop, path, sizeof(path));
    if (!path[0]) copyString(path, "\\Program Files", sizeof(path));
  }
  bool holds(const char* candidate) const { return candidate[0] && findNoCase(candidate, path); }
};

}  // namespace

// ---- the path in force ------------------------------------------------------------------------

int32_t Config::setConfigPath(const char* path) {
  if (!path) path = "";
  if (strlen(path) >= sizeof(configPath)) {
    logError("config path too long (%d characters at most): %.80s...", (int)sizeof(configPath) - 1, path);
    return RESULT_REPORTED;
  }
  copyString(configPath, path, sizeof(configPath));
  return RESULT_DONE;
}

const char* Config::getConfigPath(int32_t flags, bool* exists) {
  bool found = false;
  if (configPath[0] && !(flags & CONFIG_PATH_SEARCH_AGAIN)) {
    if (exists) *exists = fileExists(configPath, false);
    return configPath;
  }

  ProgramFiles programFiles(desktop);
  const char* exePath = nullptr;
  bool exePathAsked = false;
  auto ownExe = [&]() {
    if (!exePathAsked) {
      exePath = getOwnExePath();
      exePathAsked = true;
    }
    return exePath;
  };

  // 1. A portable installation keeps its file in the Data folder beside the program.
  if (portableMode) {
    const char* exe = ownExe();   // reports when the path cannot be read
    if (exe) {
      size_t folder = folderPartLength(exe);
      size_t needed = folder + 1 + strlen(PORTABLE_DATA_FOLDER) + 1 + strlen(CONFIG_FILE_NAME);
      char dataFolder[CONFIG_PATH_SIZE];
      if (needed <= (size_t)CONFIG_PORTABLE_PATH_LIMIT &&
          joinName(dataFolder, sizeof(dataFolder), exe, folder, PORTABLE_DATA_FOLDER)) {
        bool ready = isDir(dataFolder);
        if (!ready) {
          if (createFolder(dataFolder)) {
            logMessage("[note] created config data dir:");
            logMessage("[note] %s", dataFolder);
            ready = true;
          } else {
            logError("cannot create Data dir for portable executable:");
            logMessage("%s", dataFolder);
          }
        }
        if (ready) {
          joinName(configPath, sizeof(configPath), dataFolder, strlen(dataFolder), CONFIG_FILE_NAME);
          found = fileExists(configPath, false);
          if (traceMode) logMessage(found ? "using config: %s" : "suggest config: %s", configPath);
          if (exists) *exists = found;
          return configPath;
        }
      }
    }
  }

  // 2. The current directory, then the folders of PATH.
  const char* inPath = findInPath(CONFIG_FILE_NAME, false);
  if (inPath && !programFiles.holds(inPath) && strlen(inPath) < sizeof(configPath)) {
    copyString(configPath, inPath, sizeof(configPath));
    if (traceMode) logMessage("config: using folder from PATH");
    if (exists) *exists = true;
    return configPath;
  }

  // 3. Beside the program file.
  exeCandidate[0] = '\0';
  const char* exe = ownExe();
  if (exe) joinName(exeCandidate, sizeof(exeCandidate), exe, folderPartLength(exe), CONFIG_FILE_NAME);
  if (exeCandidate[0] && !programFiles.holds(exeCandidate)) {
    if (fileExists(exeCandidate, false)) {
      copyString(configPath, exeCandidate, sizeof(configPath));
      if (traceMode) logMessage("config: using exe parallel path");
      if (exists) *exists = true;
      return configPath;
    }
    if (traceMode) logMessage("no config: %s", exeCandidate);
  }

  // 4. The Documents folder, in a folder of the program's own, then directly.
  char documents[SHELL_PATH_SIZE];
  docsCandidate[0] = '\0';
  if (askSpecialFolderPath(desktop, SPECIAL_FOLDER_DOCUMENTS, documents, sizeof(documents)) != 0) {
    documents[0] = '\0';
    logError("get own docs failed (1)");
  } else if (!documents[0]) {
    logError("get own docs failed (2)");
  } else if (strlen(documents) + CONFIG_DOCS_RESERVE >= sizeof(docsCandidate)) {
    documents[0] = '\0';
    logError("int. #2105101");
  } else {
    snprintf(docsCandidate, sizeof(docsCandidate), "%s\\%s\\%s", documents, CONFIG_DOCS_FOLDER, CONFIG_FILE_NAME);
    if (fileExists(docsCandidate, false)) {
      copyString(configPath, docsCandidate, sizeof(configPath));
      if (traceMode) logMessage("config: using mydocs\\%s", CONFIG_DOCS_FOLDER);
      if (exists) *exists = true;
      return configPath;
    }
    joinName(docsCandidate, sizeof(docsCandidate), documents, strlen(documents), CONFIG_FILE_NAME);
    if (fileExists(docsCandidate, false)) {
      copyString(configPath, docsCandidate, sizeof(configPath));
      if (traceMode) logMessage("config: using mydocs");
      if (exists) *exists = true;
      return configPath;
    }
    if (traceMode) logMessage("no config: %s", docsCandidate);
  }

  // 5. Nothing found: suggest where a new file goes.
  if (!(flags & CONFIG_PATH_SEARCH_AGAIN) && exeCandidate[0] && !programFiles.holds(exeCandidate))
    copyString(configPath, exeCandidate, sizeof(configPath));
  else if (documents[0])
    copyString(configPath, docsCandidate, sizeof(configPath));
  else
    copyString(configPath, CONFIG_FILE_NAME, sizeof(configPath));
  if (traceMode) logMessage("suggest: %s", configPath);
  if (exists) *exists = false;
  return configPath;
}
