// The in-memory registry hive (see the header).
#include "setup/memoryhive.h"

#include <cstring>

namespace {

// Every key path and value name passes through here before it reaches a map, which is what makes
// lookups ignore case. Only A to Z are folded. Null becomes "", so a null value name and an empty
// one both reach the default value.
std::string lower(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return out;
}

}  // namespace

// Root 1 with "Folder\Velm" gives "1:folder\velm"; the number keeps equal paths under different
// roots apart.
std::string MemoryHive::keyName(RegistryRoot root, const char* path) {
  return std::to_string((int)root) + ":" + lower(path);
}

// The pointer leads into the map and stays good while other keys are added, until this key itself
// is erased.
MemoryHive::Key* MemoryHive::find(RegistryRoot root, const char* path) {
  auto found = keys.find(keyName(root, path));
  return found == keys.end() ? nullptr : &found->second;
}

// For a key that is already there the result says whether it is writable, and *existed is true
// even when that answer is false.
bool MemoryHive::createKey(RegistryRoot root, const char* path, bool* existed) {
  if (existed) *existed = false;
  if (!path || !path[0]) return false;
  if (Key* key = find(root, path)) {
    if (existed) *existed = true;
    return !key->readOnly;
  }
  // The nearest existing parent must allow a new key below it.
  std::string name = path;
  // For "a\b\c" this tries "a\b", then "a", and stops at the first one found. A path without any
  // existing parent is allowed.
  for (size_t cut = name.rfind('\\'); cut != std::string::npos; cut = name.rfind('\\', cut - 1)) {
    Key* parent = find(root, name.substr(0, cut).c_str());
    if (parent) {
      if (parent->readOnly) return false;
      break;
    }
    // Going on from 0 would wrap cut - 1 round to npos, and rfind would start again from the end
    // without finishing.
    if (cut == 0) break;
  }
  // Creates "a" and "a\b" for "a\b\c". Indexing the map adds a missing key with defaults and
  // leaves an existing one as it is.
  for (size_t cut = name.find('\\'); cut != std::string::npos; cut = name.find('\\', cut + 1))
    keys[keyName(root, name.substr(0, cut).c_str())];
  keys[keyName(root, path)];
  return true;
}

bool MemoryHive::keyExists(RegistryRoot root, const char* path) { return find(root, path) != nullptr; }

int32_t MemoryHive::readValue(RegistryRoot root, const char* path, const char* name, void* data, uint32_t* size,
                              uint32_t* type) {
  Key* key = find(root, path);
  if (!key) return REGISTRY_READ_MISSING;
  auto found = key->values.find(lower(name));
  if (found == key->values.end()) return REGISTRY_READ_MISSING;
  const Value& value = found->second;
  // The caller's room is saved first, because *size is overwritten with the full length even when
  // the value does not fit and nothing is copied.
  uint32_t room = *size;
  *size = (uint32_t)value.data.size();
  if (type) *type = value.type;
  if (value.data.size() > room) return REGISTRY_READ_TOO_LONG;
  memcpy(data, value.data.data(), value.data.size());
  return REGISTRY_READ_OK;
}

bool MemoryHive::writeValue(RegistryRoot root, const char* path, const char* name, uint32_t type, const void* data,
                            uint32_t size) {
  Key* key = find(root, path);
  if (!key || key->readOnly) return false;
  key->values[lower(name)] = Value{type, std::string((const char*)data, size)};
  return true;
}

bool MemoryHive::deleteValue(RegistryRoot root, const char* path, const char* name) {
  Key* key = find(root, path);
  if (!key || key->readOnly) return false;
  return key->values.erase(lower(name)) > 0;
}

// Keys sharing a prefix lie next to each other in the sorted map. For "1:a" the prefix is "1:a\":
// "1:a\b" counts, "1:a\b\c" has a further backslash and does not, and "1:ab" lacks the prefix.
int32_t MemoryHive::countSubkeys(RegistryRoot root, const char* path) {
  if (!find(root, path)) return 0;
  std::string prefix = keyName(root, path) + "\\";
  int32_t count = 0;
  for (auto it = keys.lower_bound(prefix); it != keys.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    if (it->first.find('\\', prefix.size()) == std::string::npos) count++;
  return count;
}

int32_t MemoryHive::countValues(RegistryRoot root, const char* path) {
  Key* key = find(root, path);
  return key ? (int32_t)key->values.size() : 0;
}

// Checking direct children is enough, since createKey fills in every parent and so leaves no
// deeper key without one.
bool MemoryHive::deleteKey(RegistryRoot root, const char* path) {
  Key* key = find(root, path);
  if (!key || key->readOnly || countSubkeys(root, path) > 0) return false;
  keys.erase(keyName(root, path));
  return true;
}

void MemoryHive::putText(RegistryRoot root, const char* path, const char* name, const char* text) {
  (void)createKey(root, path, nullptr);   // a test's own set-up: the key is writable
  (void)writeValue(root, path, name, REGISTRY_TEXT, text, (uint32_t)strlen(text) + 1);
}

// An empty text value gives "", so it can be told from a missing one. The single terminator that
// putText stores is taken off.
std::string MemoryHive::text(RegistryRoot root, const char* path, const char* name) {
  Key* key = find(root, path);
  if (!key) return "<none>";
  auto found = key->values.find(lower(name));
  if (found == key->values.end()) return "<none>";
  std::string data = found->second.data;
  if (!data.empty() && data.back() == '\0') data.pop_back();
  return data;
}

std::string MemoryHive::dump() const {
  std::string out;
  for (const auto& key : keys) {
    out += key.first + "\n";
    for (const auto& value : key.second.values) {
      std::string data = value.second.data;
      if (!data.empty() && data.back() == '\0') data.pop_back();
      out += "  " + (value.first.empty() ? std::string("(default)") : value.first) + "=" + data + "\n";
    }
  }
  return out;
}
