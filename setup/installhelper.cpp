// The portable half of the desktop integration: the registry operations on
// registryHive, the error text, the extension groups, the folder questions
// and the uninstall entry. The shell calls (folders, shortcuts) have a Win32
// body in installhelper_win.cpp and a POSIX body at the end of this file.
#include "setup/installhelper.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib/basic.h"

// Adds and removes the program's entries in the desktop: the folder verb, the archive class, the
// extensions and the uninstall data. Registry work goes through registryHive, which
// installDesktopIntegration sets at start-up; while it is null the operations fail or answer no.
// Registering an extension saves its former class in a backup value and unregistering gives it
// back, so the two must agree on what that value means. Failures are returned as codes, and the
// higher-level calls also leave a text for takeError. removeRegistrations runs the removals
// together.
InstallHelper installHelper;
RegistryHive* registryHive = nullptr;

namespace {

const char* const group1[] = {".zip", nullptr};
const char* const group2[] = {".jar", ".ear", ".war", ".aar", nullptr};
const char* const group3[] = {".tar", ".gz", ".tgz", ".tbz2", ".bz2", nullptr};
const char* const group4[] = {".xpi", nullptr};

const char* const ARCHIVE_OPEN_COMMAND_KEY = "VelmoraViewArchive\\shell\\open\\command";
const char* const ARCHIVE_SHELL_KEY = "VelmoraViewArchive\\shell";

// Registry data comes with a length and need not be terminated, so length is tested before the
// bytes are compared. The name must end there or be followed by a terminator, which refuses a
// longer class name that merely begins the same way.
bool isArchiveClass(const char* text, uint32_t length) {
  size_t own = strlen(ARCHIVE_CLASS_NAME);
  return length >= own && memcmp(text, ARCHIVE_CLASS_NAME, own) == 0 && (length == own || text[own] == '\0');
}

// A text value's data with its terminator.
uint32_t textSize(const char* text) { return (uint32_t)strlen(text) + 1; }

// The keys of one path below the classes root, from its first part down to
// the path itself, with whether each was there before a registration; a
// registration that fails part-way deletes those it made, deepest first, so
// that nothing half-made stays behind.
struct KeysMade {
  static const int32_t MOST = 8;   // parts of the longest path used here
  char paths[MOST][128];
  bool existed[MOST];
  int32_t count = 0;

  // Build this before the first createKey, since existed is a snapshot of what was there. Each
  // backslash, and the end of the text, closes one part: Folder\shell\Velm\command is stored as
  // Folder, Folder\shell, Folder\shell\Velm and the whole path.
  explicit KeysMade(const char* path) {
    for (const char* end = path;; end++) {
      if (*end != '\\' && *end != '\0') continue;
      // A part that does not fit is not recorded, so removeMade never deletes a key under a
      // shortened name.
      if (count < MOST && (size_t)(end - path) < sizeof(paths[0])) {
        snprintf(paths[count], sizeof(paths[0]), "%.*s", (int)(end - path), path);
        existed[count] = registryHive && registryHive->keyExists(REGISTRY_CLASSES_ROOT, paths[count]);
        count++;
      }
      if (*end == '\0') break;
    }
  }
  void removeMade() const {
    for (int32_t i = count - 1; i >= 0; i--)
      if (!existed[i] && registryHive) (void)registryHive->deleteKey(REGISTRY_CLASSES_ROOT, paths[i]);
  }
};

// The quoted command of a verb: "exe" "%L" (placeholder %L or %1), cut to the command limit.
void formatCommand(char* out, size_t size, const char* exePath, const char* placeholder) {
  snprintf(out, size, "\"%s\" \"%s\"", exePath, placeholder);
  // The callers' buffers hold 40 bytes more than the limit, so this line and not snprintf sets the
  // final length, at most 1013 chars.
  if (strlen(out) > (size_t)FOLDER_COMMAND_CHARS) out[FOLDER_COMMAND_CHARS] = '\0';
}

}  // namespace

