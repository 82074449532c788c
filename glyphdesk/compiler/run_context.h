// The state of one compile or index run, passed to the readers and writers: the fault plan of a
// test, the memory that ran out, the readers' diagnostics and the atom table. Runs on several
// threads each have their own; nothing of a run is shared between them.
#pragma once

#include "glyphdesk/compiler/atom_table.h"
#include "glyphdesk/compiler/result_codes.h"

// The operations a test may make fail.
enum class FaultPoint { allocate, open, write, seek, flush, close, rename };

// The one seam through which tests make a run fail: the memory layer and the output files ask it
// before each allocation and file operation. A run without one fails only where the system does.
class FaultPlan {
 public:
  virtual ~FaultPlan() = default;
  // Counts one operation; true (with errno set as the system would) when it is to fail. Called
  // from every thread of a run.
  virtual bool fails(FaultPoint point) = 0;
};

struct RunContext {
  RunContext() = default;
  explicit RunContext(FaultPlan* plan) : faults(plan) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  FaultPlan* faults = nullptr;
  unsigned long long memoryFailures = 0;  // allocations that found no memory (injected included)
  ReaderDiagnostics diagnostics;
  AtomTable atoms;
};

// Whether the run's fault plan fails this operation now.
inline bool runFails(RunContext& run, FaultPoint point) {
  return run.faults != nullptr && run.faults->fails(point);
}
