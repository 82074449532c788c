// Keeps exceptions inside the library: an exported function answers its failure value instead.
#pragma once

#include <utility>

namespace qz {

template <class R, class F>
R guarded(R failure, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    return failure;
  }
}

}  // namespace qz
