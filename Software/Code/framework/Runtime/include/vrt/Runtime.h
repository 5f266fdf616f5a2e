// The simulation runtime's public header: everything the compiled game and
// the game framework call. See docs/runtime-public-header.md.
#pragma once

#include "vrt/ByteStream.h"
#include "vrt/CaseMapping.h"
#include "vrt/Color.h"
#include "vrt/Globals.h"
#include "vrt/Handles.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/Iterators.h"
#include "vrt/Maths.h"
#include "vrt/ObjectTable.h"
#include "vrt/Operators.h"
#include "vrt/PathGrid.h"
#include "vrt/Value.h"
#include "vrt/ValueList.h"
#include "vrt/ValuePool.h"
#include "vrt/VariableRefs.h"
