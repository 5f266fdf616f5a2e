#pragma once
// Class binding and script access.
//
// Every reflected class T has one descriptor made from a template below and
// reached through T::GetClassDescriptor() (a function-local static, so no
// static-initialisation order is involved). Its bind() runs
// T::BindClassDescriptor(), which:
//   1. registers the descriptor in the type table (PType::registerType),
//   2. declares each data member once (function-local static member objects:
//      PClassDataMember, PClassDataMemberArrayFixedSize, the container member
//      kinds of PArray.h), in declaration order, with KX_OFFSETOF offsets,
//   3. declares script-callable methods/static functions once
//      (PClassMethod / PClassStaticFunction with a static caller),
//   4. marks the class bound (setBound: added to its namespace).
// Example:
//   PClassDescriptor* Foo::GetClassDescriptor() {
//     static PClassDescriptorConcrete<Foo> d("Foo", PBase::GetClassDescriptor());
//     return &d;
//   }
//   void Foo::BindClassDescriptor() {
//     PClassDescriptor* d = GetClassDescriptor();
//     PType::registerType(d);
//     static PClassDataMember a(d, PTypeDefault<PUInt32>::GetType(), "m_a", KX_OFFSETOF(Foo, m_a), 0);
//     d->setBound();
//   }
//
// Scripts (Lua 5.2) see reflected objects as userdata {class descriptor,
// object's PBase pointer} with the registry metatable "KavexObject"; a null
// object is nil. PObjectAccessor reads them back with a class-chain test.
#include <lua.hpp>

#include <cstring>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PString.h"

// ---------------------------------------------------------------------------
// Class helpers

// Offset of the Parent part inside T (m_offsetFromParent of compiled classes).
template <class T, class Parent>
int32_t POffsetOfParent() {
  alignas(T) static unsigned char probe[sizeof(T)];
  T* t = reinterpret_cast<T*>(probe);
  return static_cast<int32_t>(reinterpret_cast<unsigned char*>(static_cast<Parent*>(t)) - probe);
}

// Offset of the PBase part inside T (0 for classes without one).
template <class T>
int32_t POffsetOfBase() {
  if constexpr (std::is_base_of_v<PBase, T>) {
    return POffsetOfParent<T, PBase>();
  } else {
    return 0;
  }
}

// The descriptor of a reflected type; specialise for types described by a
// wrapper (value types without a PBase part).
template <class T>
struct PReflectedClass {
  static constexpr bool kReflected = requires { T::GetClassDescriptor(); };
  static PClassDescriptor* Get() { return T::GetClassDescriptor(); }
};

template <class T>
concept PHasClassDescriptor = PReflectedClass<T>::kReflected;

template <class T>
PBase* PToBase(T* object) {
  if (!object) return nullptr;
  if constexpr (std::is_base_of_v<PBase, T>)
    return static_cast<PBase*>(object);
  else
    return reinterpret_cast<PBase*>(object);
}

template <class T>
T* PFromBase(PBase* base) {
  if (!base) return nullptr;
  if constexpr (std::is_base_of_v<PBase, T>)
    return static_cast<T*>(base);
  else
    return reinterpret_cast<T*>(base);
}

// ---------------------------------------------------------------------------
// Script accessors

struct PScriptObject {
  PClassDescriptor* m_classDescriptor;
  PBase* m_object;
};

