// Types, namespaces, class descriptors and data members. The byte images of
// the default object, validation buffer and write mask are compared byte for
// byte: the cluster loader relies on them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "TestSink.h"

namespace {

struct Inner : PBase {
  PUInt32 a = 7;
  PUInt16 b = 3;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<Inner> d("TestInner", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    static PClassDataMember ma(d, PTypeDefault<PUInt32>::GetType(), "a", KX_OFFSETOF(Inner, a), 0);
    static PClassDataMember mb(d, PTypeDefault<PUInt16>::GetType(), "b", KX_OFFSETOF(Inner, b), 0);
    d->setBound();
  }
};

struct Outer : PBase {
  virtual ~Outer() = default;
  PUInt32 x = 1;
  Inner inner;
  float* ptr = nullptr;
  PUInt8 tail = 9;
  PArray<PUInt32> arr;
  PSharray<PString> names;
  PUInt32 masked = 0xFFFFFFFFu;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<Outer> d("TestOuter", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    static PClassDataMember mx(d, PTypeDefault<PUInt32>::GetType(), "x", KX_OFFSETOF(Outer, x), 0);
    static PClassDataMember mi(d, Inner::GetClassDescriptor(), "inner", KX_OFFSETOF(Outer, inner), 0);
    static PClassDataMember mp(d, PTypeDefault<float>::GetType(), "ptr", KX_OFFSETOF(Outer, ptr),
                               PClassMember::FlagPointer);
    static PClassDataMember mt(d, PTypeDefault<PUInt8>::GetType(), "tail", KX_OFFSETOF(Outer, tail), 0);
    static PClassDataMemberKavexArray<PUInt32> ma(d, "arr", KX_OFFSETOF(Outer, arr), 0, "PArray<PUInt32>");
    static PClassDataMemberKavexSharray<PString> ms(d, "names", KX_OFFSETOF(Outer, names), 0, "PSharray<PString>");
    static PClassDataMember mm(d, PTypeDefault<PUInt32>::GetType(), "masked", KX_OFFSETOF(Outer, masked), 0);
    static PAnnotationWithValue<unsigned int> mask(&PAnnotationSemantic::s_writeMask, PTypeDefault<PUInt32>::GetType(),
                                                   0, 2147483647u);
    if (!mask.m_link.isLinked()) d->addAnnotationToDataMember("masked", &mask);
    d->setBound();
  }
};

std::vector<unsigned char> Bytes(const unsigned char* p, size_t n) { return std::vector<unsigned char>(p, p + n); }

void Fill(std::vector<unsigned char>& v, size_t at, size_t n, unsigned char value) {
  for (size_t i = 0; i < n; ++i) v[at + i] = value;
}

}  // namespace

