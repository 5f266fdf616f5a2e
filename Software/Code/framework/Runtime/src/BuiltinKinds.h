// Kinds of built-in parameters and results read from a function's type, and
// the text-driven caller of the built-ins tool. Included by BuiltinTable.cpp
// only (and by whoever adds entries from another family file).
#pragma once

#include "vrt/Utf8.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "vrt/BuiltinTable.h"
#include "vrt/Color.h"
#include "vrt/Handles.h"
#include "vrt/Value.h"

namespace vrt {

struct ValueList;
struct PathValue;
struct MotionGrid;

namespace builtin_kinds {

// UTF-8 in and out of the tool; the runtime itself never decodes UTF-8.
using vrt::FromUtf8;
using vrt::ToUtf8;
// "integer N", "real X", "string T", "colour R G B", "undefined", ...
std::string DescribeValue(ScriptValueInterface* value);
std::string DescribeColour(const ColorValue& colour);
bool ParseInt(const std::string& text, int32_t& out);
bool ParseReal(const std::string& text, double& out);
bool ParseColour(const std::string& text, ColorValue& out);
// An any-value argument: an integer, else a real, else text.
void ParseAnyValue(const std::string& text, ValueHandle& out);

// ---- parameter kinds. `Store` holds a parsed argument; Pass hands it on.
// A parameter type without a kind here does not compile: add its kind.
template <class T>
struct Param;
#define VRT_OPAQUE_PARAM(type, text)                        \
    template <>                                             \
    struct Param<type> {                                    \
        static constexpr bool kReadable = false;            \
        static const char* Name() { return text; }          \
        struct Store {};                                    \
        static bool Read(const std::string&, Store&) { return false; } \
        static type Pass(Store&) { return nullptr; }        \
    };
VRT_OPAQUE_PARAM(SpriteHandle*, "sprite")
VRT_OPAQUE_PARAM(const SpriteHandle*, "sprite")
VRT_OPAQUE_PARAM(SurfaceHandle*, "surface")
VRT_OPAQUE_PARAM(SurfaceSpriteHandle*, "surface sprite")
VRT_OPAQUE_PARAM(FileIndexHandle*, "file")
VRT_OPAQUE_PARAM(SoundHandle*, "sound")
VRT_OPAQUE_PARAM(FontHandle*, "font")
VRT_OPAQUE_PARAM(RoomHandle*, "room")
VRT_OPAQUE_PARAM(ObjectVariableTable*, "object")
VRT_OPAQUE_PARAM(InstanceVariableTable*, "instance")
VRT_OPAQUE_PARAM(ValueList*, "list")
VRT_OPAQUE_PARAM(PathValue*, "path")
VRT_OPAQUE_PARAM(MotionGrid*, "grid")
VRT_OPAQUE_PARAM(ExternalObject*, "external")
#undef VRT_OPAQUE_PARAM

template <>
struct Param<double> {
    static constexpr bool kReadable = true;
    static const char* Name() { return "number"; }
    using Store = double;
    static bool Read(const std::string& s, Store& out) { return ParseReal(s, out); }
    static double Pass(Store& s) { return s; }
};
template <>
struct Param<int32_t> {
    static constexpr bool kReadable = true;
    static const char* Name() { return "integer"; }
    using Store = int32_t;
    static bool Read(const std::string& s, Store& out) { return ParseInt(s, out); }
    static int32_t Pass(Store& s) { return s; }
};
template <>
struct Param<bool> {
    static constexpr bool kReadable = true;
    static const char* Name() { return "truth"; }
    using Store = int32_t;
    static bool Read(const std::string& s, Store& out) { return ParseInt(s, out); }
    static bool Pass(Store& s) { return s != 0; }
};
// A flag passed as a byte (advanced bounce, diagonal moves): 0 or 1.
template <>
struct Param<uint8_t> {
    static constexpr bool kReadable = true;
    static const char* Name() { return "flag"; }
    using Store = int32_t;
    static bool Read(const std::string& s, Store& out) { return ParseInt(s, out); }
    static uint8_t Pass(Store& s) { return s != 0 ? 1 : 0; }
};
template <>
struct Param<const ScriptString&> {
    static constexpr bool kReadable = true;
    static const char* Name() { return "text"; }
    using Store = ScriptString;
    static bool Read(const std::string& s, Store& out) {
        out = FromUtf8(s);
        return true;
    }
    static const ScriptString& Pass(Store& s) { return s; }
};
template <>
struct Param<const ColorValue&> {
    static constexpr bool kReadable = true;
    static const char* Name() { return "colour"; }
    using Store = ColorValue;
    static bool Read(const std::string& s, Store& out) { return ParseColour(s, out); }
    static const ColorValue& Pass(Store& s) { return s; }
};
template <>
struct Param<ValueHandle*> {
    static constexpr bool kReadable = true;
    static const char* Name() { return "value"; }
    using Store = ScopedHandle;
    static bool Read(const std::string& s, Store& out) {
        ValueHandle h;
        ParseAnyValue(s, h);
        out = ScopedHandle(h);
        return true;
    }
    // An argument left out is a null pointer, like a value the caller omits.
    static ValueHandle* Pass(Store& s) { return s.get().IsEmpty() ? nullptr : &s.get(); }
};
template <>
struct Param<const ValueHandle&> {
    static constexpr bool kReadable = true;
    static const char* Name() { return "value"; }
    using Store = ScopedHandle;
    static bool Read(const std::string& s, Store& out) { return Param<ValueHandle*>::Read(s, out); }
    static const ValueHandle& Pass(Store& s) { return s.get(); }
};

// ---- result kinds. Print writes the tool's line for a result.
template <class R>
struct Result;
template <>
struct Result<void> {
    static const char* Name() { return "none"; }
};
template <>
struct Result<double> {
    static const char* Name() { return "real"; }
    static std::string Print(double v) {
        char b[64];
        std::snprintf(b, sizeof b, "real %.17g", v);
        return b;
    }
};
template <>
struct Result<int32_t> {
    static const char* Name() { return "integer"; }
    static std::string Print(int32_t v) { return "integer " + std::to_string(v); }
};
template <>
struct Result<bool> {
    static const char* Name() { return "truth"; }
    static std::string Print(bool v) { return v ? "integer 1" : "integer 0"; }
};
template <>
struct Result<ScriptString> {
    static const char* Name() { return "text"; }
    static std::string Print(const ScriptString& v) { return "string " + ToUtf8(v); }
};
template <>
struct Result<ColorValue> {
    static const char* Name() { return "colour"; }
    static std::string Print(const ColorValue& v) { return DescribeColour(v); }
};
template <>
struct Result<ValueHandle*> {
    static const char* Name() { return "argument"; }
    static std::string Print(ValueHandle* v) { return DescribeValue(v != nullptr ? v->value : nullptr); }
};
// A handle the call made goes to a value, which lets it go as a value of the
// game does when it is dropped (a sprite's reference, a file's or a surface's
// handle); room handles belong to the game's tables, not to values.
#define VRT_NEW_RESULT(type, text, assign)                 \
    template <>                                            \
    struct Result<type> {                                  \
        static const char* Name() { return text; }         \
        static std::string Print(type handle) {            \
            ScriptValue owner;                             \
            assign;                                        \
            return text;                                   \
        }                                                  \
    };
VRT_NEW_RESULT(FileIndexHandle*, "new file", owner.AssignFile(handle))
VRT_NEW_RESULT(SurfaceHandle*, "new surface", owner.AssignSurface(handle))
VRT_NEW_RESULT(SpriteHandle*, "new sprite", owner.AssignSprite(handle))
VRT_NEW_RESULT(SurfaceSpriteHandle*, "new surface sprite", owner.AssignSurfaceSprite(handle))
VRT_NEW_RESULT(RoomHandle*, "room", (void)handle)
VRT_NEW_RESULT(ExternalObject*, "external", owner.AssignType19(handle))
#undef VRT_NEW_RESULT

// ---- the caller. A first parameter `ValueHandle&` is the hidden result.
template <class... A>
struct Arguments {
    static constexpr bool kReadable = (Param<A>::kReadable && ...);
    using Stores = std::tuple<typename Param<A>::Store...>;