namespace PScriptAccessors {

// Makes sure the "KavexObject" metatable exists in the registry.
void EnsureObjectMetatable(lua_State* L);
// Pushes {descriptor, PBase pointer} (nil for null).
void PushObject(lua_State* L, PBase* object, PClassDescriptor* cls);
// Pops the value at the top (when any) and answers its userdata record, or
// null when it is not one of ours.
bool PopObject(lua_State* L, PScriptObject* out);
bool TopIsObject(lua_State* L);
// Class test of the accessors: true when `wanted` is in the chain of `cls`.
bool ClassMatches(const PClassDescriptor* cls, const PClassDescriptor* wanted);

template <class T>
struct PBaseHelper {
  static void Put(lua_State* L, T* object, PClassDescriptor* cls = nullptr) {
    PushObject(L, PToBase(object), cls ? cls : PReflectedClass<T>::Get());
  }
};

template <class T>
struct PObjectAccessor {
  // Pointer form: null for nil or a userdata of another class (with the
  // level 1 message).
  static T* GetPointer(lua_State* L) {
    PScriptObject record;
    if (!PopObject(L, &record)) return nullptr;
    if (!record.m_classDescriptor) return PFromBase<T>(record.m_object);
    PClassDescriptor* wanted = PReflectedClass<T>::Get();
    if (ClassMatches(record.m_classDescriptor, wanted)) return PFromBase<T>(record.m_object);
    PTTYCallback::Printf(PLOG_WARNING,
                         "Object pointer obtained from script was of type \"%s\" when an object of type \"%s\" was "
                         "required.\n",
                         record.m_classDescriptor->getNameOrUnnamed(), wanted->getNameOrUnnamed());
    return nullptr;
  }
  // Reference form: the class's fallback object when the top is not a
  // userdata (nothing popped) or has another class (message).
  static T* GetReference(lua_State* L) {
    PClassDescriptor* wanted = PReflectedClass<T>::Get();
    if (!TopIsObject(L)) return PFromBase<T>(wanted->getFallbackObject());
    PScriptObject record;
    PopObject(L, &record);
    if (!record.m_classDescriptor || ClassMatches(record.m_classDescriptor, wanted))
      return PFromBase<T>(record.m_object);
    PTTYCallback::Printf(PLOG_WARNING,
                         "Object obtained from script was of type \"%s\" when an object of type \"%s\" was required.",
                         record.m_classDescriptor->getNameOrUnnamed(), wanted->getNameOrUnnamed());
    return PFromBase<T>(wanted->getFallbackObject());
  }
};

}  // namespace PScriptAccessors

// Array transfer used by the reflection's array members (and by scripts'
// bridge code): `first` is the first element, `count` elements.
namespace PScripting {
// A new table {1 = element 0, ...}; the elements are consecutive pointers,
// each pushed through the type's putPointerToScriptContext.
void PutPointerArrayToScriptContext(lua_State* L, uint32_t count, void* first, PType* elementType);
// The same with putValueToScriptContext, elements the type's size apart.
void PutValueArrayToScriptContext(lua_State* L, uint32_t count, void* first, PType* elementType);
// When the top value is a table, reads table[1..count] into the existing
// elements (value form); the array is not resized and the table stays.
void GetValueArrayFromScriptContext(lua_State* L, uint32_t count, void* first, PType* elementType);
}  // namespace PScripting

// ---------------------------------------------------------------------------
// Callers

typedef uintptr_t PTypeWord;  // type descriptor address, bit 0 = by pointer/reference
inline PTypeWord PMakeTypeWord(const PType* type, bool byReference) {
  return reinterpret_cast<PTypeWord>(type) | (byReference ? 1 : 0);
}

// One engine-side call argument. Integers, pointers and references take one
// slot each; a float is passed as a double and narrowed before the call.
union PCallArgument {
  int64_t i;
  double d;
  void* p;
};

class PArgumentCursor {
 public:
  PArgumentCursor(const PCallArgument* args, uint32_t count) : m_args(args), m_count(count) {}
  bool take(PCallArgument* out) {
    if (m_index >= m_count) return false;
    *out = m_args[m_index++];
    return true;
  }

 private:
  const PCallArgument* m_args;
  uint32_t m_count;
  uint32_t m_index = 0;
};

// The pointer word is cleared when a result is stored; for a method that a
// script implements it carries, on entry, the null-terminated list of the
// argument type words.
struct PReturnEncapsulatorBase {
  uintptr_t m_header = 0;
};
template <class R>
struct PReturnEncapsulator : PReturnEncapsulatorBase {
  R m_value{};
};

class PCaller {
 public:
  virtual ~PCaller() = default;
  // Script call: answers the number of results pushed.
  virtual int call(lua_State* L) = 0;
  // Engine call: false for a null object (methods), missing arguments or a
  // return type other than `expectedReturnType` (the call has then happened).
  virtual bool vcall(PBase* object, PTypeWord expectedReturnType, PReturnEncapsulatorBase* result,
                     PArgumentCursor& arguments) = 0;
  virtual PTypeWord getReturnType() = 0;
  virtual const PTypeWord* getArgumentTypes(uint32_t* count) = 0;
};

// How each argument/result type crosses the script and the cursor.
template <class T, class Enable = void>
struct PScriptValue;

