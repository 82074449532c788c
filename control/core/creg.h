// CRegistryKey: one registry key per operation; failures inside it are thrown as its Exception
// and caught by the registry operations before they return.
#pragma once

#include "platform/registry.h"

namespace qz {

class CRegistryKey {
 public:
  class Exception {
   public:
    Exception(const char* file, int line)
        : sourceFile(file), className("CRegistryKey::Exception"), sourceLine(line) {}
    const char* sourceFile;
    const char* className;
    int sourceLine;
  };

  explicit CRegistryKey(HKEY root);
  virtual ~CRegistryKey();
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  // Root and access mask: read access for HKEY_USERS, full access for the others.
  void setRoot(HKEY root);
  HKEY root() const { return root_; }
  void setAccess(REGSAM access) { access_ = access; }
  REGSAM access() const { return access_; }

  // Closes any open key, then opens (or with create, creates) the sub key. Throws for a null
  // sub key and for a failed creation; 0 when an existing key cannot be opened.
  int open(const char* subKey, bool create);
  int close();

  int writeValue(const char* subKey, const char* valueName, const BYTE* data, DWORD type,
                 DWORD size);
  int writeString(const char* subKey, const char* valueName, const char* text, DWORD size);
  int writeDword(const char* subKey, const char* valueName, DWORD number);

  // 0 when the key or the value does not exist; throws when the buffer is too small or on any
  // other failure; size holds the bytes read.
  int readValue(const char* subKey, const char* valueName, BYTE* buffer, DWORD& size);
  // As readValue; the text is always terminated within size.
  int readString(const char* subKey, const char* valueName, char* buffer, DWORD& size);
  int readDword(const char* subKey, const char* valueName, DWORD& number);

  int deleteKey(const char* subKey);
  int deleteValue(const char* valueName);

 private:
  HKEY root_ = nullptr;
  HKEY key_ = nullptr;
  DWORD reserved_ = 0;
  REGSAM access_ = KEY_ALL_ACCESS;
};

}  // namespace qz