// Holds the same eleven extensions as the four groups together. One added to a group belongs here
// too, or unregisterArchiveClass and removeRegistrations would pass it by.
const char* const allExtensions[] = {".zip", ".jar", ".ear", ".war", ".aar", ".xpi",
                                     ".tar", ".tgz", ".tbz2", ".gz", ".bz2", nullptr};

const char* const* extensionGroup(int32_t group) {
  switch (group) {
    case 1: return group1;
    case 2: return group2;
    case 3: return group3;
    case 4: return group4;
    default: return nullptr;
  }
}

// ---- registry primitives ------------------------------------------------------------------------

int32_t InstallHelper::writeRegistryString(RegistryRoot root, const char* subkey, const char* valueName,
                                           const char* text) {
  if (!registryHive || !registryHive->createKey(root, subkey, nullptr)) return INSTALL_KEY_FAILED;
  // A key created just above stays when the value fails; the verb and class registrations take it
  // back through KeysMade.
  if (!registryHive->writeValue(root, subkey, valueName, REGISTRY_TEXT, text, textSize(text)))
    return INSTALL_VALUE_FAILED;
  return INSTALL_DONE;
}

const char* InstallHelper::readRegistryString(RegistryRoot root, const char* subkey, const char* valueName) {
  // One buffer serves all calls, so the next read overwrites the text; use or copy it before then.
  static char text[REGISTRY_TEXT_SIZE];
  // One byte is held back for the terminator: a read that fills all 511 bytes puts it at index
  // 511, still inside the buffer.
  uint32_t size = sizeof(text) - 1;
  uint32_t type = 0;
  if (!registryHive || registryHive->readValue(root, subkey, valueName, text, &size, &type) != REGISTRY_READ_OK)
    return nullptr;
  text[size] = '\0';
  return text[0] ? text : nullptr;
}

int32_t InstallHelper::deleteRegistryKey(RegistryRoot root, const char* subkey) {
  if (!registryHive) return INSTALL_KEY_FAILED;
  // An absent key counts as done, so a removal can be repeated or can finish one that stopped
  // part-way.
  if (!registryHive->keyExists(root, subkey)) return INSTALL_DONE;
  return registryHive->deleteKey(root, subkey) ? INSTALL_DONE : INSTALL_KEY_FAILED;
}

// Here 1 means success, the reverse of the INSTALL_ codes, so the answer must not be compared with
// INSTALL_DONE.
int32_t InstallHelper::deleteRegistryValue(RegistryRoot root, const char* subkey, const char* valueName) {
  return registryHive && registryHive->deleteValue(root, subkey, valueName) ? 1 : 0;
}

// ---- the error text -----------------------------------------------------------------------------

void InstallHelper::setError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A text over 189 chars is cut, and a new error replaces one that was not yet taken.
  vsnprintf(errorText, sizeof(errorText), format, args);
  va_end(args);
  errorPending = 1;
}

// Gives each error once: a second call without a new setError returns null. The pointer is to
// errorText itself, so the next setError changes what it shows.
const char* InstallHelper::takeError() {
  if (!errorPending) return nullptr;
  errorPending = 0;
  return errorText;
}

void InstallHelper::clearErrorFlag() { errorPending = 0; }

// ---- Explorer verb and archive class --------------------------------------------------------------

int32_t InstallHelper::registerFolderVerb(const char* exePath) {
  char command[FOLDER_COMMAND_CHARS + 40];
  formatCommand(command, sizeof(command), exePath, "%L");
  // The command path contains FOLDER_VERB_KEY as its third part, so this one snapshot covers the
  // keys of both writes below.
  KeysMade made(FOLDER_VERB_COMMAND_KEY);
  int32_t rc = writeRegistryString(REGISTRY_CLASSES_ROOT, FOLDER_VERB_KEY, nullptr, VERB_TEXT);
  if (rc == INSTALL_DONE) rc = writeRegistryString(REGISTRY_CLASSES_ROOT, FOLDER_VERB_COMMAND_KEY, nullptr, command);
  if (rc != INSTALL_DONE) {
    made.removeMade();
    setError("cannot write registry key %s", FOLDER_VERB_KEY);
    // Either failure is reported as a value failure, even when it was the key that could not be
    // made; registerArchiveClass passes the exact code on.
    return INSTALL_VALUE_FAILED;
  }
  return INSTALL_DONE;
}