// A number type: crosses the script through its type's own conversions and
// the cursor through the integer or the real slot of an argument.
template <class T, bool Real>
struct PScriptValueNumber {
  static PTypeWord Type() { return PMakeTypeWord(PTypeDefault<T>::GetType(), false); }
  static T Get(lua_State* L) {
    T v{};
    PTypeDefault<T>::GetType()->getValueFromScriptContext(L, &v);
    return v;
  }
  static void Push(lua_State* L, T v) { PTypeDefault<T>::GetType()->putValueToScriptContext(L, &v); }
  static bool FromCursor(PArgumentCursor& c, T* out) {
    PCallArgument a;
    if (!c.take(&a)) return false;
    if constexpr (Real)
      *out = static_cast<T>(a.d);
    else
      *out = static_cast<T>(a.i);
    return true;
  }
};
template <class T>
using PScriptValueInteger = PScriptValueNumber<T, false>;
template <class T>
using PScriptValueFloat = PScriptValueNumber<T, true>;
template <>
struct PScriptValue<bool> : PScriptValueInteger<bool> {};
template <>
struct PScriptValue<PInt32> : PScriptValueInteger<PInt32> {};
template <>
struct PScriptValue<PUInt32> : PScriptValueInteger<PUInt32> {};
template <>
struct PScriptValue<PInt16> : PScriptValueInteger<PInt16> {};
template <>
struct PScriptValue<PUInt16> : PScriptValueInteger<PUInt16> {};
template <>
struct PScriptValue<PUInt8> : PScriptValueInteger<PUInt8> {};
template <>
struct PScriptValue<PChar> : PScriptValueInteger<PChar> {};

template <>
struct PScriptValue<float> : PScriptValueFloat<float> {};
template <>
struct PScriptValue<double> : PScriptValueFloat<double> {};

template <class T>
struct PUniqueTypeIDGenerator;
// PResult's own type identifier: the basic type "Kavex::PResult" (4 bytes,
// the script behaviour of PUInt32), made on first use and not entered into
// the type table. Callers report it as the result type of every method that
// answers a PResult.
template <>
struct PUniqueTypeIDGenerator<PResult> {
  static PType* GetTypeID(const char* ignored = nullptr);
};

// An enumeration: its own type (registered on first use, under the name its
// binder gives first) and the script number of its value.
template <class T>
struct PScriptValue<T, std::enable_if_t<std::is_enum_v<T>>> {
  typedef std::underlying_type_t<T> U;
  static PTypeWord Type() { return PMakeTypeWord(PUniqueTypeIDGenerator<T>::GetTypeID(), false); }
  static T Get(lua_State* L) { return static_cast<T>(PScriptValueInteger<U>::Get(L)); }
  static void Push(lua_State* L, T v) { PScriptValueInteger<U>::Push(L, static_cast<U>(v)); }
  static bool FromCursor(PArgumentCursor& c, T* out) {
    U v{};
    if (!PScriptValueInteger<U>::FromCursor(c, &v)) return false;
    *out = static_cast<T>(v);
    return true;
  }
};

template <>
struct PScriptValue<const char*> {
  static PTypeWord Type();
  static const char* Get(lua_State* L);  // valid until the next script call
  static void Push(lua_State* L, const char* v);
  static bool FromCursor(PArgumentCursor& c, const char** out) {
    PCallArgument a;
    if (!c.take(&a)) return false;
    *out = static_cast<const char*>(a.p);
    return true;
  }
};

template <>
struct PScriptValue<PTypedObject> {
  static PTypeWord Type() { return PMakeTypeWord(PTypedObject::GetClassDescriptor(), false); }
  static PTypedObject Get(lua_State* L) {
    PScriptObject r{};
    PTypedObject t;
    if (PScriptAccessors::PopObject(L, &r)) {
      t.m_object = r.m_object;
      t.m_classDescriptor = r.m_classDescriptor;
    }
    if (!t.m_classDescriptor) t.m_classDescriptor = PBase::GetClassDescriptor();
    return t;
  }
  static void Push(lua_State* L, const PTypedObject& v) {
    PScriptAccessors::PushObject(L, v.m_object, v.m_classDescriptor);
  }
  // A class passed by value cannot travel in an engine call's argument
  // list: the default typed object is passed and nothing is consumed.
  static bool FromCursor(PArgumentCursor&, PTypedObject* out) {
    PTTYCallback::Printf(PLOG_WARNING, "Returning default instance since objects cannot be passed via varargs.\n");
    *out = PTypedObject();
    return true;
  }
};

