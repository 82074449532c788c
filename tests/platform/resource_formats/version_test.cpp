// Version records of our modules: the English bundle and the program carry the project's
// version, a module without a version resource answers none, and the values of a record.
#include "platform/version.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/module.h"
#include "platform/resource.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace {

// Reads version records the way a Windows program does: module handle to file name, file name to
// record size, then the record, then single values queried from it. The helpers pass the record
// along as a plain byte vector, with an empty vector standing for failure. The tests use them on
// the bundle, on the program and on a module without a version, and check the error codes for the
// refused cases. Modules are loaded and freed inside a test because the answers depend on what is
// loaded at that moment.
std::string fileOf(HMODULE module) {
  char path[PATH_MAX];
  return GetModuleFileNameA(module, path, sizeof path) > 0 ? path : "";
}

// The record of a file, as a caller reads it (size, then the record).
std::vector<char> recordOf(const std::string& file) {
  // Starts at 1 so that the check below proves the call really stored 0.
  DWORD handle = 1;
  DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  std::vector<char> record(size);
  // The size test comes first, so a file without a version never reaches the second call. The last
  // error then still belongs to the size query.
  if (size == 0 || !GetFileVersionInfoA(file.c_str(), handle, size, record.data())) return {};
  return record;
}

const VS_FIXEDFILEINFO* fixedOf(const std::vector<char>& record) {
  // The value found points into the record, so the result is valid only while the caller's vector
  // lives and is not resized.
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(record.data(), "\\", &value, &length)) return nullptr;
  EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  return static_cast<const VS_FIXEDFILEINFO*>(value);
}

std::string textOf(const std::vector<char>& record, const char* query) {
  void* value = nullptr;
  UINT length = 0;
  // The marker keeps a missing value apart from one that is present but empty.
  if (!VerQueryValueA(record.data(), query, &value, &length)) return "<none>";
  // The reported length counts the terminating NUL.
  EXPECT_EQ(length, std::strlen(static_cast<const char*>(value)) + 1);
  return static_cast<const char*>(value);
}

// The project's version as the record's first and second words.
DWORD versionMS() {
  unsigned major = 0, minor = 0, patch = 0;
  std::sscanf(GD_PROJECT_VERSION, "%u.%u.%u", &major, &minor, &patch);
  // Major goes in the high word and minor in the low one, so 1.2.3 gives 0x00010002. The patch
  // number is read but doesn't take part.
  return major << 16 | minor;
}

TEST(Version, EnglishBundleCarriesTheProjectVersion) {
  HMODULE bundle = LoadLibraryA(GD_BUNDLE_US);
  ASSERT_NE(bundle, nullptr);
  std::vector<char> record = recordOf(fileOf(bundle));
  ASSERT_FALSE(record.empty()) << GetLastError();
  const VS_FIXEDFILEINFO* fixed = fixedOf(record);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(fixed->dwStrucVersion, VS_FFI_STRUCVERSION);
  EXPECT_EQ(fixed->dwFileVersionMS, versionMS());
  EXPECT_EQ(fixed->dwProductVersionMS, versionMS());
  EXPECT_EQ(fixed->dwFileType, VFT_DLL);
  // The block name joins language and code page in hexadecimal: 0409 and 04E4, where 04E4 is 1252.
  // The translation pair checked further down must name the same two values.
  EXPECT_EQ(textOf(record, "\\StringFileInfo\\040904E4\\ProductVersion"), GD_PROJECT_VERSION);
  EXPECT_EQ(textOf(record, "/stringfileinfo/040904e4/fileversion"), GD_PROJECT_VERSION)
      << "either separator, case aside";
  EXPECT_EQ(textOf(record, "\\StringFileInfo\\040904E4\\OriginalFilename"), "qzresus.so");
  EXPECT_EQ(textOf(record, "\\StringFileInfo\\040904E4\\Comments"), "<none>");
  EXPECT_EQ(textOf(record, "\\StringFileInfo\\040704E4\\ProductVersion"), "<none>")
      << "another language";
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(record.data(), "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  WORD translation[2];
  // Copied out byte by byte because the value is only a position in a char buffer, with no
  // alignment promised for WORD.
  std::memcpy(translation, value, sizeof translation);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1252);
  EXPECT_TRUE(FreeLibrary(bundle));
}

TEST(Version, ProgramCarriesItsOwn) {
  ASSERT_NE(resourceOpenDirectory(glyphdeskResourceDirectory()), nullptr);
  // A null module stands for the running program, so this reads the version of the test
  // executable.
  std::vector<char> record = recordOf(fileOf(nullptr));
  ASSERT_FALSE(record.empty()) << GetLastError();
  const VS_FIXEDFILEINFO* fixed = fixedOf(record);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwFileVersionMS, versionMS());
  EXPECT_EQ(fixed->dwFileType, VFT_APP);
}

TEST(Version, ObjectOfTheDynamicLoaderIsReadToo) {
  // The object is opened without LoadLibraryA, so the version query has to find it by its path
  // alone.
  void* object = ::dlopen(GD_BUNDLE_US, RTLD_NOW);
  ASSERT_NE(object, nullptr);
  std::vector<char> record = recordOf(GD_BUNDLE_US);
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(fixedOf(record)->dwFileVersionMS, versionMS());
  ::dlclose(object);
}

TEST(Version, ModulesWithoutOneAnswerNoVersion) {
  HMODULE plain = LoadLibraryA(PLATFORM_TEST_MODULE);
  ASSERT_NE(plain, nullptr);
  DWORD handle = 0;
  EXPECT_EQ(GetFileVersionInfoSizeA(fileOf(plain).c_str(), &handle), 0u);
  // The last error is read right after the failing call, since a later call may replace it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  char buffer[256];
  EXPECT_FALSE(GetFileVersionInfoA(fileOf(plain).c_str(), 0, sizeof buffer, buffer));
  EXPECT_TRUE(FreeLibrary(plain));
  // The same file is asked for again after it was freed. The file still exists, so the error must
  // differ from that of the path below, which does not.
  EXPECT_EQ(GetFileVersionInfoSizeA(PLATFORM_TEST_MODULE, &handle), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << "no longer loaded";
  EXPECT_EQ(GetFileVersionInfoSizeA("/no/such/module.so", &handle), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Version, SmallBufferAndForeignBlock) {
  HMODULE bundle = LoadLibraryA(GD_BUNDLE_US);
  ASSERT_NE(bundle, nullptr);
  std::string file = fileOf(bundle);
  DWORD size = GetFileVersionInfoSizeA(file.c_str(), nullptr);
  ASSERT_GT(size, sizeof(VS_FIXEDFILEINFO));
  // One byte short of the reported size, the closest case that must be refused.
  std::vector<char> small(size - 1);
  EXPECT_FALSE(GetFileVersionInfoA(file.c_str(), 0, size - 1, small.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // This block has the full size, so its contents are the only reason left for refusing it.
  std::vector<char> zeros(size, 0);
  void* value = nullptr;
  UINT length = 0;
  EXPECT_FALSE(VerQueryValueA(zeros.data(), "\\", &value, &length)) << "not a record";
  EXPECT_TRUE(FreeLibrary(bundle));
}

}  // namespace
