// The program's entry point: start-up in its fixed order, the first load, the
// message loop and shutdown. Later steps read what earlier ones set: the
// configuration before fonts and layout, the command line before the window
// classes, the first view before the first load, the load before the
// bookmarks and the masks.
//
// A refused start (bad parameters, a missing file, a wrong colour text, a
// skin that does not decode) shows its box and ends with a code that is not
// 0, so that a calling script sees the failure.
#include <windows.h>
#include <ole2.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "app/background.h"
#include "app/closeexit.h"
#include "app/commandline.h"
#include "app/firstload.h"
#include "app/messageloop.h"
#include "app/schedule.h"
#include "bookmarks/bookmarkfiles.h"
#include "bookmarks/bookmarkstore.h"
#include "bookmarks/recenterrors.h"
#include "app/startup.h"
#include "app/surroundings.h"
#include "app/viewproc.h"
#include "bookmarks/viewbookmarks.h"
#include "editor/sessions.h"
#include "lib/basic.h"
#include "lib/charclass.h"
#include "lib/output.h"
#include "lib/port.h"
#include "lib/result.h"
#include "lib/threadpool.h"
#include "lib/fileset/dirparams.h"
#include "lib/fileset/snapwriter.h"
#include "search/codepage.h"
#include "search/searchpool.h"
#include "settings/commandline.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "settings/startupenv.h"
#include "setup/installhelper.h"
#include "setup/setupdialog.h"
#include "text/clipauto.h"
#include "text/clipboard.h"
#include "text/dragdrop.h"
#include "text/inuse.h"
#include "text/loadcore.h"
#include "text/loadhooks.h"
#include "text/loadstats.h"
#include "text/textstore.h"
#include "view/fontchoice.h"
#include "view/fontmetrics.h"
#include "view/lineclasses.h"
#include "view/masterframe.h"
#include "view/pictures.h"
#include "view/pixelimage.h"
#include "view/screen.h"
#include "view/view.h"
#include "view/viewhelpers.h"
#include "view/viewset.h"
#include "view/viewwindow.h"

