// The cluster analysis report: where the bytes of a cluster file go, logged
// at level 2.
#pragma once

#include <cstdint>

#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PStream.h"

namespace Kavex::PSerialization::PBinary {

// What the report asks of the running program about a class of the file.
class PClusterRuntimeInfo {
public:
    virtual ~PClusterRuntimeInfo() = default;
    // True when the class exists at run time, with its size and the
    // overallocation bytes each object gets.
    virtual bool findClass(const char* name, uint32_t* size, uint32_t* overallocation) const = 0;
};

// Reads the file from the stream without keeping anything and logs the
// report. Without run-time information every class counts as known with its
// file size. Nothing is sized from a count before its bytes have arrived; a
// file cut short ends the report where its bytes run out. After the report
// the GL data is checked as a load reads it (the inspector's check). 6 for a
// corrupt file, 9 for one cut short, read errors as they come; `section`
// (optional) tells where reading stopped.
PResult analyzeClusterFile(PStreamReader& stream, const PClusterRuntimeInfo* runtime,
                           PClusterSection* section = nullptr);

// The engine's report: 21 before the serialization module initialised; the
// file's namespace is matched onto the running program (its layout report
// logged, dynamic classes made in a temporary cluster), and run-time class
// sizes and overallocations are reported. The platform data is only counted:
// the report gives 0 once its last line is written.
PResult analyzeCluster(PStreamReader& stream, PClusterSection* section = nullptr);

}  // namespace Kavex::PSerialization::PBinary
