/*
 * Binds symbols of shared libraries to integer ids and calls them through function pointers whose
 * types are put together from templates. DLL_DEFINE fills the next slot of FUNCTION_LOADED and
 * returns its index as the id. DLL_CALL unpacks the values into parallel arrays of reals and
 * strings, and callShape picks the instantiation that fits the stored argument count and types.
 * Definitions of one library share a single dlopen handle, so closing it has to clear the handle
 * in every entry that holds it. Slots are not reused before DLL_RESET.
 */
#include "resources/ExternalCalls.h"

#include <dlfcn.h>

#include <cstddef>
#include <utility>

namespace tarvo {

// Grows five slots at a time, so its size can exceed the number of definitions: loops must stop at
// FUNCTION_NUMBER, not at size().
std::vector<RDLLFUNCTION> FUNCTION_LOADED;
int32_t FUNCTION_NUMBER = 0;

namespace {

// Folds A to Z only, whatever the locale; other bytes must match exactly.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// ---- The call shapes ------------------------------------------------------------

template <class R, class... Args> R invoke(void* address, Args... args) {
    // dlsym yields a bare address, so the definition's types alone decide how arguments are
    // passed. Args must therefore deduce to exactly double or const char*.
    return reinterpret_cast<R (*)(Args...)>(address)(args...);
}

// 0 to 4 arguments, each real or string: the argument types pick, one by
// one, the type of the next parameter; every mix is its own instantiation
// (31 per result type).
template <class R, size_t N, class... Done>
R callMixed(const RDLLFUNCTION& f, const double* reals, const char* const* strings, Done... done) {
    // The number of arguments already chosen is also the index of the next one. With N = 2 and
    // types {0, 1} the calls go from no arguments to (double), then to (double, const char*),
    // which is invoked.
    constexpr size_t i = sizeof...(Done);
    if constexpr (i == N) {
        return invoke<R>(f.address, done...);
    } else {
        // Type 0 is a real; any other value is taken as a string.
        if (f.argument_types[i] == 0) return callMixed<R, N>(f, reals, strings, done..., reals[i]);
        return callMixed<R, N>(f, reals, strings, done..., strings[i]);
    }
}

template <class R>
R callNormal(const RDLLFUNCTION& f, const double* reals, const char* const* strings) {
    switch (f.argument_count) {
        case 0: return callMixed<R, 0>(f, reals, strings);
        case 1: return callMixed<R, 1>(f, reals, strings);
        case 2: return callMixed<R, 2>(f, reals, strings);
        case 3: return callMixed<R, 3>(f, reals, strings);
        // Stands for 4: callShape sends larger counts to callReal, and DLL_CALL has refused
        // negative ones.
        default: return callMixed<R, 4>(f, reals, strings);
    }
}

// 5 to 16 reals (12 per result type).
template <class R, size_t... I> R callReals(const RDLLFUNCTION& f, const double* reals, std::index_sequence<I...>) {
    return invoke<R>(f.address, (static_cast<void>(I), reals[I])...);
}

// Turns the run-time count into a compile-time index sequence. No strings are passed, because
// DLL_DEFINE refuses them beyond four arguments; it also refuses more than 16, so the default case
// is 16.
template <class R> R callReal(const RDLLFUNCTION& f, const double* reals) {
    switch (f.argument_count) {
        case 5: return callReals<R>(f, reals, std::make_index_sequence<5>());
        case 6: return callReals<R>(f, reals, std::make_index_sequence<6>());
        case 7: return callReals<R>(f, reals, std::make_index_sequence<7>());
        case 8: return callReals<R>(f, reals, std::make_index_sequence<8>());
        case 9: return callReals<R>(f, reals, std::make_index_sequence<9>());
        case 10: return callReals<R>(f, reals, std::make_index_sequence<10>());
        case 11: return callReals<R>(f, reals, std::make_index_sequence<11>());
        case 12: return callReals<R>(f, reals, std::make_index_sequence<12>());
        case 13: return callReals<R>(f, reals, std::make_index_sequence<13>());
        case 14: return callReals<R>(f, reals, std::make_index_sequence<14>());
        case 15: return callReals<R>(f, reals, std::make_index_sequence<15>());
        default: return callReals<R>(f, reals, std::make_index_sequence<16>());
    }
}

RVALUE fromResult(double value) { return RVALUE::Real(value); }
// Overloading on the result type lets callShape wrap either kind with the same line. A null
// pointer from the library becomes the empty string.
RVALUE fromResult(const char* text) {
    RVALUE r = RVALUE::String(text ? text : "");
    return r;
}

template <class R> RVALUE callShape(const RDLLFUNCTION& f, const double* reals, const char* const* strings) {
    if (f.argument_count > 4) return fromResult(callReal<R>(f, reals));
    return fromResult(callNormal<R>(f, reals, strings));
}

}  // namespace

std::string DLL_MAP_NAME(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    // The dot is looked for in the file part only, so one in a folder name survives: "my.dir/foo"
    // gives "my.dir/libfoo.so".
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos) file.resize(dot);
    return folder + "lib" + file + ".so";
}

