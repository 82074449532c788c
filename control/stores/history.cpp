// History lists: bounded rings of recent texts, one section per list in qzhist.ini, each
// operation one locked read-modify-write of the file.
#include <sys/random.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>

#include "../core/guard.h"
#include "../core/qzctrl.h"
#include "../core/settings_store.h"
#include "platform/profile.h"

// Keeps lists of recent texts in a profile file and hands out handles to them. A list is a ring of
// numbered slots: historyFirst in the file names the slot of the most recent text, adding steps
// one slot down from it, and reading goes up from it towards older texts. A handle holds no texts,
// just the list's name, capacity and generation and the place of a walk. Reads and changes check
// the handle against the open handles and the file, so it goes stale once the list is deleted or
// set up with another capacity. historyInitHistory must come first; historyTermHistory frees the
// handle.
struct HistoryList {
  HistoryList* tag;
  std::string name;
  uint32_t capacity;
  uint32_t generation;
  uint32_t walkStart;
  uint32_t walkPosition;
};

namespace {

constexpr size_t kMaxKeyName = 263;
constexpr uint32_t kMaxCapacity = 65535;  // every add walks the whole ring
constexpr size_t kMaxText = 260;
constexpr mode_t kHistoryFileMode = 0600;

int initCount = 0;
std::string historyFile;
// Lets valid() refuse a closed or unknown pointer by its address alone, without reading the memory
// behind it.
std::unordered_set<const HistoryList*> openHandles;

const std::string& filePath() {
  if (historyFile.empty()) historyFile = qz::resolveUsersPath() + "qzhist.ini";
  return historyFile;
}

// A generation id from 1 to 32768 that differs from the one the list had.
int newGeneration(int previous) {
  static std::mt19937 fallback(std::random_device{}());
  for (;;) {
    uint16_t r = 0;
    if (::getrandom(&r, sizeof(r), 0) != sizeof(r)) r = static_cast<uint16_t>(fallback());
    // The range starts at 1 because 0 is what getInt gives for a missing historyID: r = 0 gives 1,
    // r = 0xFFFF gives 32768.
    int id = (r & 0x7FFF) + 1;
    if (id != previous) return id;
  }
}

std::string slotKey(const HistoryList* h, uint32_t slot) {
  return h->name + std::to_string(slot);
}

uint32_t next(const HistoryList* h, uint32_t i) {
  return i + 1 == h->capacity ? 0 : i + 1;
}

platform::ProfileEditor editFile() {
  return platform::ProfileEditor(filePath().c_str(), kHistoryFileMode, platform::ModeRule::always);
}

template <class File>
bool valid(const HistoryList* h, const File& f) {
  // The lookup has to come before h->tag, since a handle that was closed points to freed memory.
  if (h == nullptr || openHandles.count(h) == 0 || h->tag != h) return false;
  int id = f.getInt(h->name.c_str(), "historyID", 0);
  int length = f.getInt(h->name.c_str(), "historyLength", 0);
  return id != 0 && static_cast<uint32_t>(id) == h->generation && length != 0 &&
         static_cast<uint32_t>(length) == h->capacity;
}

template <class File>
uint32_t first(const HistoryList* h, const File& f) {
  int v = f.getInt(h->name.c_str(), "historyFirst", 0);
  // A missing, negative or too large historyFirst counts as slot 0. The last can occur after a
  // list was set up again with a smaller capacity, because historyInitHistory leaves the old value
  // in place.
  return v < 0 || static_cast<uint32_t>(v) >= h->capacity ? 0 : static_cast<uint32_t>(v);
}

template <class File>
std::string slotText(const HistoryList* h, const File& f, uint32_t slot) {
  char text[kMaxText + 1];
  f.getString(h->name.c_str(), slotKey(h, slot).c_str(), "", text, sizeof(text));
  return text;
}

template <class File>
int readSlot(const HistoryList* h, const File& f, uint32_t slot, char* buffer, int size) {
  f.getString(h->name.c_str(), slotKey(h, slot).c_str(), "", buffer, static_cast<DWORD>(size));
  return buffer[0] != '\0' ? 1 : 0;
}

// Returns the next text that is not empty, skipping empty slots. The walk is over when walkStart
// equals the capacity, which is also how a new handle starts, so asking for the next text before
// the first gives 0. With capacity 3 and first slot 1 it visits 1, 2 and 0; after 0 the next slot
// would be 1 again, so both fields become 3.
int walkOn(HistoryList* h, const platform::ProfileReader& f, char* buffer, int size) {
  while (h->walkStart < h->capacity) {
    uint32_t n = next(h, h->walkPosition);
    int found = readSlot(h, f, h->walkPosition, buffer, size);
    if (n == h->walkStart) {
      h->walkStart = h->walkPosition = h->capacity;
    } else {
      h->walkPosition = n;
    }
    if (found) return 1;
  }
  return 0;
}

// Removes text from the ring: survivors close up towards the most recent end, freed slots at
// the old end are emptied.
void removeText(const HistoryList* h, platform::ProfileEditor& f, const char* text) {
  uint32_t start = first(h, f);
  uint32_t w = start;
  uint32_t r = start;
  // r reads each slot once from the most recent on, and w is where the next survivor goes. With
  // capacity 4, first slot 2 and B removed from 2=A, 3=B, 0=C, 1=D: A stays, C moves to 3, D moves
  // to 0, and w stops at 1, which is then emptied. If nothing matches, w and r stay together and
  // nothing is written.
  do {
    std::string v = slotText(h, f, r);
    if (v.empty() || v != text) {
      if (w != r) f.write(h->name.c_str(), slotKey(h, w).c_str(), v.c_str());
      w = next(h, w);
    }
    r = next(h, r);
  } while (r != start);
  for (; w != r; w = next(h, w)) f.write(h->name.c_str(), slotKey(h, w).c_str(), "");
}

bool usableText(const char* text) {
  // The length limit matches the buffer in slotText; a longer text would be cut when read back and
  // would no longer compare equal to itself.
  return text != nullptr && text[0] != '\0' && std::strlen(text) <= kMaxText &&
         platform::profileValueValid(text);
}

bool usableBuffer(const char* buffer, int size) {
  return buffer != nullptr && size > 0;
}

size_t decimalDigits(uint32_t v) {
  return std::to_string(v).size();
}

}  // namespace

