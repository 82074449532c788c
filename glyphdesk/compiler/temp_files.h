// Temporary files of the run: created under unpredictable names beside the file they are to
// replace, and removed when the process is interrupted.
#pragma once

#include <string>

// Creates a new file in `directory` named "." + `name` + "." + twelve hexadecimal digits + ".tmp"
// (never an existing file) and records it for removal on a signal; answers its descriptor (its
// path goes to `path`), or -1 with errno set. The file is recorded before it exists, so that no
// moment is left in which a signal would leave it behind. It takes the permissions, and where
// the process may the owner and group, of the regular file `directory`/`name` it is to replace;
// without one it has 0666 less the umask.
int tempFileCreate(const std::string& directory, const std::string& name, std::string& path);
// Forgets a recorded file once it was renamed into place or removed.
void tempFileForget(const std::string& path);

// Makes SIGINT, SIGTERM and SIGHUP (each unless it is ignored) remove every recorded file and
// then end the process as the signal does by default (a shell reports 130, 143 and 129).
void tempFilesRemoveOnSignals();

// The record itself, for tests: records `path` (false when every slot is taken or the path is
// too long) and tells how many paths are recorded.
bool tempFileRecord(const std::string& path);
int tempFilesRecorded();
