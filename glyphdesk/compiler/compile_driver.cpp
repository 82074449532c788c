// The compile driver: one font after another, read, converted, written and renamed into place.
#include "compiler/compile_driver.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/bdf/bdf.h"
#include "compiler/fon/fon.h"
#include "compiler/pcf/pcf.h"
#include "compiler/source/source.h"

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
void reportRejected(const RunContext& run, Reporter& reporter, const char* path, bool bdf) {
  std::string name(fileNameOf(path));
  std::string text = reporter.format(messageFontRejected, 1044, name.c_str());
  const ReaderDiagnostics& diagnostics = run.diagnostics;
  int why = diagnostics.detail != detailNone ? diagnostics.detail : diagnostics.reason;
  if (why != 0) {
    const char* system = diagnostics.systemError != 0 ? std::strerror(diagnostics.systemError) : "";
    text += reporter.format(static_cast<unsigned>(why), 522, system);
  }
  if (bdf) text += reporter.format(messageFontRejectedLine, 261, diagnostics.line);
  reporter.warningText(text);
}

// Leaves why a file failed in the diagnostics; answers `result`.
ResultCode failWith(RunContext& run, ResultCode result, const FontSourceFailure& failure) {
  ReaderDiagnostics& diagnostics = run.diagnostics;
  diagnostics.detail = detailNone;
  diagnostics.reason = failure.reason;
  diagnostics.systemError = failure.systemError;
  return result;
}

// Whether the step's output names its input (the same path, or the same device and inode; an
// output that does not exist is never the input). Notes whether the output was seen free.
bool writesItsInput(FontCompileStep& step) {
  step.outputSeenFree = false;
  if (step.output == step.input) return true;
  struct stat existing {};
  if (!step.identified) return false;
  if (::stat(step.output.c_str(), &existing) != 0) {
    step.outputSeenFree = errno == ENOENT;
    return false;
  }
  return static_cast<uint64_t>(existing.st_dev) == step.inputDevice &&
         static_cast<uint64_t>(existing.st_ino) == step.inputInode;
}

// The refusal of a step whose output is its input.
ResultCode refuseOwnOutput(RunContext& run, const FontCompileStep& step, Reporter& reporter) {
  reporter.warningText(
      reporter.format(messageOwnOutput, 1044, step.input.c_str(), step.output.c_str()));
  return failWith(run, resultCannotCreate, {reasonSameFile, 0});
}

// A read whose input ended early (a read error, damaged compressed data) failed, whatever the
// reader made of what it got.
ResultCode readVerdict(RunContext& run, FontSource& source, ResultCode result) {
  if (result == resultSuccess) fontSourceFinish(source);
  FontSourceFailure failure = fontSourceFailure(source);
  return failure.failed() ? failWith(run, resultFailed, failure) : result;
}

void releaseRecord(FontRecordPtr record, bool bdf) {
  if (bdf) {
    bdfFontRelease(std::move(record));
  } else {
    pcfFontRelease(std::move(record));
  }
}

// Leaves the system's error number of a failed file operation; answers `result`.
ResultCode failWithSystem(RunContext& run, ResultCode result, int systemError) {
  run.diagnostics.systemError = systemError;
  return result;
}

// Writes a built FON image and puts it in place of the output.
ResultCode writeFile(RunContext& run, const FontCompileStep& step) {
  OutputFile out;
  if (!outputCreate(run, step.directory, step.fileName, out, step.outputSeenFree)) {
    return failWithSystem(run, resultCannotCreate, errno);
  }
  ResultCode result = out.write(step.image->data(), step.image->position()) && out.flush()
                          ? outputPublish(run, out)
                          : resultWriteError;
  return result == resultSuccess ? result : failWithSystem(run, result, errno);
}

// Opens the input; null (with `result` set, and a rejection reported) when it cannot be read.
FontSourcePtr openInput(RunContext& run, const char* path, bool bdf, Reporter& reporter,
                        ResultCode& result) {
  FontSourceFailure failure;
  FontSourcePtr source = fontSourceOpen(run, path, &failure);
  if (source != nullptr) return source;
  // A file that opens but whose compressed header is not valid is a rejected font.
  if (failure.systemError != 0 || failure.reason == reasonNotRegularFile) {
    result = failWith(run, resultCannotOpen, failure);
    return nullptr;
  }
  result = failWith(run, resultFailed, failure);
  reportRejected(run, reporter, path, bdf);
  return nullptr;
}