TEST(TypeTable, RegistrationLookupAndFixups) {
  PType::RegisterBasicTypes();
  PType* f = PTypeDefault<float>::GetType();
  EXPECT_FALSE(PType::registerType(f));  // already there
  EXPECT_EQ(PType::FindType("float"), f);
  PType empty("", 4, 4);
  EXPECT_TRUE(PType::registerType(&empty));
  EXPECT_EQ(PType::FindType(""), &empty);
  PType unnamed(nullptr, 4, 4);
  EXPECT_FALSE(PType::registerType(&unnamed));
  // "P" and "0" share a hash: both are found by name.
  PType p("P", 1, 1), zero("0", 1, 1);
  ASSERT_EQ(PNameHash("P"), PNameHash("0"));
  EXPECT_TRUE(PType::registerType(&p));
  EXPECT_TRUE(PType::registerType(&zero));
  EXPECT_EQ(PType::FindType("P"), &p);
  EXPECT_EQ(PType::FindType("0"), &zero);
  EXPECT_GT(PType::GetTypeTable().validate(), 0);

  // "PType" (members pointing at any type) is registered with the size and
  // the alignment of a type object on this build: it holds pointers, 8-byte
  // aligned.
  EXPECT_EQ(PType::FindType("PType"), PType::GetTypeOfTypes());
  EXPECT_EQ(PType::GetTypeOfTypes()->m_size, sizeof(PType));
  EXPECT_EQ(PType::GetTypeOfTypes()->m_alignment, 8u);

  PTypeFixupContext ctx;
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(PType::GetTypeOfTypes()->resolveFixupForPointer(&out, "PUInt32", 8, ctx), 0);
  EXPECT_EQ(out, PTypeDefault<PUInt32>::GetType());
  EXPECT_EQ(PType::GetTypeOfTypes()->resolveFixupForPointer(&out, "NoSuchType", 11, ctx), 19);
  EXPECT_EQ(out, nullptr);
  // Names are read only inside their record: one of length 0 names nothing
  // (in a cluster its place can be the end of the user fixup data).
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(PType::GetTypeOfTypes()->resolveFixupForPointer(&out, "PUInt32", 0, ctx), 19);
  EXPECT_EQ(out, nullptr);
  const void* data = nullptr;
  uint32_t length = 0;
  EXPECT_EQ(PType::GetTypeOfTypes()->getFixupForPointer(PTypeDefault<double>::GetType(), &data, &length, ctx), 0);
  EXPECT_STREQ(static_cast<const char*>(data), "double");
  EXPECT_EQ(length, 7u);
  EXPECT_EQ(f->getFixupForPointer(f, &data, &length, ctx), 21);  // basic types have no callbacks

  // Swapping: two-byte-plus types reverse, bool never changes.
  PQWord q{0x0102030405060708ull, 0x1112131415161718ull};
  PQWord original = q;
  PTypeDefault<PQWord>::GetType()->swapEndianness(&q, true);
  EXPECT_EQ(q.lo, 0x1817161514131211ull);
  PTypeDefault<PQWord>::GetType()->swapEndianness(&q, true);
  EXPECT_TRUE(q == original);
  bool b = true;
  EXPECT_TRUE(PTypeDefault<bool>::GetType()->swapEndianness(&b, true));
  EXPECT_TRUE(b);
  PUInt32 u = 0x11223344;
  PTypeDefault<PUInt32>::GetType()->swapEndianness(&u, true);
  EXPECT_EQ(u, 0x44332211u);
}

TEST(Namespace, ClassOrderLookupAndLateAdd) {
  RecordingSink sink;
  PNamespace ns;
  PClassDescriptor a(&ns, "NsA", 4, 4, PBase::GetClassDescriptor(), 0);
  PClassDescriptor b(&ns, "NsB", 4, 4, &a, 0);
  PClassDescriptor c(&ns, "NsC", 4, 4, &a, 0);
  ns.addClass(&b);
  ns.addClass(&a);
  ns.addClass(&c);
  std::vector<std::string> order;
  for (PClassDescriptor* cls : PListRange<PClassDescriptor>(ns.getClassList())) order.push_back(cls->m_name);
  EXPECT_EQ(order, (std::vector<std::string>{"NsA", "NsC", "NsB"}));
  // A cluster namespace is a child of the global one while it has classes.
  EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor("NsC"), &c);
  EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor(nullptr), nullptr);
  PClassDescriptor dup(&ns, "NsA", 4, 4);
  ns.addClass(&dup);
  EXPECT_EQ(sink.count("A class descriptor with the name \"NsA\" already exists in this namespace"), 1u);
  ns.removeClass(&a);
  ns.removeClass(&b);
  ns.removeClass(&c);
  EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor("NsC"), nullptr);
  // The reflected classes of namespaces, class descriptors and clusters: their
  // objects' size, 16-byte aligned, abstract.
  struct Row {
    PClassDescriptor* cls;
    uint32_t size;
  };
  for (Row row : {Row{PNamespace::GetClassDescriptor(), sizeof(PNamespace)},
                  Row{PClassDescriptor::GetClassDescriptor(), sizeof(PClassDescriptor)},
                  Row{PCluster::GetClassDescriptor(), sizeof(PCluster)}}) {
    SCOPED_TRACE(row.cls->m_name);
    EXPECT_EQ(row.cls->m_size, row.size);
    EXPECT_EQ(row.cls->m_alignment, 16u);
    EXPECT_TRUE(row.cls->isAbstract());
  }
}

