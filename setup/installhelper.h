// The desktop integration: the Explorer verb on folders, the program's file
// class for browsable archives and the archive extensions pointed at it, the
// special folders, desktop and start-menu shortcuts and the uninstall entry.
//
// The one idea: every registry change goes through the registry hive
// (setup/registry.h) and touches only what this program writes: its verb, its
// class, its class name as an extension's (default) value and the backup value
// that keeps the extension's previous (default). Unregistering gives back what
// was there before and leaves everything another program wrote alone.
//
// The uninstaller's work (removeAll and the two-phase uninstall, which
// delete the program's own files) is in setup/uninstall.h; the registry
// clean-up (removeRegistrations) is here.
#pragma once

#include <cstdint>

#include "settings/desktopqueries.h"
#include "setup/registry.h"

// Registry names.
const char* const FOLDER_VERB_KEY = "Folder\\shell\\Velm";
const char* const FOLDER_VERB_COMMAND_KEY = "Folder\\shell\\Velm\\command";
const char* const VERB_TEXT = "Browse with Velmora View";
const char* const ARCHIVE_CLASS_TEXT = "Velm Browsable Archive";
const char* const INSTALL_VENDOR_KEY = "Software\\Tessaly";
const char* const INSTALL_KEY = "Software\\Tessaly\\VelmoraView";
const char* const INSTALL_DIR_VALUE = "InstallDir";
const char* const UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora View";
const char* const PRODUCT_NAME = "Velmora View";
const char* const UNINSTALL_SHORTCUT_NAME = "Uninstall Velmora View";
const int32_t CSIDL_COMMON_PROGRAMS_FOLDER = 0x0017;   // the start menu's programs of all users
const int32_t CSIDL_PROGRAMS_FOLDER = 0x0002;          // the user's own
const char* const PRODUCT_WEB_PAGE = "https://www.tessaly.example/velmora-view";

// Limits (bytes, terminator included unless said otherwise).
const int32_t INSTALL_DIR_SIZE = 260;
const int32_t INSTALL_DIR_READ_SIZE = 270;
const int32_t AUX_TEXT_SIZE = 260;
const int32_t ERROR_TEXT_SIZE = 190;
const int32_t VERSION_TEXT_SIZE = 100;
const int32_t REGISTRY_TEXT_SIZE = 512;      // readRegistryString's buffer
const int32_t FOLDER_COMMAND_CHARS = 1013;   // the folder verb's command, cut to this
const int32_t PREVIOUS_CLASS_SIZE = 1024;    // the largest (default) an extension's backup keeps
const int32_t EXTENSION_GROUP_COUNT = 4;

// Results of the registry operations (their own numbers).
enum InstallResult : int32_t {
  INSTALL_DONE = 0,
  INSTALL_KEPT = 5,            // registerExtension: the key existed and was kept
  INSTALL_CHANGE_FAILED = 9,   // an extension key could not be changed
  INSTALL_KEY_FAILED = 10,     // a key could not be created, opened or deleted
  INSTALL_VALUE_FAILED = 11,   // a value could not be set
};

// Results of makeDesktopShortcut and updateDesktopShortcut besides 0.
enum ShortcutResult : int32_t {
  SHORTCUT_EXISTS = 4,         // an item of that name is on the desktop
  SHORTCUT_NO_LINK = 9,        // no shell link object
  SHORTCUT_NO_FILE = 10,       // no IPersistFile interface
  SHORTCUT_SAVE_FAILED = 11,   // the link file could not be saved
  SHORTCUT_NO_DESKTOP = 12,    // the desktop folder has no path
};

struct InstallHelper {
  char installDir[INSTALL_DIR_SIZE];              // the install folder
  char installDirRead[INSTALL_DIR_READ_SIZE];     // the install folder as read from the registry
  char auxText[AUX_TEXT_SIZE];                    // spare text
  char errorText[ERROR_TEXT_SIZE];                // the last error text
  char versionText[VERSION_TEXT_SIZE];            // getVersionNumber's answer
  char programFilesPath[SHELL_PATH_SIZE];         // getProgramFilesPath without a buffer
  uint8_t errorPending;                           // errorText waits to be taken
  uint8_t allUsers;                               // desktop shortcuts on the common desktop

  // ---- registry primitives (on registryHive) ----
  // 0; 10 the key cannot be created or opened; 11 the value cannot be set.
  [[nodiscard]] int32_t writeRegistryString(RegistryRoot root, const char* subkey, const char* valueName,
                                            const char* text);
  // The text in a static 512-byte buffer, null when missing, empty or longer.
  const char* readRegistryString(RegistryRoot root, const char* subkey, const char* valueName);
  // 0 deleted or not there; 10 the key is there and cannot be deleted.
  [[nodiscard]] int32_t deleteRegistryKey(RegistryRoot root, const char* subkey);
  // 1 deleted, 0 otherwise.
  [[nodiscard]] int32_t deleteRegistryValue(RegistryRoot root, const char* subkey, const char* valueName);

  // ---- the error text ----
  void setError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* takeError();   // the pending text (and the flag cleared), or null
  void clearErrorFlag();

