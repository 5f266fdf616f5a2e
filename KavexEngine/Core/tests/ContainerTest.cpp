// PArray, PSharray, cluster dependency lists, named semantics and header
// classes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Core/PNamedSemantic.h"

TEST(Array, ResizeAssignAndExternalStorage) {
  PArray<PUInt32> a;
  ASSERT_EQ(a.resize(3), 0);
  EXPECT_EQ(a[2], 0u);
  a[0] = 7;
  a[1] = 8;
  ASSERT_EQ(a.resizeWithPreserve(5), 0);
  EXPECT_EQ(a[1], 8u);
  EXPECT_EQ(a[4], 0u);
  PUInt32* before = a.m_els;
  EXPECT_EQ(a.resizeWithPreserve(5), 0);  // equal count word: nothing
  EXPECT_EQ(a.m_els, before);
  // No block holds 2^31 elements: out of memory, nothing changed.
  for (uint32_t huge : {0x80000000u, 0x80000005u}) {
    EXPECT_EQ(a.resizeWithPreserve(huge), 13) << huge;
    EXPECT_EQ(a.resize(huge), 13) << huge;
  }
  EXPECT_EQ(a.m_els, before);
  EXPECT_EQ(a.m_count, 5u);
  ASSERT_EQ(a.resize(2), 0);
  EXPECT_EQ(a[0], 0u);  // resize drops the contents
  PArray<PUInt32> copy;
  copy = a;
  EXPECT_EQ(copy.getCount(), 2u);
  EXPECT_NE(copy.m_els, a.m_els);

  PUInt32 outside[2] = {5, 6};
  EXPECT_EQ(a.setToExternalArrayWrapper(outside, 0x80000000u), 0);  // refused silently
  EXPECT_TRUE(a.isOwned());
  ASSERT_EQ(a.setToExternalArrayWrapper(outside, 2), 0);
  EXPECT_FALSE(a.isOwned());
  EXPECT_EQ(a.getCount(), 2u);
  ASSERT_EQ(a.resizeWithPreserve(2), 0);  // external: copied into owned storage
  EXPECT_TRUE(a.isOwned());
  EXPECT_EQ(a[1], 6u);
  a.setToExternalArrayWrapper(outside, 2);
  a.destroy();  // never frees the outside storage
  EXPECT_EQ(outside[0], 5u);

  PUInt32* block = PArray<PUInt32>::AllocateNewBlockCopyAndInitialize(outside, 2, 4);
  EXPECT_EQ(block[1], 6u);
  EXPECT_EQ(block[3], 0u);
  PMemory::Free(block);

  PArray<PString, 4> names;
  names.add("a");
  EXPECT_EQ(names.initializeNewBlockAndAddValue(nullptr, PString("x")), 13);
  PString* grown = static_cast<PString*>(PMemory::Allocate(sizeof(PString) * 2, 4));
  ASSERT_EQ(names.initializeNewBlockAndAddValue(grown, PString("b")), 0);
  EXPECT_EQ(names.getCount(), 2u);
  EXPECT_STREQ(names[0].c_str(), "a");
  EXPECT_TRUE(names[1].isOwned());
}

namespace {
struct CountedElement {
  static int s_destroyed;
  uint32_t value = 0;
  ~CountedElement() { ++s_destroyed; }
};
int CountedElement::s_destroyed = 0;
}  // namespace

// Given other storage, the owned elements are destroyed and their block freed;
// given its own storage, nothing is destroyed or freed and the elements stay.
TEST(Array, ExternalWrapperOverItsOwnOrOtherStorage) {
  CountedElement outside[3];
  for (bool own : {false, true}) {
    PArray<CountedElement> a;
    ASSERT_EQ(a.resize(3), 0);
    for (uint32_t i = 0; i < 3; ++i) a[i].value = 10 + i;
    CountedElement* block = a.m_els;
    CountedElement::s_destroyed = 0;
    ASSERT_EQ(a.setToExternalArrayWrapper(own ? block : outside, 3), 0);
    EXPECT_EQ(CountedElement::s_destroyed, own ? 0 : 3) << own;
    EXPECT_FALSE(a.isOwned());
    EXPECT_EQ(a.getCount(), 3u);
    EXPECT_EQ(a.m_els, own ? block : outside);
    if (own) {
      for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(a[i].value, 10 + i);
      // The block is the caller's now.
      for (uint32_t i = 0; i < 3; ++i) block[i].~CountedElement();
      PMemory::Free(block);
    }
    CountedElement::s_destroyed = 0;
    a.destroy();  // external: nothing destroyed
    EXPECT_EQ(CountedElement::s_destroyed, 0);
  }
}