template <class T>
struct PScriptValue<T*, std::enable_if_t<PHasClassDescriptor<std::remove_const_t<T>>>> {
  typedef std::remove_const_t<T> U;
  static PTypeWord Type() { return PMakeTypeWord(PReflectedClass<U>::Get(), true); }
  static T* Get(lua_State* L) { return PScriptAccessors::PObjectAccessor<U>::GetPointer(L); }
  static void Push(lua_State* L, T* v) { PScriptAccessors::PBaseHelper<U>::Put(L, const_cast<U*>(v)); }
  static bool FromCursor(PArgumentCursor& c, T** out) {
    PCallArgument a;
    if (!c.take(&a)) return false;
    *out = static_cast<T*>(a.p);
    return true;
  }
};

template <class T>
struct PScriptValue<T&, std::enable_if_t<PHasClassDescriptor<std::remove_const_t<T>>>> {
  typedef std::remove_const_t<T> U;
  static PTypeWord Type() { return PMakeTypeWord(PReflectedClass<U>::Get(), true); }
  static T* GetPointer(lua_State* L) { return PScriptAccessors::PObjectAccessor<U>::GetReference(L); }
  static void Push(lua_State* L, T& v) { PScriptAccessors::PBaseHelper<U>::Put(L, const_cast<U*>(&v)); }
  static bool FromCursor(PArgumentCursor& c, T** out) {
    PCallArgument a;
    if (!c.take(&a) || !a.p) return false;
    *out = static_cast<T*>(a.p);
    return true;
  }
};

namespace PCallerDetail {

// Argument holders: references are held as pointers.
template <class A>
struct Holder {
  typedef std::decay_t<A> type;
  static type Read(lua_State* L) { return PScriptValue<type>::Get(L); }
  static bool FromCursor(PArgumentCursor& c, type* out) { return PScriptValue<type>::FromCursor(c, out); }
  static A Pass(type& v) { return v; }
  static bool Valid(const type&) { return true; }
  static PTypeWord Type() { return PScriptValue<type>::Type(); }
};
template <class A>
struct Holder<A&> {
  typedef A* type;
  static type Read(lua_State* L) { return PScriptValue<A&>::GetPointer(L); }
  static bool FromCursor(PArgumentCursor& c, type* out) { return PScriptValue<A&>::FromCursor(c, out); }
  static A& Pass(type& v) { return *v; }
  static bool Valid(const type& v) { return v != nullptr; }
  static PTypeWord Type() { return PScriptValue<A&>::Type(); }
};
template <class A>
struct Holder<const A&> : Holder<A&> {
  typedef A* type;
  static const A& Pass(type& v) { return *v; }
};
template <>
struct Holder<const PTypedObject&> : Holder<PTypedObject> {};

template <class R>
struct Result {
  static PTypeWord Type() { return Holder<R>::Type(); }
};
// A PResult result carries PResult's identifier, not PInt32's (the build's
// PResult is the 32-bit integer type, so an int result reports it too).
template <>
struct Result<PResult> {
  static PTypeWord Type() { return PMakeTypeWord(PUniqueTypeIDGenerator<PResult>::GetTypeID(), false); }
};
template <>
struct Result<void> {
  static PTypeWord Type() { return 0; }
};

template <class... A>
struct Arguments {
  typedef std::tuple<typename Holder<A>::type...> Tuple;
  template <size_t K>
  static void ReadOne(lua_State* L, Tuple& t) {
    typedef std::tuple_element_t<K, std::tuple<A...>> Arg;
    std::get<K>(t) = Holder<Arg>::Read(L);
  }
  template <size_t... I>
  static void ReadAll([[maybe_unused]] lua_State* L, [[maybe_unused]] Tuple& t, std::index_sequence<I...>) {
    constexpr size_t N = sizeof...(I);
    (ReadOne<N - 1 - I>(L, t), ...);
  }
  static void Read(lua_State* L, Tuple& t) { ReadAll(L, t, std::index_sequence_for<A...>{}); }
  template <size_t... I>
  static bool FromCursorAll([[maybe_unused]] PArgumentCursor& c, [[maybe_unused]] Tuple& t, std::index_sequence<I...>) {
    return (Holder<A>::FromCursor(c, &std::get<I>(t)) && ...);
  }
  static bool FromCursor(PArgumentCursor& c, Tuple& t) { return FromCursorAll(c, t, std::index_sequence_for<A...>{}); }
  // References without an object (no fallback either) cannot be passed.
  template <size_t... I>
  static bool ValidAll([[maybe_unused]] const Tuple& t, std::index_sequence<I...>) {
    return (Holder<A>::Valid(std::get<I>(t)) && ...);
  }
  static bool Valid(const Tuple& t) { return ValidAll(t, std::index_sequence_for<A...>{}); }
  static void Types([[maybe_unused]] PTypeWord* out) {
    size_t i = 0;
    ((out[i++] = Holder<A>::Type()), ...);
    (void)i;
  }
};

template <class R>
void PushResult(lua_State* L, R&& r) {
  typedef std::remove_reference_t<R> V;
  if constexpr (std::is_lvalue_reference_v<R> && PHasClassDescriptor<std::remove_const_t<V>>)
    PScriptValue<V&>::Push(L, r);
  else
    PScriptValue<std::decay_t<R>>::Push(L, r);
}

template <class R>
void StoreResult(PReturnEncapsulatorBase* holder, R&& r) {
  holder->m_header = 0;
  if constexpr (std::is_lvalue_reference_v<R>) {
    static_cast<PReturnEncapsulator<std::remove_reference_t<R>*>*>(holder)->m_value = &r;
  } else {
    static_cast<PReturnEncapsulator<std::decay_t<R>>*>(holder)->m_value = r;
  }
}

// The end of an engine call without a result: a holder expecting no result
// (type word 0) has its header word cleared and the call answers true.
inline bool StoreNoResult(PReturnEncapsulatorBase* holder, PTypeWord expected) {
  if (!holder || expected != 0) return false;
  holder->m_header = 0;
  return true;
}

}  // namespace PCallerDetail

