/*
 * Reads the first two CPUID leaves into a register record and derives a worker count from such a
 * record, falling back to 1 whenever the registers give no usable count.
 */
#include "Kavex/Framework/PCpuInfo.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

uint32_t WorkerCountFromCpuid(const PCpuidRegisters& r) {
  char vendor[13] = {};
  // The vendor text lies in EBX, EDX, ECX order, hence indexes 1, 3, 2.
  std::memcpy(vendor, &r.leaf0[1], 4);
  std::memcpy(vendor + 4, &r.leaf0[3], 4);
  std::memcpy(vendor + 8, &r.leaf0[2], 4);
  const bool known = std::strncmp(vendor, "Genu", 4) == 0 || std::strncmp(vendor, "Auth", 4) == 0;
  if (!known || r.leaf0[0] == 0) return 1;
  if ((r.leaf1[3] & (1u << 28)) == 0) return 1;
  // A leaf1[1] of 0x00100800 gives 0x10, so 16.
  const uint32_t logical = (r.leaf1[1] >> 16) & 0xFF;
  return logical == 0 ? 1 : logical;
}

PCpuidRegisters ReadCpuid() {
  PCpuidRegisters r{};
#if defined(__x86_64__) || defined(__i386__)
  __cpuid(0, r.leaf0[0], r.leaf0[1], r.leaf0[2], r.leaf0[3]);
  if (r.leaf0[0] >= 1) __cpuid(1, r.leaf1[0], r.leaf1[1], r.leaf1[2], r.leaf1[3]);
#endif
  return r;
}
