// The path resource built-ins: queries, settings and waypoint edits, the
// geometric operations and the list operations.
#include "functions/FunctionLibraries.h"
#include "functions/Arguments.h"
#include "functions/FunctionRows.h"
#include "lang/Errors.h"
#include "lang/Value.h"
#include "resources/Path.h"

namespace tarvo {
namespace {

// The path an index argument names, or none.
CPATH* pathAt(const RVALUE& index) { return PATH_DATA(rounded(index)); }

// Unlike the queries below, which give -1 for a missing path, this gives a plain 1 or 0 for
// whatever index is passed.
RVALUE F_PATHEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(PATH_EXISTS(rounded(a[0])) ? 1 : 0); }
// The index goes to PATH_NAME without an existence test, so the text for a missing path is decided
// there.
RVALUE F_PATHNAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return RVALUE::String(PATH_NAME(rounded(a[0]))); }

// A query of an existing path; -1 for a missing one.
template <double (*Read)(const CPATH&, RVALUE*)>
RVALUE F_PATHQUERY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // One lookup serves the test and the read, so a reader always gets a real path. Readers find
    // their own arguments from a[1] on, since a[0] is the path index.
    const CPATH* p = pathAt(a[0]);
    // A coordinate or speed can itself be -1, so the result alone does not prove that the path is
    // missing; path_exists does.
    return real(p != nullptr ? Read(*p, a) : -1);
}
// The readers are template arguments of F_PATHQUERY, which makes each instantiation a plain
// function that fits in a table row. All share one signature, so those that need no argument leave
// the second parameter unnamed.
double lengthOf(const CPATH& p, RVALUE*) { return p.length; }
double kindOf(const CPATH& p, RVALUE*) { return p.kind; }
double closedOf(const CPATH& p, RVALUE*) { return p.closed ? 1 : 0; }
double precisionOf(const CPATH& p, RVALUE*) { return p.precision; }
double numberOf(const CPATH& p, RVALUE*) { return static_cast<double>(p.points.size()); }
// The point number is rounded but not compared with the number of points; one out of range is left
// to GETPOINT.
double pointX(const CPATH& p, RVALUE* a) { return p.GETPOINT(rounded(a[1])).x; }
double pointY(const CPATH& p, RVALUE* a) { return p.GETPOINT(rounded(a[1])).y; }
double pointSpeed(const CPATH& p, RVALUE* a) { return p.GETPOINT(rounded(a[1])).speed; }
// The position is passed on unrounded, unlike a point number, so 0.25 and 0.3 ask for different
// places.
double positionX(const CPATH& p, RVALUE* a) { return p.XPOSITION(a[1].real); }
double positionY(const CPATH& p, RVALUE* a) { return p.YPOSITION(a[1].real); }
double positionSpeed(const CPATH& p, RVALUE* a) { return p.SPEED(a[1].real); }

// A change of an existing path; nothing for a missing one.
template <void (*Change)(CPATH&, RVALUE*)>
RVALUE F_PATHCHANGE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // A missing path is passed over without a message, while duplicate, append and delete report
    // one.
    if (CPATH* p = pathAt(a[0])) Change(*p, a);
    return none();
}
void setKind(CPATH& p, RVALUE* a) { p.SETKIND(rounded(a[1])); }
// 0.5 closes the path and 0.49 opens it.
void setClosed(CPATH& p, RVALUE* a) { p.SETCLOSED(a[1].real >= 0.5); }
void setPrecision(CPATH& p, RVALUE* a) { p.SETPRECISION(rounded(a[1])); }
void addPoint(CPATH& p, RVALUE* a) { p.ADDPOINT(a[1].real, a[2].real, a[3].real); }
// The point number comes first here, so the three values start at a[2], one place later than in
// addPoint.
void insertPoint(CPATH& p, RVALUE* a) { p.INSERTPOINT(rounded(a[1]), a[2].real, a[3].real, a[4].real); }
void changePoint(CPATH& p, RVALUE* a) { p.CHANGEPOINT(rounded(a[1]), a[2].real, a[3].real, a[4].real); }
void deletePoint(CPATH& p, RVALUE* a) { p.DELETEPOINT(rounded(a[1])); }
void clearPoints(CPATH& p, RVALUE*) { p.CLEAR(); }
void reverse(CPATH& p, RVALUE*) { p.REVERSE(); }
void mirror(CPATH& p, RVALUE*) { p.MIRROR(); }
void flip(CPATH& p, RVALUE*) { p.FLIP(); }
void rotate(CPATH& p, RVALUE* a) { p.ROTATE(a[1].real); }
void scale(CPATH& p, RVALUE* a) { p.SCALE(a[1].real, a[2].real); }
void shift(CPATH& p, RVALUE* a) { p.SHIFT(a[1].real, a[2].real); }

