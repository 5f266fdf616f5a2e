// Four procedures that many step handlers repeat with their own numbers, each
// one function with a parameter row per caller:
//
//   the view follow of view 0   FollowView0(p, row)      the view eases a tenth
//                               of the way to a target of P's and rolls by
//                               P's distance from the room centre;
//   the kill and points awards  AwardPoints(s, row)      points B + M x global
//                               48 booked with base C and the rest as bonus,
//                               then a message;
//   the kill spray              KillSpray(s, direction)  8 sprayed pieces, a
//                               trail of 2 to 5 and 4 pieces of debris along
//                               a direction variable;
//   the strike test             StrikeTest(target, row)  global 42 := the
//                               target, global 56 := 1 when an instance of
//                               object 44 showing sprite 375 reaches it.
#pragma once

#include <cstdint>

#include "vgame/Support.h"

namespace vgame {
namespace steps {

// ------------------------------------------------------------ view follow

// Where the followed instance P puts the view's target T.
enum class FollowTarget {
    Offset,         // P's variable 74 := the row's offset; T = (x + variable 74, y)
    Ahead,          // T = 24 pixels ahead of P along its facing (variable 43)
    Aim,            // T = (variable 115, variable 116), the aim point
    TowardsCentre,  // T = a fifth of the way from P to the room centre
};

struct FollowRow {
    FollowTarget target;
    int32_t offset;  // FollowTarget::Offset only
};

// The rows of the handlers that follow: the scene character and its view
// leader (offset 0), the dialogue trigger (offset 80), the player's
// look-ahead and aim, the camera takeover.
inline constexpr FollowRow kFollowAtOffset0{FollowTarget::Offset, 0};
inline constexpr FollowRow kFollowAtOffset80{FollowTarget::Offset, 80};
inline constexpr FollowRow kFollowAhead{FollowTarget::Ahead, 0};
inline constexpr FollowRow kFollowAim{FollowTarget::Aim, 0};
inline constexpr FollowRow kFollowTowardsCentre{FollowTarget::TowardsCentre, 0};

// With C the centre of view 0: P's variable 80 := distance(C, T) x 0.1, its
// variable 81 := direction(C, T); view_xview[0], then view_yview[0], moved by
// that; P's variables 59 and 60 := its distance and direction from the room
// centre; view_angle[0] := lengthdir_y(variable 59 x 0.00625, variable 60 x
// 2). The target pulled towards the centre needs variables 59 and 60 first,
// so that row measures them before the move (and not again after it).
void FollowView0(Self p, const FollowRow& row);

// --------------------------------------------------------------- awards

// A term of an award: an integer constant, or self's variable `variable`
// when that is not negative.
struct AwardTerm {
    int32_t constant;
    int32_t variable = -1;
};

// Points B + M x global 48: the popup (object 24, 12 pixels above), the
// score, base C into global 582 and points - C into global 578, the combo
// and its timer, the kill's position, then message `text` pushed onto the
// list in global 575.
struct AwardRow {
    AwardTerm b, m, c;
    int32_t text;
};

// The takeovers' points award: 600 + 400 x global 48 (the timed-burst and
// press takeovers) and variable 259 + variable 344 x global 48 (the camera
// takeover).
inline constexpr AwardRow kTakeoverAward{{600}, {400}, {600}, 1517};
inline constexpr AwardRow kCameraTakeoverAward{{0, 259}, {0, 344}, {0, 259}, 1517};

void AwardPoints(Self s, const AwardRow& row);

// ------------------------------------------------------------ kill spray

// Along self's variable `direction`: 8 pieces of object 15 with sprite 90;
// the trail, a piece of object 15 as long as 2 + a fresh random(3) exceeds
// the pieces already made (the draw before every test, the first included:
// 2 to 5 pieces); 4 pieces of object 13 with friction. Each piece is held in
// self's variable 42 while it is set up.
void KillSpray(Self s, int32_t direction);

// ----------------------------------------------------------- strike test

// What else than a strike sets the flag.
enum class StrikeExtra {
    None,
    // After each striker that did not strike, every instance of object 594
    // (the throwable item) touching the target sets it and is destroyed.
    ThrowableDestroyed,
    // After the strikers, every instance of object 594 touching the target
    // sets it (and stays).
    ThrowableAfter,
};

struct StrikeRow {
    double reach;       // the striker's test point, ahead along its variable 43
    bool wallChecked;   // the reach counts only with no object 9 or 21 within 8 pixels ahead
    bool touchInPlace;  // a striker touching the target where it stands strikes too
    bool clearFlag;     // global 56 := 0 before the test
    StrikeExtra extra;
};

// The rows: the scene character (reach 16, throwables destroyed; its step
// clears the flag itself), the wanderers (reach 16 behind no wall, a touch
// in place, throwables after for the one that a thrown item kills), the
// encounter's creature (reach 12).
inline constexpr StrikeRow kStrikeSceneCharacter{16, false, false, false, StrikeExtra::ThrowableDestroyed};
inline constexpr StrikeRow kStrikeWanderer{16, true, true, true, StrikeExtra::None};
inline constexpr StrikeRow kStrikeWandererByItem{16, true, true, true, StrikeExtra::ThrowableAfter};
inline constexpr StrikeRow kStrikeCreature{12, false, false, true, StrikeExtra::None};

// Global 42 := the target's id; then every instance S of object 44 (self S,
// other the target) showing sprite 375 whose test point meets the instance
// in global 42 sets global 56 := 1. The caller tests global 56 as its own
// rule says (= 1, > 0).
void StrikeTest(Self target, const StrikeRow& row);

}  // namespace steps
}  // namespace vgame