extern "C" int historyInit(const char* path) {
  return qz::guarded(0, [&] {
    // Replaces the path for lists that are already open too, since each operation asks filePath()
    // again.
    historyFile = path != nullptr && path[0] != '\0' ? std::string(path)
                                                     : qz::resolveUsersPath() + "qzhist.ini";
    ++initCount;
    return 1;
  });
}

extern "C" int historyTerm(void) {
  // The count is just reported: reaching 0 closes no list and leaves the path as it is.
  if (initCount > 0) --initCount;
  return initCount;
}

extern "C" HistoryList* historyInitHistory(const char* name, uint32_t capacity) {
  return qz::guarded<HistoryList*>(nullptr, [&]() -> HistoryList* {
    if (name == nullptr || name[0] == '\0' || capacity == 0 || capacity > kMaxCapacity)
      return nullptr;
    // The longest key is the name followed by the highest slot number. With capacity 100 that slot
    // is 99, two digits, so the name may have up to 261 characters.
    if (std::strlen(name) + decimalDigits(capacity - 1) > kMaxKeyName) return nullptr;
    if (!platform::profileSectionNameValid(name)) return nullptr;
    auto h =
        std::make_unique<HistoryList>(HistoryList{nullptr, name, capacity, 0, capacity, capacity});
    h->tag = h.get();
    platform::ProfileEditor f = editFile();
    if (!f.ok()) return nullptr;
    // A list whose stored length matches is joined as it is, with its texts and generation.
    // Otherwise it gets the new length and a new generation, which makes handles opened with the
    // old capacity fail valid(); texts already in the slots are not cleared.
    if (f.getInt(name, "historyLength", 0) != static_cast<int>(capacity)) {
      std::string id = std::to_string(newGeneration(f.getInt(name, "historyID", 0)));
      f.write(name, "historyLength", std::to_string(capacity).c_str());
      f.write(name, "historyID", id.c_str());
      if (!f.commit()) return nullptr;
    }
    int generation = f.getInt(name, "historyID", 0);
    if (generation == 0) return nullptr;
    h->generation = static_cast<uint32_t>(generation);
    openHandles.insert(h.get());
    return h.release();
  });
}

