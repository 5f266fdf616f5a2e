#pragma once
// The engine's worker-thread count from the processor identification
// instruction. WorkerCountFromCpuid is a pure function of the registers so
// every vendor and flag combination can be tested.
#include <cstdint>

struct PCpuidRegisters {
  uint32_t leaf0[4];  // eax (highest standard leaf), ebx, ecx, edx
  uint32_t leaf1[4];  // eax, ebx (bits 16-23: logical processor count), ecx, edx (bit 28: hyper-threading)
};

// Intel or AMD (by the first four letters of the vendor string, which is
// ebx, edx, ecx of leaf 0) with a non-zero highest leaf: the logical count
// of leaf 1 when the hyper-threading bit is set, else 1. Other vendors: 1.
// A logical count of 0 is taken as 1.
uint32_t WorkerCountFromCpuid(const PCpuidRegisters& registers);

// The registers of this processor (all zero where the instruction is missing).
PCpuidRegisters ReadCpuid();
