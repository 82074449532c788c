// The compile driver: one font after another, read, converted, written and renamed into place.
#include "glyphdesk/compiler/compile_driver.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glyphdesk/compiler/bdf_reader.h"
#include "glyphdesk/compiler/fon_builder.h"
#include "glyphdesk/compiler/font_source.h"
#include "glyphdesk/compiler/pcf_reader.h"
#include "glyphdesk/compiler/snf_font.h"

namespace {

std::string_view fileNameOf(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The outputs this call has written, with the source of each.
struct Written {
  std::vector<std::pair<std::string, std::string>> outputs;  // output path, source

  const std::string* sourceOf(const std::string& output) const {
    for (const auto& [path, source] : outputs) {
      if (path == output) return &source;
    }
    return nullptr;
  }
};

// Message 1350 with the file name, the detail or else the reason (which may take the system's
// error text), and for a BDF file message 1351 with the line.
void reportRejected(Reporter& reporter, const char* path, bool bdf) {
  std::string name(fileNameOf(path));
  std::string text = reporter.format(messageFontRejected, 1044, name.c_str());
  const ReaderDiagnostics& diagnostics = readerDiagnostics();
  int why = diagnostics.detail != detailNone ? diagnostics.detail : diagnostics.reason;
  if (why != 0) {
    const char* system = diagnostics.systemError != 0 ? std::strerror(diagnostics.systemError) : "";
    text += reporter.format(static_cast<unsigned>(why), 522, system);
  }
  if (bdf) text += reporter.format(messageFontRejectedLine, 261, diagnostics.line);
  reporter.warningText(text);
}

// Whether `output` names the file at `path` (the same device and inode; an output that does not
// exist is never the input).
bool sameFile(const char* path, const std::string& output) {
  if (output == path) return true;
  struct stat input {};
  struct stat existing {};
  return ::stat(path, &input) == 0 && ::stat(output.c_str(), &existing) == 0 &&
         input.st_dev == existing.st_dev && input.st_ino == existing.st_ino;
}

// Leaves why a file failed in the diagnostics; answers `result`.
ResultCode failWith(ResultCode result, const FontSourceFailure& failure) {
  ReaderDiagnostics& diagnostics = readerDiagnostics();
  diagnostics.detail = detailNone;
  diagnostics.reason = failure.reason;
  diagnostics.systemError = failure.systemError;
  return result;
}

// A read whose input ended early (a read error, damaged compressed data) failed, whatever the
// reader made of what it got.
ResultCode readVerdict(FontSource& source, ResultCode result) {
  if (result == resultSuccess) fontSourceFinish(source);
  FontSourceFailure failure = fontSourceFailure(source);
  return failure.failed() ? failWith(resultFailed, failure) : result;
}

void releaseRecord(FontRecordPtr record, bool bdf) {
  if (bdf) {
    bdfFontRelease(std::move(record));
  } else {
    pcfFontRelease(std::move(record));
  }
}

// Leaves the system's error number of a failed file operation; answers `result`.
ResultCode failWithSystem(ResultCode result, int systemError) {
  readerDiagnostics().systemError = systemError;
  return result;
}

// Writes the converted font under a temporary name and renames it over `output`.
ResultCode writeFon(const char* path, SnfFont& font, const std::string& directory,
                    const std::string& baseName, const std::string& output,
                    OutputFileSystem& files) {
  std::string temporary;
  OutputFilePtr out = files.createTemporary(directory, baseName + ".fon", temporary);
  if (out == nullptr) return failWithSystem(resultCannotCreate, errno);
  ResultCode result = fonWrite(path, font, *out);
  int error = errno;
  bool closed = out->close();
  if (result == resultSuccess && !closed) {
    result = resultWriteError;
    error = errno;
  }
  if (result == resultSuccess && !files.rename(temporary, output)) {
    result = resultCannotCreate;
    error = errno;
  }
  if (result == resultSuccess) return result;
  files.remove(temporary);
  bool system = result == resultWriteError || result == resultCannotCreate;
  return failWithSystem(result, system ? error : 0);
}

// Opens the input; null (with `result` set, and a rejection reported) when it cannot be read.
FontSourcePtr openInput(const char* path, bool bdf, Reporter& reporter, ResultCode& result) {
  FontSourceFailure failure;
  FontSourcePtr source = fontSourceOpen(path, &failure);
  if (source != nullptr) return source;
  // A file that opens but whose compressed header is not valid is a rejected font.
  if (failure.systemError != 0 || failure.reason == reasonNotRegularFile) {
    result = failWith(resultCannotOpen, failure);
    return nullptr;
  }
  result = failWith(resultFailed, failure);
  reportRejected(reporter, path, bdf);
  return nullptr;
}

// Reads the font into `record`; a rejection is reported.
ResultCode readFont(const char* path, bool bdf, FontSource& source, FontRecord& record,
                    Reporter& reporter) {
  if (bdf) readerDiagnostics().line = 0;
  ResultCode result = bdf ? bdfReadFont(record, source, compilerGlyphFormat)
                          : pcfReadFont(record, source, compilerGlyphFormat);
  result = readVerdict(source, result);
  if (result != resultSuccess) reportRejected(reporter, path, bdf);
  return result;
}

// Converts a read font and writes it over `output`. A conversion or row that fails without a
// reason of its own failed for memory or for a row beyond the FNT limits.
ResultCode convertAndWrite(const char* path, FontRecord& record, const std::string& directory,
                           const std::string& output, Reporter& reporter, OutputFileSystem& files) {
  SnfFont font;
  unsigned long long memoryFailures = memFailures();
  ResultCode result = snfFontBuild(record, font);
  if (result == resultSuccess) {
    result = writeFon(path, font, directory, fontBaseName(path), output, files);
  }
  snfFontRelease(font);
  if (result == resultFailed) {
    bool memory = memFailures() != memoryFailures;
    failWith(resultFailed, {memory ? reasonNoMemory : reasonRowTooLarge, 0});
    reportRejected(reporter, path, false);
  }
  if (result == resultWriteError) reporter.warningUnowned(messageWriteFailed, textWriteFailed);
  return result;
}

// Reads, converts and writes one font file.
ResultCode compileOne(const char* path, const std::string& directory, Reporter& reporter,
                      OutputFileSystem& files, Written& written) {
  bool bdf = compileIsBdfName(path);
  ResultCode result = resultSuccess;
  FontSourcePtr source = openInput(path, bdf, reporter, result);
  if (source == nullptr) return result;
  std::string fileName = fontBaseName(path) + ".fon";
  std::string output = directory + "/" + fileName;
  if (sameFile(path, output)) {
    reporter.warningText(reporter.format(messageOwnOutput, 1044, path, output.c_str()));
    return failWith(resultCannotCreate, {reasonSameFile, 0});
  }
  FontRecordPtr record = fontRecordAlloc();
  if (record == nullptr) {
    failWith(resultFailed, {reasonNoMemory, 0});
    reportRejected(reporter, path, bdf);
    return resultFailed;
  }
  result = readFont(path, bdf, *source, *record, reporter);
  fontSourceClose(std::move(source));
  if (result == resultSuccess) {
    if (const std::string* first = written.sourceOf(output)) {
      reporter.warningText(
          reporter.format(messageSameOutputName, 261, first->c_str(), path, fileName.c_str()));
      result = failWith(resultCannotCreate, {reasonSameOutput, 0});
    } else {
      result = convertAndWrite(path, *record, directory, output, reporter, files);
    }
  }
  releaseRecord(std::move(record), bdf);
  if (result == resultSuccess) written.outputs.emplace_back(output, path);
  return result;
}

// The target without trailing separators (the root stays "/"); an empty one names none.
std::string directoryOf(const char* targetDirectory) {
  std::string directory = targetDirectory != nullptr ? targetDirectory : "";
  while (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\')) {
    directory.pop_back();
  }
  return directory;
}

}  // namespace

bool compileIsBdfName(const char* path) {
  std::string name(fileNameOf(path));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name.find(".bdf") != std::string::npos;
}

int fontCompile(int count, const char* const* names, const char* targetDirectory,
                Reporter& reporter) {
  return fontCompile(count, names, targetDirectory, reporter, systemOutputFiles());
}

int fontCompile(int count, const char* const* names, const char* targetDirectory,
                Reporter& reporter, OutputFileSystem& files) {
  readerDiagnostics() = ReaderDiagnostics{};
  if (count <= 1) return 0;
  std::string directory = directoryOf(targetDirectory);
  if (directory.empty()) return failWithSystem(resultCannotCreate, ENOENT);  // not the root
  Written written;
  ResultCode result = resultSuccess;
  for (int i = 1; i < count && result == resultSuccess; ++i) {
    result = compileOne(names[i], directory, reporter, files, written);
  }
  return result;
}
