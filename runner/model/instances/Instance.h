#pragma once
// An instance of an object in the current room: its record, the setters
// that keep coupled fields consistent (speed and direction, the bounding
// box), one step of motion and of a followed path, the collision tests and
// the saved-game record.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "values/VariableList.h"

namespace tarvo {

class COBJECT;
class CSTREAM;

// An instance's link to its object. Objects can be deleted from the list
// while instances of them live on; the link then reads as none, so an
// instance sees its object as absent and never reaches the freed object.
class CObjectRef {
public:
    CObjectRef() = default;
    CObjectRef(COBJECT* object);  // NOLINT: set like the plain pointer it replaces
    COBJECT* get() const;
    operator COBJECT*() const { return get(); }  // NOLINT
    COBJECT* operator->() const { return get(); }

private:
    COBJECT* object_ = nullptr;
    int32_t index_ = -1;
};

class CINSTANCE {
public:
    // A new instance at (x, y) with the given id and object. It is not added
    // to a room and receives no event. The fields an object gives (sprite,
    // mask, depth, flags) start zeroed and stay so without an object.
    CINSTANCE(double x, double y, int32_t id, int32_t objectIndex);
    ~CINSTANCE();
    CINSTANCE(const CINSTANCE&) = delete;
    CINSTANCE& operator=(const CINSTANCE&) = delete;

    // Copies every field of the source, id included, and its variables.
    void ASSIGN(const CINSTANCE& source);

    // The saved-game record; the load takes every stored field as read
    // (object_ref looked up, nothing recomputed). Stream errors propagate.
    void SAVETOSTREAM(CSTREAM& stream) const;
    void LOADFROMSTREAM(CSTREAM& stream);

    // Setters: each stores (only on a change, unless noted) and restores the
    // invariants. SET_SPRITEINDEX, SET_MASKINDEX and SET_OBJECTINDEX always act.
    void SET_OBJECTINDEX(int32_t index);
    void SET_SPRITEINDEX(int32_t index);
    void SET_MASKINDEX(int32_t index);
    void SET_IMAGESCALEX(double v);
    void SET_IMAGESCALEY(double v);
    void SET_IMAGEANGLE(double v);
    void SET_DIRECTION(double v);
    void SET_SPEED(double v);
    void SET_HSPEED(double v);
    void SET_VSPEED(double v);
    void SET_PATHPOSITION(double v);
    void SET_PATHPOSITIONPREVIOUS(double v);
    void SET_PATHSPEED(double v);
    void SETPOSITION(double px, double py);
    void ADDTO_SPEED(double dir, double sp);
    int32_t GET_TIMER(int32_t i) const;
    void SET_TIMER(int32_t i, int32_t v);
    // Frame count of the sprite, 0 without one.
    int32_t GET_IMAGENUMBER() const;

    // One step of friction, then gravity.
    void ADAPT_SPEED();
    // Starts following `path` (a negative path stops following).
    void ASSIGN_PATH(int32_t path, double speed, double scale, double orientation, bool relative,
                     int32_t endaction);
    // One step along the path; true when an end was reached this step.
    bool ADAPT_PATH();

    // Collision tests against the bounding box (half-open), then, when asked
    // for and the mask is precise, the mask sprite's pixel test.
    bool COLLISION_POINT(double px, double py, bool precise) const;
    bool COLLISION_RECTANGLE(double x1, double y1, double x2, double y2, bool precise) const;
    bool COLLISION_ELLIPSE(double x1, double y1, double x2, double y2, bool precise) const;
    bool COLLISION_LINE(double x1, double y1, double x2, double y2, bool precise) const;
    bool COLLISION_INSTANCE(const CINSTANCE& other, bool precise) const;

    void COMPUTE_BOUNDINGBOX();
    void COMPUTE_SPEED1();
    void COMPUTE_SPEED2();

    // Written by the constructor, ASSIGN and LOADFROMSTREAM; any other write
    // of an instance in a list must count itself in IDS_WRITTEN, so that the
    // lists find the instance by its new id (CINSTANCELIST::POSITION_OF_ID).
    int32_t id = 0;
    // Counts the writes of ids into existing instances (ASSIGN, LOADFROMSTREAM).
    static inline uint64_t IDS_WRITTEN = 0;
    int32_t sprite_index = 0;
    double image_index = 0;
    double image_speed = 1;
    double image_xscale = 1;
    double image_yscale = 1;
    double image_angle = 0;
    double image_alpha = 1;
    int32_t image_blend = 16777215;
    int32_t mask_index = 0;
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
    int32_t bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
    bool visible = false;
    bool solid = false;
    bool persistent = false;
    int32_t object_index = 0;
    CObjectRef object_ref;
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
