#pragma once
// An instance of an object in the current room. This holds the record and
// what the language needs of it (id, object, own variables, removal flags);
// motion, bounding boxes, paths and collisions build on the same record.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "lang/VariableList.h"

namespace tarvo {

class COBJECT;

class CINSTANCE {
public:
    // A new instance at (x, y) with the given id and object. It is not added
    // to a room and receives no event.
    CINSTANCE(double x, double y, int32_t id, int32_t objectIndex);
    ~CINSTANCE();
    CINSTANCE(const CINSTANCE&) = delete;
    CINSTANCE& operator=(const CINSTANCE&) = delete;

    // Copies every field of the source, id included, and its variables.
    void ASSIGN(const CINSTANCE& source);

    void SET_OBJECTINDEX(int32_t index);
    int32_t GET_TIMER(int32_t i) const;
    void SET_TIMER(int32_t i, int32_t v);

    int32_t id = 0;
    int32_t sprite_index = -1;
    double image_index = 0;
    double image_speed = 1;
    double image_xscale = 1;
    double image_yscale = 1;
    double image_angle = 0;
    double image_alpha = 1;
    int32_t image_blend = 16777215;
    int32_t mask_index = -1;
    double depth = 0;
    bool precise = false;
    double x = 0, y = 0;
    double xstart = 0, ystart = 0;
    double xprevious = 0, yprevious = 0;
    double direction = 0;
    double speed = 0;
    double friction = 0;
    double gravity_direction = 270;
    double gravity = 0;
    double hspeed = 0, vspeed = 0;
    int32_t bbox_left = -100000, bbox_top = -100000, bbox_right = -100000, bbox_bottom = -100000;
    bool visible = true;
    bool solid = false;
    bool persistent = false;
    int32_t object_index = 0;
    COBJECT* object_ref = nullptr;
    std::array<int32_t, 12> alarm{};
    CVARIABLELIST variables;
    bool marked = false;
    bool deactivated = false;
    int32_t path_index = -1;
    double path_position = 0;
    double path_positionprevious = 0;
    double path_speed = 0;
    double path_scale = 1;
    double path_orientation = 0;
    int32_t path_endaction = 0;
    double path_xstart = 0, path_ystart = 0;
    int32_t timeline_index = -1;
    double timeline_position = 0;
    double timeline_speed = 1;
    std::string creation_code;
};

}  // namespace tarvo