// The row declares no arguments, so the array must not be read here.
RVALUE F_PATHADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(PATH_ADD()); }

RVALUE F_PATHDUPLICATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!PATH_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to duplicate non-existing path.", false);
        // The failure result is 0, not a negative number, so a caller cannot recognise it by its
        // sign.
        return real(0);
    }
    return real(PATH_DUPLICATE(ind));
}

RVALUE F_PATHASSIGN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // PATH_ASSIGN does the checking, so whatever makes it fail gives this one message.
    if (!PATH_ASSIGN(rounded(a[0]), rounded(a[1]))) ERROR_SHOW_ACTION("Error assigning a path.", false);
    return none();
}

RVALUE F_PATHAPPEND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Both paths are looked up before either is tested. With both missing, just the message about
    // the destination appears. The two indices may also name one path, and APPEND then gets its
    // own object as the source.
    CPATH* to = pathAt(a[0]);
    const CPATH* from = pathAt(a[1]);
    if (to == nullptr)
        ERROR_SHOW_ACTION("Appending to non-existing path.", false);
    else if (from == nullptr)
        ERROR_SHOW_ACTION("Appending a non-existing path.", false);
    else
        to->APPEND(from);
    return none();
}

RVALUE F_PATHDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!PATH_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to delete non-existing path.", false);
        return real(0);
    }
    return real(PATH_DELETE(ind) ? 1 : 0);
}

// The handlers ignore the argument count they are given, so the number in a row must cover the
// highest element its handler reads: insertPoint reads a[4], which makes 5 with the path index.
constexpr FunctionRow kRows[] = {
    {"path_exists", F_PATHEXISTS, 1},
    {"path_name", F_PATHNAME, 1},
    {"path_get_name", F_PATHNAME, 1},
    {"path_get_length", F_PATHQUERY<lengthOf>, 1},
    {"path_get_kind", F_PATHQUERY<kindOf>, 1},
    {"path_get_closed", F_PATHQUERY<closedOf>, 1},
    {"path_get_precision", F_PATHQUERY<precisionOf>, 1},
    {"path_get_number", F_PATHQUERY<numberOf>, 1},
    {"path_get_point_x", F_PATHQUERY<pointX>, 2},
    {"path_get_point_y", F_PATHQUERY<pointY>, 2},
    {"path_get_point_speed", F_PATHQUERY<pointSpeed>, 2},
    {"path_get_x", F_PATHQUERY<positionX>, 2},
    {"path_get_y", F_PATHQUERY<positionY>, 2},
    {"path_get_speed", F_PATHQUERY<positionSpeed>, 2},
    {"path_set_kind", F_PATHCHANGE<setKind>, 2},
    {"path_set_closed", F_PATHCHANGE<setClosed>, 2},
    {"path_set_precision", F_PATHCHANGE<setPrecision>, 2},
    {"path_add_point", F_PATHCHANGE<addPoint>, 4},
    {"path_insert_point", F_PATHCHANGE<insertPoint>, 5},
    {"path_change_point", F_PATHCHANGE<changePoint>, 5},
    {"path_delete_point", F_PATHCHANGE<deletePoint>, 2},
    {"path_clear_points", F_PATHCHANGE<clearPoints>, 1},
    {"path_reverse", F_PATHCHANGE<reverse>, 1},
    {"path_mirror", F_PATHCHANGE<mirror>, 1},
    {"path_flip", F_PATHCHANGE<flip>, 1},
    {"path_rotate", F_PATHCHANGE<rotate>, 2},
    {"path_scale", F_PATHCHANGE<scale>, 3},
    {"path_shift", F_PATHCHANGE<shift>, 3},
    {"path_add", F_PATHADD, 0},
    {"path_duplicate", F_PATHDUPLICATE, 1},
    {"path_assign", F_PATHASSIGN, 2},
    {"path_append", F_PATHAPPEND, 2},
    {"path_delete", F_PATHDELETE, 1},
};

}  // namespace

void RESOURCE_ADD_PATH_FUNCTIONS() {
    FUNCTION_ADD_ROWS(kRows);
}

}  // namespace tarvo
