// The info command: what a FON file written by the compiler holds, as text or JSON.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "glyphdesk/compiler/font_source.h"
#include "glyphdesk/fontdir/fon_reader.h"
#include "tools/cli/cli.h"

namespace {

// Reads a whole FON file into a FonInfo and then prints it, so a file that cannot be read leaves
// nothing on stdout. cliInfo opens the file, readFonInfo takes the header and properties and then
// visits the resources, calling readFace for those of the font type, and printText or printJson
// shows the result. The readers share one stream and move its position, so readFace seeks before
// each of its reads.
constexpr uint16_t fontResourceType = 0x8008;

// Lets unique_ptr close the stream, and the descriptor under it, on each return path. unique_ptr
// skips the call for a null pointer.
struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct FaceInfo {
  unsigned version = 0;
  unsigned pixelHeight = 0;
  unsigned firstChar = 0, lastChar = 0;
  std::string name;
};

// `fontName` stays empty when no FONT string property exists, and `faces` may be empty too, which
// both printers allow for.
struct FonInfo {
  SnfHeaderView header{};
  std::vector<SnfPropertyText> properties;
  std::vector<FaceInfo> faces;
  std::string fontName;
};

// Puts a little-endian pair together by bytes, so neither host byte order nor alignment matters:
// 0x34, 0x12 gives 0x1234.
unsigned le16(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8u;
}

bool readFace(std::FILE* file, const FonResource& resource, FaceInfo& face) {
  uint8_t header[118];
  // The full 118 bytes are required, which keeps the fixed offsets below, up to byte 108, inside
  // the buffer.
  if (std::fseek(file, resource.offset, SEEK_SET) != 0 ||
      std::fread(header, 1, sizeof header, file) != sizeof header) {
    return false;
  }
  face.version = le16(header);
  face.pixelHeight = le16(header + 88);
  face.firstChar = header[95];
  face.lastChar = header[96];
  // A 32-bit offset built from two 16-bit halves: the bytes 20 01 00 00 give 0x120. It counts from
  // the start of the resource, so the resource's own offset is added when seeking.
  unsigned long faceOffset = le16(header + 105) | static_cast<unsigned long>(le16(header + 107))
                                                      << 16;
  // Zeroed, and read one byte short of its size, so the name is terminated whatever the file
  // holds. A short read near the end of the file is fine; only reading nothing fails.
  char name[256] = {};
  if (std::fseek(file, resource.offset + static_cast<long>(faceOffset), SEEK_SET) != 0 ||
      std::fread(name, 1, sizeof name - 1, file) == 0) {
    return false;
  }
  face.name = name;
  return true;
}

bool readFonInfo(std::FILE* file, FonInfo& info) {
  if (!fonReadSnfProperties(file, info.header, info.properties)) return false;
  for (const SnfPropertyText& property : info.properties) {
    // The first FONT property with non-empty text wins; later ones are ignored.
    if (property.name == "FONT" && property.isString && info.fontName.empty()) {
      info.fontName = property.text;
    }
  }
  for (const FonResource& resource : fonReadResources(file)) {
    if (resource.typeId != fontResourceType) continue;
    FaceInfo face;
    // One unreadable face rejects the whole file rather than giving a partial list.
    if (!readFace(file, resource, face)) return false;
    info.faces.push_back(face);
  }
  return true;
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);  // bytes read as ISO 8859-1
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The high byte is the major number and the low byte the minor: 0x0300 gives 3.0.
std::string fntVersionText(unsigned version) {
  return std::to_string(version >> 8) + "." + std::to_string(version & 0xFF);
}

// A code is its row times 256 plus its column, so row 1 and column 0x20 give 0x120.
unsigned firstCode(const SnfHeaderView& h) {
  return h.firstRow * 256u + h.firstCol;
}
unsigned lastCode(const SnfHeaderView& h) {
  return h.lastRow * 256u + h.lastCol;
}

void printText(const std::string& path, const FonInfo& info) {
  const SnfHeaderView& h = info.header;
  std::printf("file: %s\nfont: %s\nrows: %u (%u..%u)\ncodes: 0x%04X..0x%04X\n",
              terminalText(path).c_str(), terminalLatin1(info.fontName).c_str(),
              h.lastRow - h.firstRow + 1u, h.firstRow, h.lastRow, firstCode(h), lastCode(h));
  // The version of the first face stands for the file, with a dash when there is none.
  std::printf("fnt version: %s\nfaces:\n",
              info.faces.empty() ? "-" : fntVersionText(info.faces[0].version).c_str());
  for (const FaceInfo& face : info.faces) {
    std::printf("  %s (height %u, chars %u..%u)\n", terminalLatin1(face.name).c_str(),
                face.pixelHeight, face.firstChar, face.lastChar);
  }
  std::printf("properties:\n");
  for (const SnfPropertyText& property : info.properties) {
    if (property.isString) {
      std::printf("  %s \"%s\"\n", terminalLatin1(property.name).c_str(),
                  terminalLatin1(property.text).c_str());
    } else {
      std::printf("  %s %d\n", terminalLatin1(property.name).c_str(), property.value);
    }
  }
}

void printJson(const std::string& path, const FonInfo& info) {
  const SnfHeaderView& h = info.header;
  // Writes one object on a single line. The temporary strings behind the c_str() calls live until
  // the printf statement ends.
  std::printf(
      "{\"file\":%s,\"font\":%s,\"firstRow\":%u,\"lastRow\":%u,\"firstCol\":%u,"
      "\"lastCol\":%u,\"firstCode\":%u,\"lastCode\":%u,\"fntVersion\":%s,\"faces\":[",
      jsonString(path).c_str(), jsonString(info.fontName).c_str(), h.firstRow, h.lastRow,
      h.firstCol, h.lastCol, firstCode(h), lastCode(h),
      info.faces.empty() ? "null" : jsonString(fntVersionText(info.faces[0].version)).c_str());
  for (size_t i = 0; i < info.faces.size(); ++i) {
    const FaceInfo& face = info.faces[i];
    std::printf("%s{\"name\":%s,\"pixelHeight\":%u,\"firstChar\":%u,\"lastChar\":%u}", i ? "," : "",
                jsonString(face.name).c_str(), face.pixelHeight, face.firstChar, face.lastChar);
  }
  std::printf("],\"properties\":[");
  for (size_t i = 0; i < info.properties.size(); ++i) {
    const SnfPropertyText& property = info.properties[i];
    // String properties become quoted JSON strings and the others bare numbers, so a reader can
    // tell them apart.
    std::string value =
        property.isString ? jsonString(property.text) : std::to_string(property.value);
    std::printf("%s{\"name\":%s,\"value\":%s}", i ? "," : "", jsonString(property.name).c_str(),
                value.c_str());
  }
  std::printf("]}\n");
}

// The FON file at `path` for reading, when it is a regular file (a FIFO is never waited on).
std::FILE* openFon(const std::string& path, FontSourceFailure& failure) {
  int fd = fontFileOpen(path.c_str(), failure);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    // errno is saved before close, which may change it. A failed fdopen leaves the descriptor with
    // this function; a successful one hands it to the stream.
    failure = {reasonNone, errno};
    ::close(fd);
  }
  return file;
}

}  // namespace

int cliInfo(const std::string& path, bool json) {
  FontSourceFailure failure;
  std::unique_ptr<std::FILE, FileClose> file(openFon(path, failure));
  if (!file) {
    std::string why = cliReason(failure.reason, failure.systemError);
    cliError(path + ": " + cliMessage(messageCannotOpen, why.c_str()));
    return exitFailure;
  }
  FonInfo info;
  if (!readFonInfo(file.get(), info)) {
    cliError(cliMessage(messageNotFon, path.c_str()));
    return exitFailure;
  }
  json ? printJson(path, info) : printText(path, info);
  return exitSuccess;
}