    static bool Read(const std::vector<std::string>& args, Stores& stores, std::string& error) {
        if (args.size() > sizeof...(A)) {
            error = "too many arguments: " + std::to_string(sizeof...(A)) + " expected";
            return false;
        }
        return ReadAll(args, stores, error, std::index_sequence_for<A...>{});
    }

private:
    template <size_t I, class Store>
    static bool ReadOne(const std::vector<std::string>& args, Store& store, std::string& error) {
        using P = Param<std::tuple_element_t<I, std::tuple<A...>>>;
        if (I >= args.size()) {
            // Only trailing values may be left out.
            if (std::string(P::Name()) == "value") return true;
            error = "argument " + std::to_string(I + 1) + " (" + P::Name() + ") is missing";
            return false;
        }
        if (!P::Read(args[I], store)) {
            error = "argument " + std::to_string(I + 1) + " is not a " + P::Name() + ": " + args[I];
            return false;
        }
        return true;
    }
    template <size_t... I>
    static bool ReadAll(const std::vector<std::string>& args, Stores& stores, std::string& error,
                        std::index_sequence<I...>) {
        return (ReadOne<I>(args, std::get<I>(stores), error) && ...);
    }
};

template <auto Fn, class R, class... A>
struct Caller {
    static bool Call(const std::vector<std::string>& args, std::string& output) {
        typename Arguments<A...>::Stores stores;
        if (!Arguments<A...>::Read(args, stores, output)) return false;
        output = std::apply(
            [](auto&... s) -> std::string {
                if constexpr (std::is_void_v<R>) {
                    Fn(Param<A>::Pass(s)...);
                    return "none";
                } else {
                    return Result<R>::Print(Fn(Param<A>::Pass(s)...));
                }
            },
            stores);
        return true;
    }
};

template <auto Fn, class... A>
struct ValueCaller {
    static bool Call(const std::vector<std::string>& args, std::string& output) {
        typename Arguments<A...>::Stores stores;
        if (!Arguments<A...>::Read(args, stores, output)) return false;
        ScopedHandle result;
        std::apply([&result](auto&... s) { Fn(result.get(), Param<A>::Pass(s)...); }, stores);
        output = DescribeValue(result.get().value);
        return true;
    }
};

template <auto Fn, class Signature>
struct Entry;

template <auto Fn, class R, class... A>
struct Entry<Fn, R (*)(A...)> {
    static BuiltinEntry Make(const char* name) {
        return BuiltinEntry{name, {Param<A>::Name()...}, Result<R>::Name(),
                            Arguments<A...>::kReadable ? &Caller<Fn, R, A...>::Call : nullptr};
    }
};

template <auto Fn, class... A>
struct Entry<Fn, void (*)(ValueHandle&, A...)> {
    static BuiltinEntry Make(const char* name) {
        return BuiltinEntry{name, {Param<A>::Name()...}, "value",
                            Arguments<A...>::kReadable ? &ValueCaller<Fn, A...>::Call : nullptr};
    }
};

}  // namespace builtin_kinds

// One entry of the list, its kinds read from the function's type.
#define VRT_BUILTIN(fn) ::vrt::builtin_kinds::Entry<&fn, decltype(&fn)>::Make(#fn)

}  // namespace vrt