TEST(ClassDescriptor, ByteImagesOfDefaultValidationAndWriteMask) {
  PClassDescriptor* d = Outer::GetClassDescriptor();
  PNamespace::initializeClasses();  // the global namespace lays out and builds
  PClassDescriptor* inner = Inner::GetClassDescriptor();
  ASSERT_NE(d->getDefaultBuffer(), nullptr);
  const size_t n = sizeof(Outer);
  ASSERT_EQ(d->m_size, n);

  // Default object: the image of a constructed Outer.
  Outer reference;
  std::vector<unsigned char> def = Bytes(d->getDefaultBuffer(), n);
  EXPECT_EQ(0, memcmp(def.data() + KX_OFFSETOF(Outer, x), &reference.x, 4));
  EXPECT_EQ(def[KX_OFFSETOF(Outer, tail)], 9);
  PUInt32 innerA;
  memcpy(&innerA, def.data() + KX_OFFSETOF(Outer, inner) + KX_OFFSETOF(Inner, a), 4);
  EXPECT_EQ(innerA, 7u);

  std::vector<unsigned char> val(n, 0xFF), wm(n, 0x00);
  auto plain = [&](size_t at, size_t size) {
    Fill(val, at, size, 0);
    Fill(wm, at, size, 0xFF);
  };
  plain(KX_OFFSETOF(Outer, x), 4);
  const size_t in = KX_OFFSETOF(Outer, inner);
  plain(in + KX_OFFSETOF(Inner, a), 4);
  plain(in + KX_OFFSETOF(Inner, b), 2);
  Fill(val, KX_OFFSETOF(Outer, ptr), sizeof(void*), 0);  // pointer: never written
  plain(KX_OFFSETOF(Outer, tail), 1);
  const size_t arr = KX_OFFSETOF(Outer, arr);
  Fill(val, arr, 4, 0);
  const unsigned char countMask[4] = {0xFF, 0xFF, 0xFF, 0x7F};
  memcpy(&wm[arr], countMask, 4);
  Fill(val, arr + KX_OFFSETOF(PArray<PUInt32>, m_els), sizeof(void*), 0);
  const size_t sh = KX_OFFSETOF(Outer, names);
  Fill(val, sh, 4, 0);
  memcpy(&wm[sh], countMask, 4);
  Fill(val, sh + KX_OFFSETOF(PSharray<PString>, m_u), sizeof(void*), 0);  // PString image: covered, mask 0
  const size_t masked = KX_OFFSETOF(Outer, masked);
  Fill(val, masked, 4, 0);
  memcpy(&wm[masked], countMask, 4);

  EXPECT_EQ(Bytes(d->getValidationBuffer(), n), val);
  EXPECT_EQ(Bytes(d->getWriteMaskBuffer(), n), wm);
  EXPECT_TRUE(d->getFlags() & PClassDescriptor::FlagHasSharray);
  EXPECT_FALSE(d->getFlags() & PClassDescriptor::FlagValidationAllZero);
  EXPECT_TRUE(inner->isBound());
  EXPECT_TRUE(d->isTypeOf(PBase::GetClassDescriptor()));
  EXPECT_TRUE(d->isTypeOf(d));
  EXPECT_FALSE(inner->isTypeOf(d));

  // The container classes got their names from the first declaration and
  // carry exactly one annotation on m_count.
  PClassDescriptor* arrayClass = PArray<PUInt32>::DeclareClassDescriptor("PArray<PUInt32>");
  EXPECT_STREQ(arrayClass->m_name, "PArray<PUInt32>");
  EXPECT_EQ(arrayClass->findOwnDataMember("m_count")->getAnnotations().count(), 1u);
}

namespace {
// A fixed array whose elements carry the "WriteMask" annotation.
struct MaskedPair : PBase {
  PUInt32 flags[2] = {0, 0};
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<MaskedPair> d("TestMaskedPair", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    static PClassDataMemberArrayFixedSize mf(d, PTypeDefault<PUInt32>::GetType(), "flags",
                                             KX_OFFSETOF(MaskedPair, flags), 0, 2);
    static PAnnotationWithValue<unsigned int> mask(&PAnnotationSemantic::s_writeMask, PTypeDefault<PUInt32>::GetType(),
                                                   0, 2147483647u);
    if (!mask.m_link.isLinked()) d->addAnnotationToDataMember("flags", &mask);
    d->setBound();
  }
};
}  // namespace