namespace {

const uint8_t HIGH_CHARS_AS_LETTERS = 192;   // bytes 192..254 count as letters
const int32_t SNAP_HEADER_ALL = 7;           // " mtime=", " size=" and " code=" in every record prefix
const int32_t EXIT_NO_WINDOW_CLASS = -1;
const char* const DEFAULT_BOOKMARK_PATH = "zz-bookmarks";

// The library's messages and traces go to the message log while the program
// runs: installed as the reporting host when made, taken out at its end.
struct MessageLogSink final : MessageSink {
  MessageLogSink() { outputState.host = this; }
  ~MessageLogSink() override { outputState.host = nullptr; }
  MessageLogSink(const MessageLogSink&) = delete;
  MessageLogSink& operator=(const MessageLogSink&) = delete;
  void receive(int32_t kind, const char* text) override { onLibraryMessage(kind, text); }
  void trace(const char* text) override { logMessage("%s", text); }
};

void loadCursors(HINSTANCE instance) {
  programCursors.hand = LoadCursor(nullptr, IDC_HAND);
  programCursors.arrow = LoadCursor(nullptr, IDC_ARROW);
  programCursors.sizeWestEast = LoadCursor(nullptr, IDC_SIZEWE);
  programCursors.sizeNorthSouth = LoadCursor(nullptr, IDC_SIZENS);
  programCursors.sizeAll = LoadCursor(nullptr, IDC_SIZEALL);
  programCursors.textBeam = LoadCursor(nullptr, IDC_IBEAM);
  programCursors.lock = LoadCursorA(instance, "CWLOCK");
  if (!programCursors.lock) logError("failed to load cwlock");
}

// The load limit from the memory the machine has, unless maxload gave one.
void setDefaultLoadLimit() {
  if (liveConfig.maxLoadGiven) return;
  MEMORYSTATUS memory;
  memset(&memory, 0, sizeof(memory));
  memory.dwLength = sizeof(memory);
  GlobalMemoryStatus(&memory);
  treeLoad.maxLoadMB = defaultMaxLoadMB((uint64_t)memory.dwAvailPhys);
  liveConfig.maxLoadMb = treeLoad.maxLoadMB;
}

// Registers both window classes; the box and false when one fails.
bool registerClasses() {
  if (registerWindowClasses() == RESULT_DONE) return true;
  WNDCLASSA known;
  bool viewClassExists = GetClassInfoA((HINSTANCE)viewSet.appInstance, viewClassName(), &known) != 0;
  MessageBoxA(nullptr, viewClassExists ? "cannot register master class" : "cannot register view class", "error",
              MB_OK);
  return false;
}

void applyAreaAndSpace() {
  // The frame mode the framemode setting and the options -iso, -over, -lean and -resize chose.
  masterFrame.startInMasterFrame = liveConfig.startInMasterFrame;
  masterFrame.isolatedFrame = liveConfig.isolatedFrame;
  masterFrame.setDefaultLayout();
  if (liveConfig.areaText[0] && masterFrame.parseArea(liveConfig.areaText) != RESULT_DONE) {
    logError("config: wrong syntax for area");
    logError("supply x:y:w:h");
  }
  if (liveConfig.spaceText[0] && masterFrame.parseSpace(liveConfig.spaceText) != RESULT_DONE) {
    logError("config: wrong syntax for space");
    logError("supply vertical:horizontal");
    logError("supply top:right:bottom:left");
  }
}

void chooseFontsForScreen() {
  createFonts();
  if (liveConfig.autoSelectFont2 != 0 && masterFrame.width >= liveConfig.autoSelectFont2) {
    fontSet.useMainFont2 = 1;
    logMessage("high resolution, using mainfont2");
    (void)vlConfig.setInt(OPT_USE_MAIN_FONT_1, 0);   // rows of the table: these cannot fail
    (void)vlConfig.setInt(OPT_USE_MAIN_FONT_2, 1);
  }
}

// "-path" and "-find" of the command line, and the first search.
void applyStartMasks(View* view) {
  bool given = false;
  if (liveConfig.pathMaskText[0]) {
    if (traceMode) logMessage("[blue] using -path argument");
    view->setPathMask(liveConfig.pathMaskText, true);
    given = true;
  }
  if (liveConfig.findMaskText[0]) {
    if (traceMode) logMessage("[blue] using -find argument");
    (void)view->setFindMask(liveConfig.findMaskText, true);   // called only when more than the intro text is loaded
    given = true;
  }
  if (given) view->scheduleSearch(false);
}

void shutDown(char* commandLine, void* dropTarget) {
  View* first = viewCount > 0 ? views[0] : nullptr;
  // The exit saved the open set already; every other way of ending (a
  // window destroyed, a quit from elsewhere) saves it here, while the
  // windows still stand, and shows a failure instead of only logging it.
  if (first && !exitBookmarksHandled && vlConfig.hasBookmarkPath() && saveBookmarksAtExit(*first) > BOOKMARKS_DECLINED) {
    logError("cannot write bookmark file");
    (void)port.messageBox(MESSAGE_BOX_OK, "Bookmarks not saved",
                          bookmarkStoreOf(*first).saveFailure[0] ? bookmarkStoreOf(*first).saveFailure
                                                                 : "cannot write bookmark file");
  }
  if (first && first->load.window && dropTarget) revokeDropTarget(first->load.window, (DropTarget*)dropTarget);
  clipboard.clear();
  dropList.reset();
  destroyAllViews();
  endSearchThreads();   // no view searches any more
  programThreads.end();   // nothing borrows a thread any more: every one ends
  masterFrame.destroyWindow();
  freeRecentErrors();
  textStore.clear();
  skinImage.release();
  skinImage2.release();
  deleteFonts();
  freeBackgroundBitmap();
  deletePictureBitmap();
  freeHelpPictures();
  freeKeywordSets();
  cleanupLibrary();
  liveConfig.freeAll();
  configState.previousConfig.freeAll();
  free(commandLine);
  free(messageLog.joinedText);
  messageLog.joinedText = nullptr;
  viewInUseCounts.reset();
  OleUninitialize();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLineArgument, int showCommand) {
  HRESULT oleResult = OleInitialize(nullptr);
  port = programPort();
  if (FAILED(oleResult)) showStartupError("OleInitialize failed", (long)oleResult);
  clearMessageLog();
  // The settings' folder and registration questions.
  DesktopQueries& desktop = installDesktopIntegration();
  liveConfig.desktop = &desktop;
  vlConfig.desktop = &desktop;
  FontSetInUse fontsInUse;   // the option table's radio pairs and second-font lines follow the program's fonts
  vlConfig.fonts = &fontsInUse;
  initSearchCharClasses((int32_t)GetACP());
  srand((unsigned)getTicks());
  detectPortableMode();
  highCharThreshold = HIGH_CHARS_AS_LETTERS;
  MessageLogSink libraryMessages;

  int32_t result = vlConfig.init();
  if (result != 0) {
    showStartupError("VLConfig init failed", result);
    return EXIT_START_FAILED;
  }
  result = vlConfig.resetToDefaults();
  if (result != 0) {
    showStartupError("VLConfig init failed (2)", result);
    return EXIT_START_FAILED;
  }
  const char* remaining = commandLineArgument ? commandLineArgument : "";
  result = liveConfig.parseCommandLine(&remaining);
  if (result != 0) {
    showStartupError("Config init failed", result);
    return EXIT_START_FAILED;
  }
  // What the views ask of the program: given to the master frame, which
  // hands it to every view it makes, and asked for the start-up reset.
  SetupDialogEntry setupDoor;
  ProgramSurroundings surroundings(setupDoor);
  masterFrame.surroundings = &surroundings;
  liveConfig.bookmarkSets = &surroundings;
  // The program's bookmark store: every view is handed it by the master
  // frame, and installBookmarkStore hands it to the views before
  // initViewGlobals empties its slots.
  std::unique_ptr<BookmarkStore> bookmarkStore(new (std::nothrow) BookmarkStore());
  if (!bookmarkStore) {
    reportOutOfMemory(2160203, (num)sizeof(BookmarkStore));
    return EXIT_START_FAILED;
  }
  masterFrame.bookmarkStore = bookmarkStore.get();
  installBookmarkStore(*bookmarkStore);
  initViewGlobals(surroundings);
  resetLoadStats(0);
  if (traceMode) {
    readShellDllVersions();
    logMessage("comctl32 = %lxh", (unsigned long)comctlVersion);
    logMessage("shell32 = %lxh", (unsigned long)shellVersion);
  }
  buildKeywordSets();
  // From now on the line indexer gives every line of the program's texts
  // its class signature and the kind of its record.
  textStore.classifier = &programLineClassifier();
  (void)loadBackgroundPicture();   // logged there; the views draw without a picture
  viewSet.backgroundScheduleOn = hasScheduleEntries(liveConfig.userCommands) ? 1 : 0;
  setSnapHeaderFlags(SNAP_HEADER_ALL);
  applyAreaAndSpace();

  size_t remainingLength = strlen(remaining);
  char* commandLine = (char*)calloc(remainingLength + COMMAND_LINE_RESERVE, 1);
  if (!commandLine) {
    reportOutOfMemory(2160201, (num)(remainingLength + COMMAND_LINE_RESERVE));
    return EXIT_START_FAILED;
  }
  memcpy(commandLine, remaining, remainingLength);

  if (backgroundLoaded) buildBackgroundBitmap();
  chooseFontsForScreen();
  loadCursors(instance);
  setDefaultLoadLimit();

  viewSet.appInstance = instance;
  viewSet.startShowCommand = showCommand;
  setViewWindowProcedure((void*)viewWindowProc);
  if (!registerClasses()) return EXIT_NO_WINDOW_CLASS;

  FirstLoadPlan* plan = (FirstLoadPlan*)calloc(1, sizeof(FirstLoadPlan));
  if (!plan) {
    reportOutOfMemory(2160202, (num)sizeof(FirstLoadPlan));
    return EXIT_START_FAILED;
  }
  if (decideFirstLoad(commandLine, plan) != RESULT_DONE) {
    free(plan);
    return EXIT_START_FAILED;
  }
  if (traceMode) logMessage("[blue] first load %d, %ld words: %s", (int)plan->kind, (long)plan->tokenCount, commandLine);
  bool helpWanted = helpRequested || plan->helpWord;

  int32_t skinFailure = decodeSkinImages();
  if (skinFailure != 0) {
    MessageBoxA(nullptr, skinFailure == 1 ? "cannot load\nimage resources (1)" : "cannot load\nimage resources (2)",
                "fatal error", MB_OK);
    ExitProcess((UINT)EXIT_START_REFUSED);
  }
  if (noDictionary) {
    (void)vlConfig.setFlag(OPT_GLOBAL_DICT, 0);   // a row of the table: cannot fail
    logMessage("dictionary disabled by -nodict.");
  }

  View* view = masterFrame.createView(0);
  if (!view) {
    free(plan);
    shutDown(commandLine, nullptr);
    return EXIT_START_FAILED;
  }
  view->getHighlightWords();
  if (helpWanted) view->openHelp(nullptr);
  view->redraw();
  if (clipAutomation.isActive()) (void)setClipViewer();   // reported there; the automation works without the chain
  DropTarget* dropTarget = nullptr;
  initDragDrop(view->load.window, 0, &dropTarget);
  loadFallbackView = &view->load;

  int32_t exitCode = 0;
  bool started = runFirstLoad(view, commandLine, *plan, &exitCode);
  free(plan);
  if (!started) {
    loadFallbackView = nullptr;
    shutDown(commandLine, dropTarget);
    return exitCode;
  }

  if (!vlConfig.hasBookmarkPath()) (void)vlConfig.setBookmarkPath(DEFAULT_BOOKMARK_PATH);   // reported there
  if (liveConfig.checkBookFiles) scanBookmarkSets(*view);
  if (liveConfig.startBookmarkSet >= 1 && liveConfig.startBookmarkSet <= 9) {
    view->composeScreen();
    loadStartBookmarkSet(*view, liveConfig.startBookmarkSet);
  }
  startupDone = 1;
  TextBlock* single = nullptr;
  bool introOnly = view->isIntroTextOnly(&single);
  if (introOnly) view->composeAndRedraw();
  else if (single && startEditor) (void)toggleEditor(view, 0, single);   // a refusal is shown there
  (void)masterFrame.updateMenuStates();   // the menu only follows the states; nothing to report
  liveConfig.clearTouched();
  if (!introOnly) applyStartMasks(view);
  if (vlConfig.getFlag(OPT_GLOBAL_DICT)) buildGlobalDictionary();

  exitCode = runMessageLoop();
  loadFallbackView = nullptr;
  shutDown(commandLine, dropTarget);
  return exitCode;
}
