// Stored names and ids from cluster files reach the core through the fixup
// resolvers, the asset-id hash and the asset pattern search: none may read
// outside the data or crash, whatever the bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Kavex/Core/PAssetReference.h"
#include "Kavex/Core/PNamedSemantic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    PType::RegisterBasicTypes();
    return true;
  }();
  (void)ready;
  PTypeFixupContext context;
  void* out = nullptr;
  const uint32_t length = static_cast<uint32_t>(size);
  PType::ResolveFixupForTypePointer(&out, size ? data : nullptr, length, context);
  PNamedSemantic<PAnnotationSemantic>::ResolveFixupForNamedSemanticPointer(&out, size ? data : nullptr, length, context);

  std::vector<char> text(data, data + size);
  text.push_back(0);
  PAssetRegistry::HashName(text.data());
  const size_t half = size / 2;
  std::vector<char> pattern(text.begin(), text.begin() + static_cast<long>(half));
  pattern.push_back(0);
  PAssetReference ref(text.data(), nullptr, PBase::GetClassDescriptor());
  PSharray<PAssetReference*> found;
  PAssetRegistry::findAssets(found, pattern.data(), text.data() + half, nullptr);
  return 0;
}
