// Builds the bytes of one compiled resource: fixed records first, then a text area that the
// records' QzTextRef fields are patched to point into.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/resource_formats.h"

class RecordWriter {
 public:
  // Appends `record`'s bytes; answers its offset.
  template <class T>
  size_t add(const T& record) {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) == 1);
    size_t offset = bytes_.size();
    bytes_.append(reinterpret_cast<const char*>(&record), sizeof record);
    return offset;
  }
  // Appends raw bytes (pixel rows).
  void addBytes(const std::string& bytes) { bytes_ += bytes; }
  // The QzTextRef at `refOffset` is to point at `text` in the text area.
  void text(size_t refOffset, std::string text) { texts_.emplace_back(refOffset, std::move(text)); }
  // The resource: records, then every text followed by a NUL, with the references patched.
  std::string finish() {
    std::string out = bytes_;
    for (const auto& [refOffset, text] : texts_) {
      QzTextRef ref;
      ref.offset = static_cast<uint32_t>(out.size());
      ref.length = static_cast<uint32_t>(text.size());
      std::memcpy(out.data() + refOffset, &ref, sizeof ref);
      out += text;
      out += '\0';
    }
    return out;
  }

 private:
  std::string bytes_;
  std::vector<std::pair<size_t, std::string>> texts_;
};
