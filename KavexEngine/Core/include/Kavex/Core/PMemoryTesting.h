#pragma once
// Tests only: make engine allocations fail on purpose.
//
//   for (int64_t k = 0;; ++k) {
//     PFailingAllocations failing(k, 1);   // the k-th allocation fails
//     ... run the code under test ...
//     if (failing.injected() == 0) break;  // it ran through: done
//     ... check the outcome is empty and consistent ...
//   }
#include "Kavex/Core/PMemory.h"

class PFailingAllocations {
 public:
  explicit PFailingAllocations(int64_t skip, int64_t failures = -1) { PMemory::FailAllocationsAfter(skip, failures); }
  ~PFailingAllocations() { PMemory::StopFailingAllocations(); }
  PFailingAllocations(const PFailingAllocations&) = delete;
  PFailingAllocations& operator=(const PFailingAllocations&) = delete;
  // Allocations refused so far.
  int64_t injected() const { return PMemory::InjectedFailureCount(); }
};
