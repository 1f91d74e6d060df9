// The configuration-file commands (see configcommands.h).
#include "app/configcommands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/background.h"
#include "app/extcommand.h"
#include "lib/basic.h"
#include "lib/cmdquote.h"
#include "lib/fsquery.h"
#include "lib/osfile.h"
#include "lib/port.h"
#include "lib/result.h"
#include "lib/wholesave.h"
#include "res/commandids.h"
#include "settings/busyguard.h"
#include "settings/config.h"
#include "settings/configsave.h"
#include "settings/defaultconfig.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/clipauto.h"
#include "view/pictures.h"
#include "view/view.h"

#ifndef _WIN32
void recreateProgramFonts() {}
#endif

int32_t compareOptionalStrings(const char* a, const char* b) {
  bool hasA = a && a[0], hasB = b && b[0];
  if (!hasA && !hasB) return OPTIONAL_SAME;
  if (hasA && hasB) return strcmp(a, b) == 0 ? OPTIONAL_SAME : OPTIONAL_CHANGED;
  return hasA ? OPTIONAL_CHANGED : OPTIONAL_UNSET;
}

// ---- Notepad ----------------------------------------------------------------------------

// "notepad <path>" with the path as one argument; the hand-off re-arms the
// automatic reload.
void openConfigInNotepad(View* view, const char* path) {
  char line[CONFIG_PATH_SIZE * 2 + 16] = "notepad";
  int32_t used = (int32_t)strlen(line);
  if (appendCommandArgument(line, &used, (int32_t)sizeof(line), path, ARGUMENT_SEPARATE)) {
    int32_t code = 0;
    (void)runExternalCommand(view, line, &code, false, true);   // quiet: Notepad missing is no error here
  }
  liveConfig.autoLoadConfig = liveConfig.autoLoadConfigSetting;
}

int editConfigFile(View* view) {
  bool exists = false;
  const char* path = liveConfig.getConfigPath(0, &exists);
  if (!path || !path[0]) return logError("unable to find location for config file") + RESULT_NOTHING_DONE;
  if (!fileExists(path, false)) {
    logMessage("[note] no config file exists for editing");
    return RESULT_NOTHING_DONE;
  }
  openConfigInNotepad(view, path);
  return RESULT_DONE;
}

// ---- creating -----------------------------------------------------------------------------

// Saves the default text whole over path (it holds its CR LF line ends
// already). RESULT_DONE, or CONFIG_SAVE_CANNOT_WRITE with path as it was
// and the reason in *outReason and *outReasonText.
static int32_t writeDefaultConfig(const char* path, int32_t* outReason, const char** outReasonText) {
  if (saveWholeFile(path, defaultConfigText, (num)strlen(defaultConfigText), outReason, outReasonText)) return RESULT_DONE;
  return CONFIG_SAVE_CANNOT_WRITE;
}

int createConfigFile(View* view, const char* path) {
  bool exists = fileExists(path, false);
  const char* question = exists ? "Do you want to overwrite this config file,\nresetting it to default values?\n"
                                : "Do you want to create the following config file?\n";
  char text[CONFIG_PATH_SIZE + 200];
  snprintf(text, sizeof(text), "%s\n%s", question, path);
  if (!port.messageBox(MESSAGE_BOX_YES_NO, exists ? "Overwrite this config file?" : "Create a config file?", text))
    return RESULT_NOTHING_DONE;
  const char* reason = "";
  int32_t why = SAVE_REASON_NONE;
  int32_t rc = writeDefaultConfig(path, &why, &reason);
  if (rc != RESULT_DONE) {
    // A write that ran out of room is not a file that cannot be written.
    char failure[CONFIG_PATH_SIZE + 100];
    if (why == SAVE_REASON_NO_ROOM) snprintf(failure, sizeof(failure), "Failed to fully write file, possibly disk full\n%s", path);
    else snprintf(failure, sizeof(failure), "Cannot write file (%s):\n%s", reason, path);
    logError("cannot write config file (%s): %s", reason, path);
    (void)port.messageBox(MESSAGE_BOX_OK, "Error", failure);   // an OK box has nothing to answer
  } else if (liveConfig.setConfigPath(path) == RESULT_DONE) {
    openConfigInNotepad(view, path);
  }
  view->composeScreen(4510801);
  view->redraw();
  return RESULT_DONE;
}

// ---- reloading ------------------------------------------------------------------------------

namespace {

// The option rows' values and texts, to put back what a trial load changed.
struct OptionSnapshot {
  int32_t values[OPTION_ROW_COUNT];
  char* buffers[OPTION_ROW_COUNT];
  size_t sizes[OPTION_ROW_COUNT];
  bool complete;