int32_t InstallHelper::unregisterFolderVerb() {
  int32_t rc = deleteRegistryKey(REGISTRY_CLASSES_ROOT, FOLDER_VERB_COMMAND_KEY);
  // The parent key is tried only after its command key is gone, so a failure leaves the verb's own
  // key in place.
  if (rc == INSTALL_DONE) rc = deleteRegistryKey(REGISTRY_CLASSES_ROOT, FOLDER_VERB_KEY);
  if (rc != INSTALL_DONE) setError("cannot delete registry key %s", FOLDER_VERB_KEY);
  return rc;
}

int32_t InstallHelper::registerArchiveClass(const char* exePath) {
  char command[FOLDER_COMMAND_CHARS + 40];
  formatCommand(command, sizeof(command), exePath, "%1");
  // The command key (with its parents) comes first: when it cannot be made
  // nothing is written. Then the verb text, the name and the command. The
  // class is only there whole, or none of the keys this registration made.
  KeysMade made(ARCHIVE_OPEN_COMMAND_KEY);
  if (!registryHive || !registryHive->createKey(REGISTRY_CLASSES_ROOT, ARCHIVE_OPEN_COMMAND_KEY, nullptr)) {
    setError("cannot write registry key %s", ARCHIVE_CLASS_NAME);
    return INSTALL_KEY_FAILED;
  }
  int32_t rc = writeRegistryString(REGISTRY_CLASSES_ROOT, ARCHIVE_CLASS_OPEN_KEY, nullptr, VERB_TEXT);
  if (rc == INSTALL_DONE) rc = writeRegistryString(REGISTRY_CLASSES_ROOT, ARCHIVE_CLASS_NAME, nullptr, ARCHIVE_CLASS_TEXT);
  if (rc == INSTALL_DONE) rc = writeRegistryString(REGISTRY_CLASSES_ROOT, ARCHIVE_OPEN_COMMAND_KEY, nullptr, command);
  if (rc != INSTALL_DONE) {
    made.removeMade();
    setError("cannot write registry key %s", ARCHIVE_CLASS_NAME);
  }
  return rc;
}

int32_t InstallHelper::unregisterArchiveClass() {
  int32_t result = INSTALL_DONE;
  // No extension may go on naming a class that is gone: each one pointed at
  // it gets its previous file type back (or loses the key it was given).
  for (const char* const* extension = allExtensions; *extension; extension++)
    if (isExtensionRegistered(*extension) && unregisterExtension(*extension) != INSTALL_DONE) result = INSTALL_CHANGE_FAILED;
  // Ordered from the deepest key up to the class itself, so each key is deleted after the listed
  // ones below it.
  const char* keys[] = {ARCHIVE_OPEN_COMMAND_KEY, ARCHIVE_CLASS_OPEN_KEY, ARCHIVE_SHELL_KEY, ARCHIVE_CLASS_NAME};
  // The delete stands left of the &&, so it runs for each key even after a failure. Only the first
  // failure sets the code and text, which keeps an extension's error from being replaced by a
  // key's.
  for (const char* key : keys)
    if (deleteRegistryKey(REGISTRY_CLASSES_ROOT, key) != INSTALL_DONE && result == INSTALL_DONE) {
      result = INSTALL_KEY_FAILED;
      setError("cannot delete registry key %s", key);
    }
  return result;
}