// Reads the font into `record`; a rejection is reported.
ResultCode readFont(RunContext& run, const char* path, bool bdf, FontSource& source,
                    FontRecord& record, Reporter& reporter) {
  if (bdf) run.diagnostics.line = 0;
  ResultCode result = bdf ? bdfReadFont(run, record, source, compilerGlyphFormat)
                          : pcfReadFont(run, record, source, compilerGlyphFormat);
  result = readVerdict(run, source, result);
  if (result != resultSuccess) reportRejected(run, reporter, path, bdf);
  return result;
}

// Converts a read font and builds its FON image. A conversion or row that fails without a
// reason of its own failed for memory or for a row beyond the FNT limits.
ResultCode convert(RunContext& run, const char* path, FontRecord& record, FontCompileStep& step,
                   Reporter& reporter) {
  SnfFont font;
  unsigned long long memoryFailures = run.memoryFailures;
  ResultCode result = snfFontBuild(run, record, font);
  if (result == resultSuccess) {
    step.image = std::make_unique<ByteWriter>(run);
    result = fonBuildImage(run, path, font, *step.image);
    if (result != resultSuccess) step.image.reset();
  }
  snfFontRelease(font);
  if (result == resultFailed) {
    bool memory = run.memoryFailures != memoryFailures;
    failWith(run, resultFailed, {memory ? reasonNoMemory : reasonRowTooLarge, 0});
    reportRejected(run, reporter, path, false);
  }
  return result;
}

// Builds the record into a FON image that is not kept: success, resultTooLarge or what else
// stopped it.
ResultCode buildIntoFon(RunContext& run, const char* path, FontRecord& record) {
  SnfFont font;
  ResultCode result = snfFontBuild(run, record, font);
  if (result == resultSuccess) {
    ByteWriter image(run);
    result = fonBuildImage(run, path, font, image);
  }
  snfFontRelease(font);
  return result;
}

// The first code of a record (in code order) with a glyph, or (`inked`) with one that is not
// blank; 0x10000 when there is none.
uint32_t firstCode(const FontRecord& record, bool inked) {
  const FontInfo& info = record.info;
  size_t columns = encodingColumns(info);
  for (size_t row = 0; row < encodingRows(info); ++row) {
    for (size_t column = 0; column < columns; ++column) {
      const CharInfo* glyph = record.font->encoding[row * columns + column];
      if (glyph != nullptr && (!inked || !glyphIsBlank(glyph->metrics))) {
        return static_cast<uint32_t>((info.firstRow + row) * 256 + info.firstCol + column);
      }
    }
  }
  return 0x10000;
}

// The codes of `record` within `ranges` from its first one on that build into a FON file: the
// ranges up to the largest last code that does (none when not even the first glyph with pixels
// does, or when something else than the size stops a build). More codes never make a smaller FON
// file, so the last code is searched by halving.
CodeRanges fittingCodes(RunContext& run, const char* path, const FontRecord& record,
                        const CodeRanges& ranges) {
  FontRecordPtr all = fontRecordSelect(run, record, ranges);
  if (!all || encodingRows(all->info) == 0) return {};
  uint32_t first = firstCode(*all, false);
  uint32_t last = all->info.lastRow * 256u + all->info.lastCol;
  uint32_t shown = firstCode(*all, true);  // a range with nothing but blanks shows nothing
  auto within = [&](uint32_t end) {
    CodeRanges cut;
    for (const CodeRange& range : ranges) {
      if (range.first <= end && range.last >= first) {
        cut.push_back({std::max(range.first, first), std::min(range.last, end)});
      }
    }
    return cut;
  };
  bool stopped = false;  // a build failed for another reason than its size
  auto fits = [&](uint32_t end) {
    FontRecordPtr subset = fontRecordSelect(run, record, within(end));
    ResultCode result = subset ? buildIntoFon(run, path, *subset) : resultFailed;
    stopped = stopped || (result != resultSuccess && result != resultTooLarge);
    return result == resultSuccess;
  };
  if (!fits(shown)) return {};
  uint32_t good = shown, bad = last + 1;  // fits(good); !fits(bad) or bad beyond the codes
  while (bad - good > 1 && !stopped) {
    uint32_t middle = good + (bad - good) / 2;
    (fits(middle) ? good : bad) = middle;
  }
  return stopped ? CodeRanges{} : within(good);
}

