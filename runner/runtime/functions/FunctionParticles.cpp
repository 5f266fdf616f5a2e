/*
 * Gives scripts their particle and effect built-ins by turning script values into plain C++
 * arguments and passing them on. Each routine reads its arguments by position through the small
 * converters I, B and R, makes one call into the particle or effect code, and wraps the answer as
 * a real. No state is kept here: scripts hold numeric ids from the create routines and give them
 * back with later calls. Parts that belong to a system, such as emitters, are named by a system id
 * followed by their own id. The table at the end ties script names and argument counts to the
 * routines, and INITPARTICLEFUNCTIONS registers it.
 */
#include "functions/FunctionParticles.h"

#include <cstdint>

#include "lang/NameTables.h"
#include "lang/Value.h"
#include "resources/Particle.h"
#include "world/ParticleEffect.h"
#include "functions/Arguments.h"
#include "functions/FunctionRows.h"

namespace tarvo {
namespace {

// The argument conversions: an int32 rounded halves to even, a flag from
// 0.5, a real as it is. Only the real part counts, whatever the kind.
int32_t I(const RVALUE* a, int n) { return rounded(a[n]); }
bool B(const RVALUE* a, int n) { return flag(a[n]); }
double R(const RVALUE* a, int n) { return a[n].real; }

// Counts and ids widen to double here, because a script number is a real.
RVALUE Real(double v) { return RVALUE::Real(v); }
RVALUE Flag(bool v) { return RVALUE::Real(v ? 1 : 0); }
// The answer of routines that have nothing to tell. It equals a false flag, so a script cannot
// read success or failure from it.
RVALUE Done() { return RVALUE::Real(0); }

// Gives each routine the signature the table expects. Only the argument array has a name, so a
// body cannot reach the instances or the argument count. Routines without arguments cast `a` to
// void to avoid an unused-parameter warning.
#define PART_ROUTINE(name) RVALUE name(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a)

// Types.
PART_ROUTINE(F_PARTTYPECREATE) {
    (void)a;
    // The number returned is what the other part_type_ routines take as their first argument.
    return Real(PARTICLETYPE_CREATE());
}
PART_ROUTINE(F_PARTTYPEDESTROY) {
    // The id is passed on untested, here and in the routines below; no existence check is made at
    // this level.
    PARTICLETYPE_DESTROY(I(a, 0));
    return Done();
}
PART_ROUTINE(F_PARTTYPEEXISTS) { return Flag(PARTICLETYPE_EXISTS(I(a, 0))); }
PART_ROUTINE(F_PARTTYPECLEAR) {
    PARTICLETYPE_CLEAR(I(a, 0));
    return Done();
}
PART_ROUTINE(F_PARTTYPESHAPE) {
    // The shape is a number, rounded like an id.
    PARTICLETYPE_SHAPE(I(a, 0), I(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTTYPESPRITE) {
    // Two integers and then three flags. Flags turn true from 0.5, so 0.4 in one of the last three
    // places is false and 1 is true.
    PARTICLETYPE_SPRITE(I(a, 0), I(a, 1), B(a, 2), B(a, 3), B(a, 4));
    return Done();
}
PART_ROUTINE(F_PARTTYPESIZE) {
    PARTICLETYPE_SIZE(I(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4));
    return Done();
}
PART_ROUTINE(F_PARTTYPESCALE) {
    PARTICLETYPE_SCALE(I(a, 0), R(a, 1), R(a, 2));
    return Done();
}
PART_ROUTINE(F_PARTTYPELIFE) {
    // Both values become whole numbers, with halves going to the even side: 20.5 gives 20 and 21.5
    // gives 22.
    PARTICLETYPE_LIFE(I(a, 0), I(a, 1), I(a, 2));
    return Done();
}
PART_ROUTINE(F_PARTTYPESTEP) {
    // Both values after the id are int32, so exchanging them would still compile. The order has to
    // follow the parameters of PARTICLETYPE_STEP; the same holds for the death routine.
    PARTICLETYPE_STEP(I(a, 0), I(a, 1), I(a, 2));
    return Done();
}
PART_ROUTINE(F_PARTTYPEDEATH) {
    PARTICLETYPE_DEATH(I(a, 0), I(a, 1), I(a, 2));
    return Done();
}
PART_ROUTINE(F_PARTTYPESPEED) {
    // Speeds keep their fraction, which matters for slow particles: 0.3 would be lost in an
    // integer.
    PARTICLETYPE_SPEED(I(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4));
    return Done();
}
PART_ROUTINE(F_PARTTYPEDIRECTION) {
    // Same argument layout as the speed routine: the type and four reals.
    PARTICLETYPE_DIRECTION(I(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4));
    return Done();
}
PART_ROUTINE(F_PARTTYPEORIENTATION) {
    // The layout of the direction routine plus a flag at the end, which makes six arguments.
    PARTICLETYPE_ORIENTATION(I(a, 0), R(a, 1), R(a, 2), R(a, 3), R(a, 4), B(a, 5));
    return Done();
}
PART_ROUTINE(F_PARTTYPEGRAVITY) {
    // Two unrounded reals follow the type; small values such as 0.05 have to survive the reading.
    PARTICLETYPE_GRAVITY(I(a, 0), R(a, 1), R(a, 2));
    return Done();
}
PART_ROUTINE(F_PARTTYPECOLORMIX) {
    PARTICLETYPE_COLOR_MIX(I(a, 0), I(a, 1), I(a, 2));
    return Done();
}
PART_ROUTINE(F_PARTTYPECOLORRGB) {
    // Six integers after the type id. The HSV routine reads the same seven positions and differs
    // only in the function it calls.
    PARTICLETYPE_COLOR_RGB(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), I(a, 6));
    return Done();
}
PART_ROUTINE(F_PARTTYPECOLORHSV) {
    PARTICLETYPE_COLOR_HSV(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), I(a, 6));
    return Done();
}
PART_ROUTINE(F_PARTTYPECOLOR1) {
    // The number in the name is how many colours follow the type, from one here to three in
    // F_PARTTYPECOLOR3.
    PARTICLETYPE_COLOR1(I(a, 0), I(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTTYPECOLOR2) {
    PARTICLETYPE_COLOR2(I(a, 0), I(a, 1), I(a, 2));
    return Done();
}
PART_ROUTINE(F_PARTTYPECOLOR3) {
    // Registered under two names: the plain part_type_color also lands here and so needs three
    // colours, four arguments in all.
    PARTICLETYPE_COLOR3(I(a, 0), I(a, 1), I(a, 2), I(a, 3));
    return Done();
}
PART_ROUTINE(F_PARTTYPEALPHA1) {
    PARTICLETYPE_ALPHA1(I(a, 0), R(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTTYPEALPHA2) {
    PARTICLETYPE_ALPHA2(I(a, 0), R(a, 1), R(a, 2));
    return Done();
}
PART_ROUTINE(F_PARTTYPEALPHA3) {
    // Also serves part_type_alpha, which therefore takes three alphas and has no shorter form.
    PARTICLETYPE_ALPHA3(I(a, 0), R(a, 1), R(a, 2), R(a, 3));
    return Done();
}
PART_ROUTINE(F_PARTTYPEBLEND) {
    PARTICLETYPE_BLEND(I(a, 0), B(a, 1));
    return Done();
}

// Systems.
PART_ROUTINE(F_PARTSYSTEMCREATE) {
    (void)a;
    // Systems have ids of their own, separate in use from type ids. The system id comes first in
    // the part_system_, part_particles_, emitter, attractor, destroyer, deflector and changer
    // routines.
    return Real(PARTICLESYSTEM_CREATE());
}
PART_ROUTINE(F_PARTSYSTEMDESTROY) {
    PARTICLESYSTEM_DESTROY(I(a, 0));
    return Done();
}
PART_ROUTINE(F_PARTSYSTEMEXISTS) { return Flag(PARTICLESYSTEM_EXISTS(I(a, 0))); }
PART_ROUTINE(F_PARTSYSTEMCLEAR) {
    PARTICLESYSTEM_CLEAR(I(a, 0));
    return Done();
}
PART_ROUTINE(F_PARTSYSTEMDRAWORDER) {
    // The order is a flag and not a number, so there are just two choices.
    PARTICLESYSTEM_DRAWORDER(I(a, 0), B(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTSYSTEMDEPTH) {
    // The depth keeps its fraction here, unlike object_set_depth, which rounds.
    PARTICLESYSTEM_DEPTH(I(a, 0), R(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTSYSTEMPOSITION) {
    PARTICLESYSTEM_POSITION(I(a, 0), R(a, 1), R(a, 2));
    return Done();
}
PART_ROUTINE(F_PARTSYSTEMAUTOMATICUPDATE) {
    // Updating and drawing have a switch each, so a script can turn one off and leave the other
    // on.
    PARTICLESYSTEM_AUTOMATICUPDATE(I(a, 0), B(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTSYSTEMAUTOMATICDRAW) {
    PARTICLESYSTEM_AUTOMATICDRAW(I(a, 0), B(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTSYSTEMUPDATE) {
    PARTICLESYSTEM_UPDATE(I(a, 0));
    return Done();
}
PART_ROUTINE(F_PARTSYSTEMDRAWIT) {
    // The script name is part_system_drawit, while the function called is PARTICLESYSTEM_DRAW.
    PARTICLESYSTEM_DRAW(I(a, 0));
    return Done();
}
PART_ROUTINE(F_PARTPARTICLESCREATE) {
    // The position stays real and the last two values are rounded, so an amount of 2.5 becomes 2.
    PARTICLESYSTEM_PARTICLES_CREATE(I(a, 0), R(a, 1), R(a, 2), I(a, 3), I(a, 4));
    return Done();
}
PART_ROUTINE(F_PARTPARTICLESCREATECOLOR) {
    // The same first five arguments as part_particles_create, with a colour added at a[5].
    PARTICLESYSTEM_PARTICLES_CREATE_COLOR(I(a, 0), R(a, 1), R(a, 2), I(a, 3), I(a, 4), I(a, 5));
    return Done();
}
PART_ROUTINE(F_PARTPARTICLESCLEAR) {
    PARTICLESYSTEM_PARTICLES_CLEAR(I(a, 0));
    return Done();
}
// The count is an integer in the particle code and becomes a real for the script.
PART_ROUTINE(F_PARTPARTICLESCOUNT) { return Real(PARTICLESYSTEM_PARTICLES_COUNT(I(a, 0))); }

// Emitters.
PART_ROUTINE(F_PARTEMITTERCREATE) { return Real(PARTICLESYSTEM_EMITTER_CREATE(I(a, 0))); }
PART_ROUTINE(F_PARTEMITTERDESTROY) {
    // An emitter id is used together with its system id, so both are needed to name one.
    PARTICLESYSTEM_EMITTER_DESTROY(I(a, 0), I(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTEMITTERDESTROYALL) {
    // Only the system id is needed, since this goes to all emitters of that system.
    PARTICLESYSTEM_EMITTER_DESTROYALL(I(a, 0));
    return Done();
}
PART_ROUTINE(F_PARTEMITTEREXISTS) { return Flag(PARTICLESYSTEM_EMITTER_EXISTS(I(a, 0), I(a, 1))); }
PART_ROUTINE(F_PARTEMITTERCLEAR) {
    PARTICLESYSTEM_EMITTER_CLEAR(I(a, 0), I(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTEMITTERREGION) {
    // Two ids, four unrounded reals for the region and two integers, eight arguments. The region
    // routines of the other parts begin with the same six; destroyers and changers add one integer
    // and deflectors none.
    PARTICLESYSTEM_EMITTER_REGION(I(a, 0), I(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), I(a, 6), I(a, 7));
    return Done();
}
PART_ROUTINE(F_PARTEMITTERBURST) {
    // Same four integers as the stream routine below. The two differ only in the call made, so a
    // change of layout in one most likely belongs in both.
    PARTICLESYSTEM_EMITTER_BURST(I(a, 0), I(a, 1), I(a, 2), I(a, 3));
    return Done();
}
PART_ROUTINE(F_PARTEMITTERSTREAM) {
    PARTICLESYSTEM_EMITTER_STREAM(I(a, 0), I(a, 1), I(a, 2), I(a, 3));
    return Done();
}

// Attractors.
PART_ROUTINE(F_PARTATTRACTORCREATE) { return Real(PARTICLESYSTEM_ATTRACTOR_CREATE(I(a, 0))); }
PART_ROUTINE(F_PARTATTRACTORDESTROY) {
    PARTICLESYSTEM_ATTRACTOR_DESTROY(I(a, 0), I(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTATTRACTORDESTROYALL) {
    PARTICLESYSTEM_ATTRACTOR_DESTROYALL(I(a, 0));
    return Done();
}
PART_ROUTINE(F_PARTATTRACTOREXISTS) { return Flag(PARTICLESYSTEM_ATTRACTOR_EXISTS(I(a, 0), I(a, 1))); }
PART_ROUTINE(F_PARTATTRACTORCLEAR) {
    PARTICLESYSTEM_ATTRACTOR_CLEAR(I(a, 0), I(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTATTRACTORPOSITION) {
    // An attractor is placed with two reals and has no region, unlike the other parts of a system.
    PARTICLESYSTEM_ATTRACTOR_POSITION(I(a, 0), I(a, 1), R(a, 2), R(a, 3));
    return Done();
}
PART_ROUTINE(F_PARTATTRACTORFORCE) {
    // The one attractor routine that uses all three conversions: ids and a[4] rounded, a[2] and
    // a[3] as reals, a[5] as a flag.
    PARTICLESYSTEM_ATTRACTOR_FORCE(I(a, 0), I(a, 1), R(a, 2), R(a, 3), I(a, 4), B(a, 5));
    return Done();
}

// Destroyers.
PART_ROUTINE(F_PARTDESTROYERCREATE) { return Real(PARTICLESYSTEM_DESTROYER_CREATE(I(a, 0))); }
PART_ROUTINE(F_PARTDESTROYERDESTROY) {
    PARTICLESYSTEM_DESTROYER_DESTROY(I(a, 0), I(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTDESTROYERDESTROYALL) {
    PARTICLESYSTEM_DESTROYER_DESTROYALL(I(a, 0));
    return Done();
}
PART_ROUTINE(F_PARTDESTROYEREXISTS) { return Flag(PARTICLESYSTEM_DESTROYER_EXISTS(I(a, 0), I(a, 1))); }
PART_ROUTINE(F_PARTDESTROYERCLEAR) {
    PARTICLESYSTEM_DESTROYER_CLEAR(I(a, 0), I(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTDESTROYERREGION) {
    // The last value is an integer, so seven arguments are read.
    PARTICLESYSTEM_DESTROYER_REGION(I(a, 0), I(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), I(a, 6));
    return Done();
}

// Deflectors.
PART_ROUTINE(F_PARTDEFLECTORCREATE) { return Real(PARTICLESYSTEM_DEFLECTOR_CREATE(I(a, 0))); }
PART_ROUTINE(F_PARTDEFLECTORDESTROY) {
    PARTICLESYSTEM_DEFLECTOR_DESTROY(I(a, 0), I(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTDEFLECTORDESTROYALL) {
    PARTICLESYSTEM_DEFLECTOR_DESTROYALL(I(a, 0));
    return Done();
}
PART_ROUTINE(F_PARTDEFLECTOREXISTS) { return Flag(PARTICLESYSTEM_DEFLECTOR_EXISTS(I(a, 0), I(a, 1))); }
PART_ROUTINE(F_PARTDEFLECTORCLEAR) {
    PARTICLESYSTEM_DEFLECTOR_CLEAR(I(a, 0), I(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTDEFLECTORREGION) {
    PARTICLESYSTEM_DEFLECTOR_REGION(I(a, 0), I(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5));
    return Done();
}
PART_ROUTINE(F_PARTDEFLECTORKIND) {
    // The kind is a rounded number that is not checked against a range here.
    PARTICLESYSTEM_DEFLECTOR_KIND(I(a, 0), I(a, 1), I(a, 2));
    return Done();
}
PART_ROUTINE(F_PARTDEFLECTORFRICTION) {
    // Friction is a real; rounding would turn 0.3 into no friction at all.
    PARTICLESYSTEM_DEFLECTOR_FRICTION(I(a, 0), I(a, 1), R(a, 2));
    return Done();
}

// Changers.
PART_ROUTINE(F_PARTCHANGERCREATE) { return Real(PARTICLESYSTEM_CHANGER_CREATE(I(a, 0))); }
PART_ROUTINE(F_PARTCHANGERDESTROY) {
    PARTICLESYSTEM_CHANGER_DESTROY(I(a, 0), I(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTCHANGERDESTROYALL) {
    PARTICLESYSTEM_CHANGER_DESTROYALL(I(a, 0));
    return Done();
}
PART_ROUTINE(F_PARTCHANGEREXISTS) { return Flag(PARTICLESYSTEM_CHANGER_EXISTS(I(a, 0), I(a, 1))); }
PART_ROUTINE(F_PARTCHANGERCLEAR) {
    PARTICLESYSTEM_CHANGER_CLEAR(I(a, 0), I(a, 1));
    return Done();
}
PART_ROUTINE(F_PARTCHANGERREGION) {
    // Reads the same seven positions as the destroyer region.
    PARTICLESYSTEM_CHANGER_REGION(I(a, 0), I(a, 1), R(a, 2), R(a, 3), R(a, 4), R(a, 5), I(a, 6));
    return Done();
}
PART_ROUTINE(F_PARTCHANGERKIND) {
    PARTICLESYSTEM_CHANGER_KIND(I(a, 0), I(a, 1), I(a, 2));
    return Done();
}
PART_ROUTINE(F_PARTCHANGERTYPES) {
    // Two type ids follow the two ids that name the changer. Both are int32, so their order is not
    // guarded by the compiler.
    PARTICLESYSTEM_CHANGER_TYPES(I(a, 0), I(a, 1), I(a, 2), I(a, 3));
    return Done();
}

// Effects.
PART_ROUTINE(F_EFFECTCREATEBELOW) {
    // The leading true is what makes this the form drawn below; the routine after it passes false
    // and is otherwise the same. No system id is given, so the first script argument is already
    // the kind of effect.
    EFFECT_CREATE(true, I(a, 0), R(a, 1), R(a, 2), I(a, 3), I(a, 4));
    return Done();
}
PART_ROUTINE(F_EFFECTCREATEABOVE) {
    EFFECT_CREATE(false, I(a, 0), R(a, 1), R(a, 2), I(a, 3), I(a, 4));
    return Done();
}
PART_ROUTINE(F_EFFECTCLEAR) {
    (void)a;
    // Takes no id and so cannot be limited to one effect.
    EFFECT_CLEAR();
    return Done();
}

#undef PART_ROUTINE

// The fixed order: it gives the built-ins their ids.
constexpr FunctionRow kRows[] = {
    {"part_type_create", F_PARTTYPECREATE, 0},
    {"part_type_destroy", F_PARTTYPEDESTROY, 1},
    {"part_type_exists", F_PARTTYPEEXISTS, 1},
    {"part_type_clear", F_PARTTYPECLEAR, 1},
    {"part_type_shape", F_PARTTYPESHAPE, 2},
    {"part_type_sprite", F_PARTTYPESPRITE, 5},
    {"part_type_size", F_PARTTYPESIZE, 5},
    {"part_type_scale", F_PARTTYPESCALE, 3},
    {"part_type_life", F_PARTTYPELIFE, 3},
    {"part_type_step", F_PARTTYPESTEP, 3},
    {"part_type_death", F_PARTTYPEDEATH, 3},
    {"part_type_speed", F_PARTTYPESPEED, 5},
    {"part_type_direction", F_PARTTYPEDIRECTION, 5},
    {"part_type_orientation", F_PARTTYPEORIENTATION, 6},
    {"part_type_gravity", F_PARTTYPEGRAVITY, 3},
    {"part_type_color_mix", F_PARTTYPECOLORMIX, 3},
    {"part_type_color_rgb", F_PARTTYPECOLORRGB, 7},
    {"part_type_color_hsv", F_PARTTYPECOLORHSV, 7},
    {"part_type_color1", F_PARTTYPECOLOR1, 2},
    {"part_type_color2", F_PARTTYPECOLOR2, 3},
    {"part_type_color3", F_PARTTYPECOLOR3, 4},
    {"part_type_color", F_PARTTYPECOLOR3, 4},
    {"part_type_alpha1", F_PARTTYPEALPHA1, 2},
    {"part_type_alpha2", F_PARTTYPEALPHA2, 3},
    {"part_type_alpha3", F_PARTTYPEALPHA3, 4},
    {"part_type_alpha", F_PARTTYPEALPHA3, 4},
    {"part_type_blend", F_PARTTYPEBLEND, 2},
    {"part_system_create", F_PARTSYSTEMCREATE, 0},
    {"part_system_destroy", F_PARTSYSTEMDESTROY, 1},
    {"part_system_exists", F_PARTSYSTEMEXISTS, 1},
    {"part_system_clear", F_PARTSYSTEMCLEAR, 1},
    {"part_system_draw_order", F_PARTSYSTEMDRAWORDER, 2},
    {"part_system_depth", F_PARTSYSTEMDEPTH, 2},
    {"part_system_position", F_PARTSYSTEMPOSITION, 3},
    {"part_system_automatic_update", F_PARTSYSTEMAUTOMATICUPDATE, 2},
    {"part_system_automatic_draw", F_PARTSYSTEMAUTOMATICDRAW, 2},
    {"part_system_update", F_PARTSYSTEMUPDATE, 1},
    {"part_system_drawit", F_PARTSYSTEMDRAWIT, 1},
    {"part_particles_create", F_PARTPARTICLESCREATE, 5},
    {"part_particles_create_color", F_PARTPARTICLESCREATECOLOR, 6},
    {"part_particles_clear", F_PARTPARTICLESCLEAR, 1},
    {"part_particles_count", F_PARTPARTICLESCOUNT, 1},
    {"part_emitter_create", F_PARTEMITTERCREATE, 1},
    {"part_emitter_destroy", F_PARTEMITTERDESTROY, 2},
    {"part_emitter_destroy_all", F_PARTEMITTERDESTROYALL, 1},
    {"part_emitter_exists", F_PARTEMITTEREXISTS, 2},
    {"part_emitter_clear", F_PARTEMITTERCLEAR, 2},
    {"part_emitter_region", F_PARTEMITTERREGION, 8},
    {"part_emitter_burst", F_PARTEMITTERBURST, 4},
    {"part_emitter_stream", F_PARTEMITTERSTREAM, 4},
    {"part_attractor_create", F_PARTATTRACTORCREATE, 1},
    {"part_attractor_destroy", F_PARTATTRACTORDESTROY, 2},
    {"part_attractor_destroy_all", F_PARTATTRACTORDESTROYALL, 1},
    {"part_attractor_exists", F_PARTATTRACTOREXISTS, 2},
    {"part_attractor_clear", F_PARTATTRACTORCLEAR, 2},
    {"part_attractor_position", F_PARTATTRACTORPOSITION, 4},
    {"part_attractor_force", F_PARTATTRACTORFORCE, 6},
    {"part_destroyer_create", F_PARTDESTROYERCREATE, 1},
    {"part_destroyer_destroy", F_PARTDESTROYERDESTROY, 2},
    {"part_destroyer_destroy_all", F_PARTDESTROYERDESTROYALL, 1},
    {"part_destroyer_exists", F_PARTDESTROYEREXISTS, 2},
    {"part_destroyer_clear", F_PARTDESTROYERCLEAR, 2},
    {"part_destroyer_region", F_PARTDESTROYERREGION, 7},
    {"part_deflector_create", F_PARTDEFLECTORCREATE, 1},
    {"part_deflector_destroy", F_PARTDEFLECTORDESTROY, 2},
    {"part_deflector_destroy_all", F_PARTDEFLECTORDESTROYALL, 1},
    {"part_deflector_exists", F_PARTDEFLECTOREXISTS, 2},
    {"part_deflector_clear", F_PARTDEFLECTORCLEAR, 2},
    {"part_deflector_region", F_PARTDEFLECTORREGION, 6},
    {"part_deflector_kind", F_PARTDEFLECTORKIND, 3},
    {"part_deflector_friction", F_PARTDEFLECTORFRICTION, 3},
    {"part_changer_create", F_PARTCHANGERCREATE, 1},
    {"part_changer_destroy", F_PARTCHANGERDESTROY, 2},
    {"part_changer_destroy_all", F_PARTCHANGERDESTROYALL, 1},
    {"part_changer_exists", F_PARTCHANGEREXISTS, 2},
    {"part_changer_clear", F_PARTCHANGERCLEAR, 2},
    {"part_changer_region", F_PARTCHANGERREGION, 7},
    {"part_changer_kind", F_PARTCHANGERKIND, 3},
    {"part_changer_types", F_PARTCHANGERTYPES, 4},
    {"effect_create_below", F_EFFECTCREATEBELOW, 5},
    {"effect_create_above", F_EFFECTCREATEABOVE, 5},
    {"effect_clear", F_EFFECTCLEAR, 0},
};
// A row added or lost fails the build. The two alias rows count too, so this is the number of
// script names and not of routines.
static_assert(sizeof kRows / sizeof kRows[0] == 82);

}  // namespace

// The routines above are local to this unit, so this registration is what makes them reachable
// from scripts.
void INITPARTICLEFUNCTIONS() {
    FUNCTION_ADD_ROWS(kRows);
}

}  // namespace tarvo
