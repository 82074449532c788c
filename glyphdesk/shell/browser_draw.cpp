// Drawing of the browser's entries: a picture by drive type or by place in the tree, then the
// entry's text, on the window or highlight colour.
#include <cctype>
#include <string>

#include "glyphdesk/shell/browser.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "platform/dialog.h"
#include "platform/gdi_resources.h"

namespace {

// Pure blue marks the see-through pixels of the pictures, so a picture cannot show that exact
// colour.
constexpr COLORREF pictureTransparent = RGB(0, 0, 255);

// Takes the entry data apart: the high word picks the picture, and the low word is the depth of a
// directory entry. Null means no picture, and the text is then drawn without one.
HBITMAP pictureOf(const BrowserState& browser, uint32_t data, bool driveSelector, int* indent) {
  auto picture = static_cast<int>(data >> 16);
  auto number = static_cast<int>(data & 0xFFFF);
  *indent = 0;
  if (driveSelector) {
    // Drive type 2 (removable) is slot 0 and type 6 slot 4. Types 0 and 1, unknown and no root
    // directory, fall below the range and get no picture.
    int slot = picture - DRIVE_REMOVABLE;
    return slot >= 0 && slot < 5 ? browser.drivePictures[static_cast<size_t>(slot)].get() : nullptr;
  }
  *indent = number * 4 + 4;
  // The indent set above grows by 4 pixels a level: depth 0 gives 4 and depth 2 gives 12.
  int slot = picture - pictureSubdirectory;
  return slot >= 0 && slot < 3 ? browser.folderPictures[static_cast<size_t>(slot)].get() : nullptr;
}

// Combo boxes and list boxes use different messages for the same two questions, length and text.
// The extra byte in the buffer takes the terminating NUL.
std::string entryText(const DRAWITEMSTRUCT& item, bool driveSelector) {
  UINT lengthMessage = driveSelector ? UINT{CB_GETLBTEXTLEN} : UINT{LB_GETTEXTLEN};
  UINT textMessage = driveSelector ? UINT{CB_GETLBTEXT} : UINT{LB_GETTEXT};
  auto length = SendMessageA(item.hwndItem, lengthMessage, item.itemID, 0);
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(item.hwndItem, textMessage, item.itemID, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// A missing bitmap counts as 0 wide, so the text moves left into its place.
int bitmapWidth(HBITMAP bitmap) {
  BITMAP info{};
  return bitmap && GetObjectA(bitmap, sizeof info, &info) ? static_cast<int>(info.bmWidth) : 0;
}

}  // namespace

int browserEntryHeight(HWND mainWindow) {
  auto font = reinterpret_cast<HFONT>(SendMessageA(mainWindow, WM_GETFONT, 0, 0));
  qz::ui::OwnedDc dc(CreateCompatibleDC(nullptr));
  TEXTMETRICA metrics{};
  {
    // The inner scope puts the previous font back before the device context is destroyed.
    qz::ui::Selection selected(dc.get(), font);
    GetTextMetricsA(dc.get(), &metrics);
  }
  int height = static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading);
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(mainWindow, GWLP_HINSTANCE));
  // Loaded here and not taken from the browser state, since the height can be asked for before the
  // pictures are loaded. A picture taller than the text line raises the height to its own.
  qz::ui::OwnedBitmap folder(LoadBitmapA(instance, MAKEINTRESOURCEA(pictureSubdirectory)));
  BITMAP info{};
  if (folder && GetObjectA(folder.get(), sizeof info, &info)) {
    height = std::max(height, static_cast<int>(info.bmHeight));
  }
  return height;
}

void drawTransparentBitmap(HDC dc, int x, int y, HBITMAP bitmap, COLORREF transparent) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return;
  auto width = static_cast<int>(info.bmWidth);
  auto height = static_cast<int>(info.bmHeight);
  qz::ui::OwnedDc pictureDc(CreateCompatibleDC(dc));
  qz::ui::OwnedDc maskDc(CreateCompatibleDC(dc));
  qz::ui::OwnedBitmap mask(CreateBitmap(width, height, 1, 1, nullptr));
  if (!pictureDc || !maskDc || !mask) return;
  qz::ui::Selection pictureSelected(pictureDc.get(), bitmap);
  qz::ui::Selection maskSelected(maskDc.get(), mask.get());
  // The mask is white where the picture has the transparent colour.
  SetBkColor(pictureDc.get(), transparent);
  // Copying colour to a monochrome bitmap turns pixels of the source's background colour white and
  // the others black, so the background colour must be set before this.
  BitBlt(maskDc.get(), 0, 0, width, height, pictureDc.get(), 0, 0, SRCCOPY);
  // A monochrome source is painted with the destination's text colour for black and background
  // colour for white. Black and white here make the mask act as all zeros or all ones in the AND
  // below.
  qz::ui::ColourScope colours(dc, RGB(0, 0, 0), RGB(255, 255, 255));
  // XOR, AND, XOR. With destination 12 and picture 10 the first step gives 6. Under a white mask 6
  // stays and the last step returns 12, the old destination; under black it becomes 0 and then 10,
  // the picture.
  BitBlt(dc, x, y, width, height, pictureDc.get(), 0, 0, SRCINVERT);
  BitBlt(dc, x, y, width, height, maskDc.get(), 0, 0, SRCAND);
  BitBlt(dc, x, y, width, height, pictureDc.get(), 0, 0, SRCINVERT);
}

void browserDrawItem(const BrowserState& browser, const DRAWITEMSTRUCT& item, bool driveSelector) {
  // Windows passes -1 as the item when the control is empty or has no selection, and there is no
  // entry to draw.
  if (static_cast<int>(item.itemID) < 0) return;
  // Changes of focus alone are skipped, so no focus rectangle is drawn.
  if (item.itemAction != ODA_DRAWENTIRE && item.itemAction != ODA_SELECT) return;
  std::string text = entryText(item, driveSelector);
  auto data = static_cast<uint32_t>(
      driveSelector ? SendMessageA(item.hwndItem, CB_GETITEMDATA, item.itemID, 0) : item.itemData);
  // Directory names are shown lowercased; the list keeps them as they are on disk.
  if (!driveSelector) {
    // The cast matters: std::tolower is undefined for negative values other than EOF, which bytes
    // above 0x7F would be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  bool selected = (item.itemState & ODS_SELECTED) != 0;
  // Fills the whole entry first, which wipes the old text and the highlight of an earlier state.
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  int indent = 0;
  HBITMAP picture = pictureOf(browser, data, driveSelector, &indent);
  int pictureLeft = item.rcItem.left + indent;
  {
    qz::ui::ColourScope colours(item.hDC,
                                GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT),
                                GetBkColor(item.hDC));
    auto font = reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0));
    qz::ui::Selection selectedFont(item.hDC, font);
    int previousMode = SetBkMode(item.hDC, TRANSPARENT);
    RECT clip = item.rcItem;
    // With a left edge of 0, indent 12 and a picture 16 wide, the text starts at 32, leaving a gap
    // of 4. Clipping keeps long names inside the entry.
    ExtTextOutA(item.hDC, pictureLeft + bitmapWidth(picture) + 4, item.rcItem.top, ETO_CLIPPED,
                &clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    SetBkMode(item.hDC, previousMode);
  }
  // The transparent pixels show the background filled above.
  if (picture)
    drawTransparentBitmap(item.hDC, pictureLeft, item.rcItem.top, picture, pictureTransparent);
}