TEST(Sharray, SingleElementInPlaceAndOwnership) {
  PSharray<PString> s;
  ASSERT_EQ(s.add("only"), 0);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(s.getStart()), s.m_u);
  const char* text;
  memcpy(&text, s.m_u, sizeof text);
  EXPECT_EQ(text, s[0].c_str());  // the string pointer itself sits in m_u
  ASSERT_EQ(s.resizeWithPreserve(0), 0);  // the held string is freed (leak checkers watch)
  EXPECT_EQ(s.getStart(), nullptr);

  PString external[3];
  external[0] = "x";
  external[1] = "y";
  external[2] = "z";
  PSharray<PString> one;
  ASSERT_EQ(one.setToExternalArray(external, 1), 0);
  EXPECT_TRUE(one.isOwned());  // copied in place
  EXPECT_NE(one[0].c_str(), external[0].c_str());
  EXPECT_EQ(one.setToExternalArray(external, 0x80000001u), 5);

  PSharray<PString> three;
  ASSERT_EQ(three.setToExternalArray(external, 3), 0);
  EXPECT_FALSE(three.isOwned());
  ASSERT_EQ(three.resizeWithPreserve(3), 0);  // external: owned copy
  EXPECT_TRUE(three.isOwned());
  EXPECT_STREQ(three[2].c_str(), "z");
  PString* start = three.getStart();
  ASSERT_EQ(three.resizeWithPreserve(3), 0);  // owned and equal: nothing
  EXPECT_EQ(three.getStart(), start);
  EXPECT_EQ(three.resizeWithPreserve(0x80000002u), 13);  // no block of 2^31 strings
  EXPECT_EQ(three.getStart(), start);
  EXPECT_EQ(three.m_count, 3u);
  PSharray<PString> shared;
  shared.setToExternalArray(external, 3);
  shared.destroy();  // external: nothing freed
  EXPECT_STREQ(external[1].c_str(), "y");

  PSharray<PString> assigned;
  assigned = three;
  EXPECT_EQ(assigned.getCount(), 3u);
  EXPECT_NE(assigned.getStart(), three.getStart());

  PClusterDependencyList deps;
  ASSERT_EQ(deps.addDependency("clusterA"), 0);
  ASSERT_EQ(deps.addDependency("clusterB"), 0);
  EXPECT_STREQ(deps.getDependencyList()[0].c_str(), "clusterA");
  // The one copy of the name is the one stored: no further allocation can
  // leave the new entry empty behind a success.
  PClusterDependencyList single;
  PMemory::FailAllocationsAfter(1, 1);
  const PResult added = single.addDependency("clusterC");
  PMemory::StopFailingAllocations();
  EXPECT_EQ(added, 0);
  ASSERT_EQ(single.getDependencyList().getCount(), 1u);
  EXPECT_STREQ(single.getDependencyList()[0].c_str(), "clusterC");
}