bool InstallHelper::isFolderVerbRegistered() {
  // Only the key's presence is tested, not its text or its command.
  return registryHive && registryHive->keyExists(REGISTRY_CLASSES_ROOT, FOLDER_VERB_KEY);
}

bool InstallHelper::isArchiveClassRegistered() {
  return registryHive && registryHive->keyExists(REGISTRY_CLASSES_ROOT, ARCHIVE_CLASS_OPEN_KEY);
}

// ---- extensions -----------------------------------------------------------------------------------

int32_t InstallHelper::registerExtension(const char* extension, const char* className, bool keepExisting) {
  // The order of steps protects the old file type: open or make the key, read the old backup, save
  // a foreign (default) as the new backup, and only then write the class name. A failure before
  // the last step leaves the (default) as it was.
  const char* name = className ? className : ARCHIVE_CLASS_NAME;
  bool existed = false;
  if (!registryHive || !registryHive->createKey(REGISTRY_CLASSES_ROOT, extension, &existed)) {
    setError("cannot write registry");
    return INSTALL_KEY_FAILED;
  }
  // What the backup held before, put back when the class name cannot be set.
  char oldBackup[PREVIOUS_CLASS_SIZE];
  uint32_t oldBackupSize = sizeof(oldBackup);
  uint32_t oldBackupType = 0;
  bool hadBackup = existed && registryHive->readValue(REGISTRY_CLASSES_ROOT, extension, EXTENSION_BACKUP_VALUE, oldBackup,
                                                      &oldBackupSize, &oldBackupType) == REGISTRY_READ_OK;
  bool backedUp = false;
  if (existed) {
    // An existing key is left without any write, not even a backup. A key that createKey has just
    // made goes on and gets its class name.
    if (keepExisting) return INSTALL_KEPT;
    // The previous (default) is kept whole in the backup value, unless it is
    // the program's own class (a second registration) or there is none.
    char previous[PREVIOUS_CLASS_SIZE];
    uint32_t size = sizeof(previous);
    uint32_t type = 0;
    int32_t read = registryHive->readValue(REGISTRY_CLASSES_ROOT, extension, nullptr, previous, &size, &type);
    // A (default) too long for the buffer could not be given back whole, so the registration stops
    // while the key is still unchanged.
    if (read == REGISTRY_READ_TOO_LONG) {
      setError("cannot back up the file type of %s", extension);
      return INSTALL_KEY_FAILED;
    }
    // Keeps a second registration from saving the program's own name over the real backup. If .zip
    // held OldZip, the first call saves OldZip and writes the class name; the second reads the
    // class name, skips this block, and OldZip is still there for unregisterExtension.
    if (read == REGISTRY_READ_OK && size > 0 && previous[0] && !isArchiveClass(previous, size)) {
      // The type is stored along with the data, so the value can later be restored as the same
      // kind of registry value.
      if (!registryHive->writeValue(REGISTRY_CLASSES_ROOT, extension, EXTENSION_BACKUP_VALUE, type, previous, size)) {
        setError("cannot write registry");
        return INSTALL_KEY_FAILED;
      }
      backedUp = true;
    }
  }
  if (!registryHive->writeValue(REGISTRY_CLASSES_ROOT, extension, nullptr, REGISTRY_TEXT, name, textSize(name))) {
    // Nothing half-made: a key made for the value goes again, a backup written for it is taken back.
    if (!existed) {
      (void)registryHive->deleteKey(REGISTRY_CLASSES_ROOT, extension);
    } else if (backedUp) {
      // The backup from before this call returns with its own type and size; if there was none,
      // the value is deleted.
      if (hadBackup)
        (void)registryHive->writeValue(REGISTRY_CLASSES_ROOT, extension, EXTENSION_BACKUP_VALUE, oldBackupType,
                                       oldBackup, oldBackupSize);
      else (void)registryHive->deleteValue(REGISTRY_CLASSES_ROOT, extension, EXTENSION_BACKUP_VALUE);
    }
    setError("cannot write registry");
    return INSTALL_KEY_FAILED;
  }
  return INSTALL_DONE;
}

