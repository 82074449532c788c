// The X server's keyboard layout as its XKB rules names on the root window tell it.
#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

#include "x11_display.h"

namespace platform::display::x11 {
namespace {

// The first entry of a comma-separated list.
std::string firstOf(const std::string& list) {
  return list.substr(0, list.find(','));
}

// _XKB_RULES_NAMES: rules, model, layouts, variants and options, each ended by a NUL.
bool firstLayout(std::string* layout, std::string* variant) {
  Connection& c = connection();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(c.display, c.root, atomNamed("_XKB_RULES_NAMES"), 0, 1024, False,
                         XA_STRING, &type, &format, &count, &after, &data) != Success)
    return false;
  std::string names;
  if (data != nullptr && type == XA_STRING && format == 8)
    names.assign(reinterpret_cast<const char*>(data), count);
  if (data != nullptr) XFree(data);
  std::vector<std::string> fields;
  for (size_t start = 0; start < names.size() && fields.size() < 4;) {
    size_t end = std::min(names.find('\0', start), names.size());
    fields.push_back(names.substr(start, end - start));
    start = end + 1;
  }
  if (fields.size() < 3) return false;
  *layout = firstOf(fields[2]);
  *variant = fields.size() > 3 ? firstOf(fields[3]) : std::string();
  return !layout->empty();
}

}  // namespace
}  // namespace platform::display::x11

namespace platform::display {

const KeyboardLayout* x11KeyboardLayout() {
  static const KeyboardLayout layout{x11::firstLayout};
  return &layout;
}

}  // namespace platform::display
