#include "instances/Instance.h"

#include "instances/InstanceList.h"

namespace tarvo {

CINSTANCE::CINSTANCE(double px, double py, int32_t newId, int32_t objectIndex) {
    SET_OBJECTINDEX(objectIndex);
    x = px;
    y = py;
    id = newId;
    image_index = 0;
    image_speed = 1;
    image_xscale = 1;
    image_yscale = 1;
    image_angle = 0;
    image_alpha = 1;
    image_blend = 16777215;
    xstart = xprevious = px;
    ystart = yprevious = py;
    direction = speed = hspeed = vspeed = friction = 0;
    gravity_direction = 270;
    gravity = 0;
    alarm.fill(-1);
    marked = deactivated = false;
    path_index = -1;
    timeline_index = -1;
    timeline_position = 0;
    timeline_speed = 1;
}

CINSTANCE::~CINSTANCE() = default;

void CINSTANCE::ASSIGN(const CINSTANCE& s) {
    if (&s == this) return;
    id = s.id;
    sprite_index = s.sprite_index;
    image_index = s.image_index;
    image_speed = s.image_speed;
    image_xscale = s.image_xscale;
    image_yscale = s.image_yscale;
    image_angle = s.image_angle;
    image_alpha = s.image_alpha;
    image_blend = s.image_blend;
    mask_index = s.mask_index;
    depth = s.depth;
    precise = s.precise;
    x = s.x;
    y = s.y;
    xstart = s.xstart;
    ystart = s.ystart;
    xprevious = s.xprevious;
    yprevious = s.yprevious;
    direction = s.direction;
    speed = s.speed;
    friction = s.friction;
    gravity_direction = s.gravity_direction;
    gravity = s.gravity;
    hspeed = s.hspeed;
    vspeed = s.vspeed;
    bbox_left = s.bbox_left;
    bbox_top = s.bbox_top;
    bbox_right = s.bbox_right;
    bbox_bottom = s.bbox_bottom;
    visible = s.visible;
    solid = s.solid;
    persistent = s.persistent;
    object_index = s.object_index;
    object_ref = s.object_ref;
    alarm = s.alarm;
    variables.ASSIGN(s.variables);
    marked = s.marked;
    deactivated = s.deactivated;
    path_index = s.path_index;
    path_position = s.path_position;
    path_positionprevious = s.path_positionprevious;
    path_speed = s.path_speed;
    path_scale = s.path_scale;
    path_orientation = s.path_orientation;
    path_endaction = s.path_endaction;
    path_xstart = s.path_xstart;
    path_ystart = s.path_ystart;
    timeline_index = s.timeline_index;
    timeline_position = s.timeline_position;
    timeline_speed = s.timeline_speed;
    creation_code = s.creation_code;
}

void CINSTANCE::SET_OBJECTINDEX(int32_t index) {
    object_index = index;
    // The object list fills in the object-derived fields when it is present.
    auto& hook = INSTANCE_HOOKS().applyObject;
    object_ref = nullptr;
    if (hook) hook(*this, index);
}

int32_t CINSTANCE::GET_TIMER(int32_t i) const {
    if (i < 0 || i > 11) return -1;
    return alarm[static_cast<size_t>(i)];
}

void CINSTANCE::SET_TIMER(int32_t i, int32_t v) {
    if (i < 0 || i > 11) return;
    alarm[static_cast<size_t>(i)] = v;
}

}  // namespace tarvo