TEST(ClassDescriptor, ApplyDefaultsAndWriteMaskCopies) {
  // An annotated fixed array: every element loses bit 31 when written, none
  // is written as 0 and none keeps the bit.
  {
    PClassDescriptor* pair = MaskedPair::GetClassDescriptor();
    pair->calculateLayoutOffsets();
    MaskedPair in, out;
    in.flags[0] = in.flags[1] = 0xFFFFFFFFu;
    pair->copyWithWriteMask(&out, &in);
    EXPECT_EQ(out.flags[0], 0x7FFFFFFFu);
    EXPECT_EQ(out.flags[1], 0x7FFFFFFFu);
  }
  PClassDescriptor* d = Outer::GetClassDescriptor();
  d->getDefaultBuffer();
  alignas(Outer) unsigned char loaded[sizeof(Outer)];
  memset(loaded, 0x33, sizeof loaded);
  ASSERT_TRUE(d->applyDefaults(reinterpret_cast<PBase*>(loaded + d->m_offsetToBaseInAllocatedBlock), 1));
  // Uncovered bytes (the virtual-table pointer) take the default's value,
  // member bytes keep what was loaded.
  EXPECT_EQ(0, memcmp(loaded, d->getDefaultBuffer(), sizeof(void*)));
  EXPECT_EQ(loaded[KX_OFFSETOF(Outer, tail)], 0x33);

  alignas(Outer) unsigned char out[sizeof(Outer)];
  memset(loaded, 0xFF, sizeof loaded);
  PUInt32 one = 1 | 0x80000000u;  // one element, external bit set
  memcpy(loaded + KX_OFFSETOF(Outer, names), &one, 4);
  d->copyWithWriteMask(out, loaded);
  PUInt32 word;
  memcpy(&word, out + KX_OFFSETOF(Outer, masked), 4);
  EXPECT_EQ(word, 0x7FFFFFFFu);
  void* p;
  memcpy(&p, out + KX_OFFSETOF(Outer, ptr), sizeof p);
  EXPECT_EQ(p, nullptr);
  memcpy(&word, out + KX_OFFSETOF(Outer, names), 4);
  EXPECT_EQ(word, 1u);  // ownership bit dropped
  // The names array's m_u is masked out (PString covers nothing writable).
  PUInt32 two = 2;
  memcpy(loaded + KX_OFFSETOF(Outer, names), &two, 4);
  d->copyWithWriteMask(out, loaded);
  memcpy(&p, out + KX_OFFSETOF(Outer, names) + KX_OFFSETOF(PSharray<PString>, m_u), sizeof p);
  EXPECT_EQ(p, nullptr);
}

namespace {
struct Covered : PBase {
  PUInt32 a = 5;
  PUInt32 b = 6;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<Covered> d("TestCovered", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    static PClassDataMember ma(d, PTypeDefault<PUInt32>::GetType(), "a", KX_OFFSETOF(Covered, a), 0);
    static PClassDataMember mb(d, PTypeDefault<PUInt32>::GetType(), "b", KX_OFFSETOF(Covered, b), 0);
    d->setBound();
  }
};

struct SelfAddress : PBase {
  SelfAddress() : self(this) {}
  SelfAddress* self;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<SelfAddress> d("TestSelfAddress", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() { GetClassDescriptor()->setBound(); }
};

struct SelfAddressMarked : SelfAddress {
  static bool ConstructDefaultInstance(void* m) {
    new (m) SelfAddressMarked();
    return true;
  }
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorWithoutDefaultConstructor<SelfAddressMarked> d("TestSelfAddressMarked",
                                                                           SelfAddress::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() { GetClassDescriptor()->setBound(); }
};

struct Overlapping : PBase {
  PUInt32 a = 0;
  PUInt32 b = 0;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<Overlapping> d("TestOverlapping", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    static PClassDataMember ma(d, PTypeDefault<PUInt32>::GetType(), "first", 0, 0);
    static PClassDataMember mb(d, PTypeDefault<PUInt16>::GetType(), "second", 2, 0);
    static PClassDataMember end(d, PTypeDefault<PUInt32>::GetType(), "atEnd", 4, 0);
    static PClassDataMember past(d, PTypeDefault<PUInt32>::GetType(), "pastEnd", 5, 0);
    static PClassDataMember dup(d, PTypeDefault<PUInt8>::GetType(), "first", 7, 0);
    static PClassDataMember nameless(d, PTypeDefault<PUInt8>::GetType(), nullptr, 7, 0);
    d->setBound();
  }
};

// Two 4-byte words; members are added by the tests themselves.
template <int Tag>
struct TwoWords : PBase {
  PUInt32 head = 1;
  PUInt32 tail = 2;
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<TwoWords> d(Tag == 0 ? "TestTwoWordsA" : "TestTwoWordsB", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() { GetClassDescriptor()->setBound(); }
};
}  // namespace

// A fixed array is refused unless all of its elements lie inside the class:
// the buffers are built over every element, so an array that only starts
// inside would have them written past the class's end. A member whose place
// has moved outside since it was added stops the build the same way.
TEST(ClassDescriptor, FixedArraysAndMembersStayInsideTheBuffers) {
  PClassDescriptor* d = TwoWords<0>::GetClassDescriptor();
  d->setBound();
  d->calculateLayoutOffsets();
  const struct {
    uint32_t offset, count;
    PResult expected;
  } cases[] = {{4, 1, PE_NOERROR}, {0, 2, PE_NOERROR}, {4, 2, PE_INVALID_ARGUMENT}, {0, 3, PE_INVALID_ARGUMENT}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << k.offset << " count " << k.count);
    PClassDataMember m(nullptr, PTypeDefault<PUInt32>::GetType(), "words", k.offset, 0, PArrayKindFixed, k.count);
    EXPECT_EQ(d->addDataMember(&m, 4), k.expected);
    d->removeDataMember(&m);
  }

