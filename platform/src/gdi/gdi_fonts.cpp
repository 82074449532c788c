// The faces a font can be made from: the built-in UI typeface and the font files installed with
// AddFontResource; font matching, enumeration and the stock fonts.
#include "gdi_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace gdi {
namespace {

// Decides which font file and face answer a font request and keeps the list of installed files. A
// request is matched by name against installed faces first and otherwise falls back to a built-in
// file picked by pitch, weight and slant. Stock fonts, created fonts and the enumeration of
// built-in names share that one path. The installed list and the change hook are global to the
// process, and the hook runs when a file enters or leaves the list.
constexpr char uiFontDirectory[] = "/usr/share/fonts/truetype/dejavu/";
constexpr char monoFaceName[] = "DejaVu Sans Mono";
// Positive, so it asks for the cell height and not the em.
constexpr LONG systemCellHeight = 16;

struct InstalledFace {
  std::string name;
  long index = 0;
  LOGFONTA lf{};
  TEXTMETRICA tm{};
  bool raster = false;
};

// One entry per file, known by its normalised absolute path. The install count lets repeated
// additions be undone one at a time.
struct InstalledFile {
  std::string key;
  int installs = 0;
  std::shared_ptr<FaceData> data;
  std::vector<InstalledFace> faces;
};

std::vector<InstalledFile>& installedFiles() {
  static std::vector<InstalledFile> files;
  return files;
}

void (*fontChangeHook)() = nullptr;

// Ignores case. The last comparison is true only when both strings ended together, so a name does
// not match a longer one that starts with it.
bool sameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// Only the name is lowered, so part must be given in lower case.
bool nameContains(const char* name, const char* part) {
  std::string lower;
  for (const char* p = name; *p; ++p)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return lower.find(part) != std::string::npos;
}

std::shared_ptr<FaceData> builtinData(const std::string& file) {
  static std::map<std::string, std::shared_ptr<FaceData>> cache;
  auto it = cache.find(file);
  if (it != cache.end()) return it->second;
  long count = 0;
  // A failed load is not cached, so the next request tries the file again; a loaded file stays for
  // the life of the process.
  std::shared_ptr<FaceData> data = faceDataLoad(uiFontDirectory + file, count);
  if (data) cache.emplace(file, data);
  return data;
}

// Bold is tested first, then italic, then light, so a light italic becomes plain oblique and a
// light mono font the regular one. Weight 0 means no preference and gives the regular file; 700
// with italic gives "-BoldOblique.ttf".
std::string builtinFile(const LOGFONTA& lf, bool mono) {
  bool bold = lf.lfWeight >= 600;
  bool light = lf.lfWeight > 0 && lf.lfWeight <= 350;
  bool italic = lf.lfItalic != 0;
  std::string base = mono ? "DejaVuSansMono" : "DejaVuSans";
  if (bold) return base + (italic ? "-BoldOblique.ttf" : "-Bold.ttf");
  if (italic) return base + "-Oblique.ttf";
  if (light && !mono) return base + "-ExtraLight.ttf";
  return base + ".ttf";
}

// Among faces of the same name the nearest height wins, and a tie keeps the earlier one: for 13,
// heights 10 and 16 are both 3 away. Height 0 takes the first match. The pointers lead into the
// installed list and hold only until it changes.
const InstalledFace* findInstalled(const LOGFONTA& lf, const InstalledFile** file) {
  const InstalledFace* best = nullptr;
  LONG want = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  for (const InstalledFile& f : installedFiles())
    for (const InstalledFace& face : f.faces) {
      if (!sameName(face.name.c_str(), lf.lfFaceName)) continue;
      if (best == nullptr ||
          (want != 0 && std::abs(face.tm.tmHeight - want) < std::abs(best->tm.tmHeight - want))) {
        best = &face;
        *file = &f;
      }
    }
  return best;
}

LOGFONTA describedFace(const TEXTMETRICA& tm, const char* name) {
  LOGFONTA lf{};
  lf.lfHeight = tm.tmHeight;
  lf.lfWidth = tm.tmAveCharWidth;
  lf.lfWeight = tm.tmWeight;
  lf.lfItalic = tm.tmItalic;
  lf.lfCharSet = tm.tmCharSet;
  lf.lfPitchAndFamily = tm.tmPitchAndFamily;
  // The structure was zeroed, so leaving out the last byte keeps a long name terminated.
  std::strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
  return lf;
}

}  // namespace

std::shared_ptr<FontObject> fontCreate(const LOGFONTA& given) {
  LOGFONTA lf = given;
  // The caller's name may fill the whole field, and the comparisons below need a terminator.
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  const InstalledFile* file = nullptr;
  if (const InstalledFace* face = findInstalled(lf, &file))
    return fontOpen(file->data, face->index, lf, false);
  LOGFONTA sized = lf;
  // The pitch is held in the low two bits; the family bits above are masked off.
  bool mono = (lf.lfPitchAndFamily & 3) == FIXED_PITCH || nameContains(lf.lfFaceName, "mono") ||
              nameContains(lf.lfFaceName, "courier") || nameContains(lf.lfFaceName, "fixed");
  // The system face name stands for bold proportional text, whatever weight or pitch was asked
  // for, with a default cell height.
  if (sameName(lf.lfFaceName, gdiSystemFaceName)) {
    if (sized.lfHeight == 0) sized.lfHeight = systemCellHeight;
    sized.lfWeight = FW_BOLD;
    mono = false;
  }
  std::shared_ptr<FaceData> data = builtinData(builtinFile(sized, mono));
  if (!data) return nullptr;
  std::shared_ptr<FontObject> font = fontOpen(data, 0, sized, false);
  // Records the request itself, so that the height and weight filled in above for the system face
  // do not show up in the font's description.
  if (font) font->logfont = lf;
  return font;
}

