// Drawing: device contexts, pens, brushes, bitmaps, icons, raster operations, system colours,
// fonts (rendered with FreeType) and text. All drawing is software into 32-bit pixel surfaces.
// Every call belongs on the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi_resources.h"
#include "platform/gdi_types.h"

// ---- Objects ----

// Stock objects (GetStockObject); they are never deleted.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;
HGDIOBJ GetStockObject(int which);

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;
// Brush styles.
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_PATTERN = 3;

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x is the width
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  std::uintptr_t lbHatch;  // BS_PATTERN: the pattern bitmap (CreateBrushIndirect); 0 from GetObject
};
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;  // bytes of one row in the word-aligned layout of bmBitsPixel
  WORD bmPlanes;
  WORD bmBitsPixel;  // 1 (monochrome) or 32
  void* bmBits;      // the 0x00RRGGBB pixels (see gdiBitmapSurface)
};

// Solid and dotted pens of width 1 or more (PS_DOT and PS_DASH: one pixel on, one off).
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// An 8 × 8 brush from the top-left 8 × 8 pixels of `bitmap` (copied; the bitmap stays the
// caller's). From a monochrome bitmap, 0 pixels paint in the context's text colour and 1 pixels in
// its background colour. The pattern is aligned to the context's device origin.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// Deletes a pen, brush, bitmap or font. FALSE for an unknown handle and for an object that is
// selected into a device context (it is left alive); TRUE, doing nothing, for a stock object.
BOOL DeleteObject(HGDIOBJ object);
// Copies the description of a pen (LOGPEN), brush (LOGBRUSH), bitmap (BITMAP) or font (LOGFONTA)
// into buffer; answers the bytes copied (the size needed when buffer is null), 0 on failure.
int GetObjectA(HGDIOBJ object, int size, void* buffer);
inline int GetObject(HGDIOBJ object, int size, void* buffer) {
  return GetObjectA(object, size, buffer);
}

// ---- Device contexts ----

// Facts of the device of a context (every context answers the screen's): its size in pixels and
// in millimetres as the display reports it. 0 for an unknown index, or before the display opened.
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
int GetDeviceCaps(HDC dc, int index);

// A memory context whose first bitmap is a 1 × 1 monochrome one; `dc` may be null.
HDC CreateCompatibleDC(HDC dc);
// Deletes a memory context (or releases a surface context); its selected objects stay alive.
BOOL DeleteDC(HDC dc);
// Selects a pen, brush, font or (memory contexts only) bitmap; answers the previous object of that
// kind, or null on failure (unknown handle, a bitmap selected elsewhere, a bitmap into a surface
// context).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
inline constexpr UINT OBJ_PEN = 1;
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;

// Saves the context's state (objects, colours, modes, origins, clipping, position); answers the
// save level (from 1), or 0. RestoreDC(dc, -1) goes back to the last saved state, a positive level
// to that one (dropping the later ones).
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int level);

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);

// Mix modes of lines and rectangle outlines and insides (R2_BLACK 1 .. R2_WHITE 16).
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_WHITE = 16;
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);

// Coordinates: device = logical - window origin + viewport origin.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);

// Clipping: answers the region kind (NULLREGION when nothing is left, SIMPLEREGION), ERROR (0).
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// The clipping rectangle in logical coordinates.
int GetClipBox(HDC dc, RECT* rect);

// ---- System colours ----

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int gdiSysColorCount = 25;

// The colour of the scheme in force (the default scheme until SetSysColors changes it); 0 for an
// unknown index.
DWORD GetSysColor(int index);
// A brush that always paints the scheme's colour of `index`, also after a change; stock (never
// deleted). Null for an unknown index.
HBRUSH GetSysColorBrush(int index);
// Changes colours of the scheme (unknown indexes are skipped), then calls the colour-change hook.
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors);
// Back to the default scheme (for tests), calling the hook.
void gdiResetSysColors();
// Called after every change of the scheme; the window family broadcasts WM_SYSCOLORCHANGE from it.
void gdiSetSysColorChangeHook(void (*hook)());