  // ---- Explorer verb and archive class (0 done, else the code and setError) ----
  // A registration that fails part-way deletes the keys it made.
  [[nodiscard]] int32_t registerFolderVerb(const char* exePath);
  [[nodiscard]] int32_t unregisterFolderVerb();
  // Makes "VelmoraViewArchive\shell\open\command" first (10 when it cannot:
  // nothing written), then writes the verb text, the class name and the command.
  [[nodiscard]] int32_t registerArchiveClass(const char* exePath);
  // Unregisters every extension pointed at the class first, then deletes the class.
  [[nodiscard]] int32_t unregisterArchiveClass();
  bool isFolderVerbRegistered();
  bool isArchiveClassRegistered();

  // ---- extensions ----
  // 0; 5 kept (keepExisting and the key was there); 10 "cannot write registry".
  // className null is the archive class.
  [[nodiscard]] int32_t registerExtension(const char* extension, const char* className, bool keepExisting);
  // 0 (also when the key is not there); 9 "cannot change registry".
  [[nodiscard]] int32_t unregisterExtension(const char* extension);
  [[nodiscard]] int32_t setExtensionRegistered(const char* extension, bool on);
  // group 1..4: 0 when every extension succeeded, else a failing one's code; 9 another group.
  [[nodiscard]] int32_t setExtensionGroupRegistered(int32_t group, bool on);
  bool isExtensionRegistered(const char* extension);

  // ---- folders ----
  [[nodiscard]] int32_t getSpecialFolderPath(int32_t folder, char* buffer, int32_t size);
  const char* getProgramFilesPath(char* buffer = nullptr, int32_t size = 0);
  bool hasProgramFilesPath();
  void setAuxText(const char* text);
  const char* getAuxText();

  // ---- install folder, uninstall entry, clean-up ----
  const char* readInstallDir();   // the "InstallDir" value (at most 260 bytes) or null
  [[nodiscard]] int32_t writeInstallDir(const char* dir);
  void setInstallDir(const char* dir);
  const char* getInstallDir();
  void setAllUsers(bool on);
  // "1.00", or the text after "vernum=" up to ',' when the block holds
  // "$version:" followed later by "vernum=" (and it is shorter than 91 chars).
  const char* getVersionNumber(const char* block, int32_t length);
  // 0, or 5 when a value could not be written.
  [[nodiscard]] int32_t writeUninstallEntry(RegistryRoot root, const char* dir, const char* versionBlock,
                                            int32_t blockLength);
  // Removes every registration this program made (verb, class, the
  // extensions pointed at the class, the uninstall entries naming it, the
  // uninstall entry's start-menu shortcut) and, unless keepInstallKey, the
  // install folder value with its keys when they are then empty. 0, or the first failure's code (the
  // text through setError); the others are still tried.
  [[nodiscard]] int32_t removeRegistrations(bool keepInstallKey);
  // The uninstaller's work (setup/uninstall.cpp; nothing in the program calls
  // them). removeAll: every registration, the installed program and its
  // shortcuts, and unless keepInstallKey the install folder value; 0, or 9
  // when the registry names no usable install folder (after a box).
  [[nodiscard]] int32_t removeAll(bool keepInstallKey);
  // First phase: removeAll (keeping the install folder value) and the
  // clean-up copy started from the user's temporary folder; 0. Clean-up
  // phase: the uninstaller, the install folder when empty, the install
  // folder value; 0, or 10 when the registry names no usable install folder.
  [[nodiscard]] int32_t uninstall(bool cleanupPhase);

  // ---- shortcuts (Windows; elsewhere every call fails with 9) ----
  [[nodiscard]] int32_t updateDesktopShortcut(void* window, const char* target, const char* name,
                                              const char* workingDir, const char* arguments, bool remove);
  [[nodiscard]] int32_t createStartMenuShortcut(int32_t csidl, const char* folder, const char* name,
                                                const char* target);
  [[nodiscard]] int32_t removeStartMenuShortcut(int32_t csidl, const char* folder, const char* name,
                                                const char* target);
};

extern InstallHelper installHelper;

// The extensions of a group (1..4) in registration order, null-terminated; null for another group.
const char* const* extensionGroup(int32_t group);
// Every extension the program may register, in the order of removal, null-terminated.
extern const char* const allExtensions[];

// A desktop shortcut: 0 created, 4 an item of that name is already on the
// desktop, 9 no shell link, 10 no IPersistFile, 11 the file could not be
// saved, 12 no desktop folder.
[[nodiscard]] int32_t makeDesktopShortcut(void* window, const char* target, const char* name, const char* workingDir,
                                          const char* arguments);

// installHelper's answers to the settings' desktop questions
// (settings/desktopqueries.h).
DesktopQueries& desktopAnswers();
// Sets registryHive to the system's registry when none is set and gives
// desktopAnswers(), which the program hands to the settings that ask.
// Called once at start-up.
DesktopQueries& installDesktopIntegration();

// ---- platform bodies ----------------------------------------------------------

[[nodiscard]] int32_t readShellFolder(int32_t folder, char* buffer, int32_t size);
// The own executable's path as the system knows it ("" when unknown).
const char* moduleFilePath();
