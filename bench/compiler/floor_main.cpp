// The floor of a compile run: reads every source file whole and writes files of the sizes that
// the compile wrote, the way it writes them (a temporary name, one write, a rename), with nothing
// converted. `-j N` reads on N threads while one thread writes in input order, as compile -j does.
//
//   gd-bench-floor [-j N] SIZES_DIR OUT_DIR SOURCE...
//
// The output of SOURCE a/b/name.ext is OUT_DIR/name.fon, of the size of SIZES_DIR/name.fon (the
// lowercased name, as compile writes it); sources without such a file are read and not written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string outputName(const std::string& source) {
  std::string name = source.substr(source.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name + ".fon";
}

long fileSize(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

// Reads a file whole into `buffer`; false when it cannot be read.
bool readWhole(const std::string& path, std::vector<char>& buffer) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  bool ok = ::fstat(fd, &status) == 0;
  buffer.resize(ok ? static_cast<size_t>(status.st_size) + 1 : 0);
  size_t done = 0;
  while (ok) {
    ssize_t count = ::read(fd, buffer.data() + done, buffer.size() - done);
    if (count <= 0) {
      ok = count == 0;
      break;
    }
    done += static_cast<size_t>(count);
    if (done == buffer.size()) buffer.resize(buffer.size() * 2);
  }
  ::close(fd);
  return ok;
}

bool writeOutput(const std::string& directory, const std::string& name, const char* data,
                 long size) {
  std::string temporary = directory + "/." + name + ".tmp";
  std::string final = directory + "/" + name;
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = ::write(fd, data, static_cast<size_t>(size)) == size;
  ok = ::close(fd) == 0 && ok;
  return ok && ::rename(temporary.c_str(), final.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int at = 1;
  size_t threads = 1;
  if (at + 1 < argc && std::strcmp(argv[at], "-j") == 0) {
    threads = static_cast<size_t>(std::max(1, std::atoi(argv[at + 1])));
    at += 2;
  }
  if (argc - at < 3) {
    std::fputs("usage: gd-bench-floor [-j N] SIZES_DIR OUT_DIR SOURCE...\n", stderr);
    return 2;
  }
  std::string sizesDirectory = argv[at], outputDirectory = argv[at + 1];
  std::vector<std::string> sources(argv + at + 2, argv + argc);
  std::vector<long> sizes;
  long largest = 0;
  for (const std::string& source : sources) {
    sizes.push_back(fileSize(sizesDirectory + "/" + outputName(source)));
    largest = std::max(largest, sizes.back());
  }
  std::vector<char> image(static_cast<size_t>(largest), '\x5A');

  int failed = 0;
  auto write = [&](size_t i) {
    if (sizes[i] >= 0 &&
        !writeOutput(outputDirectory, outputName(sources[i]), image.data(), sizes[i])) {
      ++failed;
    }
  };
  if (threads == 1) {  // as compile -j 1: one thread reads a file, then writes its output
    std::vector<char> buffer;
    for (size_t i = 0; i < sources.size(); ++i) {
      if (readWhole(sources[i], buffer)) {
        write(i);
      } else {
        ++failed;
      }
    }
    if (failed != 0) std::fprintf(stderr, "gd-bench-floor: %d files failed\n", failed);
    return failed == 0 ? 0 : 1;
  }
  std::mutex lock;
  std::condition_variable readDone;
  std::vector<char> read(sources.size(), 0);  // 1 read, 2 failed
  std::atomic<size_t> next{0};
  auto reader = [&] {
    std::vector<char> buffer;
    for (size_t i = next++; i < sources.size(); i = next++) {
      char state = readWhole(sources[i], buffer) ? 1 : 2;
      std::lock_guard<std::mutex> hold(lock);
      read[i] = state;
      readDone.notify_all();
    }
  };
  std::vector<std::thread> readers;
  for (size_t i = 0; i < threads; ++i) readers.emplace_back(reader);
  for (size_t i = 0; i < sources.size(); ++i) {
    {
      std::unique_lock<std::mutex> hold(lock);
      readDone.wait(hold, [&] { return read[i] != 0; });
    }
    if (read[i] == 2) {
      ++failed;
    } else {
      write(i);
    }
  }
  for (std::thread& thread : readers) thread.join();
  if (failed != 0) std::fprintf(stderr, "gd-bench-floor: %d files failed\n", failed);
  return failed == 0 ? 0 : 1;
}