// ---- Lines and areas ----

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// A line from the current position up to, not including, (x, y), which becomes the position.
BOOL LineTo(HDC dc, int x, int y);
// Outline in the pen, inside in the brush; covers left .. right - 1, top .. bottom - 1.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A one-pixel frame along the inside of rect in the brush.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// A dotted frame inverted pixel by pixel: drawing it twice leaves the pixels as they were.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
// CLR_INVALID outside the surface or the clipping rectangle.
COLORREF GetPixel(HDC dc, int x, int y);

// ---- Raster operations ----

// Any of the 256 ternary operations is carried out from the third byte of the code (the low word
// is not looked at); these are the named ones.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
// Where the source is 0 the pattern, elsewhere the destination (and the reverse).
inline constexpr DWORD ROP_PSDPXAX = 0x00B8074A;
inline constexpr DWORD ROP_DSPDXAX = 0x00E20746;

// With a pattern but no source: the selected brush over the rectangle.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Copies with the operation; between monochrome and colour the source is converted first: colour
// to monochrome makes the source context's background colour white (1) and every other colour
// black (0); monochrome to colour paints 0 in the destination's text colour and 1 in its
// background colour. Source pixels outside the source surface leave the destination unchanged.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
// The same, scaled (nearest pixel) from sw × sh to width × height; all sizes positive.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, DWORD rop);

// ---- Bitmaps ----

// Monochrome (planes 1, bitsPerPixel 1) or colour (bitsPerPixel 24 or 32) bitmap. Bits, when
// given, are rows top-down: monochrome rows padded to 16 bits, high bit leftmost, 1 white;
// 32-bit rows 0x00RRGGBB values; 24-bit rows of B, G, R bytes padded to 16 bits. Without bits a
// bitmap starts black. Null for sizes outside 1 .. 16384 or another depth.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap like the one selected into dc: monochrome for a memory context holding a monochrome
// bitmap (as a fresh CreateCompatibleDC does), colour otherwise.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

// A bitmap image in its stored form: rows top-down, each rowBytes long; 1, 4 and 8 bits per pixel
// index the palette (high bits leftmost), 24 bits per pixel are R, G, B bytes.
struct GdiPaletteImage {
  int width;                // 1 .. 16384
  int height;               // 1 .. 16384
  int bitsPerPixel;         // 1, 4, 8 or 24
  const COLORREF* palette;  // bitsPerPixel 1, 4, 8: the colour table (1 bit without one: 1 white)
  int paletteCount;
  const uint8_t* bits;
  size_t rowBytes;  // at least (width * bitsPerPixel + 7) / 8
  size_t bitsSize;  // bytes at bits: at least rowBytes * height
};
// A colour bitmap of the image; null when the image is malformed (sizes, depth, row length, an
// index beyond the palette).
HBITMAP gdiCreateBitmapFromPalette(const GdiPaletteImage* image);
// A monochrome bitmap of a 1-bit image: palette entry colours that are white become 1, others 0.
HBITMAP gdiCreateMonoBitmapFromPalette(const GdiPaletteImage* image);

// System bitmaps: the check mark (13 × 13, monochrome, the mark 0 on 1).
inline constexpr int OBM_CHECK = 32760;
// A system bitmap, owned by the caller; null for an unknown id. (LoadBitmapA with a null
// instance and MAKEINTRESOURCE(OBM_CHECK) gives the same.)
HBITMAP gdiLoadSystemBitmap(int id);

// ---- Icons ----

inline constexpr int gdiIconSize = 32;       // the system icon size (both ways)
inline constexpr int gdiSmallIconSize = 16;  // the small icon size
inline constexpr int gdiCheckMarkSize = 13;  // the check-mark bitmap size

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // monochrome: 1 where the screen shows through
  HBITMAP hbmColor;  // the picture, black where the mask is 1
};
// An icon of the two bitmaps (copied; same sizes); null when they do not fit together.
HICON CreateIconIndirect(const ICONINFO* info);
// An icon from a colour image and a 1-bit mask image of the same size (mask index 1 or white is
// transparent); null when malformed.
HICON gdiCreateIconFromPalette(const GdiPaletteImage* colour, const GdiPaletteImage* mask);
// System icons by their ids: application 32512, hand (error) 32513, question 32514,
// exclamation 32515, asterisk (information) 32516 (IDI_APPLICATION .. IDI_ASTERISK for
// LoadIconA). Shared: DestroyIcon leaves them alone.
HICON gdiLoadSystemIcon(int id);
BOOL DestroyIcon(HICON icon);
// Sizes of the icon; false for an unknown handle.
bool gdiIconSizeOf(HICON icon, int* width, int* height);
// The icon's pixels as ARGB (alpha 0 where the mask lets the screen through), rows top first,
// into count pixels; false for an unknown handle or too small a buffer.
bool gdiIconArgb(HICON icon, uint32_t* argb, size_t count);
// Draws the icon at its own size: the screen is ANDed with the mask, then XORed with the picture.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
inline constexpr UINT DI_MASK = 1;
inline constexpr UINT DI_IMAGE = 2;
inline constexpr UINT DI_NORMAL = 3;
// Draws scaled to width × height (0 takes the icon's own size); flags choose mask and image.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker,
                UINT flags);

