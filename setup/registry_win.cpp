// Win32 body of the registry hive: the system's registry through the
// advapi32 calls, one key opened and closed per operation.
#include <windows.h>

#include "setup/registry.h"

// Carries out each hive operation on the system's registry and turns Windows error codes into the
// interface's results. Methods that work inside an existing key hold it through OpenKey, which
// closes it on every return; createKey and deleteKey name their key by root and path instead. No
// state is kept between calls. Value types are passed through untranslated in both directions,
// which is why the numbers must agree here.
static_assert(REGISTRY_TEXT == REG_SZ && REGISTRY_BINARY == REG_BINARY, "registry value types");

namespace {

HKEY rootKey(RegistryRoot root) {
  switch (root) {
    case REGISTRY_CLASSES_ROOT: return HKEY_CLASSES_ROOT;
    case REGISTRY_CURRENT_USER: return HKEY_CURRENT_USER;
    default: return HKEY_LOCAL_MACHINE;
  }
}

// Owns one key handle for the length of a scope. A failed open shows as a null key, which users
// must test before use. A copy would close the same handle twice.
struct OpenKey {
  HKEY key = nullptr;
  OpenKey(RegistryRoot root, const char* path, REGSAM access) {
    if (RegOpenKeyExA(rootKey(root), path, 0, access, &key) != ERROR_SUCCESS) key = nullptr;
  }
  ~OpenKey() {
    if (key) RegCloseKey(key);
  }
};

struct SystemHive : RegistryHive {
  bool createKey(RegistryRoot root, const char* path, bool* existed) override {
    if (existed) *existed = false;
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Read and write access are asked for together, so an existing key that refuses either makes
    // this return false with *existed still false.
    if (RegCreateKeyExA(rootKey(root), path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
      return false;
    if (existed) *existed = disposition == REG_OPENED_EXISTING_KEY;
    RegCloseKey(key);
    return true;
  }
  // The temporary lives to the end of the full expression, so the key is compared before it is
  // closed.
  bool keyExists(RegistryRoot root, const char* path) override { return OpenKey(root, path, KEY_READ).key != nullptr; }
  int32_t readValue(RegistryRoot root, const char* path, const char* name, void* data, uint32_t* size,
                    uint32_t* type) override {
    OpenKey key(root, path, KEY_READ);
    if (!key.key) return REGISTRY_READ_MISSING;
    // DWORD and uint32_t are different types on Windows, so the length goes through a local. On
    // ERROR_MORE_DATA it comes back as the size needed.
    DWORD length = *size;
    DWORD valueType = 0;
    LONG rc = RegQueryValueExA(key.key, name, nullptr, &valueType, (BYTE*)data, &length);
    *size = length;
    if (type) *type = valueType;
    if (rc == ERROR_MORE_DATA) return REGISTRY_READ_TOO_LONG;
    // Any other error, such as a refused read, is also reported as missing.
    return rc == ERROR_SUCCESS ? REGISTRY_READ_OK : REGISTRY_READ_MISSING;
  }
  bool writeValue(RegistryRoot root, const char* path, const char* name, uint32_t type, const void* data,
                  uint32_t size) override {
    OpenKey key(root, path, KEY_SET_VALUE);
    return key.key && RegSetValueExA(key.key, name, 0, type, (const BYTE*)data, size) == ERROR_SUCCESS;
  }
  bool deleteValue(RegistryRoot root, const char* path, const char* name) override {
    OpenKey key(root, path, KEY_SET_VALUE);
    return key.key && RegDeleteValueA(key.key, name) == ERROR_SUCCESS;
  }
  bool deleteKey(RegistryRoot root, const char* path) override {
    // RegDeleteKeyA itself refuses a key that has sub-keys, so no count is needed first.
    return RegDeleteKeyA(rootKey(root), path) == ERROR_SUCCESS;
  }
  int32_t countSubkeys(RegistryRoot root, const char* path) override {
    OpenKey key(root, path, KEY_READ);
    DWORD subkeys = 0;
    if (!key.key || RegQueryInfoKeyA(key.key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return 0;
    return (int32_t)subkeys;
  }
  int32_t countValues(RegistryRoot root, const char* path) override {
    OpenKey key(root, path, KEY_READ);
    DWORD values = 0;
    if (!key.key || RegQueryInfoKeyA(key.key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                     nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return 0;
    return (int32_t)values;
  }
};

}  // namespace

// The hive is built on the first call and shared by all callers, who must not delete it.
RegistryHive* systemRegistryHive() {
  static SystemHive hive;
  return &hive;
}