// A block that cannot be allocated: 13 and nothing changed, for a text,
// an array's new count and a shared array's growth.
TEST(FailedAllocations, AnswerThirteenAndChangeNothing) {
  PString text("old");
  PArray<PUInt32> numbers;
  ASSERT_EQ(numbers.resize(2), 0);
  numbers[1] = 7;
  PSharray<PString> names;
  ASSERT_EQ(names.add("a"), 0);
  ASSERT_EQ(names.add("b"), 0);
  const PString* nameStorage = names.getStart();
  struct Row {
    const char* name;
    std::function<PResult()> change;
  };
  const Row rows[] = {
      {"a text assigned", [&] { return text.assign("new"); }},
      {"an array grown", [&] { return numbers.resizeWithPreserve(3); }},
      {"an array emptied and refilled", [&] { return numbers.resize(1); }},
      {"a shared array grown", [&] { return names.resizeWithPreserve(3); }},
      {"a shared array appended to", [&] { return names.add("c"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PFailingAllocations failing(0);
    EXPECT_EQ(row.change(), 13);
    EXPECT_STREQ(text.c_str(), "old");
    ASSERT_EQ(numbers.getCount(), 2u);
    EXPECT_EQ(numbers[1], 7u);
    ASSERT_EQ(names.getCount(), 2u);
    EXPECT_EQ(names.getStart(), nameStorage);
    EXPECT_STREQ(names[1].c_str(), "b");
  }
  PString copy("kept");
  {
    PFailingAllocations failing(0);
    copy = text;  // an assignment reports nothing and keeps the old value
  }
  EXPECT_STREQ(copy.c_str(), "kept");
  // A builder whose buffer cannot be had keeps its buffer and text, whether
  // reserved, appended to or assigned.
  PStringBuilder builder("old");
  const PStringBuilder longer("a text longer than the old one");
  const char* buffer = builder.c_str();
  const uint32_t capacity = builder.getCapacity();
  const std::string tail(capacity, 'x');  // more than the buffer has room for
  {
    PFailingAllocations failing(0);
    builder.reserve(capacity + 64);
    builder.append(tail.c_str(), static_cast<uint32_t>(tail.size()));
    builder = longer;
    EXPECT_EQ(failing.injected(), 3);
  }
  EXPECT_EQ(builder.c_str(), buffer);
  EXPECT_EQ(builder.getCapacity(), capacity);
  EXPECT_STREQ(builder.c_str(), "old");
}

TEST(Sharray, WriteMaskDropsTheOwnershipBit) {
  PClassDescriptor* cls = PSharray<PString>::DeclareClassDescriptor("PSharray<PString>");
  cls->calculateLayoutOffsets();
  PString external[2];
  external[0] = "a";
  external[1] = "b";
  PSharray<PString> s;
  s.setToExternalArray(external, 2);
  alignas(16) unsigned char out[sizeof s];
  cls->copyWithWriteMask(out, &s);
  PUInt32 count;
  memcpy(&count, out, 4);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(cls->findOwnDataMember("m_count")->getAnnotations().count(), 1u);
  PSharray<PString>::DeclareClassDescriptor("PSharray<PString>");
  EXPECT_EQ(cls->findOwnDataMember("m_count")->getAnnotations().count(), 1u);
  EXPECT_EQ(cls->findOwnDataMember("m_u")->asArray()->setCount(&s, 3), 23);
}

namespace {
struct Kind {
  static constexpr const char* kTypeName = "TestKind";
  const char* m_name;
  Kind* m_next;
  static Kind* s_first;
  static Kind* GetFirstRegistered() { return s_first; }
  static PResult Register(Kind* k) {
    for (Kind* v = s_first; v; v = v->m_next)
      if (strcmp(v->m_name, k->m_name) == 0) return PE_NAME_EXISTS;
    k->m_next = s_first;
    s_first = k;
    return PE_NOERROR;
  }
};
Kind* Kind::s_first = nullptr;
}  // namespace

TEST(NamedSemantics, RegistrationLookupAndFixups) {
  auto* d = PNamedSemanticDescriptorForType<Kind>::GetDescriptor();
  EXPECT_EQ(d->asNamedSemanticDescriptor(), d);
  PArray<Kind*> all;
  ASSERT_EQ(d->getAllSemantics(all), 0);
  EXPECT_EQ(all.getCount(), 0u);
  static Kind a{"Alpha", nullptr}, b{"Beta", nullptr}, c{"Gamma", nullptr}, dup{"Beta", nullptr};
  Kind::Register(&a);
  Kind::Register(&b);
  Kind::Register(&c);
  EXPECT_EQ(Kind::Register(&dup), 18);
  ASSERT_EQ(d->getAllSemantics(all), 0);
  ASSERT_EQ(all.getCount(), 3u);
  EXPECT_EQ(all[0], &c);  // newest first
  // The same count in storage the array does not own: filled where it is.
  Kind* external[3] = {};
  PArray<Kind*> borrowed;
  borrowed.setToExternalArrayWrapper(external, 3);
  ASSERT_EQ(d->getAllSemantics(borrowed), 0);
  EXPECT_EQ(borrowed.m_els, external);
  EXPECT_EQ(external[0], &c);
  EXPECT_EQ(external[2], &a);
  // New storage that cannot be allocated: 13, the array as it was.
  PArray<Kind*> two;
  ASSERT_EQ(two.resize(2), 0);
  Kind** storage = two.m_els;
  {
    PFailingAllocations failing(0);
    EXPECT_EQ(d->getAllSemantics(two), 13);
  }
  EXPECT_EQ(two.getCount(), 2u);
  EXPECT_EQ(two.m_els, storage);
  EXPECT_EQ(d->getSemanticForString("Beta"), &b);
  EXPECT_EQ(d->getSemanticForString(nullptr), nullptr);
  EXPECT_STREQ(d->getStringForSemantic(&a), "Alpha");

  // Annotation semantics: "WriteMask" is not registered, so it does not
  // resolve by name, while annotations that point at it still work.
  PTypeFixupContext ctx;
  void* out = nullptr;
  EXPECT_EQ(PNamedSemantic<PAnnotationSemantic>::ResolveFixupForNamedSemanticPointer(&out, "WriteMask", 10, ctx), 19);
  const void* data = nullptr;
  uint32_t length = 0;
  PNamedSemantic<PAnnotationSemantic>::GetFixupForNamedSemanticPointer(&PAnnotationSemantic::s_step, &data, &length, ctx);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(0, memcmp(data, "Step", 5));
  EXPECT_EQ(PAnnotationSemantic::registerSemantic(&PAnnotationSemantic::s_min), 0);
  EXPECT_EQ(PNamedSemantic<PAnnotationSemantic>::ResolveFixupForNamedSemanticPointer(&out, "Min", 4, ctx), 0);
  EXPECT_EQ(out, &PAnnotationSemantic::s_min);
  // A record of length 0 names nothing: the bytes at its place (the end of a
  // file's data block) are not read as a name.
  EXPECT_EQ(PNamedSemantic<PAnnotationSemantic>::ResolveFixupForNamedSemanticPointer(&out, "Min", 0, ctx), 19);
  EXPECT_EQ(out, nullptr);
  static PAnnotationSemantic otherMin{"Min", nullptr};
  EXPECT_EQ(PAnnotationSemantic::registerSemantic(&otherMin), 18);
  static PAnnotationSemantic unnamed{nullptr, nullptr};
  EXPECT_EQ(PAnnotationSemantic::registerSemantic(&unnamed), 17);
  PAnnotationSemantic::unregisterSemantic(&PAnnotationSemantic::s_min);
  EXPECT_EQ(PNamedSemantic<PAnnotationSemantic>::ResolveFixupForNamedSemanticPointer(&out, "Min", 4, ctx), 19);
  EXPECT_EQ(PType::FindType("TestKind"), nullptr);  // named semantics register themselves only when asked
  EXPECT_GE(PNamedSemanticDescriptor::GetDescriptorList().count(), 1u);
}

namespace {
struct Child : PBase {
  static int s_destroyed;
  ~Child() { ++s_destroyed; }
  PUInt32 v = 0;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<Child> d("TestChild", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() { GetClassDescriptor()->setBound(); }
};
int Child::s_destroyed = 0;

struct Header : PBase {
  uint32_t count = 0;
  Child* children = nullptr;
  static void VisitChildren(Header* h, PIChildClassVisitor& visitor) {
    visitor.visitChildArray(h->children, h->count, Child::GetClassDescriptor(), 0);
  }
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorHeader<Header> d("TestHeader", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() { GetClassDescriptor()->setBound(); }
};
}  // namespace

TEST(HeaderClass, DestroyVisitsChildrenAndUniqueTypes) {
  PClassDescriptor* h = Header::GetClassDescriptor();
  EXPECT_TRUE(h->getFlags() & PClassDescriptor::FlagHeader);
  alignas(Child) unsigned char storage[sizeof(Child) * 3];
  Child* kids = reinterpret_cast<Child*>(storage);
  for (int i = 0; i < 3; ++i) new (&kids[i]) Child();
  Header header;
  header.count = 3;
  header.children = kids;
  EXPECT_TRUE(h->destroyInstance(&header));
  EXPECT_EQ(Child::s_destroyed, 3);
  PDeleteChildrenVisitor deleter;
  EXPECT_TRUE(deleter.isDestroying());

  PType* result = PUniqueTypeIDGenerator<PResult>::GetTypeID();
  EXPECT_EQ(result, PUniqueTypeIDGenerator<PResult>::GetTypeID());
  EXPECT_EQ(result->m_size, 4u);
  EXPECT_STREQ(result->m_name, "Kavex::PResult");
  EXPECT_EQ(PType::FindType(result->m_name), nullptr);  // kept out of the type table
  enum class Mode : uint16_t { A, B };
  PType* mode = PUniqueTypeIDGenerator<Mode>::GetTypeID("TestMode");
  EXPECT_STREQ(mode->m_name, "TestMode");
  EXPECT_EQ(mode->m_size, 2u);
  EXPECT_EQ(PUtility::s_moduleFlag, 1);
}

namespace {
struct Counted : PBase {
  PSharray<PUInt32> values;
  PUInt32 hidden = 0;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<Counted> d("TestCounted", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    static PClassDataMemberKavexSharray<PUInt32> v(d, "values", KX_OFFSETOF(Counted, values), 0, "PSharray<PUInt32>");
    static PClassDataMember h(d, PTypeDefault<PUInt32>::GetType(), "hidden", KX_OFFSETOF(Counted, hidden),
                              PClassMember::FlagHidden);
    d->setBound();
  }
};
}  // namespace

TEST(Sharray, ByteSwapReadsTheConvertedCount) {
  PClassDescriptor* d = Counted::GetClassDescriptor();
  d->calculateLayoutOffsets();
  d->getDefaultBuffer();
  PSharray<PUInt32>::DeclareClassDescriptor(nullptr)->calculateLayoutOffsets();
  alignas(16) unsigned char image[sizeof(Counted)] = {};
  Counted* c = reinterpret_cast<Counted*>(image);
  const size_t at = KX_OFFSETOF(Counted, values);
  const PUInt32 swappedOne = 0x01000000u, element = 0x11223344u, hidden = 0xAABBCCDDu;
  memcpy(image + at, &swappedOne, 4);
  memcpy(image + at + KX_OFFSETOF(PSharray<PUInt32>, m_u), &element, 4);
  memcpy(image + KX_OFFSETOF(Counted, hidden), &hidden, 4);
  d->swapInstanceEndianness(c, true);
  PUInt32 word;
  memcpy(&word, image + at, 4);
  EXPECT_EQ(word, 1u);
  memcpy(&word, image + at + KX_OFFSETOF(PSharray<PUInt32>, m_u), 4);
  EXPECT_EQ(word, 0x44332211u);  // one element in place: swapped
  memcpy(&word, image + KX_OFFSETOF(Counted, hidden), 4);
  EXPECT_EQ(word, 0xDDCCBBAAu);  // hidden from scripts only

  const PUInt32 swappedTwo = 0x02000000u;
  const uint64_t pointerWord = 0x0102030405060708ull;
  memcpy(image + at, &swappedTwo, 4);
  memcpy(image + at + KX_OFFSETOF(PSharray<PUInt32>, m_u), &pointerWord, 8);
  d->swapInstanceEndianness(c, true);
  uint64_t after;
  memcpy(&after, image + at + KX_OFFSETOF(PSharray<PUInt32>, m_u), 8);
  EXPECT_EQ(after, pointerWord);  // a pointer word is left alone
}