int32_t InstallHelper::unregisterExtension(const char* extension) {
  if (!registryHive) {
    setError("cannot change registry");
    return INSTALL_CHANGE_FAILED;
  }
  if (!registryHive->keyExists(REGISTRY_CLASSES_ROOT, extension)) return INSTALL_DONE;

  char current[PREVIOUS_CLASS_SIZE];
  uint32_t currentSize = sizeof(current);
  uint32_t currentType = 0;
  // Tells whether the (default) still names the archive class. When another program has taken the
  // extension since, its (default) stays and only the leftover backup is removed.
  bool ours = registryHive->readValue(REGISTRY_CLASSES_ROOT, extension, nullptr, current, &currentSize,
                                      &currentType) == REGISTRY_READ_OK &&
              isArchiveClass(current, currentSize);
  char backup[PREVIOUS_CLASS_SIZE];
  uint32_t backupSize = sizeof(backup);
  uint32_t backupType = 0;
  bool hasBackup = registryHive->readValue(REGISTRY_CLASSES_ROOT, extension, EXTENSION_BACKUP_VALUE, backup,
                                           &backupSize, &backupType) == REGISTRY_READ_OK;

  bool failed = false;
  // A key that holds nothing but the program's class name is the program's own.
  if (ours && !hasBackup && registryHive->countValues(REGISTRY_CLASSES_ROOT, extension) == 1 &&
      registryHive->countSubkeys(REGISTRY_CLASSES_ROOT, extension) == 0) {
    failed = !registryHive->deleteKey(REGISTRY_CLASSES_ROOT, extension);
  } else {
    if (ours) {
      // With a backup the former class returns under its stored type. Without one only the
      // (default) is deleted, because the key holds other values or subkeys that must stay.
      failed = hasBackup ? !registryHive->writeValue(REGISTRY_CLASSES_ROOT, extension, nullptr, backupType, backup,
                                                     backupSize)
                         : !registryHive->deleteValue(REGISTRY_CLASSES_ROOT, extension, nullptr);
    }
    // The backup goes only after the (default) was restored. If that write failed, the former
    // class is still stored and a later call can try again.
    if (!failed && hasBackup) failed = !registryHive->deleteValue(REGISTRY_CLASSES_ROOT, extension, EXTENSION_BACKUP_VALUE);
  }
  if (failed) {
    setError("cannot change registry");
    return INSTALL_CHANGE_FAILED;
  }
  return INSTALL_DONE;
}

int32_t InstallHelper::setExtensionRegistered(const char* extension, bool on) {
  // Switching on uses the archive class and replaces an existing file type, which
  // registerExtension backs up first.
  return on ? registerExtension(extension, nullptr, false) : unregisterExtension(extension);
}

int32_t InstallHelper::setExtensionGroupRegistered(int32_t group, bool on) {
  const char* const* extensions = extensionGroup(group);
  if (!extensions) return INSTALL_CHANGE_FAILED;
  int32_t result = INSTALL_DONE;
  for (; *extensions; extensions++) {
    int32_t rc = setExtensionRegistered(*extensions, on);
    // The loop carries on after a failure, and the last failing code is the one returned.
    if (rc != INSTALL_DONE) result = rc;
  }
  return result;
}

bool InstallHelper::isExtensionRegistered(const char* extension) {
  if (!registryHive || !extension || !extension[0]) return false;
  // Either place counts: an extension is registered when its (default) or its backup value names
  // the archive class.
  const char* names[] = {nullptr, EXTENSION_BACKUP_VALUE};
  for (const char* name : names) {
    char value[100];
    uint32_t size = sizeof(value);
    uint32_t type = 0;
    if (registryHive->readValue(REGISTRY_CLASSES_ROOT, extension, name, value, &size, &type) == REGISTRY_READ_OK &&
        isArchiveClass(value, size))
      return true;
  }
  return false;
}

