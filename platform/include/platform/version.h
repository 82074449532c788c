// Version records of the modules loaded in the process, read from the version resource the
// resource compiler writes (its VERSIONINFO-like `version` block).
#pragma once

#include "platform/errors.h"
#include "platform/types.h"

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
constexpr DWORD VFT_APP = 1;
constexpr DWORD VFT_DLL = 2;

// The fixed part of a version record. A version is major << 16 | minor in its first word and
// patch << 16 | build in its second.
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;     // VS_FFI_SIGNATURE
  DWORD dwStrucVersion;  // VS_FFI_STRUCVERSION
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;  // VFT_APP or VFT_DLL
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;  // 0
  DWORD dwFileDateLS;  // 0
};

// The size of the version record of the module file `file` (a path, as GetModuleFileNameA
// gives it): a module the module loader or the dynamic loader has loaded, or the program, whose
// own resource directories carry its record. 0 when there is none: ERROR_RESOURCE_TYPE_NOT_FOUND
// for a module without a version resource, ERROR_MOD_NOT_FOUND for a file not loaded as a
// module. `handle` is set to 0.
DWORD GetFileVersionInfoSizeA(const char* file, DWORD* handle);
// Writes the record into data (size bytes, at least what GetFileVersionInfoSizeA answered;
// ERROR_INSUFFICIENT_BUFFER otherwise). `handle` is not used.
BOOL GetFileVersionInfoA(const char* file, DWORD handle, DWORD size, void* data);
// A value of a record GetFileVersionInfoA wrote: "\" the VS_FIXEDFILEINFO (length: its size);
// "\VarFileInfo\Translation" the language id and code page as two WORDs (length 4);
// "\StringFileInfo\<language><code page>\<name>" (such as
// "\StringFileInfo\040904E4\ProductVersion", hexadecimal, case aside) the named text (length: its
// characters with the NUL). '/' may stand for '\'. FALSE when the record has no such value.
BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length);