  // Buffers of the class size followed by guard bytes.
  PClassDescriptor* moved = TwoWords<1>::GetClassDescriptor();
  moved->setBound();
  moved->calculateLayoutOffsets();
  static PClassDataMember words(moved, PTypeDefault<PUInt32>::GetType(), "words", 0, 0, PArrayKindFixed, 2);
  ASSERT_NE(moved->findOwnDataMember("words"), nullptr);
  words.m_offset = 4;  // its place moved: the array now runs 4 bytes past the end
  unsigned char def[16], validation[16], mask[16];
  for (unsigned char* b : {def, validation, mask}) memset(b, 0x5A, sizeof def);
  moved->setDefaultBuffer(def);
  moved->setValidationBuffer(validation);
  moved->setWriteMaskBuffer(mask);
  RecordingSink sink;
  ASSERT_EQ(moved->getValidationBuffer(), validation);
  EXPECT_EQ(sink.count("Data Member words on class TestTwoWordsB lies outside the class"), 1u);
  for (unsigned char* b : {def, validation, mask})
    for (int i = 8; i < 16; ++i) EXPECT_EQ(b[i], 0x5A) << "guard byte " << i;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(validation[i], 0xFF) << "not covered: " << i;
}

TEST(ClassDescriptor, CoveredClassesMessagesAndMemberRules) {
  RecordingSink sink;
  PClassDescriptor* covered = Covered::GetClassDescriptor();
  covered->calculateLayoutOffsets();
  covered->getDefaultBuffer();
  EXPECT_TRUE(covered->getFlags() & PClassDescriptor::FlagValidationAllZero);
  Covered c;
  c.a = 99;
  EXPECT_TRUE(covered->applyDefaults(&c, 1));
  EXPECT_EQ(c.a, 99u);

  SelfAddress::GetClassDescriptor()->getDefaultBuffer();
  EXPECT_EQ(sink.count("Class 'TestSelfAddress' has a position dependant constructor"), 1u);
  SelfAddressMarked::GetClassDescriptor()->calculateLayoutOffsets();
  SelfAddressMarked::GetClassDescriptor()->getDefaultBuffer();
  EXPECT_EQ(sink.count("TestSelfAddressMarked' has a position dependant"), 0u);

  PClassDescriptor* o = Overlapping::GetClassDescriptor();
  o->getDefaultBuffer();
  EXPECT_EQ(sink.count("Data Member second on class TestOverlapping overlaps existing data members"), 1u);
  ASSERT_NE(o->findOwnDataMember("atEnd"), nullptr);  // ends exactly at the size
  EXPECT_EQ(o->findOwnDataMember("pastEnd"), nullptr);  // one byte further: refused
  EXPECT_EQ(o->m_dataMembers.count(), 3u);  // duplicate and nameless refused too
  {
    PFailingAllocations failing(0);  // a name copy that cannot be had: nameless, refused
    PClassDataMember copied(o, PTypeDefault<PUInt32>::GetType(), "copied", 0, PClassMember::FlagOwnsName);
    EXPECT_EQ(copied.m_name, nullptr);
    EXPECT_EQ(o->m_dataMembers.count(), 3u);
    EXPECT_EQ(failing.injected(), 1);
  }

  // Fallback object: the default object until one is set (late set logs).
  PClassDescriptor* inner = Inner::GetClassDescriptor();
  inner->calculateLayoutOffsets();
  PBase* fallback = inner->getFallbackObject();
  EXPECT_EQ(reinterpret_cast<unsigned char*>(fallback), inner->getDefaultBuffer());
  Inner mine;
  inner->setFallbackObject(&mine);
  EXPECT_EQ(sink.count("Setting fallback object after it the default buffer has already been used"), 1u);
  EXPECT_EQ(inner->getFallbackObject(), &mine);
  inner->setFallbackObject(nullptr);
}

namespace {
struct Triple : PBase {
  Inner items[3];
  PUInt32 count = 1;
  PUInt32 values[2] = {0x01020304, 0x05060708};
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<Triple> d("TestTriple", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    static PClassDataMemberArrayFixedSize mi(d, Inner::GetClassDescriptor(), "items", KX_OFFSETOF(Triple, items), 0, 3);
    static PClassDataMember mc(d, PTypeDefault<PUInt32>::GetType(), "count", KX_OFFSETOF(Triple, count), 0);
    static PClassDataMemberArrayFixedSize mv(d, PTypeDefault<PUInt32>::GetType(), "values",
                                             KX_OFFSETOF(Triple, values), 0, 2);
    d->setBound();
  }
};
}  // namespace

TEST(ClassDescriptor, CopyByReferenceSwapAndArrays) {
  PClassDescriptor* d = Triple::GetClassDescriptor();
  d->calculateLayoutOffsets();
  d->getDefaultBuffer();  // binds
  Triple src, dst;
  for (int i = 0; i < 3; ++i) {
    src.items[i].a = 100 + i;
    dst.items[i].a = 0;
  }
  src.values[1] = 42;
  d->copyInstanceByReference(&dst, &src);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dst.items[i].a, 100u + i);
  EXPECT_EQ(dst.values[1], 42u);

