// Small string and file functions of the shell utilities, and the platform kind.
#include <sys/utsname.h>

#include <cstring>

#include "glyphdesk/shell/shell_utils.h"
#include "platform/files.h"

namespace {

bool isTrimmed(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

int osPlatform() {
  static int remembered = -1;  // the first successful answer, for the life of the process
  if (remembered >= 0) return remembered;
  struct utsname system {};
  if (::uname(&system) != 0) return osPlatformOther;
  remembered = osPlatformOther;
  return remembered;
}

size_t stringTrim(char* text) {
  if (text == nullptr) return 0;
  size_t length = std::strlen(text);
  size_t start = 0;
  while (start < length && isTrimmed(text[start])) ++start;
  while (length > start && isTrimmed(text[length - 1])) --length;
  // The second loop stops at start, so a text of blanks alone ends at 0. For "  ab \n" start is 2
  // and length 4, which leaves 2.
  length -= start;
  // Source and target overlap, which memmove allows and memcpy does not.
  std::memmove(text, text + start, length);
  text[length] = '\0';
  return length;
}

bool fileExists(const char* path) {
  return path != nullptr && *path != '\0' && platform::pathExists(path);
}

const char* pathFindExtension(const char* name) {
  if (name == nullptr) return nullptr;
  // i is one past the character looked at, and the loop ends before index 0. "a.tar.gz" gives
  // ".gz", while ".profile" and "dir.d/file" give null.
  for (size_t i = std::strlen(name); i > 1; --i) {
    char c = name[i - 1];
    if (c == '.') return name + i - 1;
    if (c == '\\' || c == '/' || c == ':') return nullptr;
  }
  return nullptr;
}

char* pathFindExtension(char* name) {
  // The cast to const picks the other overload; without it this function would call itself. The
  // const_cast only gives back the write access the argument came with.
  return const_cast<char*>(pathFindExtension(static_cast<const char*>(name)));
}
