// A registry hive kept in memory: the body of RegistryHive (setup/registry.h)
// for the tests and for systems without a registry. It behaves as the
// system's registry does for what the program uses: parents are created with
// a key, a key with sub-keys cannot be deleted, names compare without case.
// A key can be made read-only to play a key the user has no rights on.
#pragma once

#include <map>
#include <string>

#include "setup/registry.h"

struct MemoryHive : RegistryHive {
  struct Value {
    uint32_t type;
    std::string data;   // the bytes as written, terminator included for text
  };
  struct Key {
    std::map<std::string, Value> values;   // by lower-case name; "" the (default) value
    bool readOnly = false;                 // writes, creations below and deletion fail
  };
  std::map<std::string, Key> keys;   // by "root:lower\case\path"

  bool createKey(RegistryRoot root, const char* path, bool* existed) override;
  bool keyExists(RegistryRoot root, const char* path) override;
  int32_t readValue(RegistryRoot root, const char* path, const char* name, void* data, uint32_t* size,
                    uint32_t* type) override;
  bool writeValue(RegistryRoot root, const char* path, const char* name, uint32_t type, const void* data,
                  uint32_t size) override;
  bool deleteValue(RegistryRoot root, const char* path, const char* name) override;
  bool deleteKey(RegistryRoot root, const char* path) override;
  int32_t countSubkeys(RegistryRoot root, const char* path) override;
  int32_t countValues(RegistryRoot root, const char* path) override;

  // Test helpers: a text value (a key and its parents created as needed),
  // the text of a value or "<none>", and the whole hive as sorted lines.
  void putText(RegistryRoot root, const char* path, const char* name, const char* text);
  std::string text(RegistryRoot root, const char* path, const char* name);
  std::string dump() const;
  Key* find(RegistryRoot root, const char* path);
  static std::string keyName(RegistryRoot root, const char* path);
};