HFONT stockFont(int which) {
  LOGFONTA lf{};
  if (which == stockFontSystem) {
    lf.lfHeight = systemCellHeight;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, gdiSystemFaceName);
  } else if (which == stockFontGui) {
    // Negative heights give the em size, unlike the cell height used for the system font.
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, gdiUiFaceName);
  } else {
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(lf.lfFaceName, monoFaceName);
  }
  std::shared_ptr<FontObject> font = fontCreate(lf);
  return font ? addFont(std::move(font), true) : nullptr;
}

// Yields a usable reference even when the selected font is gone: first the system font, then an
// empty object shared by later calls. Callers must therefore check for a missing face, as
// DrawTextA does.
FontObject& dcFont(const DcObject& dc) {
  if (FontObject* font = findFont(dc.state.font)) return *font;
  static std::shared_ptr<FontObject> fallback;
  FontObject* system = findFont(GetStockObject(SYSTEM_FONT));
  if (system != nullptr) return *system;
  if (!fallback) fallback = std::make_shared<FontObject>();
  return *fallback;  // no face file at all: draws nothing, measures 0
}

}  // namespace gdi

using namespace gdi;

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (lf == nullptr) return nullptr;
  std::shared_ptr<FontObject> font = fontCreate(*lf);
  return font ? addFont(std::move(font)) : nullptr;
}

int AddFontResourceA(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  std::error_code error;
  // Different spellings of one path, such as those with "." or "..", lead to the same key;
  // RemoveFontResourceA builds it in the same way.
  std::string key = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error) return 0;
  // A file already present only gains an install: it is not read again and the hook is not called.
  for (InstalledFile& f : installedFiles())
    if (f.key == key) return ++f.installs, static_cast<int>(f.faces.size());
  InstalledFile file;
  long count = 0;
  file.data = faceDataLoad(key, count);
  if (!file.data) return 0;
  for (long i = 0; i < count; ++i) {
    // Opened with an empty request, so scalable faces are listed with metrics at the default size
    // and raster faces with their real ones. A face that cannot be opened is skipped.
    std::shared_ptr<FontObject> font = fontOpen(file.data, i, LOGFONTA{}, true);
    if (!font) continue;
    InstalledFace face{font->logfont.lfFaceName, i, {}, font->metrics, font->raster};
    face.lf = describedFace(face.tm, face.name.c_str());
    file.faces.push_back(std::move(face));
  }
  if (file.faces.empty()) return 0;
  file.key = key;
  file.installs = 1;
  installedFiles().push_back(std::move(file));
  if (fontChangeHook != nullptr) fontChangeHook();
  return static_cast<int>(installedFiles().back().faces.size());
}

BOOL RemoveFontResourceA(const char* path) {
  if (path == nullptr) return FALSE;
  std::error_code error;
  std::string key = std::filesystem::absolute(path, error).lexically_normal().string();
  auto& files = installedFiles();
  auto it = std::find_if(files.begin(), files.end(),
                         [&](const InstalledFile& f) { return f.key == key; });
  if (error || it == files.end()) return FALSE;
  // The entry goes when the last install is undone. Fonts already made from it keep working,
  // because they share ownership of the file data.
  if (--it->installs == 0) {
    files.erase(it);
    if (fontChangeHook != nullptr) fontChangeHook();
  }
  return TRUE;
}

void gdiSetFontChangeHook(void (*hook)()) {
  fontChangeHook = hook;
}

namespace {

struct Candidate {
  LOGFONTA lf;
  TEXTMETRICA tm;
  DWORD type;
};

// The built-in names go through fontCreate and are left out if no file could be opened for them;
// installed faces reuse the descriptions stored when they were added.
std::vector<Candidate> enumerationCandidates() {
  std::vector<Candidate> all;
  for (const char* name : {gdiUiFaceName, monoFaceName, gdiSystemFaceName}) {
    LOGFONTA lf{};
    std::strcpy(lf.lfFaceName, name);
    std::shared_ptr<FontObject> font = fontCreate(lf);
    if (font) all.push_back({describedFace(font->metrics, name), font->metrics, TRUETYPE_FONTTYPE});
  }
  for (const InstalledFile& f : installedFiles())
    for (const InstalledFace& face : f.faces)
      all.push_back({face.lf, face.tm, face.raster ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE});
  return all;
}

}  // namespace

int EnumFontFamiliesA(HDC, const char* family, FONTENUMPROCA callback, LPARAM data) {
  if (callback == nullptr) return 0;
  // A complete copy is taken before the first callback, so a callback that adds or removes fonts
  // does not disturb this loop.
  std::vector<Candidate> all = enumerationCandidates();
  std::vector<std::string> reported;
  int answer = 1;
  for (const Candidate& c : all) {
    if (family != nullptr && !sameName(family, c.lf.lfFaceName)) continue;
    // Without a family, one face per name is reported, ignoring case; with a family, its matching
    // faces are passed on without this filter.
    if (family == nullptr) {
      auto seen = std::find_if(reported.begin(), reported.end(), [&](const std::string& n) {
        return sameName(n.c_str(), c.lf.lfFaceName);
      });
      if (seen != reported.end()) continue;
      reported.emplace_back(c.lf.lfFaceName);
    }
    answer = callback(&c.lf, &c.tm, c.type, data);
    // Zero from the callback stops the run and becomes the result. If nothing matched, the initial
    // 1 is returned.
    if (answer == 0) break;
  }
  return answer;
}
