// The registry as the desktop integration sees it: keys named by a root and
// a path of sub-keys, holding typed values. The one idea is a small interface
// (RegistryHive) with two bodies: the system's registry (setup/registry_win.cpp)
// and, for tests and systems without a registry, a hive kept in memory
// (setup/memoryhive.h). Every registry write of the program goes through
// registryHive, so the tests see exactly what the program would write.
//
// Left out: security, volatile keys, 64-bit views, notifications.
#pragma once

#include <cstdint>

enum RegistryRoot {
  REGISTRY_CLASSES_ROOT = 0,   // HKEY_CLASSES_ROOT
  REGISTRY_CURRENT_USER = 1,   // HKEY_CURRENT_USER
  REGISTRY_LOCAL_MACHINE = 2,  // HKEY_LOCAL_MACHINE
};

// Value types, the same numbers as the registry's REG_ constants.
const uint32_t REGISTRY_NONE = 0;
const uint32_t REGISTRY_TEXT = 1;      // REG_SZ
const uint32_t REGISTRY_BINARY = 3;    // REG_BINARY

// Results of RegistryHive::readValue.
enum RegistryReadResult : int32_t {
  REGISTRY_READ_OK = 0,
  REGISTRY_READ_MISSING = 1,    // no such key or value
  REGISTRY_READ_TOO_LONG = 2,   // the value holds more bytes than the buffer
};

// A path names a key below its root with '\' between the parts, as in
// "Folder\shell\Velm"; names compare without regard to case. A value name
// null or "" is the key's (default) value.
struct RegistryHive {
  virtual ~RegistryHive() = default;
  // Opens the key for writing, creating it and its parents when missing.
  // False when it can be neither opened nor created; *existed (may be null)
  // tells whether it was there before.
  virtual bool createKey(RegistryRoot root, const char* path, bool* existed) = 0;
  // Whether the key can be opened for reading.
  virtual bool keyExists(RegistryRoot root, const char* path) = 0;
  // Reads a value: at most *size bytes into data; *size becomes the value's
  // length in bytes (with the terminator the writer stored), *type its type.
  // REGISTRY_READ_ results; on TOO_LONG data holds nothing usable.
  virtual int32_t readValue(RegistryRoot root, const char* path, const char* name, void* data, uint32_t* size,
                            uint32_t* type) = 0;
  // Writes a value into an existing key; false when the key cannot be opened
  // for writing or the value cannot be set.
  virtual bool writeValue(RegistryRoot root, const char* path, const char* name, uint32_t type, const void* data,
                          uint32_t size) = 0;
  // Deletes a value; false when there was none or it cannot be deleted.
  virtual bool deleteValue(RegistryRoot root, const char* path, const char* name) = 0;
  // Deletes a key that has no sub-keys, with its values; false otherwise.
  virtual bool deleteKey(RegistryRoot root, const char* path) = 0;
  // Counts of an existing key; 0 when it cannot be opened.
  virtual int32_t countSubkeys(RegistryRoot root, const char* path) = 0;
  virtual int32_t countValues(RegistryRoot root, const char* path) = 0;
};

// The hive the program works on: the system's registry on Windows, null
// elsewhere until a test or the caller sets one (every registry operation
// then fails as if access were denied).
extern RegistryHive* registryHive;
// The system's registry (Windows), else null.
RegistryHive* systemRegistryHive();