// Converts the record, or what `options` select of it; a font too large is told the codes that
// fit when the options ask.
ResultCode convertSelected(RunContext& run, const char* path, FontRecord& record,
                           const FontCompileOptions& options, FontCompileStep& step,
                           Reporter& reporter) {
  FontRecordPtr selected;
  FontRecord* font = &record;
  if (options.codes != nullptr) {
    selected = fontRecordSelect(run, record, *options.codes);
    int reason = !selected                           ? reasonNoMemory
                 : encodingRows(selected->info) == 0 ? reasonNoCodeSelected
                                                     : reasonNone;
    if (reason != reasonNone) {
      failWith(run, resultFailed, {reason, 0});
      reportRejected(run, reporter, path, false);
      return resultFailed;
    }
    font = selected.get();
  }
  ResultCode result = convert(run, path, *font, step, reporter);
  if (result == resultTooLarge && options.findFittingCodes) {
    CodeRanges everything{{0, 0xFFFF}};
    step.fittingCodes =
        fittingCodes(run, path, record, options.codes != nullptr ? *options.codes : everything);
  }
  return result;
}

// Reads and converts one font file into its FON image (`written`: the outputs of the run so
// far, which another source must not write again); a file that is its own output is refused
// here when `checkOwnOutput` is set (else when it is written).
ResultCode prepareOne(RunContext& run, const char* path, const std::string& directory,
                      Reporter& reporter, const Written& written, bool checkOwnOutput,
                      const FontCompileOptions& options, FontCompileStep& step) {
  bool bdf = compileIsBdfName(path);
  step.input = path;
  step.directory = directory;
  step.fileName = fontBaseName(path) + ".fon";
  const std::string& fileName = step.fileName;
  std::string& output = step.output;
  output = directory + "/" + fileName;
  ResultCode result = resultSuccess;
  FontSourcePtr source = openInput(run, path, bdf, reporter, result);
  if (source == nullptr) return result;
  step.identified = fontSourceIdentity(*source, step.inputDevice, step.inputInode);
  if (checkOwnOutput && writesItsInput(step)) return refuseOwnOutput(run, step, reporter);
  FontRecordPtr record = fontRecordAlloc(run);
  if (record == nullptr) {
    failWith(run, resultFailed, {reasonNoMemory, 0});
    reportRejected(run, reporter, path, bdf);
    return resultFailed;
  }
  result = readFont(run, path, bdf, *source, *record, reporter);
  fontSourceClose(std::move(source));
  if (result == resultSuccess) {
    if (const std::string* first = written.sourceOf(output)) {
      reporter.warningText(
          reporter.format(messageSameOutputName, 261, first->c_str(), path, fileName.c_str()));
      result = failWith(run, resultCannotCreate, {reasonSameOutput, 0});
    } else {
      result = convertSelected(run, path, *record, options, step, reporter);
    }
  }
  releaseRecord(std::move(record), bdf);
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

int fontCompile(RunContext& run, int count, const char* const* names, const char* targetDirectory,
                Reporter& reporter) {
  run.diagnostics = ReaderDiagnostics{};
  if (count <= 1) return 0;
  std::string directory = directoryOf(targetDirectory);
  if (directory.empty()) return failWithSystem(run, resultCannotCreate, ENOENT);  // not the root
  Written written;
  ResultCode result = resultSuccess;
  for (int i = 1; i < count && result == resultSuccess; ++i) {
    FontCompileStep step;
    result = prepareOne(run, names[i], directory, reporter, written, true, {}, step);
    if (result == resultSuccess) result = fontCompileCommit(run, step, reporter);
    if (result == resultSuccess) written.outputs.emplace_back(step.output, names[i]);
  }
  return result;
}

FontCompileStep fontCompilePrepare(RunContext& run, const char* path, const char* targetDirectory,
                                   Reporter& reporter, const FontCompileOptions& options) {
  run.diagnostics = ReaderDiagnostics{};
  FontCompileStep step;
  std::string directory = directoryOf(targetDirectory);
  if (directory.empty()) {
    step.result = failWithSystem(run, resultCannotCreate, ENOENT);
    return step;
  }
  step.result = prepareOne(run, path, directory, reporter, Written{}, false, options, step);
  return step;
}

bool fontCompileWritesItsInput(FontCompileStep& step) {
  return writesItsInput(step);
}

ResultCode fontCompileRefuseOwnOutput(RunContext& run, FontCompileStep& step, Reporter& reporter) {
  step.image.reset();
  run.diagnostics = ReaderDiagnostics{};
  return step.result = refuseOwnOutput(run, step, reporter);
}

ResultCode fontCompileCommit(RunContext& run, FontCompileStep& step, Reporter& reporter) {
  if (step.result != resultSuccess || !step.image) return step.result;
  step.result = writeFile(run, step);
  step.image.reset();
  if (step.result == resultWriteError) reporter.warningUnowned(messageWriteFailed, textWriteFailed);
  return step.result;
}