// ---- Fonts ----

inline constexpr int LF_FACESIZE = 32;
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

// lfHeight < 0: character height (em) in pixels; > 0: cell height; 0: the default size.
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
using LOGFONT = LOGFONTA;

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;  // low bit set: variable pitch (as the system reports it)
  BYTE tmCharSet;
};
using TEXTMETRIC = TEXTMETRICA;

// The UI typeface (scalable, with light, regular and bold weights and italics); the system font
// is its bold at a 16-pixel cell. Faces installed with AddFontResource are found by their names
// (without regard to case); every other name gets the UI typeface.
inline constexpr char gdiUiFaceName[] = "DejaVu Sans";
inline constexpr char gdiSystemFaceName[] = "System";

// Null when lf is null or the face file cannot be read.
HFONT CreateFontIndirectA(const LOGFONTA* lf);
inline HFONT CreateFontIndirect(const LOGFONTA* lf) {
  return CreateFontIndirectA(lf);
}

// Installs the faces of a font file (a FON file holds one face per row); answers the number of
// faces added, 0 when the file cannot be read as a font. Installing a file again counts once more.
int AddFontResourceA(const char* path);
// Removes one installation of the file; FALSE when it is not installed. Fonts already created
// from it keep working.
BOOL RemoveFontResourceA(const char* path);
// Called after the installed faces changed. The WM_FONTCHANGE broadcast stays the installer's
// (as with the system's own calls); the window family may use the hook to refresh its own state.
void gdiSetFontChangeHook(void (*hook)());

inline constexpr DWORD RASTER_FONTTYPE = 1;
inline constexpr DWORD TRUETYPE_FONTTYPE = 4;
using FONTENUMPROCA = int (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType,
                              LPARAM data);
// With no family: one call per installed family; with one: each face of that family. Stops when
// the callback answers 0; answers the callback's last answer (1 when it was never called).
int EnumFontFamiliesA(HDC dc, const char* family, FONTENUMPROCA callback, LPARAM data);

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICA* metrics) {
  return GetTextMetricsA(dc, metrics);
}

// ---- Text ----
// Texts are 8-bit: the UI typeface reads them as Windows Latin-1; an installed face by its codes.

// Width of the text and the font's cell height.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);
inline BOOL GetTextExtentPointA(HDC dc, const char* text, int length, SIZE* size) {
  return GetTextExtentPoint32A(dc, text, length, size);
}
// The text with its cell's top-left at (x, y): in the text colour, over the background colour
// in OPAQUE mode.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
inline constexpr UINT ETO_OPAQUE = 2;
inline constexpr UINT ETO_CLIPPED = 4;
// TextOut that can first fill rect with the background colour (ETO_OPAQUE) and clip to it.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text,
                 UINT length, const INT* dx);

inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_EXTERNALLEADING = 0x0200;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
// Text in rect: lines broken at line ends and, with DT_WORDBREAK, between words (a word wider
// than the rectangle stays whole); aligned left, centred or right; DT_VCENTER and DT_BOTTOM only
// with DT_SINGLELINE; "&" underlines the next character ("&&" shows one) unless DT_NOPREFIX;
// clipped to rect unless DT_NOCLIP. DT_CALCRECT draws nothing and sets rect's right and bottom to
// the text's extent. A length of -1 means the text is NUL-terminated. Answers the text's height.
int DrawTextA(HDC dc, const char* text, int length, RECT* rect, UINT format);
inline int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format) {
  return DrawTextA(dc, text, length, rect, format);
}
