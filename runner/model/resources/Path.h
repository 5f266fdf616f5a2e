#pragma once
// Paths: waypoints and the internal points (straight or smooth) that
// instances follow; the list unit PATH_MAIN.
#include "core/ResourceList.h"

namespace tarvo {

inline constexpr int32_t PATH_LIST_VERSION = 420;
inline constexpr int32_t PATH_ITEM_VERSION = 530;

struct RWAYPOINT {
    double x = 0, y = 0, speed = 100;
};
struct RINTPOINT {
    double x = 0, y = 0, speed = 100, l = 0;
};

class CPATH {
public:
    void CLEAR();
    void ASSIGN(const CPATH& source);
    // The package record (version 530). The precision is kept in 0..8 as
    // SETPRECISION keeps it; false for a wrong version or a point count the
    // bytes left cannot hold.
    bool LOADFROMSTREAM(CSTREAM& stream);
    RWAYPOINT GETPOINT(int32_t index) const;
    void SETKIND(int32_t kind);
    void SETCLOSED(bool closed);
    void SETPRECISION(int32_t precision);
    int32_t ADDPOINT(double x, double y, double speed);
    void INSERTPOINT(int32_t index, double x, double y, double speed);
    void CHANGEPOINT(int32_t index, double x, double y, double speed);
    void DELETEPOINT(int32_t index);
    // Position at the fraction t of the length (clamped to 0..1; a t that is
    // not a number counts as 0): (0, 0, 100) without internal points.
    void GETPOSITION(double t, double& x, double& y, double& speed) const;
    double XPOSITION(double t) const;
    double YPOSITION(double t) const;
    double SPEED(double t) const;
    // Centre of the waypoints' bounding box; (0, 0) without points.
    void CENTER(double& cx, double& cy) const;
    // Transforms of the waypoints; the mirror, flip, rotation and scale are
    // about the centre. A positive angle (degrees) turns the path
    // counter-clockwise as seen on the screen (y down).
    void REVERSE();
    void MIRROR();
    void FLIP();
    void ROTATE(double angle);
    void SCALE(double xscale, double yscale);
    void SHIFT(double dx, double dy);
    // Appends a copy of the other path's waypoints (nothing for none).
    void APPEND(const CPATH* other);
    // A line strip of round(length / 4) + 1 vertices through the graphics
    // layer; nothing when that count rounds to 0. absolute: (x, y) is an
    // offset to the path's own coordinates; otherwise the path starts there.
    void DRAW(double x, double y, bool absolute) const;
    void COMPUTEINTERNAL();
    // Replaces kind, closed flag and every point at once, computing the
    // internal points once (the planners write long paths this way).
    void ASSIGNPOINTS(int32_t kind, bool closed, std::vector<RWAYPOINT> points);

    std::vector<RWAYPOINT> points;
    int32_t kind = 0;
    bool closed = true;
    int32_t precision = 4;
    std::vector<RINTPOINT> internal;
    double length = 0;

private:
    void computeLinear();
    void computeCurved();
    void handlePiece(int32_t depth, RINTPOINT a, RINTPOINT b, RINTPOINT c);
    void computeLength();
};

extern TResourceList<CPATH> PATH_LIST;

void PATH_INIT();
bool PATH_LOAD(CSTREAM& stream);
bool PATH_EXISTS(int32_t index);
std::string PATH_NAME(int32_t index);
int32_t PATH_FIND(const std::string& name);
CPATH* PATH_DATA(int32_t index);
int32_t PATH_ADD();
int32_t PATH_DUPLICATE(int32_t index);
bool PATH_ASSIGN(int32_t destination, int32_t source);
bool PATH_DELETE(int32_t index);

}  // namespace tarvo
