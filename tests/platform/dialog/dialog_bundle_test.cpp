// Every English dialog as the programs show it: created from the bundle's template, with what
// the program adds at run time (the main window's menu 6325 and its toolbar), every control lies
// inside the client area that is left.
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/menu.h"
#include "platform/resource_formats.h"

using namespace dlgtest;

namespace {

// What a program adds to a dialog after creating it: a menu bar, and a band along the top of the
// client area that a child window of its own covers.
struct RunTimeParts {
  uint32_t dialog;
  uint32_t menu;
  int topBand;  // pixels
};
// The main window: menu 6325 and the toolbar, 32 pixels high at y = -1.
constexpr RunTimeParts kRunTimeParts[] = {{6300, 6325, 31}};

// The controls of the dialog that do not lie inside its client area (nor, when shown, below the
// top band), one line each.
std::vector<std::string> controlsOutside(HWND dialog, int topBand) {
  std::vector<std::string> out;
  RECT client;
  GetClientRect(dialog, &client);
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    bool shown = (GetWindowLongPtrA(c, GWL_STYLE) & WS_VISIBLE) != 0;
    int top = shown ? topBand : 0;
    if (r.left >= 0 && r.top >= top && r.right <= client.right && r.bottom <= client.bottom)
      continue;
    out.push_back("control " + std::to_string(GetDlgCtrlID(c)) + " at " + std::to_string(r.left) +
                  "," + std::to_string(r.top) + " to " + std::to_string(r.right) + "," +
                  std::to_string(r.bottom) + " in a client area " + std::to_string(client.right) +
                  " x " + std::to_string(client.bottom) +
                  (top ? " below " + std::to_string(top) : ""));
  }
  return out;
}

class EnglishDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    bundle_ = LoadLibraryA(GD_BUNDLE_US);
    ASSERT_NE(bundle_, nullptr) << GD_BUNDLE_US;
  }
  void TearDown() override {
    DialogTest::TearDown();
    if (bundle_) FreeLibrary(bundle_);
  }
  HINSTANCE bundle_ = nullptr;
};

TEST_F(EnglishDialogs, EveryControlLiesInsideTheClientAreaLeftByMenuAndToolbar) {
  std::vector<uint32_t> ids = resourceIds(bundle_, resourceKindDialog);
  EXPECT_GE(ids.size(), 5u);
  for (uint32_t id : ids) {
    DialogTemplateView view;
    ASSERT_TRUE(resourceLoadDialog(bundle_, id, view)) << id;
    HWND dialog = modeless(view);
    ASSERT_NE(dialog, nullptr) << id;
    int band = 0;
    for (const RunTimeParts& parts : kRunTimeParts) {
      if (parts.dialog != id) continue;
      ASSERT_TRUE(SetMenu(dialog, LoadMenuA(bundle_, MAKEINTRESOURCEA(parts.menu)))) << id;
      band = parts.topBand;
    }
    for (const std::string& problem : controlsOutside(dialog, band))
      ADD_FAILURE() << "dialog " << id << ": " << problem;
    DestroyWindow(dialog);
  }
}

// The check itself: a list that fits the template's client area no longer does once a menu bar
// takes its room, and a shown control under the top band is reported too.
TEST_F(EnglishDialogs, ControlsCutOffByTheMenuOrUnderTheBandAreReported) {
  // 120 dialog units high: the list ends 4 units above the bottom, less than a menu bar.
  HWND dialog = modeless(makeTemplate(
      {{kList, 10, "", 4, 20, 100, 96, WS_VISIBLE}, {kLabel, 11, "", 4, 2, 40, 8, WS_VISIBLE}},
      WS_CAPTION | WS_SYSMENU, 8));
  RECT client;
  GetClientRect(dialog, &client);
  RECT list;
  GetWindowRect(GetDlgItem(dialog, 10), &list);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&list), 2);
  ASSERT_LE(list.bottom, client.bottom) << "the template fits without a menu";
  EXPECT_TRUE(controlsOutside(dialog, 0).empty());
  ASSERT_TRUE(SetMenu(dialog, LoadMenuA(bundle_, MAKEINTRESOURCEA(6325))));
  std::vector<std::string> problems = controlsOutside(dialog, 0);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("control 10 ", 0), 0u) << problems[0];
  problems = controlsOutside(dialog, list.top + 1);
  EXPECT_EQ(problems.size(), 2u) << "the label and the list start above the band";
}

}  // namespace