// ---- folders ---------------------------------------------------------------------------------------

int32_t InstallHelper::getSpecialFolderPath(int32_t folder, char* buffer, int32_t size) {
  if (!buffer) return SHELL_FOLDER_NO_ROOM;
  if (size > 0) buffer[0] = '\0';
  // A smaller buffer is refused even if the path would fit, so readShellFolder is only called with
  // room for SHELL_PATH_SIZE bytes.
  if (size < SHELL_PATH_SIZE) return SHELL_FOLDER_NO_ROOM;
  int32_t rc = readShellFolder(folder, buffer, size);
  // After any failure the buffer is empty, whatever readShellFolder put into it.
  if (rc != 0) buffer[0] = '\0';
  return rc;
}

const char* InstallHelper::getProgramFilesPath(char* buffer, int32_t size) {
  // getSpecialFolderPath refuses short buffers, so the path is read at full size here and then
  // copied to whatever size the caller has.
  char path[SHELL_PATH_SIZE];
  if (getSpecialFolderPath(SPECIAL_FOLDER_PROGRAM_FILES, path, sizeof(path)) != 0) path[0] = '\0';
  // Without a usable buffer the answer goes into the member, which the next such call overwrites;
  // hasProgramFilesPath is one of them.
  if (!buffer || size <= 0) {
    buffer = programFilesPath;
    size = sizeof(programFilesPath);
  }
  copyString(buffer, path, size);
  return buffer;
}

bool InstallHelper::hasProgramFilesPath() { return getProgramFilesPath()[0] != '\0'; }

void InstallHelper::setAuxText(const char* text) { copyString(auxText, text ? text : "", sizeof(auxText)); }

const char* InstallHelper::getAuxText() { return auxText; }

// ---- install folder, uninstall entry, clean-up --------------------------------------------------------

const char* InstallHelper::readInstallDir() {
  uint32_t size = INSTALL_DIR_SIZE;
  uint32_t type = 0;
  if (!registryHive || registryHive->readValue(REGISTRY_CURRENT_USER, INSTALL_KEY, INSTALL_DIR_VALUE, installDirRead,
                                               &size, &type) != REGISTRY_READ_OK)
    return nullptr;
  // The read is limited to 260 bytes. A value of exactly 260 gets its terminator at index 259,
  // replacing the last byte; a shorter one gets it right after its data. An empty value therefore
  // returns an empty string, not null as in readRegistryString.
  installDirRead[size < (uint32_t)INSTALL_DIR_SIZE ? size : INSTALL_DIR_SIZE - 1] = '\0';
  return installDirRead;
}

int32_t InstallHelper::writeInstallDir(const char* dir) {
  return writeRegistryString(REGISTRY_CURRENT_USER, INSTALL_KEY, INSTALL_DIR_VALUE, dir);
}

// Changes only the copy in memory. writeInstallDir goes to the registry and readInstallDir fills a
// buffer of its own, so none of the three updates the others.
void InstallHelper::setInstallDir(const char* dir) { copyString(installDir, dir ? dir : "", sizeof(installDir)); }

const char* InstallHelper::getInstallDir() { return installDir; }

void InstallHelper::setAllUsers(bool on) { allUsers = on ? 1 : 0; }