extern "C" void historyTermHistory(HistoryList* list) {
  // Erasing first makes a second close of the same handle do nothing instead of freeing it twice.
  if (list == nullptr || openHandles.erase(list) == 0) return;
  std::unique_ptr<HistoryList> owned(list);
  owned->tag = nullptr;
}

extern "C" int historyGetFirstHistoryString(HistoryList* list, char* buffer, int size) {
  if (!usableBuffer(buffer, size)) return 0;
  buffer[0] = '\0';
  return qz::guarded(0, [&] {
    platform::ProfileReader f(filePath().c_str());
    if (!valid(list, f)) return 0;
    list->walkStart = list->walkPosition = first(list, f);
    return walkOn(list, f, buffer, size);
  });
}

extern "C" int historyGetNextHistoryString(HistoryList* list, char* buffer, int size) {
  if (!usableBuffer(buffer, size)) return 0;
  buffer[0] = '\0';
  return qz::guarded(0, [&] {
    platform::ProfileReader f(filePath().c_str());
    if (!valid(list, f)) return 0;
    return walkOn(list, f, buffer, size);
  });
}

extern "C" int historyGetHistoryStringByIndex(HistoryList* list, uint32_t position, char* buffer,
                                              int size) {
  if (!usableBuffer(buffer, size)) return 0;
  buffer[0] = '\0';
  return qz::guarded(0, [&] {
    platform::ProfileReader f(filePath().c_str());
    if (!valid(list, f) || position >= list->capacity) return 0;
    // Position 0 is the most recent text. With capacity 5 and first slot 3, position 4 gives 7 % 5
    // = slot 2, the oldest.
    uint32_t slot = static_cast<uint32_t>((uint64_t{first(list, f)} + position) % list->capacity);
    return readSlot(list, f, slot, buffer, size);
  });
}

extern "C" int historyAddHistoryString(HistoryList* list, const char* text) {
  if (!usableText(text)) return 0;
  return qz::guarded(0, [&] {
    platform::ProfileEditor f = editFile();
    if (!f.ok() || !valid(list, f)) return 0;
    uint32_t start = first(list, f);
    // The slot before the first is also the oldest one, so a full ring loses its oldest text here.
    // With capacity 4 and first slot 0 the new text goes to slot 3, the one after it to slot 2.
    uint32_t slot = start == 0 ? list->capacity - 1 : start - 1;
    if (slotText(list, f, start) == text) return 1;
    // Must run before the write below, or it would take out the new copy together with the old
    // one.
    removeText(list, f, text);
    if (!f.write(list->name.c_str(), slotKey(list, slot).c_str(), text)) return 0;
    f.write(list->name.c_str(), "historyFirst", std::to_string(slot).c_str());
    return f.commit() ? 1 : 0;
  });
}

extern "C" int historyDeleteHistoryString(HistoryList* list, const char* text) {
  if (text == nullptr || text[0] == '\0') return 0;
  return qz::guarded(0, [&] {
    platform::ProfileEditor f = editFile();
    if (!f.ok() || !valid(list, f)) return 0;
    // A text of more than 260 characters matches no slot, because slotText returns at most that
    // many.
    removeText(list, f, text);
    return f.commit() ? 1 : 0;
  });
}

extern "C" int historyDeleteHistory(HistoryList* list) {
  return qz::guarded(0, [&] {
    platform::ProfileEditor f = editFile();
    if (!f.ok() || !valid(list, f)) return 0;
    // Takes the stored id and length away with the texts, so handles to the list fail valid() from
    // here on; they still have to be closed with historyTermHistory.
    f.write(list->name.c_str(), nullptr, nullptr);
    return f.commit() ? 1 : 0;
  });
}

namespace qz {

void historyStoreReset() {
  initCount = 0;
  historyFile.clear();
}

}  // namespace qz
