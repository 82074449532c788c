// Fails the nth operation of a kind.
#include "support/fault_plan.h"

#include <cerrno>

namespace {

int index(FaultPoint point) {
  return static_cast<int>(point);
}

}  // namespace

void FailNth::failAt(FaultPoint point, long long nth) {
  // The target is counted from construction: with 5 operations done, nth = 2 arms the 7th. Zero or
  // less disarms.
  failAt_[index(point)] = nth > 0 ? counts_[index(point)] + nth : 0;
}

long long FailNth::count(FaultPoint point) const {
  return counts_[index(point)];
}

bool FailNth::fails(FaultPoint point) {
  long long done = ++counts_[index(point)];
  long long armed = failAt_[index(point)];
  // Just the exact number fails, so later operations succeed until the kind is armed again.
  if (armed == 0 || done != armed) return false;
  errno = point == FaultPoint::allocate ? ENOMEM : point == FaultPoint::write ? ENOSPC : EIO;
  return true;
}
