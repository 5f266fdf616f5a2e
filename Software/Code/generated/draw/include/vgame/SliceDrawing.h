// Small helpers shared by the title, level and layer handlers: element 0 of
// the view arrays, the colour constants, surfaces held in values, and file
// names in the store. Each is one runtime read; none keeps state.
#pragma once

#include "vgame/Constants.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Color.h"
#include "vrt/Simulation.h"

namespace vgame::slice {

// Element 0 of a view array (view_wview, view_xview ...), worked on in place.
inline Tmp View0(ValueHandle& array) { return Element(*array.value, 0u); }
inline double View0Real(ValueHandle& array) {
    Tmp element = View0(array);
    return element->ToReal();
}

// A colour constant or a variable holding a colour.
inline const vrt::ColorValue& Colour(ValueHandle& constant) { return *constant.value->GetColor(); }
inline const vrt::ColorValue& Colour(ScriptValueInterface& value) { return *value.GetColor(); }

// The surface a value holds, or null when it holds none: testing, freeing or
// drawing a value that is no surface then does nothing.
inline vrt::SurfaceHandle* SurfaceOf(ScriptValueInterface& value) {
    return value.GetType() == vrt::kSurface ? value.GetSurface() : nullptr;
}
inline bool SurfaceExists(ScriptValueInterface& value) { return vrt::Builtin_surface_exists(SurfaceOf(value)); }

// The layers' clear colour: rgb(0, 0, 2) at alpha 0, fully transparent.
inline vrt::ColorValue LayerClearColour() { return vrt::Builtin_make_color_rgb(0, 0, 2); }

// A store file name: working_directory followed by the literal.
inline ScriptString StoreName(const char32_t* name) {
    ValueHandle& directory = vrt::Builtins().working_directory;
    ScriptString path = directory.value != nullptr ? vrt::StringOf(*directory.value) : ScriptString();
    return path + name;
}

inline double RoomWidth() { return vrt::Builtins().room_width.value->ToReal(); }
inline double RoomHeight() { return vrt::Builtins().room_height.value->ToReal(); }

}  // namespace vgame::slice