const char* InstallHelper::getVersionNumber(const char* block, int32_t length) {
  // The default is stored first, so each early return below already has a valid answer.
  copyString(versionText, "1.00", sizeof(versionText));
  if (!block || length <= 0) return versionText;
  const char* end = block + length;
  const char* tag = "$version:";
  const char* key = "vernum=";
  size_t tagLength = strlen(tag);
  size_t keyLength = strlen(key);
  const char* at = nullptr;
  // The bound keeps memcmp inside the block, which is raw data and need not be terminated.
  for (const char* p = block; p + tagLength <= end; p++)
    if (memcmp(p, tag, tagLength) == 0) {
      at = p + tagLength;
      break;
    }
  if (!at) return versionText;
  // The search starts after the tag, so an earlier key is ignored:
  // "vernum=9,$version:vernum=2.15,x" gives 2.15, the text up to the comma.
  for (const char* p = at; p + keyLength <= end; p++)
    if (memcmp(p, key, keyLength) == 0) {
      const char* start = p + keyLength;
      const char* stop = start;
      while (stop < end && *stop != ',' && *stop != '\0') stop++;
      // A text of 91 chars or more leaves 1.00 in place; 90 chars and a terminator fit the
      // 100-byte buffer.
      if (stop - start < 91) {
        memcpy(versionText, start, (size_t)(stop - start));
        versionText[stop - start] = '\0';
      }
      break;
    }
  return versionText;
}

int32_t InstallHelper::writeUninstallEntry(RegistryRoot root, const char* dir, const char* versionBlock,
                                           int32_t blockLength) {
  const char* version = getVersionNumber(versionBlock, blockLength);
  char uninstaller[512];
  size_t dirLength = strlen(dir);
  snprintf(uninstaller, sizeof(uninstaller), "%s%svlremove.exe", dir,
           dirLength > 0 && dir[dirLength - 1] == '\\' ? "" : "\\");
  // The start menu of all users is tried first, and the user's own only when that fails.
  if (createStartMenuShortcut(CSIDL_COMMON_PROGRAMS_FOLDER, PRODUCT_NAME, UNINSTALL_SHORTCUT_NAME, uninstaller) != 0)
    (void)createStartMenuShortcut(CSIDL_PROGRAMS_FOLDER, PRODUCT_NAME, UNINSTALL_SHORTCUT_NAME,
                                  uninstaller);   // without a shortcut the entry still uninstalls
  // The row without a name writes the key's (default) value.
  struct {
    const char* name;
    const char* text;
  } values[] = {{nullptr, "Remove Velmora View entries"}, {"DisplayIcon", uninstaller},
                {"DisplayName", PRODUCT_NAME},           {"DisplayVersion", version},
                {"Publisher", "Tessaly Technologies"},   {"UninstallString", uninstaller},
                {"URLInfoAbout", PRODUCT_WEB_PAGE}};
  int32_t result = INSTALL_DONE;
  // A value that fails does not stop the others; the entry is then incomplete and the result is 5.
  for (const auto& value : values)
    if (writeRegistryString(root, UNINSTALL_KEY, value.name, value.text) != INSTALL_DONE) result = INSTALL_KEPT;
  return result;
}

