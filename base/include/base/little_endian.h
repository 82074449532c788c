// Little-endian integer fields for binary records, whatever the host order.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

// An integer stored as sizeof(T) little-endian bytes, whatever the host order; alignment 1, so
// records built from these fields have no padding.
template <class T>
struct LittleEndian {
  static_assert(std::is_integral_v<T>);
  uint8_t bytes[sizeof(T)];

  // On a little-endian host the bytes are the value itself: one load or store.
  constexpr T get() const {
    if constexpr (std::endian::native == std::endian::little) return std::bit_cast<T>(*this);
    using U = std::make_unsigned_t<T>;
    U value = 0;
    for (unsigned i = sizeof(T); i-- > 0;) value = static_cast<U>((value << 8) | bytes[i]);
    return static_cast<T>(value);
  }
  constexpr void set(T value) {
    if constexpr (std::endian::native == std::endian::little) {
      *this = std::bit_cast<LittleEndian>(value);
      return;
    }
    using U = std::make_unsigned_t<T>;
    U bits = static_cast<U>(value);
    for (unsigned i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  constexpr operator T() const { return get(); }
  constexpr LittleEndian& operator=(T value) {
    set(value);
    return *this;
  }
};

using LE16 = LittleEndian<uint16_t>;
using LES16 = LittleEndian<int16_t>;
using LE32 = LittleEndian<uint32_t>;
using LES32 = LittleEndian<int32_t>;

static_assert(sizeof(LE16) == 2 && alignof(LE16) == 1);
static_assert(sizeof(LE32) == 4 && alignof(LE32) == 1);
static_assert(std::is_trivially_copyable_v<LE32>);

// The integer held by the sizeof(T) little-endian bytes at `bytes`.
template <class T>
T loadLittleEndian(const uint8_t* bytes) {
  LittleEndian<T> field;
  std::memcpy(field.bytes, bytes, sizeof field.bytes);
  return field.get();
}
inline uint16_t loadLE16(const uint8_t* bytes) {
  return loadLittleEndian<uint16_t>(bytes);
}
inline uint32_t loadLE32(const uint8_t* bytes) {
  return loadLittleEndian<uint32_t>(bytes);
}
