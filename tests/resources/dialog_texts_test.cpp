// The dialogs of every language bundle as the programs show them (headless): each text, from the
// template or put in at run time from the bundle, fits its control as the control draws it, and
// no two mnemonics of one dialog (with its menu bar) or of one message box button set are alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "glyphdesk/shell/bundle_reporter.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/resource_formats.h"
#include "platform/window.h"

namespace {

// Headless whatever the environment says: set before the display is first used.
const bool kHeadless = [] {
  setenv("QZ_DISPLAY", "headless", 1);
  return true;
}();

struct Bundle {
  const char* name;
  const char* path;
};

const Bundle kBundles[] = {{"us", GD_BUNDLE_US}, {"deu", GD_BUNDLE_DEU}};

const uint32_t kDialogs[] = {6300, 7050, 11500, 15000};

// Texts the programs put into controls from the bundle (formatted with the sample arguments).
struct RuntimeText {
  uint32_t dialog;
  int control;
  unsigned string;
};

const RuntimeText kRuntimeTexts[] = {
    {6300, 15316, 16003},  {6300, 15316, 16004},   // the source filter's entries
    {11500, 11504, 101},                           // the version text
    {15000, 15001, 16071}, {15000, 15002, 16072},  // the progress labels
    {15000, 15005, 16073},                         // the progress button
};

// The message box's button sets, left to right.
const std::vector<std::vector<unsigned>> kButtonSets = {
    {32700},
    {32700, 32701},
    {32702, 32703, 32704},
    {32705, 32706, 32701},
    {32705, 32706},
    {32703, 32701},
    {32705, 32706, 32710, 32701},
    {32709, 32701},
    {32709, 32707, 32701},
    {32709, 32708, 32701},
    {32709, 32707, 32708, 32701},
    {32705, 32706, 32711, 32701},
};

INT_PTR quietProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

std::string windowText(HWND window) {
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string className(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// The mnemonic of a text, lowercased (ISO 8859-1), or 0.
unsigned char mnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    auto c = static_cast<unsigned char>(text[i + 1]);
    if (c == '&') {
      ++i;
      continue;
    }
    bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    return upper ? static_cast<unsigned char>(c + 32) : c;
  }
  return 0;
}

// The size `text` takes when drawn with `format` in the control's font, wrapped to `width`.
SIZE measure(HWND control, const std::string& text, UINT format, int width) {
  HDC dc = GetDC(control);
  auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  RECT r{0, 0, width, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {r.right - r.left, r.bottom - r.top};
}

// Where `text` in `control` does not fit, why; empty when it fits.
std::string misfit(HWND control, const std::string& text) {
  RECT client;
  GetClientRect(control, &client);
  auto style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
  std::string cls = className(control);
  int room = client.right, height = client.bottom;
  UINT format = DT_SINGLELINE;
  if (cls == "Static") {
    DWORD type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP)
      return "";
    format =
        (style & SS_NOPREFIX ? DT_NOPREFIX : 0) | (type == SS_LEFTNOWORDWRAP ? 0 : DT_WORDBREAK);
  } else if (cls == "Button") {
    room -= 2 * 4;  // the label's inset and a little air on each side
    height -= 2 * 2;
  } else if (cls == "ComboBox") {
    room -= 2 * 2 + GetSystemMetrics(SM_CXVSCROLL) + 2 * 2;  // edge, button, field insets
    format |= DT_NOPREFIX;
  } else {
    return "";
  }
  SIZE need = measure(control, text, format, room);
  if (need.cx <= room && need.cy <= height) return "";
  return "\"" + text + "\" needs " + std::to_string(need.cx) + " x " + std::to_string(need.cy) +
         " pixels in " + cls + " " + std::to_string(GetDlgCtrlID(control)) + " with " +
         std::to_string(room) + " x " + std::to_string(height);
}

class DialogTexts : public testing::TestWithParam<Bundle> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kHeadless);
    bundle_ = LoadLibraryA(GetParam().path);
    ASSERT_NE(bundle_, nullptr) << GetParam().path;
  }
  void TearDown() override {
    for (HWND d : dialogs_) DestroyWindow(d);
    FreeLibrary(bundle_);
  }
  HWND open(uint32_t id) {
    DialogTemplateView view;
    EXPECT_TRUE(resourceLoadDialog(bundle_, id, view)) << id;
    HWND dialog = CreateDialogIndirectParamA(nullptr, &view, nullptr, quietProc, 0);
    EXPECT_NE(dialog, nullptr) << id;
    dialogs_.push_back(dialog);
    return dialog;
  }
  std::string text(unsigned id) {
    char buffer[261];
    EXPECT_EQ(reportFormat(BundleStrings(bundle_), buffer, sizeof buffer, id, "6", "00"), 1) << id;
    return buffer;
  }

  HINSTANCE bundle_ = nullptr;
  std::vector<HWND> dialogs_;
};

TEST_P(DialogTexts, EveryTextFitsItsControl) {
  int measured = 0;
  for (uint32_t id : kDialogs) {
    HWND dialog = open(id);
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      std::string shown = windowText(c);
      if (shown.empty()) continue;
      EXPECT_EQ(misfit(c, shown), "") << "dialog " << id;
      ++measured;
    }
    for (const RuntimeText& t : kRuntimeTexts) {
      if (t.dialog != id) continue;
      EXPECT_EQ(misfit(GetDlgItem(dialog, t.control), text(t.string)), "")
          << "dialog " << id << ", string " << t.string;
      ++measured;
    }
  }
  EXPECT_GE(measured, 15);
}

TEST_P(DialogTexts, MnemonicsDifferWithinADialogAndItsMenuBar) {
  for (uint32_t id : kDialogs) {
    HWND dialog = open(id);
    std::map<unsigned char, std::string> taken;
    auto take = [&](const std::string& label) {
      unsigned char m = mnemonicOf(label);
      if (m == 0) return;
      auto [it, fresh] = taken.emplace(m, label);
      EXPECT_TRUE(fresh) << "dialog " << id << ": \"" << label << "\" and \"" << it->second
                         << "\" share a mnemonic";
    };
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      auto style = static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE));
      if (className(c) == "Static" && (style & SS_NOPREFIX) != 0) continue;
      take(windowText(c));
    }
    if (id != 6300) continue;
    MenuView menu;
    ASSERT_TRUE(resourceLoadMenu(bundle_, 6325, menu));
    for (const MenuItemView& item : menu.items)
      if (item.depth == 0) take(item.text);
    EXPECT_EQ(taken.size(), 6u) << "three labels and three menus";
  }
}

TEST_P(DialogTexts, MessageBoxButtonSetsHaveDistinctMnemonics) {
  for (const std::vector<unsigned>& set : kButtonSets) {
    std::map<unsigned char, unsigned> taken;
    for (unsigned id : set) {
      unsigned char m = mnemonicOf(text(id));
      if (m == 0) continue;
      auto [it, fresh] = taken.emplace(m, id);
      EXPECT_TRUE(fresh) << "buttons " << id << " and " << it->second << " share a mnemonic";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bundles, DialogTexts, testing::ValuesIn(kBundles),
                         [](const testing::TestParamInfo<Bundle>& bundle) {
                           return std::string(bundle.param.name);
                         });

}  // namespace
