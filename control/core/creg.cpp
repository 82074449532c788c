// CRegistryKey over the platform registry.
#include "creg.h"

// Reads, writes and deletes registry values through one handle, key_, opened on demand. With no
// key open, a write creates subKey and a read opens it if it exists. Once key_ is set, value calls
// stay on that key and do not look at subKey, so moving to another key needs open or close first.
// deleteKey works from root_, while deleteValue needs a key already open.
#define QZ_REG_THROW() throw CRegistryKey::Exception(__FILE__, __LINE__)

namespace qz {

CRegistryKey::CRegistryKey(HKEY root) {
  setRoot(root);
}

CRegistryKey::~CRegistryKey() {
  close();
}

void CRegistryKey::setRoot(HKEY root) {
  root_ = root;
  access_ = root == HKEY_USERS ? KEY_READ : KEY_ALL_ACCESS;
}

int CRegistryKey::open(const char* subKey, bool create) {
  if (subKey == nullptr) QZ_REG_THROW();
  close();
  if (create) {
    DWORD disposition = 0;
    if (RegCreateKeyExA(root_, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key_, &disposition) != ERROR_SUCCESS) {
      // Reset before the throw, so that a later close or the destructor does not pass on a handle
      // that was never opened.
      key_ = nullptr;
      QZ_REG_THROW();
    }
    return 1;
  }
  if (RegOpenKeyExA(root_, subKey, 0, access_, &key_) != ERROR_SUCCESS) {
    key_ = nullptr;
    return 0;
  }
  return 1;
}

int CRegistryKey::close() {
  if (key_ == nullptr) return 0;
  RegCloseKey(key_);
  key_ = nullptr;
  return 1;
}

int CRegistryKey::writeValue(const char* subKey, const char* valueName, const BYTE* data,
                             DWORD type, DWORD size) {
  if (key_ == nullptr) open(subKey, true);
  if (RegSetValueExA(key_, valueName, reserved_, type, data, size) != ERROR_SUCCESS) QZ_REG_THROW();
  return 1;
}

int CRegistryKey::writeString(const char* subKey, const char* valueName, const char* text,
                              DWORD size) {
  return writeValue(subKey, valueName, reinterpret_cast<const BYTE*>(text), REG_SZ, size);
}

int CRegistryKey::writeDword(const char* subKey, const char* valueName, DWORD number) {
  // Stored lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01,
  // and readDword reassembles it the same way.
  BYTE bytes[4] = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8),
                   static_cast<BYTE>(number >> 16), static_cast<BYTE>(number >> 24)};
  return writeValue(subKey, valueName, bytes, REG_DWORD, 4);
}

int CRegistryKey::readValue(const char* subKey, const char* valueName, BYTE* buffer, DWORD& size) {
  if (key_ == nullptr && open(subKey, false) == 0) return 0;
  DWORD type = 0;
  LONG rc = RegQueryValueExA(key_, valueName, nullptr, &type, buffer, &size);
  if (rc == ERROR_FILE_NOT_FOUND) return 0;
  if (rc != ERROR_SUCCESS) QZ_REG_THROW();
  return 1;
}

int CRegistryKey::readString(const char* subKey, const char* valueName, char* buffer, DWORD& size) {
  if (buffer == nullptr || size == 0) QZ_REG_THROW();
  // readValue overwrites size with the bytes read, so the capacity is kept for the terminator
  // check.
  DWORD room = size;
  if (readValue(subKey, valueName, reinterpret_cast<BYTE*>(buffer), size) == 0) return 0;
  if (size == 0) {
    buffer[0] = '\0';
  } else if (buffer[size - 1] != '\0') {
    // With room 4, "abc" stored without its zero gives size 3 and gets one at index 3; four such
    // bytes fill the buffer and throw.
    if (size >= room) QZ_REG_THROW();  // no room left for the terminating zero
    buffer[size] = '\0';
  }
  return 1;
}

int CRegistryKey::readDword(const char* subKey, const char* valueName, DWORD& number) {
  // Zeroed so that a value shorter than four bytes reads with its upper bytes 0.
  BYTE bytes[4] = {0, 0, 0, 0};
  DWORD size = 4;
  if (readValue(subKey, valueName, bytes, size) == 0) return 0;
  number = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
           static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
  return 1;
}

int CRegistryKey::deleteKey(const char* subKey) {
  if (subKey == nullptr) return 0;
  return RegDeleteKeyA(root_, subKey) == ERROR_SUCCESS ? 1 : 0;
}

int CRegistryKey::deleteValue(const char* valueName) {
  if (key_ == nullptr || valueName == nullptr) return 0;
  return RegDeleteValueA(key_, valueName) == ERROR_SUCCESS ? 1 : 0;
}

}  // namespace qz