int32_t DLL_DEFINE(const std::string& dll_name, const std::string& function_name, int32_t call_type,
                   int32_t argument_count, const int32_t* argument_types, int32_t result_type) {
    // These two checks keep definitions within the shapes that callShape can produce. A negative
    // count passes them and is stored as -1 below, which DLL_CALL refuses.
    if (argument_count > 16) return -1;
    if (argument_count > 4)
        for (int32_t i = 0; i < argument_count; ++i)
            if (argument_types[i] != 0) return -1;
    const std::string mapped = DLL_MAP_NAME(dll_name);
    void* handle = nullptr;
    // Reuses the handle of an earlier definition. The last match wins, so a closed entry, whose
    // handle is null, does not hide a later one that reopened the library.
    for (int32_t i = 0; i < FUNCTION_NUMBER; ++i)
        if (sameName(FUNCTION_LOADED[static_cast<size_t>(i)].dll_name, mapped))
            handle = FUNCTION_LOADED[static_cast<size_t>(i)].handle;
    bool opened = false;
    if (!handle) {
        handle = ::dlopen(mapped.c_str(), RTLD_LAZY);
        if (!handle) return -1;
        opened = true;
    }
    void* address = ::dlsym(handle, function_name.c_str());
    if (!address) {
        // A library this definition opened is not kept open by a failure.
        if (opened) ::dlclose(handle);
        return -1;
    }
    // Must come before the reference below is taken, since resizing can move the entries.
    if (static_cast<int64_t>(FUNCTION_LOADED.size()) <= FUNCTION_NUMBER)
        FUNCTION_LOADED.resize(static_cast<size_t>(FUNCTION_NUMBER) + 5);
    RDLLFUNCTION& entry = FUNCTION_LOADED[static_cast<size_t>(FUNCTION_NUMBER)];
    entry = RDLLFUNCTION{};
    entry.dll_name = mapped;
    entry.handle = handle;
    entry.function_name = function_name;
    entry.address = address;
    entry.call_type = call_type;
    entry.argument_count = argument_count < 0 ? -1 : argument_count;
    for (int32_t i = 0; i < argument_count && i < DLL_ARGUMENT_SLOTS; ++i)
        entry.argument_types[static_cast<size_t>(i)] = argument_types[i];
    entry.result_type = result_type;
    return FUNCTION_NUMBER++;
}

RVALUE DLL_CALL(int32_t id, int32_t argument_count, const RVALUE* arguments) {
    if (id < 0 || id >= FUNCTION_NUMBER) return RVALUE::Real(0);
    const RDLLFUNCTION& f = FUNCTION_LOADED[static_cast<size_t>(id)];
    // Freeing a library clears the handle but leaves the address in the entry, so the handle test
    // is what prevents a jump into an unloaded library.
    if (argument_count != f.argument_count || !f.handle || argument_count < 0) return RVALUE::Real(0);
    // Both arrays are filled for each argument without looking at its type; callMixed later reads
    // the one that the definition names. No conversion between real and string takes place.
    double reals[DLL_ARGUMENT_SLOTS] = {};
    const char* strings[DLL_ARGUMENT_SLOTS];
    for (int32_t i = 0; i < DLL_ARGUMENT_SLOTS; ++i) strings[i] = "";
    for (int32_t i = 0; i < argument_count; ++i) {
        reals[i] = arguments[i].real;
        strings[i] = arguments[i].str.c_str();  // the value's own storage, alive for the call
    }
    // The call type picks the same direct call either way on this target.
    return f.result_type == 0 ? callShape<double>(f, reals, strings) : callShape<const char*>(f, reals, strings);
}

void DLL_FREE(const std::string& dll_name) {
    const std::string mapped = DLL_MAP_NAME(dll_name);
    void* handle = nullptr;
    for (int32_t i = 0; i < FUNCTION_NUMBER; ++i) {
        RDLLFUNCTION& f = FUNCTION_LOADED[static_cast<size_t>(i)];
        // Mapping a mapped name adds a second "lib" ("libFoo.so" becomes "liblibFoo.so"), so the
        // name is compared both as given and mapped.
        if (!f.handle || !(sameName(f.dll_name, dll_name) || sameName(f.dll_name, mapped))) continue;
        // The first open match decides which handle is closed. Entries 0 and 2 of one library both
        // lose it here, but dlclose runs once, matching the single dlopen they shared.
        if (!handle) handle = f.handle;
        if (f.handle == handle) f.handle = nullptr;
    }
    if (handle) ::dlclose(handle);
}

void DLL_FREE_ALL() {
    for (int32_t i = 0; i < FUNCTION_NUMBER; ++i) {
        const RDLLFUNCTION& f = FUNCTION_LOADED[static_cast<size_t>(i)];
        // Entries whose library was closed earlier in this loop have a null handle by now and are
        // skipped, so no library is closed twice.
        if (f.handle) DLL_FREE(std::string(f.dll_name));
    }
}

void DLL_RESET() {
    // Has to run before the table is cleared, because the handles are kept nowhere else. Ids start
    // again at 0 afterwards.
    DLL_FREE_ALL();
    FUNCTION_LOADED.clear();
    FUNCTION_NUMBER = 0;
}

}  // namespace tarvo
