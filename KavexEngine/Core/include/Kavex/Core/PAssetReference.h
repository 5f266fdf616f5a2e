#pragma once
// Asset references: clusters offer objects to each other by id.
//
// PAssetReference {id, object, class, owning cluster} is entered into the
// engine-wide PAssetRegistry (a red-black tree keyed by PAssetRegistry::
// HashName of the id, then the id compared case-insensitively; one
// PCriticalSectionSimple guards every access). A PAssetReferenceImport names
// a wanted id and class; pointer slots waiting for it are chained through
// the slots themselves while loading, and resolve() writes the found object
// (or the class's fallback object) into every chained slot.
#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PCriticalSection.h"

class PAssetReference : public PBase {
 public:
  PAssetReference(const char* id, PBase* asset, PClassDescriptor* assetType, PCluster* owningCluster = nullptr);
  ~PAssetReference();
  PAssetReference(const PAssetReference&) = delete;
  PAssetReference& operator=(const PAssetReference&) = delete;

  // null for a null id or when no list can be had; a registration refused
  // as duplicate still gives the (unregistered) reference.
  static PAssetReference* CreateInCluster(const char* id, PBase* asset, PClassDescriptor* assetType, PCluster* cluster);
  // 21 without id, 18 for a key already present.
  PResult addToRegistry();
  void removeFromRegistry();
  bool isRegistered() const { return !m_node.isSelfLinked(); }
  PResult getConstructionResult() const { return m_constructionResult; }

  PString getID() const { return m_id; }
  // The script method "getID": the id text.
  const char* getIDText() const { return m_id.c_str(); }
  PTypedObject getAssetInternal() const;
  PClassDescriptor* getAssetType() const { return m_assetType; }

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);
  // Registers loaded references of one list (owner cluster set first).
  static PResult FixObjectsAfterLoading(PInstanceList* list);

  PRedBlackTreeNode m_node;
  uint32_t m_keyHash = 0;
  const char* m_keyText = nullptr;
  PString m_id;
  PBase* m_asset;
  PClassDescriptor* m_assetType;
  PCluster* m_owningCluster;

 private:
  PAssetReference() : m_asset(nullptr), m_assetType(nullptr), m_owningCluster(nullptr) {}
  PResult m_constructionResult = PE_NOERROR;
};

class PAssetReferenceImport : public PBase {
 public:
  PAssetReferenceImport();
  PAssetReferenceImport(const PAssetReferenceImport& other) : PAssetReferenceImport() { *this = other; }
  PAssetReferenceImport& operator=(const PAssetReferenceImport& other);

  // Writes the registered object (or the target class's fallback object)
  // into every chained slot; nothing happens when the chain is empty.
  PResult resolve();
  PResult setID(const char* id);
  void setTargetAssetType(PClassDescriptor* cls) { m_targetAssetType = cls; }
  // Chains a pointer slot to this import (what the loader's fixups do).
  void chainSlot(void** slot) {
    *slot = m_chain;
    m_chain = slot;
  }
  bool hasWaitingSlots() const { return m_chain != nullptr; }

  // Pointer fixups: the import's index in the cluster's import list as a
  // u16 (length word 0x80000002); 7 without an import list.
  static PResult getPointerFixup(const void* object, const void** outData, uint32_t* outLength,
                                 const PTypeFixupContext& context);
  static PResult resolvePointerFixup(void** slot, const void* data, uint32_t length, const PTypeFixupContext& context);

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PClassDescriptor* m_targetAssetType;
  PString m_id;
  void* m_chain = nullptr;
};

class PAssetRegistry {
 public:
  // UTF-8 code points folded by h = h * 33 + (cp & 0x1F); null gives seed.
  static uint32_t HashName(const char* text, uint32_t seed = 1973);
  // Caller holds the lock.
  static PAssetReference* find(const char* id);
  static PAssetReference* findLocked(const char* id);
  static PAssetReference* findEntryForObject(const PBase* object);
  // Appends every entry matching the patterns and class; 0 or 13.
  static PResult findAssets(PSharray<PAssetReference*>& out, const char* namePattern, const char* prefixPattern,
                            PClassDescriptor* cls);
  // 22 when already initialised.
  static PResult Initialize();
  // 21 when not initialised.
  static PResult Terminate();
  static PCriticalSectionSimple& GetLock();
  static PRedBlackTree& GetTree();
  static uint32_t GetCount();
};
