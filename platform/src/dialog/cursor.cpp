// Cursors: the system cursors as shared handles, and the cursor shown (state only here).
#include "platform/cursor.h"

namespace {

struct SystemCursor {
  int id;
  char tag;  // its address is the handle
};

SystemCursor kCursors[] = {{32512, 'a'}, {32513, 'i'}, {32514, 'w'}};

HCURSOR handleOf(SystemCursor& c) {
  return reinterpret_cast<HCURSOR>(&c.tag);
}

HCURSOR& shown() {
  static HCURSOR cursor = handleOf(kCursors[0]);
  return cursor;
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, const char* name) {
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
  for (SystemCursor& c : kCursors) {
    if (c.id == id) return handleOf(c);
  }
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = shown();
  shown() = cursor;
  return previous;
}

HCURSOR GetCursor() {
  return shown();
}

int platform::cursorSystemId(HCURSOR cursor) {
  for (SystemCursor& c : kCursors) {
    if (handleOf(c) == cursor) return c.id;
  }
  return 0;
}
