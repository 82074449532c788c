// Joining a directory and a name into a path.
#pragma once

#include <string>

// `name` inside `directory`, with one "/" between them ("/" and a directory that ends in one
// get none added).
inline std::string pathJoin(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}
