// The field-wise bounds of SNF glyph records, gathered one record at a time, so that the loop
// that makes the records can take them as it goes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "compiler/fon/fon.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Minima and maxima of the five metrics, the attributes ANDed and ORed, the widest overhang
// (right bearing past the advance) and whether a record was missing. The largest advance is at
// least 0.
struct SnfBounds {
#if defined(__SSE2__)
  // A record's six 16-bit fields are lanes of one vector (the host is little-endian).
  __m128i mins = _mm_set1_epi16(INT16_MAX);
  __m128i maxs = _mm_set_epi16(0, 0, 0, INT16_MIN, INT16_MIN, 0, INT16_MIN, INT16_MIN);
  __m128i ands = _mm_set1_epi16(-1);
  __m128i ors = _mm_setzero_si128();
#else
  int16_t min[6] = {INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX, -1};
  int16_t max[6] = {INT16_MIN, INT16_MIN, 0, INT16_MIN, INT16_MIN, 0};
#endif
  int widest = INT16_MIN;
  bool missing = false;

#if defined(__SSE2__)
  // Takes an existing record, held as a vector, into the bounds; its overhang is given apart.
  void add(__m128i record, int overhang) {
    mins = _mm_min_epi16(mins, record);
    maxs = _mm_max_epi16(maxs, record);
    ands = _mm_and_si128(ands, record);
    ors = _mm_or_si128(ors, record);
    widest = std::max(widest, overhang);
  }
#endif

  // Takes an existing record into the bounds.
  void add(const SnfCharInfo& ci) {
#if defined(__SSE2__)
    add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&ci)),
        ci.rightSideBearing - ci.characterWidth);
#else
    const int16_t fields[6] = {ci.leftSideBearing, ci.rightSideBearing,
                               ci.characterWidth,  ci.ascent,
                               ci.descent,         static_cast<int16_t>(ci.attributes.get())};
    for (int f = 0; f < 5; ++f) {
      min[f] = std::min(min[f], fields[f]);
      max[f] = std::max(max[f], fields[f]);
    }
    min[5] = static_cast<int16_t>(min[5] & fields[5]);
    max[5] = static_cast<int16_t>(max[5] | fields[5]);
    widest = std::max(widest, ci.rightSideBearing - ci.characterWidth);
#endif
  }

  // The bounds as records: the minima with the attributes ANDed, the maxima with them ORed.
  void take(SnfCharInfo& mn, SnfCharInfo& mx) const {
#if defined(__SSE2__)
    alignas(16) int16_t lanes[4][8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), mins);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), ands);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), maxs);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[3]), ors);
    set(mn, lanes[0], lanes[1][5]);
    set(mx, lanes[2], lanes[3][5]);
#else
    set(mn, min, min[5]);
    set(mx, max, max[5]);
#endif
  }

 private:
  static void set(SnfCharInfo& to, const int16_t* fields, int16_t attributes) {
    to = SnfCharInfo{};
    to.leftSideBearing = fields[0];
    to.rightSideBearing = fields[1];
    to.characterWidth = fields[2];
    to.ascent = fields[3];
    to.descent = fields[4];
    to.attributes = static_cast<uint16_t>(attributes);
  }
};
