// The toolbar's internal records: buttons, bitmaps, the per-window block, the drawing objects all
// toolbars of the process share, and the operations the toolbar's files share.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gdi_handles.h"
#include "platform/window.h"
#include "qzctrl_ui.h"

namespace qz::toolbar {

inline constexpr char kClassName[] = "QzUserToolbar";

// Geometry in pixels.
inline constexpr int kFirstLeft = 8;     // the first button's left edge
inline constexpr int kButtonWidth = 28;  // a button's rectangle
inline constexpr int kButtonHeight = 27;
inline constexpr int kButtonAdvance = 27;  // neighbours share their border column
inline constexpr int kHitTop = 2;          // rows 2 to 28 hit and make the item rectangle
inline constexpr int kHitBottom = 29;      // exclusive
inline constexpr int kPicture = 20;        // pictures are 20 x 20, 20 apart in their bitmap
inline constexpr int kSeparatorDefault = 8;
inline constexpr int kMaxSeparator = 4096;  // wider separators take this much room
inline constexpr std::size_t kMaxButtons = 65535;

struct Button {
  int32_t image;  // a separator's width
  uint32_t command;
  uint8_t state;
  uint8_t style;
};

Button fromRecord(const QzToolbarButton& record);
QzToolbarButton toRecord(const Button& button);

struct BitmapEntry {
  int pictures = 0;
  HINSTANCE module = nullptr;
  WORD id = 0;
  ui::OwnedBitmap loaded;  // made when first drawn
};

// The colours a bitmap is mapped to (button text, shadow, face, highlight, selection, window).
using MappedColours = std::array<COLORREF, 6>;
MappedColours currentMappedColours();

struct Toolbar {
  HWND window = nullptr;
  HWND parent = nullptr;
  int tracked = -1;  // the button under mouse capture
  std::vector<BitmapEntry> bitmaps;
  std::vector<Button> buttons;
  MappedColours mappedWith{};  // the colours the loaded bitmaps were mapped to
};

// The toolbar of a window of the class, or null.
Toolbar* toolbarOf(HWND window);

// Messages 1025 to 1050.
LRESULT buttonMessage(Toolbar& tb, UINT message, WPARAM wParam, LPARAM lParam);

// Geometry: a visible button's left edge and advance (hidden buttons: false).
bool isVisible(const Button& b);
bool isSeparator(const Button& b);
int advanceOf(const Button& b);
bool buttonLeft(const Toolbar& tb, int index, int& left);
// The index hit at a client point, or -1 (separators and empty room hit none).
int hitTest(const Toolbar& tb, POINT p);
// The top row buttons are drawn at: vertically centred in the client area.
int drawTop(HWND window);
// Invalidates a button's drawn rectangle (and paints it at once when `now`).
void redrawButton(const Toolbar& tb, int index, bool now);
void repaintAll(const Toolbar& tb);
// Clears the checked bit of the other buttons of index's group (the run of adjacent group-style
// buttons around it) and redraws them.
void clearGroup(Toolbar& tb, int index);

// Mouse input.
LRESULT mouseMessage(HWND window, Toolbar& tb, UINT message, LPARAM lParam);
void captureLost(Toolbar& tb);

// Drawing objects of the process: taken at creation, released at destruction.
bool sharedAcquire();
void sharedRelease();
void paintToolbar(Toolbar& tb);

// The bitmap holding picture `image`, loaded (colour-mapped) on first use, and the picture's
// index inside it; null when no bitmap holds it or it cannot be loaded.
HBITMAP pictureBitmap(Toolbar& tb, int image, int& local);
void dropLoadedBitmaps(Toolbar& tb);

}  // namespace qz::toolbar