  Triple t;
  d->swapInstanceEndianness(&t, true);
  EXPECT_EQ(t.values[0], 0x04030201u);
  EXPECT_EQ(t.items[2].a, 0x07000000u);
  EXPECT_EQ(t.count, 0x01000000u);
  EXPECT_TRUE(d->swapEndianness(&t, false));  // the template form swaps back
  EXPECT_EQ(t.values[0], 0x01020304u);

  PClassDataMemberArray* fixed = d->findOwnDataMember("values")->asArray();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->setCount(&t, 5), 23);
  EXPECT_EQ(fixed->getCount(&t), 2u);

  // A kind-3 array in external storage reports the count without bit 31 and
  // becomes owned when its count is set to the same logical value.
  PClassDataMemberKavexArray<PUInt32>* arr =
      static_cast<PClassDataMemberKavexArray<PUInt32>*>(Outer::GetClassDescriptor()->findOwnDataMember("arr"));
  Outer o;
  PUInt32 storage[3] = {1, 2, 3};
  EXPECT_EQ(arr->setToExternalBuffer(&o, storage, 3), 0);
  EXPECT_EQ(arr->getCount(&o), 3u);
  EXPECT_FALSE(o.arr.isOwned());
  EXPECT_EQ(arr->setCount(&o, 3), 0);
  EXPECT_TRUE(o.arr.isOwned());
  EXPECT_NE(o.arr.m_els, storage);
  EXPECT_EQ(o.arr[2], 3u);
  EXPECT_EQ(arr->setToExternalBuffer(&o, storage, 0x80000000u), 5);

  auto* names = static_cast<PClassDataMemberKavexSharray<PString>*>(Outer::GetClassDescriptor()->findOwnDataMember("names"));
  EXPECT_EQ(names->getArrayStart(&o), nullptr);
  o.names.add("one");
  EXPECT_EQ(names->getArrayStart(&o), static_cast<void*>(o.names.m_u));
}
