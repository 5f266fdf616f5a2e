// The resource constants (the sprites, objects, rooms, sounds and fonts game
// code names), the object table and the sprite, room and font caches.
//
// Code names a constant by kind and index: Sprite<880>(), Object<498>(),
// Room<12>(), Sound<12>(), Font<14>(). Naming an index that has no constant
// does not compile. The lists come from data/resource-constants.txt.
//
// Nothing here is built by a static initialiser: the constants' values are
// made by the first initialisation routine that InitSimulation calls (once
// the value pools exist), so "undefined until its kind is built" and "empty
// after release" both stay observable.
#pragma once

#include <array>
#include <cstdint>

#include "vgame/ConstantLists.h"
#include "vgame/Support.h"

namespace vgame {

// ------------------------------------------------------------- the lists

namespace detail {

inline constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Calls f(index) for each index of "1, 4-5, 10" in order; false when the text
// is malformed.
template <typename F>
constexpr bool ForEachIndex(const char* s, F&& f) {
    int i = 0;
    while (s[i] != '\0') {
        while (s[i] == ' ' || s[i] == ',') ++i;
        if (s[i] == '\0') break;
        if (!IsDigit(s[i])) return false;
        int a = 0;
        while (IsDigit(s[i])) a = a * 10 + (s[i++] - '0');
        int b = a;
        if (s[i] == '-') {
            ++i;
            if (!IsDigit(s[i])) return false;
            b = 0;
            while (IsDigit(s[i])) b = b * 10 + (s[i++] - '0');
        }
        if (b < a) return false;
        for (int k = a; k <= b; ++k) f(k);
    }
    return true;
}

constexpr int CountIndices(const char* s) {
    int n = 0;
    return ForEachIndex(s, [&](int) { ++n; }) ? n : -1;
}

template <int N>
constexpr std::array<int16_t, N> Indices(const char* s) {
    std::array<int16_t, N> out{};
    int n = 0;
    ForEachIndex(s, [&](int k) {
        if (n < N) out[static_cast<size_t>(n)] = static_cast<int16_t>(k);
        ++n;
    });
    return out;
}

constexpr int ParseCount(const char* s) {
    int n = 0;
    for (int i = 0; s[i] != '\0'; ++i) n = n * 10 + (s[i] - '0');
    return n;
}

// Position of each index in the declared order, -1 without a constant.
template <int Range, size_t N>
constexpr std::array<int16_t, Range> Positions(const std::array<int16_t, N>& order) {
    std::array<int16_t, Range> out{};
    for (auto& p : out) p = -1;
    for (size_t i = 0; i < N; ++i) out[static_cast<size_t>(order[i])] = static_cast<int16_t>(i);
    return out;
}

// Every index of the list lies in [0, Range) and appears once.
template <int Range, size_t N>
constexpr bool Distinct(const std::array<int16_t, N>& order) {
    std::array<bool, Range> seen{};
    for (int16_t k : order) {
        if (k < 0 || k >= Range || seen[static_cast<size_t>(k)]) return false;
        seen[static_cast<size_t>(k)] = true;
    }
    return true;
}

// The two lists are disjoint and together name every index of [0, Range).
template <int Range, size_t N, size_t M>
constexpr bool Partition(const std::array<int16_t, N>& listed, const std::array<int16_t, M>& none) {
    if (N + M != static_cast<size_t>(Range)) return false;
    std::array<bool, Range> seen{};
    for (int16_t k : listed) seen[static_cast<size_t>(k)] = true;
    for (int16_t k : none) {
        if (k < 0 || k >= Range || seen[static_cast<size_t>(k)]) return false;
        seen[static_cast<size_t>(k)] = true;
    }
    for (bool b : seen)
        if (!b) return false;
    return true;
}

template <size_t N>
constexpr bool Ascending(const std::array<int16_t, N>& order, size_t from = 0) {
    for (size_t i = from + 1; i < N; ++i)
        if (order[i] <= order[i - 1]) return false;
    return true;
}

// Sprites: the uncached ones in their own order, then the rest ascending.
template <size_t All, size_t Uncached>
constexpr std::array<int16_t, All> SpriteOrder(const std::array<int16_t, All>& all,
                                              const std::array<int16_t, Uncached>& uncached) {
    std::array<int16_t, All> out{};
    size_t n = 0;
    for (int16_t k : uncached) out[n++] = k;
    for (int16_t k : all) {
        bool isUncached = false;
        for (int16_t u : uncached) isUncached = isUncached || u == k;
        if (!isUncached && n < All) out[n++] = k;
    }
    return out;
}

}  // namespace detail

inline constexpr int kObjectRange = 876;
inline constexpr int kSpriteRange = 1508;
inline constexpr int kRoomRange = 176;
inline constexpr int kFontRange = 56;
inline constexpr int kSoundRange = 79;

inline constexpr int kSpriteConstantCount = detail::CountIndices(lists::sprite);
inline constexpr int kUncachedSpriteCount = detail::CountIndices(lists::sprite_uncached);
inline constexpr int kUnassignedObjectCount = detail::ParseCount(lists::object_unassigned_count);
inline constexpr int kAssignedObjectCount = detail::CountIndices(lists::object);
inline constexpr int kObjectConstantCount = kUnassignedObjectCount + kAssignedObjectCount;
inline constexpr int kRoomConstantCount = detail::CountIndices(lists::room);
inline constexpr int kFontConstantCount = detail::CountIndices(lists::font);
inline constexpr int kSoundConstantCount = detail::CountIndices(lists::sound);
inline constexpr int kConstantCount =
    kSpriteConstantCount + kObjectConstantCount + kRoomConstantCount + kFontConstantCount + kSoundConstantCount;

static_assert(kSpriteConstantCount == 704 && kUncachedSpriteCount == 11, "sprite constant list");
static_assert(kUnassignedObjectCount == 4 && kAssignedObjectCount == 327, "object constant list");
static_assert(kRoomConstantCount == 128 && kFontConstantCount == 42 && kSoundConstantCount == 72,
              "room, font and sound constant lists");
static_assert(kConstantCount == 1277, "1,277 resource constants");

// Declared orders (also the orders of initialisation and release).
inline constexpr auto kSpriteListed = detail::Indices<kSpriteConstantCount>(lists::sprite);
inline constexpr auto kUncachedSprites = detail::Indices<kUncachedSpriteCount>(lists::sprite_uncached);
inline constexpr auto kSpriteOrder = detail::SpriteOrder(kSpriteListed, kUncachedSprites);
inline constexpr auto kObjectOrder = detail::Indices<kAssignedObjectCount>(lists::object);
inline constexpr auto kRoomOrder = detail::Indices<kRoomConstantCount>(lists::room);
inline constexpr auto kFontOrder = detail::Indices<kFontConstantCount>(lists::font);
inline constexpr auto kSoundOrder = detail::Indices<kSoundConstantCount>(lists::sound);

static_assert(detail::Distinct<kSpriteRange>(kSpriteListed) && detail::Ascending(kSpriteListed), "sprites");
static_assert(detail::Distinct<kSpriteRange>(kSpriteOrder), "every uncached sprite is a listed sprite");
static_assert(detail::Distinct<kObjectRange>(kObjectOrder), "objects");
static_assert(kObjectOrder[0] == 498 && detail::Ascending(kObjectOrder, 1), "object 498, then the ascending list");
static_assert(detail::Ascending(kRoomOrder) && detail::Ascending(kFontOrder) && detail::Ascending(kSoundOrder),
              "rooms, fonts and sounds are declared in ascending index");
static_assert(detail::Partition<kRoomRange>(kRoomOrder,
                                            detail::Indices<detail::CountIndices(lists::room_none)>(lists::room_none)),
              "room constants and rooms without one cover 0..175");
static_assert(detail::Partition<kFontRange>(kFontOrder,
                                            detail::Indices<detail::CountIndices(lists::font_none)>(lists::font_none)),
              "font constants and fonts without one cover 0..55");
static_assert(detail::Partition<kSoundRange>(
                  kSoundOrder, detail::Indices<detail::CountIndices(lists::sound_none)>(lists::sound_none)),
              "sound constants and sounds without one cover 0..78");

inline constexpr auto kSpritePosition = detail::Positions<kSpriteRange>(kSpriteOrder);
inline constexpr auto kObjectPosition = detail::Positions<kObjectRange>(kObjectOrder);  // among the assigned
inline constexpr auto kRoomPosition = detail::Positions<kRoomRange>(kRoomOrder);
inline constexpr auto kFontPosition = detail::Positions<kFontRange>(kFontOrder);
inline constexpr auto kSoundPosition = detail::Positions<kSoundRange>(kSoundOrder);

// ----------------------------------------------------------- the values

// The constants' handles, in declared order (objects: the unassigned ones
// first). Plain zeroed storage: no initialiser or destructor runs for them.
extern ValueHandle gSpriteConstants[kSpriteConstantCount];
extern ValueHandle gObjectConstants[kObjectConstantCount];
extern ValueHandle gRoomConstants[kRoomConstantCount];
extern ValueHandle gSoundConstants[kSoundConstantCount];
extern ValueHandle gFontConstants[kFontConstantCount];

// A constant as game code uses it: its value in place (an undefined value
// while the constant has none), or its handle to share.
class ConstantRef {
public:
    explicit ConstantRef(ValueHandle* handle) : handle_(handle) {}
    operator ScriptValueInterface&() const;  // NOLINT: used as the value in place
    ScriptValueInterface& value() const { return *this; }
    const ValueHandle& handle() const { return *handle_; }

private:
    ValueHandle* handle_;
};
inline Tmp Share(const ConstantRef& constant) { return Share(constant.handle()); }

template <int N>
ConstantRef Sprite() {
    static_assert(N >= 0 && N < kSpriteRange && kSpritePosition[N] >= 0, "no sprite constant of that index");
    return ConstantRef(&gSpriteConstants[kSpritePosition[N]]);
}
template <int N>
ConstantRef Object() {
    static_assert(N >= 0 && N < kObjectRange && kObjectPosition[N] >= 0, "no object constant of that index");
    return ConstantRef(&gObjectConstants[kUnassignedObjectCount + kObjectPosition[N]]);
}
// The object constants declared without an object (0..3): undefined all along.
template <int K>
ConstantRef UnassignedObject() {
    static_assert(K >= 0 && K < kUnassignedObjectCount, "four unassigned object constants");
    return ConstantRef(&gObjectConstants[K]);
}
template <int N>
ConstantRef Room() {
    static_assert(N >= 0 && N < kRoomRange && kRoomPosition[N] >= 0, "no room constant of that index");
    return ConstantRef(&gRoomConstants[kRoomPosition[N]]);
}
template <int N>
ConstantRef Sound() {
    static_assert(N >= 0 && N < kSoundRange && kSoundPosition[N] >= 0, "no sound constant of that index");
    return ConstantRef(&gSoundConstants[kSoundPosition[N]]);
}
template <int N>
ConstantRef Font() {
    static_assert(N >= 0 && N < kFontRange && kFontPosition[N] >= 0, "no font constant of that index");
    return ConstantRef(&gFontConstants[kFontPosition[N]]);
}

// ---------------------------------------------------- tables and caches

// The object's entry of the object table, made (with its missing ancestors)
// on first use: pooled or plain by its record. Null (logged once) for an
// index outside 0..875 or an object whose parent chain loops back.
vrt::ObjectVariableTable* GetObjectVariableTable(int objectIndex);
// The cached shared handle of a data sprite, made on first use; null (logged
// once) outside 0..1507: callers treat null as no sprite.
vrt::SpriteHandle* GetSpriteHandle(int spriteIndex);
// The cached shared handle of a room, made on first use; null (logged once)
// outside 0..175.
vrt::RoomHandle* GetRoomIndexValue(int roomIndex);
// The cached font handle, made on first use; null (logged once) outside 0..55.
vrt::FontHandle* GetFontHandle(int fontIndex);
vrt::SpriteHandle* NewSpriteHandle(int spriteIndex);  // one reference, not cached
vrt::FontHandle* NewFontHandle(int fontIndex);         // not cached
// A new object value on a new plain table of the object, not in the table.
ValueHandle MakeFreshObjectValue(int objectIndex);
void DestroyInstanceViaObjectTable(InstanceVariableTable* instance);
InstanceVariableTable* CreateInstanceOfObject(int objectIndex, int instanceId);

// Entries as they stand (no creation), for the tools and tests.
vrt::ObjectVariableTable* ObjectTableEntry(int objectIndex);
vrt::SpriteHandle* SpriteCacheEntry(int spriteIndex);
vrt::RoomHandle* RoomCacheEntry(int roomIndex);
vrt::FontHandle* FontCacheEntry(int fontIndex);

// Building and releasing, in the simulation's order: sprites, objects,
// rooms, sounds, fonts; released objects, sprites, rooms, sounds, fonts.
// The first routine to run makes every constant's (undefined) value.
void InitSpriteConstants();
void InitObjectConstants();
void InitRoomConstants();
void InitSoundConstants();
void InitFontConstants();
void ReleaseObjectConstants(bool clearCache);
// Moves on whenever the object constants are built or released: what was
// read from them stands while it stays the same.
unsigned ObjectConstantsVersion();
void ReleaseSpriteConstants(bool clearCache);
void ReleaseRoomConstants(bool clearCache);
void ReleaseSoundConstants(bool clearCache);
// Empties the font cache always. Runs last of the releases, just before the
// value pools go: the object tables, whose variables live in those pools, are
// destroyed here, whether or not the object table was emptied.
void ReleaseFontConstants();

}  // namespace vgame
