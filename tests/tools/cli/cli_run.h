// Test support for glyphdesk-cli as a process: runs it, and the files its tests use.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

struct CliRun {
  int status;
  std::string out;  // stdout and stderr together
};

// Runs the tool with `arguments`, or (`tool` false) the command line `arguments` as it stands.
inline CliRun cli(const std::string& arguments, bool tool = true) {
  std::string command = (tool ? std::string(GD_CLI_PATH) + " " : "") + arguments + " 2>&1";
  CliRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> chunk;
  size_t count;
  while ((count = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
    run.out.append(chunk.data(), count);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline const char* bdfFont =
    "STARTFONT 2.1\nFONT -Test-Box-Medium-R-Normal--8-80-75-75-C-80-ISO8859-1\nSIZE 8 75 75\n"
    "FONTBOUNDINGBOX 8 8 0 -1\nSTARTPROPERTIES 2\nFONT_ASCENT 7\nFONT_DESCENT 1\nENDPROPERTIES\n"
    "CHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 -1\nBITMAP\nFF\n81\n"
    "81\n81\n81\n81\n81\nFF\nENDCHAR\nENDFONT\n";

inline void writeText(const std::string& path, const std::string& text) {
  writeFileBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

inline std::string readText(const std::string& path) {
  std::vector<unsigned char> bytes = readFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The names in `directory` that begin with a dot: temporary files left behind.
inline std::vector<std::string> hiddenFiles(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    if (name[0] == '.') names.push_back(name);
  }
  return names;
}