// A member function of class C with result R and arguments A... (Const: a
// const member function).
template <class C, bool Const, class R, class... A>
class PMethodCallerConcrete : public PCaller {
 public:
  typedef std::conditional_t<Const, R (C::*)(A...) const, R (C::*)(A...)> Method;
  explicit PMethodCallerConcrete(Method method) : m_method(method) {}

  int call(lua_State* L) override {
    typename PCallerDetail::Arguments<A...>::Tuple args;
    PCallerDetail::Arguments<A...>::Read(L, args);
    C* object = PScriptAccessors::PObjectAccessor<C>::GetPointer(L);
    if (!object || !PCallerDetail::Arguments<A...>::Valid(args)) return 0;
    return invokeForScript(L, object, args, std::index_sequence_for<A...>{});
  }
  bool vcall(PBase* base, PTypeWord expected, PReturnEncapsulatorBase* result, PArgumentCursor& cursor) override {
    C* object = PFromBase<C>(base);
    if (!object) return false;
    typename PCallerDetail::Arguments<A...>::Tuple args;
    if (!PCallerDetail::Arguments<A...>::FromCursor(cursor, args)) return false;
    return invokeForEngine(object, expected, result, args, std::index_sequence_for<A...>{});
  }
  PTypeWord getReturnType() override { return PCallerDetail::Result<R>::Type(); }
  const PTypeWord* getArgumentTypes(uint32_t* count) override {
    static PTypeWord types[sizeof...(A) + 1] = {};
    static bool built = false;
    if (!built) {
      types[0] = PMakeTypeWord(PReflectedClass<C>::Get(), true);
      PCallerDetail::Arguments<A...>::Types(types + 1);
      built = true;
    }
    if (count) *count = sizeof...(A) + 1;
    return types;
  }

 private:
  template <size_t... I>
  int invokeForScript(lua_State* L, C* object, typename PCallerDetail::Arguments<A...>::Tuple& args,
                      std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      (object->*m_method)(PCallerDetail::Holder<A>::Pass(std::get<I>(args))...);
      return 0;
    } else {
      PCallerDetail::PushResult<R>(L, (object->*m_method)(PCallerDetail::Holder<A>::Pass(std::get<I>(args))...));
      return 1;
    }
  }
  template <size_t... I>
  bool invokeForEngine(C* object, PTypeWord expected, PReturnEncapsulatorBase* result,
                       typename PCallerDetail::Arguments<A...>::Tuple& args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      (object->*m_method)(PCallerDetail::Holder<A>::Pass(std::get<I>(args))...);
      return PCallerDetail::StoreNoResult(result, expected);
    } else {
      decltype(auto) r = (object->*m_method)(PCallerDetail::Holder<A>::Pass(std::get<I>(args))...);
      if (!result || expected != getReturnType()) return false;
      PCallerDetail::StoreResult<R>(result, static_cast<R>(r));
      return true;
    }
  }
  Method m_method;
};

