// Files and directories as the programs see them: searches by pattern, attributes and sizes,
// deletion, and the current, temporary and system directories. Paths use '/'; a '\' in a path
// given to these calls is read as '/'.
#pragma once

#include "platform/handle.h"

constexpr DWORD MAX_PATH = 260;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;  // the owner may not write it
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;    // its name starts with '.'
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;    // neither a regular file nor a directory
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;  // a regular file with none of the above
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// 100-nanosecond intervals since 1601-01-01 (UTC).
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

// The status change time stands for the creation time, which the file system does not keep.
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];
  char cAlternateFileName[14];  // always empty
};

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard };

// The entries of a directory whose names match a pattern ("fonts/*.FON": the directory, then
// "*" for any run and "?" for one character, without regard to case; "*.*" matches every name),
// in the directory's order, "." and ".." included; names longer than MAX_PATH - 1 are passed
// over. INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when none matches, ERROR_PATH_NOT_FOUND
// when the directory is missing.
HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* data);
// The next match; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

// The attributes of a file or directory; INVALID_FILE_ATTRIBUTES with the last error set when
// it cannot be told (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED).
DWORD GetFileAttributesA(const char* path);
// Attributes, times and size.
BOOL GetFileAttributesExA(const char* path, GET_FILEEX_INFO_LEVELS level, void* information);
// Deletes a file (never a directory: ERROR_ACCESS_DENIED).
BOOL DeleteFileA(const char* path);

// The current directory: the length copied (without the NUL), or the size needed (with it)
// when buffer holds fewer characters; 0 with the last error set on failure.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
// ERROR_FILE_NOT_FOUND for a missing directory, ERROR_DIRECTORY for a file.
BOOL SetCurrentDirectoryA(const char* path);
// The directory for temporary files, with a trailing '/': $TMPDIR when it names a directory by
// an absolute path, else "/tmp/". Lengths as GetCurrentDirectoryA's.
DWORD GetTempPathA(DWORD size, char* buffer);
// The system and the Windows directory: places of the layer's own that hold no Windows
// libraries (nothing looked for there is found). Lengths as GetCurrentDirectoryA's, with the
// arguments in this order.
UINT GetWindowsDirectoryA(char* buffer, UINT size);
UINT GetSystemDirectoryA(char* buffer, UINT size);

namespace platform {

// Whether `name` matches `pattern` as the directory searches and listings match: "*" any run,
// "?" one character, without regard to case; "*.*" matches every name.
bool wildcardMatch(const char* pattern, const char* name);

}  // namespace platform
