// Programs started as child processes from an argument vector, and the search path.
#pragma once

#include "platform/handle.h"

constexpr DWORD STILL_ACTIVE = 259;

// What processCreate started: a handle of the process (for WaitForSingleObject and
// GetExitCodeProcess; CloseHandle it) and its id. There is no thread handle (always null).
struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

// The exit code of a process: STILL_ACTIVE while it runs, then its exit status, or 128 + the
// number of the signal that ended it (~0 when the system reaped it unseen: SIGCHLD ignored).
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// Finds fileName (with `extension`, such as ".exe", added when the name has none) and writes
// its full path to buffer. A name with a directory part ('/', or '\' read as '/') is taken as it
// stands (a relative one from the current directory); a bare name is looked for in the
// directories of `path` (':'-separated; null: $PATH), the absolute ones only: never in the
// current directory, nor through a relative entry. Answers the length written, or the size
// needed (with the NUL) when buffer holds fewer than that; 0 with ERROR_FILE_NOT_FOUND when no
// regular file of that name is found. filePart, when given, points at the file name in buffer.
DWORD SearchPathA(const char* path, const char* fileName, const char* extension, DWORD size,
                  char* buffer, char** filePart);

namespace platform {

// Starts a program as a child process, never through a shell: `arguments` is its argument
// vector (argv[0] first, a null pointer last), each argument reaching it as it is; null gives
// the program alone. `program` is the file to run: with a '/', as it stands; a bare name is
// looked for as SearchPathA does (absolute $PATH directories only) among executable files.
// The child gets the caller's environment and current directory, keeps its standard input,
// output and error and none of its other descriptors, and starts with no signals blocked or
// ignored. The layer reaps every child it starts, when the child ends, whether or not its
// handle is kept (no zombies; it never takes the other children of the process).
// `information` null: nothing is kept. FALSE with the last error set when the program cannot
// be started: ERROR_FILE_NOT_FOUND (no such file), ERROR_PATH_NOT_FOUND (a part of its path is
// not a directory), ERROR_ACCESS_DENIED (not executable, or no permission), ERROR_BAD_FORMAT
// (not a program this system runs), ERROR_NOT_ENOUGH_MEMORY.
BOOL processCreate(const char* program, const char* const* arguments,
                   PROCESS_INFORMATION* information);

}  // namespace platform