// A static function with result R and arguments A...
template <class R, class... A>
class PFunctionCallerConcrete : public PCaller {
 public:
  typedef R (*Function)(A...);
  explicit PFunctionCallerConcrete(Function function) : m_function(function) {}

  int call(lua_State* L) override {
    typename PCallerDetail::Arguments<A...>::Tuple args;
    PCallerDetail::Arguments<A...>::Read(L, args);
    if (!PCallerDetail::Arguments<A...>::Valid(args)) return 0;
    return invokeForScript(L, args, std::index_sequence_for<A...>{});
  }
  bool vcall(PBase*, PTypeWord expected, PReturnEncapsulatorBase* result, PArgumentCursor& cursor) override {
    typename PCallerDetail::Arguments<A...>::Tuple args;
    if (!PCallerDetail::Arguments<A...>::FromCursor(cursor, args)) return false;
    return invokeForEngine(expected, result, args, std::index_sequence_for<A...>{});
  }
  PTypeWord getReturnType() override { return PCallerDetail::Result<R>::Type(); }
  const PTypeWord* getArgumentTypes(uint32_t* count) override {
    static PTypeWord types[sizeof...(A) + 1] = {};
    static bool built = false;
    if (!built) {
      PCallerDetail::Arguments<A...>::Types(types);
      built = true;
    }
    if (count) *count = sizeof...(A);
    return types;
  }

 private:
  template <size_t... I>
  int invokeForScript(lua_State* L, typename PCallerDetail::Arguments<A...>::Tuple& args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      m_function(PCallerDetail::Holder<A>::Pass(std::get<I>(args))...);
      return 0;
    } else {
      PCallerDetail::PushResult<R>(L, m_function(PCallerDetail::Holder<A>::Pass(std::get<I>(args))...));
      return 1;
    }
  }
  template <size_t... I>
  bool invokeForEngine(PTypeWord expected, PReturnEncapsulatorBase* result,
                       typename PCallerDetail::Arguments<A...>::Tuple& args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      m_function(PCallerDetail::Holder<A>::Pass(std::get<I>(args))...);
      return PCallerDetail::StoreNoResult(result, expected);
    } else {
      decltype(auto) r = m_function(PCallerDetail::Holder<A>::Pass(std::get<I>(args))...);
      if (!result || expected != getReturnType()) return false;
      PCallerDetail::StoreResult<R>(result, static_cast<R>(r));
      return true;
    }
  }
  Function m_function;
};

template <class C, class R, class... A>
PMethodCallerConcrete<C, false, R, A...> PMakeMethodCaller(R (C::*method)(A...)) {
  return PMethodCallerConcrete<C, false, R, A...>(method);
}
template <class C, class R, class... A>
PMethodCallerConcrete<C, true, R, A...> PMakeMethodCaller(R (C::*method)(A...) const) {
  return PMethodCallerConcrete<C, true, R, A...>(method);
}
template <class R, class... A>
PFunctionCallerConcrete<R, A...> PMakeFunctionCaller(R (*function)(A...)) {
  return PFunctionCallerConcrete<R, A...>(function);
}

// ---------------------------------------------------------------------------
// Descriptor templates

template <class T>
class PClassDescriptorForType : public PClassDescriptor {
 public:
  using PClassDescriptor::PClassDescriptor;
  bool swapEndianness(void* value, bool direction) override {
    swapInstanceEndianness(reinterpret_cast<PBase*>(static_cast<unsigned char*>(value) + m_offsetToBaseInAllocatedBlock),
                           direction);
    return true;
  }
  void getPointerFromScriptContext(lua_State* L, void** slot) override {
    *slot = PScriptAccessors::PObjectAccessor<T>::GetPointer(L);
  }
  void putPointerToScriptContext(lua_State* L, void** slot) override {
    PScriptAccessors::PBaseHelper<T>::Put(L, static_cast<T*>(*slot), this);
  }
  bool destroyInstance(PBase* object) override {
    if (object) PFromBase<T>(object)->~T();
    return true;
  }
  bool destroysNothing() const override { return std::is_trivially_destructible_v<T>; }
};

// Static per-class buffers of the class's size.
template <class T>
struct PClassBuffers {
  alignas(alignof(T) > 16 ? alignof(T) : 16) static inline unsigned char s_localDefaultBuffer[sizeof(T)];
  alignas(alignof(T) > 16 ? alignof(T) : 16) static inline unsigned char s_localValidationBuffer[sizeof(T)];
  alignas(alignof(T) > 16 ? alignof(T) : 16) static inline unsigned char s_localWriteMaskBuffer[sizeof(T)];
};

