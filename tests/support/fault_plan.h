// The failing implementation of the compiler's fault seam: fails the nth operation of a kind.
#pragma once

#include <atomic>

#include "compiler/core/core.h"

// Fails the nth allocation, file creation, write, seek, flush, close, rename, link or link by
// descriptor from the time of arming (1 = the next one), each kind on its own; counts every
// operation, from any thread. A failure sets errno as the system would: ENOMEM for memory, ENOSPC
// for a write, EIO otherwise.
class FailNth : public FaultPlan {
 public:
  void failAt(FaultPoint point, long long nth);
  // Operations of a kind done since construction.
  long long count(FaultPoint point) const;
  bool fails(FaultPoint point) override;

 private:
  static constexpr int kinds = 9;
  std::atomic<long long> counts_[kinds] = {};
  std::atomic<long long> failAt_[kinds] = {};
};