int32_t InstallHelper::removeRegistrations(bool keepInstallKey) {
  int32_t result = INSTALL_DONE;
  // Keeps the first failure's code. The removals are evaluated as its argument, so each one runs
  // whatever happened before it.
  auto note = [&result](int32_t rc) {
    if (rc != INSTALL_DONE && result == INSTALL_DONE) result = rc;
  };
  // No isExtensionRegistered test is made here, unlike in unregisterArchiveClass. A leftover
  // backup is thus removed even where another program now owns the (default).
  for (const char* const* extension = allExtensions; *extension; extension++) note(unregisterExtension(*extension));
  note(unregisterFolderVerb());
  note(unregisterArchiveClass());
  RegistryRoot roots[] = {REGISTRY_LOCAL_MACHINE, REGISTRY_CURRENT_USER};
  for (RegistryRoot root : roots) {
    // Only an entry that names this program is its own.
    const char* shown = readRegistryString(root, UNINSTALL_KEY, "DisplayName");
    if (shown && strcmp(shown, PRODUCT_NAME) == 0) note(deleteRegistryKey(root, UNINSTALL_KEY));
  }
  if (!keepInstallKey) {
    for (RegistryRoot root : roots) {
      // A root without the install key is skipped whole, its vendor key included. Otherwise the
      // install key goes first, since it is a subkey of the vendor key and would keep that one
      // from counting as empty.
      if (!registryHive || !registryHive->keyExists(root, INSTALL_KEY)) continue;
      (void)deleteRegistryValue(root, INSTALL_KEY, INSTALL_DIR_VALUE);   // a missing value is no failure
      // The key goes only when nothing else is kept in it.
      if (registryHive->countValues(root, INSTALL_KEY) == 0 && registryHive->countSubkeys(root, INSTALL_KEY) == 0)
        note(deleteRegistryKey(root, INSTALL_KEY));
      // So does the maker's key, when nothing else is kept in it.
      if (registryHive->keyExists(root, INSTALL_VENDOR_KEY) && registryHive->countValues(root, INSTALL_VENDOR_KEY) == 0 &&
          registryHive->countSubkeys(root, INSTALL_VENDOR_KEY) == 0)
        note(deleteRegistryKey(root, INSTALL_VENDOR_KEY));
    }
  }
  // The uninstall entry's start-menu shortcut (file names of the program's own in the shell's folders).
  (void)removeStartMenuShortcut(CSIDL_COMMON_PROGRAMS_FOLDER, PRODUCT_NAME, UNINSTALL_SHORTCUT_NAME, nullptr);
  (void)removeStartMenuShortcut(CSIDL_PROGRAMS_FOLDER, PRODUCT_NAME, UNINSTALL_SHORTCUT_NAME, nullptr);
  // Some steps, such as deleteRegistryKey, return a code without setting a text. This supplies a
  // general one, but a more exact text already pending is kept.
  if (result != INSTALL_DONE && !errorPending) setError("cannot change registry");
  return result;
}

// ---- start-up -----------------------------------------------------------------------------------------

namespace {
// Holds no state and forwards to the global installHelper, so each answer reflects the registry at
// the time of the question. A null extension asks about the archive class itself.
struct InstallHelperAnswers final : DesktopQueries {
  int32_t specialFolderPath(int32_t folder, char* buffer, int32_t size) override {
    return installHelper.getSpecialFolderPath(folder, buffer, size);
  }
  bool isRegistered(const char* extension) override {
    return extension ? installHelper.isExtensionRegistered(extension) : installHelper.isArchiveClassRegistered();
  }
};
}  // namespace

DesktopQueries& desktopAnswers() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static InstallHelperAnswers answers;
  return answers;
}

DesktopQueries& installDesktopIntegration() {
  // A hive set beforehand stays in use, which lets a caller supply another one before start-up
  // reaches this point.
  if (!registryHive) registryHive = systemRegistryHive();
  return desktopAnswers();
}

// ---- POSIX body ----------------------------------------------------------------------------------------

#ifndef _WIN32
int32_t readShellFolder(int32_t folder, char* buffer, int32_t size) { return SHELL_FOLDER_NOT_FOUND; }
const char* moduleFilePath() { return ""; }
// Without a hive set beforehand registryHive stays null here, and the registry operations take
// their failure paths.
RegistryHive* systemRegistryHive() { return nullptr; }

int32_t InstallHelper::updateDesktopShortcut(void* window, const char* target, const char* name,
                                             const char* workingDir, const char* arguments, bool remove) {
  return SHORTCUT_NO_LINK;
}
int32_t InstallHelper::createStartMenuShortcut(int32_t csidl, const char* folder, const char* name,
                                               const char* target) {
  // writeUninstallEntry meets this code for both start menus, ignores the second and still writes
  // its registry values.
  return SHORTCUT_NO_LINK;
}
int32_t InstallHelper::removeStartMenuShortcut(int32_t csidl, const char* folder, const char* name,
                                               const char* target) {
  // Gives 0, unlike the creating calls: no shortcut can have been made here, so there is none to
  // remove.
  return 0;
}
int32_t makeDesktopShortcut(void* window, const char* target, const char* name, const char* workingDir,
                            const char* arguments) {
  return SHORTCUT_NO_LINK;
}
#endif