// Hook for a class's own post-load pass: define
// `static PResult FixObjectsAfterLoading(PInstanceList*)` in T.
template <class T>
concept PHasPostLoadPass = requires(PInstanceList* l) { T::FixObjectsAfterLoading(l); };

// m_offsetFromParent defaults to the offset of T's PBase part, which is the
// offset of the parent part whenever the parent's own PBase part starts the
// parent (every single-inheritance chain from PBase). Pass the offset
// explicitly otherwise (see PClassDataMemberDynamic).
template <class T>
class PClassDescriptorAbstract : public PClassDescriptorForType<T> {
 public:
  PClassDescriptorAbstract(const char* name, PClassDescriptor* parent, PNamespace* ns = nullptr)
      : PClassDescriptorForType<T>(ns, name, sizeof(T), alignof(T), parent, POffsetOfBase<T>()) {
    init();
  }
  // Explicit parent offset (parent is not a C++ base of T).
  PClassDescriptorAbstract(const char* name, PClassDescriptor* parent, int32_t offsetFromParent, PNamespace* ns)
      : PClassDescriptorForType<T>(ns, name, sizeof(T), alignof(T), parent, offsetFromParent) {
    init();
  }
  void getValueFromScriptContext(lua_State*, void*) override {
    PTTYCallback::Printf(PLOG_INFO,
                         "PClassDescriptorAbstract::getValueFromScriptContext: Getting a value for an abstract class "
                         "from the script context is not supported\n");
  }
  void putValueToScriptContext(lua_State* L, void* value) override {
    PScriptAccessors::PBaseHelper<T>::Put(L, static_cast<T*>(value), this);
  }
  void bind() override { T::BindClassDescriptor(); }
  PResult fixObjectsAfterLoading(PInstanceList* list) override {
    if constexpr (PHasPostLoadPass<T>)
      return T::FixObjectsAfterLoading(list);
    else
      return (void)list, PE_NOERROR;
  }

 private:
  void init() {
    this->m_flags |= PClassDescriptor::FlagAbstract;
    this->setDefaultBuffer(PClassBuffers<T>::s_localDefaultBuffer);
    this->setValidationBuffer(PClassBuffers<T>::s_localValidationBuffer);
    this->setWriteMaskBuffer(PClassBuffers<T>::s_localWriteMaskBuffer);
  }
};

template <class T>
class PClassDescriptorConcrete : public PClassDescriptorAbstract<T> {
 public:
  template <class... Args>
  PClassDescriptorConcrete(Args&&... args) : PClassDescriptorAbstract<T>(std::forward<Args>(args)...) {
    this->m_flags &= ~PClassDescriptor::FlagAbstract;
  }
  bool constructInstance(void* memory) override {
    if (memory) new (memory) T();
    return true;
  }
  void getValueFromScriptContext(lua_State* L, void* value) override {
    T* source = PScriptAccessors::PObjectAccessor<T>::GetReference(L);
    if (source && value && source != value) *static_cast<T*>(value) = *source;
  }
};

// T provides `static bool ConstructDefaultInstance(void* memory)`.
template <class T>
class PClassDescriptorWithoutDefaultConstructor : public PClassDescriptorAbstract<T> {
 public:
  template <class... Args>
  PClassDescriptorWithoutDefaultConstructor(Args&&... args) : PClassDescriptorAbstract<T>(std::forward<Args>(args)...) {
    this->m_flags &= ~PClassDescriptor::FlagAbstract;
    this->m_flags |= PClassDescriptor::FlagNoDefaultConstructor;
  }
  bool constructInstance(void* memory) override { return memory && T::ConstructDefaultInstance(memory); }
  void getValueFromScriptContext(lua_State*, void*) override {}
};

