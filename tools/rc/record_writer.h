// Builds the bytes of one compiled resource: fixed records first, then a text area that the
// records' QzTextRef fields are patched to point into.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_writer.h"
#include "base/resource_formats.h"

class RecordWriter {
 public:
  // Appends `record`'s bytes; answers its offset.
  template <class T>
  size_t add(const T& record) {
    size_t offset = bytes_.position();
    bytes_.record(record);
    return offset;
  }
  // Appends raw bytes (pixel rows).
  void addBytes(const std::string& bytes) { bytes_.bytes(bytes.data(), bytes.size()); }
  // The QzTextRef at `refOffset` is to point at `text` in the text area.
  void text(size_t refOffset, std::string text) { texts_.emplace_back(refOffset, std::move(text)); }
  // The resource: records, then every text followed by a NUL, with the references patched.
  std::string finish() {
    for (const auto& [refOffset, text] : texts_) {
      QzTextRef ref;
      ref.offset = static_cast<uint32_t>(bytes_.position());
      ref.length = static_cast<uint32_t>(text.size());
      bytes_.patchRecord(refOffset, ref);
      bytes_.bytes(text.data(), text.size());
      bytes_.u8(0);
    }
    texts_.clear();
    const char* data = reinterpret_cast<const char*>(bytes_.data());
    return bytes_.ok() ? std::string(data, bytes_.position()) : std::string();
  }

 private:
  ByteWriter bytes_;
  std::vector<std::pair<size_t, std::string>> texts_;
};
