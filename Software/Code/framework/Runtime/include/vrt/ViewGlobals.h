// Reading and writing one view's element of the view globals (arrays with
// one element per view; a plain number stands for every view).
#pragma once

#include <cstdint>

#include "vrt/Value.h"

namespace vrt {

double ViewElementReal(const ValueHandle& global, int32_t view);
// As an integer (truncated like every integer conversion).
int32_t ViewElementInt(const ValueHandle& global, int32_t view);
void SetViewElementInt(const ValueHandle& global, int32_t view, int32_t value);
void SetViewElementReal(const ValueHandle& global, int32_t view, double value);
// A fresh array of eight integer zeros in the handle.
void MakeViewArray(ValueHandle& global);

}  // namespace vrt