// Cluster header classes: one object of variable size per instance list; T
// provides `static void VisitChildren(T*, PIChildClassVisitor&)`.
// The default object is a constructed T: its child counts must be real
// (zero), since destroying it walks its children.
template <class T>
class PClassDescriptorHeader : public PClassDescriptorAbstract<T> {
 public:
  template <class... Args>
  PClassDescriptorHeader(Args&&... args) : PClassDescriptorAbstract<T>(std::forward<Args>(args)...) {
    this->m_flags &= ~PClassDescriptor::FlagAbstract;
    this->m_flags |= PClassDescriptor::FlagHeader;
  }
  bool constructInstance(void* memory) override {
    if (memory) new (memory) T();
    return true;
  }
  void visitChildren(PBase* object, PIChildClassVisitor& visitor) override {
    if (object) T::VisitChildren(PFromBase<T>(object), visitor);
  }
  bool destroyInstance(PBase* object) override {
    PDeleteChildrenVisitor deleter;
    visitChildren(object, deleter);
    return true;
  }
  bool destroysNothing() const override { return false; }
};

// Header classes that build their default instance themselves
// (`static bool ConstructDefaultInstance(void*)`).
template <class T>
class PClassDescriptorHeaderWithoutDefaultConstructor : public PClassDescriptorHeader<T> {
 public:
  template <class... Args>
  PClassDescriptorHeaderWithoutDefaultConstructor(Args&&... args) : PClassDescriptorHeader<T>(std::forward<Args>(args)...) {
    this->m_flags |= PClassDescriptor::FlagNoDefaultConstructor;
  }
  bool constructInstance(void* memory) override { return memory && T::ConstructDefaultInstance(memory); }
};

// Foreign value types without a PBase part (vector maths): no parent; the
// object pointer is the value's address.
template <class T>
class PClassDescriptorWrapper : public PClassDescriptor {
 public:
  PClassDescriptorWrapper(const char* name, uint32_t size = sizeof(T), uint32_t alignment = alignof(T))
      : PClassDescriptor(&PNamespace::GetGlobalNamespace(), name, size, alignment) {
    if (size <= sizeof(T)) {
      setDefaultBuffer(PClassBuffers<T>::s_localDefaultBuffer);
      setValidationBuffer(PClassBuffers<T>::s_localValidationBuffer);
      setWriteMaskBuffer(PClassBuffers<T>::s_localWriteMaskBuffer);
    }
  }
  bool constructInstance(void*) override { return true; }
  bool destroyInstance(PBase*) override { return true; }
  void bind() override { PType::registerType(this); }
  bool swapEndianness(void* value, bool direction) override {
    swapInstanceEndianness(static_cast<PBase*>(value), direction);
    return true;
  }
  void getPointerFromScriptContext(lua_State* L, void** slot) override {
    *slot = PScriptAccessors::PObjectAccessor<T>::GetPointer(L);
  }
  void putPointerToScriptContext(lua_State* L, void** slot) override {
    PScriptAccessors::PushObject(L, static_cast<PBase*>(*slot), this);
  }
  void putValueToScriptContext(lua_State* L, void* value) override {
    PScriptAccessors::PushObject(L, static_cast<PBase*>(value), this);
  }
};

// Declares a static script-callable method once (linked unless the name is
// already in the list).
#define KX_BIND_METHOD(descriptor, Class, name, method)                           \
  do {                                                                            \
    static auto kx_caller = PMakeMethodCaller<Class>(&Class::method);             \
    static PClassMethod kx_entry(descriptor, name, &kx_caller);                   \
  } while (0)
#define KX_BIND_STATIC_FUNCTION(descriptor, name, function)                       \
  do {                                                                            \
    static auto kx_caller = PMakeFunctionCaller(function);                        \
    static PClassStaticFunction kx_entry(descriptor, name, &kx_caller);           \
  } while (0)

// A type descriptor registered on first use under a type's full name (used
// for enumerations and PResult as method results). The name is the
// compiler's spelling of T unless one is given on the first call.
template <class T>
struct PUniqueTypeIDGenerator {
  static PType* GetTypeID(const char* fullName = nullptr) {
    static PType* const type = Make(fullName);
    return type;
  }

 private:
  static PType* Make(const char* fullName) {
    static char name[256];
    if (fullName) {
      strncpy(name, fullName, sizeof name - 1);
    } else {
      // "... [with T = <name>]" or "... [with T = <name>; ...]"
      const char* pretty = __PRETTY_FUNCTION__;
      const char* at = strstr(pretty, "T = ");
      size_t n = 0;
      if (at) {
        at += 4;
        while (at[n] && at[n] != ';' && at[n] != ']' && n < sizeof name - 1) ++n;
        memcpy(name, at, n);
      }
      name[n] = 0;
    }
    static PType type(name, sizeof(T), alignof(T));
    PType::registerType(&type);
    return &type;
  }
};