  static size_t bufferSize(const OptionRow& row) {
    if (!row.buffer || row.length <= 0) return 0;
    return row.type == OPTION_INT_ARRAY ? (size_t)row.length * 4 + 40 : (size_t)row.length + 10;
  }
  OptionSnapshot() : complete(true) {
    for (int32_t i = 0; i < OPTION_ROW_COUNT; i++) {
      values[i] = optionRows[i].value;
      sizes[i] = bufferSize(optionRows[i]);
      buffers[i] = sizes[i] ? new (std::nothrow) char[sizes[i]] : nullptr;
      if (sizes[i] && !buffers[i]) complete = false;
      if (buffers[i]) memcpy(buffers[i], optionRows[i].buffer, sizes[i]);
    }
  }
  void restore() {
    for (int32_t i = 0; i < OPTION_ROW_COUNT; i++) {
      optionRows[i].value = values[i];
      if (buffers[i] && optionRows[i].buffer && bufferSize(optionRows[i]) == sizes[i])
        memcpy(optionRows[i].buffer, buffers[i], sizes[i]);
    }
  }
  ~OptionSnapshot() {
    for (char* buffer : buffers) delete[] buffer;
  }
  OptionSnapshot(const OptionSnapshot&) = delete;
  OptionSnapshot& operator=(const OptionSnapshot&) = delete;
};

// The message log as it stands, to drop the lines that repeat a trial's.
struct LogSnapshot {
  char lines[MESSAGE_LOG_LINES][MESSAGE_LOG_SLOT];
  int64_t stamps[MESSAGE_LOG_LINES];
  uint8_t transient;
  LogSnapshot() {
    std::lock_guard<std::recursive_mutex> hold(messageLog.lock);
    memcpy(lines, messageLog.lines, sizeof(lines));
    memcpy(stamps, messageLog.stamps, sizeof(stamps));
    transient = messageLog.transient;
  }
  void restore() {
    std::lock_guard<std::recursive_mutex> hold(messageLog.lock);
    memcpy(messageLog.lines, lines, sizeof(lines));
    memcpy(messageLog.stamps, stamps, sizeof(stamps));
    messageLog.transient = transient;
  }
};

// Loads the file on a scratch configuration, with the option rows put back
// afterwards: CONFIG_LOADED when the live configuration can load it too.
int32_t tryLoad(const char* path) {
  OptionSnapshot options;
  if (!options.complete) return reportOutOfMemory(4510802, (num)sizeof(OptionSnapshot)) + CONFIG_NO_MEMORY;
  Config* trial = new (std::nothrow) Config();
  if (!trial) return reportOutOfMemory(4510803, (num)sizeof(Config)) + CONFIG_NO_MEMORY;
  int32_t rc = trial->setConfigPath(path) == RESULT_DONE ? trial->load(false) : CONFIG_STOPPED;
  delete trial;
  options.restore();
  return rc;
}

}  // namespace

int reloadConfig(View* view, bool* outExists, bool force) {
  bool exists = false;
  const char* found = liveConfig.getConfigPath(0, &exists);
  if (!found || !found[0]) return CONFIG_RELOAD_NOTHING;
  char path[CONFIG_PATH_SIZE];
  copyString(path, found, sizeof(path));
  num time = getFileTime(path);
  if (outExists) *outExists = time > 0;
  if (time <= 0 || (!force && time == liveConfig.fileTime)) return CONFIG_RELOAD_NOTHING;

  BusyGuard busy(2, &view->load);
  if (view->waitWhileBusy("reload config") != 0) return CONFIG_RELOAD_NOTHING;

  uint64_t fontDigest = vlConfig.digestValues(FONT_OPTION_FIRST, FONT_OPTION_LAST);
  // The snapshot is taken before the file is tried: after a failed reload it
  // holds the settings in force, as after a good one it holds those before.
  if (configState.previousConfig.copyFrom(liveConfig) != RESULT_DONE) return RESULT_REPORTED;
  if (tryLoad(path) != CONFIG_LOADED) {
    logMessage("[error] config file not reloaded; the settings in force stay.");
    return RESULT_REPORTED;
  }
  LogSnapshot log;   // the trial logged what this load would log again
  liveConfig.languages.clear();
  int32_t rc = liveConfig.setConfigPath(path) == RESULT_DONE ? liveConfig.load(false) : CONFIG_STOPPED;
  log.restore();
  if (rc != CONFIG_LOADED) return logError("config file changed while it was reloaded") + RESULT_REPORTED;
  logMessage(" ");
  logMessage("config file reloaded.");

  // The background picture.
  bool changed = backgroundLoaded && (configState.previousConfig.backFlip != liveConfig.backFlip ||
                                      configState.previousConfig.backRepeat != liveConfig.backRepeat ||
                                      configState.previousConfig.backReprev != liveConfig.backReprev);
  int32_t background = compareOptionalStrings(liveConfig.background, configState.previousConfig.background);
  if (background == OPTIONAL_CHANGED) changed = true;
  if (background == OPTIONAL_UNSET) {
    logMessage("[blue] background image disabled.");
    backgroundLoaded = 0;
  }
  if (changed && liveConfig.background[0]) {
    logMessage("[blue] loading background image:");
    logMessage("[blue] %s", liveConfig.background);
    if (loadBackgroundPicture() == BACKGROUND_PICTURE_LOADED) buildBackgroundBitmap();
  }

  // The fonts.
  if (vlConfig.digestValues(FONT_OPTION_FIRST, FONT_OPTION_LAST) != fontDigest) {
    logMessage("[blue] font settings were changed in config file.");
    recreateProgramFonts();
    view->runCommandInAllViews(CMD_UPDATE_FONT_METRICS, 0, 0);
    view->runCommandInAllViews(CMD_CLEAR_DISPLAY_CACHE, 0, 0);
    view->runCommandInAllViews(CMD_COMPOSE_AND_REDRAW, 0, 0);
  }
  if (clipAutomation.isActive()) (void)setClipViewer();   // a failure to join is logged there
  view->redraw();
  return CONFIG_RELOADED;
}
