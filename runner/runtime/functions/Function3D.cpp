// The 3D built-ins: the 3D mode and render settings, free primitives,
// shapes, cameras, the world transform and its stack, lights and models.
// Each converts its arguments and calls the 3D layer; none keeps state and
// none reports an error (invalid indices are handled below). Results of
// "none" are real 0.
#include "functions/FunctionLibraries.h"

#include <cstdint>

#include "functions/Arguments.h"
#include "functions/FunctionRows.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/Model3D.h"
#include "graphics/Primitives3D.h"
#include "graphics/Transform3D.h"
#include "lang/Value.h"

namespace tarvo {
namespace {

// Narrows a script number to float, so 0.1 becomes the nearest float. Only the fog distances need
// it; the other built-ins here hand their reals on as doubles.
float single(const RVALUE& v) { return static_cast<float>(v.real); }

// Start and end are one call with opposite arguments, and the script receives what that call
// answers instead of a plain 0.
RVALUE F_D3DSTART(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return truth(GR_3D_SET_MODE(true)); }
RVALUE F_D3DEND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return truth(GR_3D_SET_MODE(false)); }
RVALUE F_D3DSETPERSPECTIVE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().D3DSetPerspective(flag(a[0]));
    return none();
}
// The script speaks of hidden surfaces, but what is switched is the depth buffer.
RVALUE F_D3DSETHIDDEN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().D3DSetZBuffer(flag(a[0]));
    return none();
}
// The depth goes through as a real, neither rounded nor narrowed.
RVALUE F_D3DSETDEPTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().Set3DDepth(a[0].real);
    return none();
}
RVALUE F_D3DSETLIGHTING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().D3DSetLighting(flag(a[0]));
    return none();
}
RVALUE F_D3DSETSHADING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().D3DSetShading(flag(a[0]));
    return none();
}
// Four arguments in three conversions: a switch, a whole number for the colour, then two floats.
// Their order here must stay that of the script call.
RVALUE F_D3DSETFOG(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().D3DSetFog(flag(a[0]), rounded(a[1]), single(a[2]), single(a[3]));
    return none();
}
RVALUE F_D3DSETCULLING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GRAPHICS().D3DSetCulling(flag(a[0]));
    return none();
}
// The -1 stands where the textured form passes its texture, so an untextured primitive takes the
// same path as a textured one.
RVALUE F_D3DPRIMITIVEBEGIN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_PRIMITIVE_BEGIN(rounded(a[0]), -1);
    return none();
}
// Same call as the plain begin; the second argument, rounded, takes the place of -1.
RVALUE F_D3DPRIMITIVEBEGINTEXTURE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_PRIMITIVE_BEGIN(rounded(a[0]), rounded(a[1]));
    return none();
}
// Begin, vertices and end arrive as separate script calls. Nothing here checks their order or
// remembers that a primitive is open; that is left to the 3D layer.
RVALUE F_D3DPRIMITIVEEND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    GR_3D_PRIMITIVE_END();
    return none();
}
RVALUE F_D3DVERTEX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_VERTEX(a[0].real, a[1].real, a[2].real);
    return none();
}
// The position is three reals, the colour is rounded to a whole number and the last value stays
// real, so a fraction such as 0.5 survives.
RVALUE F_D3DVERTEXCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_VERTEX_COLOR(a[0].real, a[1].real, a[2].real, rounded(a[3]), a[4].real);
    return none();
}
// Takes five arguments like the coloured vertex, but all of them stay real. Rounding the fourth
// here would turn a texture coordinate of 0.25 into 0, and the argument count would not reveal the
// mix-up.
RVALUE F_D3DVERTEXTEXTURE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_VERTEX_TEXTURE(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real);
    return none();
}
// The texture pair comes before the colour, which moves the rounded argument from a[3] to a[5].
RVALUE F_D3DVERTEXTEXTURECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_VERTEX_TEXTURE_COLOR(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, rounded(a[5]), a[6].real);
    return none();
}
// Three reals of position are followed by three of the normal, handed on as given without being
// scaled to unit length here.
RVALUE F_D3DVERTEXNORMAL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_VERTEX_N(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real);
    return none();
}
// The normal sits between position and colour, so the rounded argument is a[6].
RVALUE F_D3DVERTEXNORMALCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_VERTEX_N_COLOR(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, rounded(a[6]), a[7].real);
    return none();
}
// Has eight arguments, as does the form with normal and colour, but here a[6] and a[7] are texture
// coordinates and must not be rounded.
RVALUE F_D3DVERTEXNORMALTEXTURE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_VERTEX_N_TEXTURE(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real);
    return none();
}
// The full form: three for position, three for the normal, two for the texture and two for the
// colour make 10 arguments, with the rounded one at a[8].
RVALUE F_D3DVERTEXNORMALTEXTURECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_VERTEX_N_TEXTURE_COLOR(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, rounded(a[8]), a[9].real);
    return none();
}
// Six reals give the two corners, a[6] is the texture number and the last two reals are its
// repeats. The other shapes drawn directly share these first nine places.
RVALUE F_D3DDRAWBLOCK(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_DRAW_BLOCK(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, rounded(a[6]), a[7].real, a[8].real);
    return none();
}
// Behind the nine common arguments come a switch for closing the shape and a whole number of
// steps. They convert differently, so a[9] and a[10] cannot be swapped.
RVALUE F_D3DDRAWCYLINDER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_DRAW_CYLINDER(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, rounded(a[6]), a[7].real, a[8].real, flag(a[9]), rounded(a[10]));
    return none();
}
// Same argument layout as the cylinder, so a change to one list usually concerns the other.
RVALUE F_D3DDRAWCONE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_DRAW_CONE(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, rounded(a[6]), a[7].real, a[8].real, flag(a[9]), rounded(a[10]));
    return none();
}
// There is no closing switch, so the step count moves up to a[9], where the cylinder and cone have
// their flag.
RVALUE F_D3DDRAWELLIPSOID(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_DRAW_ELLIPSOID(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, rounded(a[6]), a[7].real, a[8].real, rounded(a[9]));
    return none();
}
// Wall and floor take the block's nine arguments unchanged and differ only in the layer function
// they reach.
RVALUE F_D3DDRAWWALL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_DRAW_WALL(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, rounded(a[6]), a[7].real, a[8].real);
    return none();
}
RVALUE F_D3DDRAWFLOOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_DRAW_FLOOR(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, rounded(a[6]), a[7].real, a[8].real);
    return none();
}
// Nine reals in three groups of three: the eye point, the point looked at and the up direction.
RVALUE F_D3DSETPROJECTION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_PROJECTION_LOOKAT(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real);
    return none();
}
// The first nine arguments are those of F_D3DSETPROJECTION. Four more reals follow, which makes 13
// the largest argument count in this table.
RVALUE F_D3DSETPROJECTIONEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_PROJECTION_LOOKAT_EXT(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real, a[9].real, a[10].real, a[11].real, a[12].real);
    return none();
}
// The orthographic and perspective forms both take five reals, so only the function called tells
// them apart.
RVALUE F_D3DSETPROJECTIONORTHO(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_PROJECTION_ORTHO(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real);
    return none();
}
RVALUE F_D3DSETPROJECTIONPERSPECTIVE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_PROJECTION_PERSPECTIVE(a[0].real, a[1].real, a[2].real, a[3].real, a[4].real);
    return none();
}
// The "set" built-ins and the "add" built-ins further down call separate layer functions. The
// matrix itself lives in that layer, so what one script call leaves there is what the next one
// works on.
RVALUE F_D3DTRANSFORMSETIDENTITY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    GR_3D_TRANSFORM_SET_IDENTITY();
    return none();
}
RVALUE F_D3DTRANSFORMSETTRANSLATION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_TRANSFORM_SET_TRANSLATION(a[0].real, a[1].real, a[2].real);
    return none();
}
RVALUE F_D3DTRANSFORMSETSCALING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_TRANSFORM_SET_SCALING(a[0].real, a[1].real, a[2].real);
    return none();
}
// The angle is handed on in the unit the script used; a conversion, if wanted, belongs to the
// layer and not here.
RVALUE F_D3DTRANSFORMSETROTATIONX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_TRANSFORM_SET_ROTATION_X(a[0].real);
    return none();
}
RVALUE F_D3DTRANSFORMSETROTATIONY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_TRANSFORM_SET_ROTATION_Y(a[0].real);
    return none();
}
RVALUE F_D3DTRANSFORMSETROTATIONZ(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_TRANSFORM_SET_ROTATION_Z(a[0].real);
    return none();
}
// Three reals for the axis, then the angle last. An axis of zero length is not filtered out here.
RVALUE F_D3DTRANSFORMSETROTATIONAXIS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_TRANSFORM_SET_ROTATION_AXIS(a[0].real, a[1].real, a[2].real, a[3].real);
    return none();
}
// Takes the same arguments as the "set" form, so picking the wrong one of the pair still compiles
// and shows up only in the picture.
RVALUE F_D3DTRANSFORMADDTRANSLATION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_TRANSFORM_ADD_TRANSLATION(a[0].real, a[1].real, a[2].real);
    return none();
}
RVALUE F_D3DTRANSFORMADDSCALING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_TRANSFORM_ADD_SCALING(a[0].real, a[1].real, a[2].real);
    return none();
}
RVALUE F_D3DTRANSFORMADDROTATIONX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_TRANSFORM_ADD_ROTATION_X(a[0].real);
    return none();
}
RVALUE F_D3DTRANSFORMADDROTATIONY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_TRANSFORM_ADD_ROTATION_Y(a[0].real);
    return none();
}
RVALUE F_D3DTRANSFORMADDROTATIONZ(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_TRANSFORM_ADD_ROTATION_Z(a[0].real);
    return none();
}
// Argument order matches F_D3DTRANSFORMSETROTATIONAXIS: axis first, angle at a[3].
RVALUE F_D3DTRANSFORMADDROTATIONAXIS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_TRANSFORM_ADD_ROTATION_AXIS(a[0].real, a[1].real, a[2].real, a[3].real);
    return none();
}
// The one stack operation that returns a plain 0; the other five pass the layer's answer to the
// script.
RVALUE F_D3DTRANSFORMSTACKCLEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    GR_3D_TRANSFORM_STACK_CLEAR();
    return none();
}
RVALUE F_D3DTRANSFORMSTACKEMPTY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return truth(GR_3D_TRANSFORM_STACK_EMPTY());
}
// The stack is kept in the 3D layer, so a push that is refused there reaches the script only
// through this result.
RVALUE F_D3DTRANSFORMSTACKPUSH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return truth(GR_3D_TRANSFORM_STACK_PUSH()); }
RVALUE F_D3DTRANSFORMSTACKPOP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return truth(GR_3D_TRANSFORM_STACK_POP()); }
RVALUE F_D3DTRANSFORMSTACKTOP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return truth(GR_3D_TRANSFORM_STACK_TOP()); }
RVALUE F_D3DTRANSFORMSTACKDISCARD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return truth(GR_3D_TRANSFORM_STACK_DISCARD());
}
// The light number and the colour are whole numbers and the direction between them stays real.
RVALUE F_D3DLIGHTDEFINEDIRECTION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_LIGHT_DEFINE_DIRECTION(rounded(a[0]), a[1].real, a[2].real, a[3].real, rounded(a[4]));
    return none();
}
// A point light has one more real, its range, which moves the colour from a[4] to a[5].
RVALUE F_D3DLIGHTDEFINEPOINT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_LIGHT_DEFINE_POINT(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, rounded(a[5]));
    return none();
}
RVALUE F_D3DLIGHTENABLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3D_LIGHT_ENABLE(rounded(a[0]), flag(a[1]));
    return none();
}
// Returned as a number and not through truth(), because the script keeps it and hands it back as
// the first argument of the other model built-ins, which round it.
RVALUE F_D3DMODELCREATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return RVALUE::Real(GR_3DM_CREATE()); }
// Destroying and clearing have the same shape but go to different layer functions: the first gives
// up the model, the second empties it.
RVALUE F_D3DMODELDESTROY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_DESTROY(rounded(a[0]));
    return none();
}
RVALUE F_D3DMODELCLEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_CLEAR(rounded(a[0]));
    return none();
}
// The file name is passed on as the script wrote it, without being resolved here. Success or
// failure comes back as the result, as it does for saving.
RVALUE F_D3DMODELLOAD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return truth(GR_3DM_LOADFROMFILE(rounded(a[0]), a[1].str));
}
RVALUE F_D3DMODELSAVE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return truth(GR_3DM_SAVETOFILE(rounded(a[0]), a[1].str));
}
// The texture is chosen when the model is drawn, as the last argument, which is why the
// model-building shapes below take none.
RVALUE F_D3DMODELDRAW(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_DRAW(rounded(a[0]), a[1].real, a[2].real, a[3].real, rounded(a[4]));
    return none();
}
// The second argument is the kind of primitive, not a texture as in F_D3DPRIMITIVEBEGINTEXTURE,
// although both take two whole numbers.
RVALUE F_D3DMODELPRIMITIVEBEGIN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_PRIMITIVE_BEGIN(rounded(a[0]), rounded(a[1]));
    return none();
}
// Needs the model number because the primitive belongs to one model, while the free form has no
// argument.
RVALUE F_D3DMODELPRIMITIVEEND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_PRIMITIVE_END(rounded(a[0]));
    return none();
}
// The model vertex forms repeat the free ones with the model number in front, so each later
// argument sits one place higher: x is a[1] instead of a[0].
RVALUE F_D3DMODELVERTEX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_VERTEX(rounded(a[0]), a[1].real, a[2].real, a[3].real);
    return none();
}
// With that shift the rounded colour is a[4], where the free form has it at a[3].
RVALUE F_D3DMODELVERTEXCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_VERTEX_COLOR(rounded(a[0]), a[1].real, a[2].real, a[3].real, rounded(a[4]), a[5].real);
    return none();
}
RVALUE F_D3DMODELVERTEXTEXTURE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_VERTEX_TEXTURE(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, a[5].real);
    return none();
}
// Colour at a[6], behind position and texture; in the free form it is a[5].
RVALUE F_D3DMODELVERTEXTEXTURECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_VERTEX_TEXTURE_COLOR(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, rounded(a[6]), a[7].real);
    return none();
}
RVALUE F_D3DMODELVERTEXNORMAL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_VERTEX_N(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real);
    return none();
}
// Nine arguments like the textured form below, but only here is a[7] a colour and rounded.
RVALUE F_D3DMODELVERTEXNORMALCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_VERTEX_N_COLOR(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, rounded(a[7]), a[8].real);
    return none();
}
RVALUE F_D3DMODELVERTEXNORMALTEXTURE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_VERTEX_N_TEXTURE(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real);
    return none();
}
// One model number plus the ten values of the free form gives 11 arguments, with the colour at
// a[9].
RVALUE F_D3DMODELVERTEXNORMALTEXTURECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_VERTEX_N_TEXTURE_COLOR(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real, rounded(a[9]), a[10].real);
    return none();
}
// The model number is added in front and the texture of the drawn block is dropped, so the count
// stays nine. The corners move from a[0] to a[5] up to a[1] to a[6], while the repeats keep a[7]
// and a[8].
RVALUE F_D3DMODELBLOCK(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_BLOCK(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real);
    return none();
}
// Because one argument was added and one dropped, the switch and the step count stay at a[9] and
// a[10], as in F_D3DDRAWCYLINDER.
RVALUE F_D3DMODELCYLINDER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_CYLINDER(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real, flag(a[9]), rounded(a[10]));
    return none();
}
RVALUE F_D3DMODELCONE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_CONE(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real, flag(a[9]), rounded(a[10]));
    return none();
}
// As with the drawn ellipsoid there is no switch, and a[9] is the step count.
RVALUE F_D3DMODELELLIPSOID(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_ELLIPSOID(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real, rounded(a[9]));
    return none();
}
// Here a[6] is the last corner coordinate and stays real; in F_D3DDRAWWALL the same place holds
// the texture and is rounded.
RVALUE F_D3DMODELWALL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_WALL(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real);
    return none();
}
RVALUE F_D3DMODELFLOOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_3DM_FLOOR(rounded(a[0]), a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real);
    return none();
}

// Each count must be one more than the highest a[] index its function reads: F_D3DSETPROJECTIONEXT
// reads up to a[12], so its row says 13. The functions do not check the count they receive, so a
// row that is too small would let them read arguments the script never gave.
constexpr FunctionRow kRows[] = {
    {"d3d_start", F_D3DSTART, 0},
    {"d3d_end", F_D3DEND, 0},
    {"d3d_set_perspective", F_D3DSETPERSPECTIVE, 1},
    {"d3d_set_hidden", F_D3DSETHIDDEN, 1},
    {"d3d_set_depth", F_D3DSETDEPTH, 1},
    {"d3d_set_lighting", F_D3DSETLIGHTING, 1},
    {"d3d_set_shading", F_D3DSETSHADING, 1},
    {"d3d_set_fog", F_D3DSETFOG, 4},
    {"d3d_set_culling", F_D3DSETCULLING, 1},
    {"d3d_primitive_begin", F_D3DPRIMITIVEBEGIN, 1},
    {"d3d_primitive_begin_texture", F_D3DPRIMITIVEBEGINTEXTURE, 2},
    {"d3d_primitive_end", F_D3DPRIMITIVEEND, 0},
    {"d3d_vertex", F_D3DVERTEX, 3},
    {"d3d_vertex_color", F_D3DVERTEXCOLOR, 5},
    {"d3d_vertex_texture", F_D3DVERTEXTEXTURE, 5},
    {"d3d_vertex_texture_color", F_D3DVERTEXTEXTURECOLOR, 7},
    {"d3d_vertex_normal", F_D3DVERTEXNORMAL, 6},
    {"d3d_vertex_normal_color", F_D3DVERTEXNORMALCOLOR, 8},
    {"d3d_vertex_normal_texture", F_D3DVERTEXNORMALTEXTURE, 8},
    {"d3d_vertex_normal_texture_color", F_D3DVERTEXNORMALTEXTURECOLOR, 10},
    {"d3d_draw_block", F_D3DDRAWBLOCK, 9},
    {"d3d_draw_cylinder", F_D3DDRAWCYLINDER, 11},
    {"d3d_draw_cone", F_D3DDRAWCONE, 11},
    {"d3d_draw_ellipsoid", F_D3DDRAWELLIPSOID, 10},
    {"d3d_draw_wall", F_D3DDRAWWALL, 9},
    {"d3d_draw_floor", F_D3DDRAWFLOOR, 9},
    {"d3d_set_projection", F_D3DSETPROJECTION, 9},
    {"d3d_set_projection_ext", F_D3DSETPROJECTIONEXT, 13},
    {"d3d_set_projection_ortho", F_D3DSETPROJECTIONORTHO, 5},
    {"d3d_set_projection_perspective", F_D3DSETPROJECTIONPERSPECTIVE, 5},
    {"d3d_transform_set_identity", F_D3DTRANSFORMSETIDENTITY, 0},
    {"d3d_transform_set_translation", F_D3DTRANSFORMSETTRANSLATION, 3},
    {"d3d_transform_set_scaling", F_D3DTRANSFORMSETSCALING, 3},
    {"d3d_transform_set_rotation_x", F_D3DTRANSFORMSETROTATIONX, 1},
    {"d3d_transform_set_rotation_y", F_D3DTRANSFORMSETROTATIONY, 1},
    {"d3d_transform_set_rotation_z", F_D3DTRANSFORMSETROTATIONZ, 1},
    {"d3d_transform_set_rotation_axis", F_D3DTRANSFORMSETROTATIONAXIS, 4},
    {"d3d_transform_add_translation", F_D3DTRANSFORMADDTRANSLATION, 3},
    {"d3d_transform_add_scaling", F_D3DTRANSFORMADDSCALING, 3},
    {"d3d_transform_add_rotation_x", F_D3DTRANSFORMADDROTATIONX, 1},
    {"d3d_transform_add_rotation_y", F_D3DTRANSFORMADDROTATIONY, 1},
    {"d3d_transform_add_rotation_z", F_D3DTRANSFORMADDROTATIONZ, 1},
    {"d3d_transform_add_rotation_axis", F_D3DTRANSFORMADDROTATIONAXIS, 4},
    {"d3d_transform_stack_clear", F_D3DTRANSFORMSTACKCLEAR, 0},
    {"d3d_transform_stack_empty", F_D3DTRANSFORMSTACKEMPTY, 0},
    {"d3d_transform_stack_push", F_D3DTRANSFORMSTACKPUSH, 0},
    {"d3d_transform_stack_pop", F_D3DTRANSFORMSTACKPOP, 0},
    {"d3d_transform_stack_top", F_D3DTRANSFORMSTACKTOP, 0},
    {"d3d_transform_stack_discard", F_D3DTRANSFORMSTACKDISCARD, 0},
    {"d3d_light_define_direction", F_D3DLIGHTDEFINEDIRECTION, 5},
    {"d3d_light_define_point", F_D3DLIGHTDEFINEPOINT, 6},
    {"d3d_light_enable", F_D3DLIGHTENABLE, 2},
    {"d3d_model_create", F_D3DMODELCREATE, 0},
    {"d3d_model_destroy", F_D3DMODELDESTROY, 1},
    {"d3d_model_clear", F_D3DMODELCLEAR, 1},
    {"d3d_model_load", F_D3DMODELLOAD, 2},
    {"d3d_model_save", F_D3DMODELSAVE, 2},
    {"d3d_model_draw", F_D3DMODELDRAW, 5},
    {"d3d_model_primitive_begin", F_D3DMODELPRIMITIVEBEGIN, 2},
    {"d3d_model_primitive_end", F_D3DMODELPRIMITIVEEND, 1},
    {"d3d_model_vertex", F_D3DMODELVERTEX, 4},
    {"d3d_model_vertex_color", F_D3DMODELVERTEXCOLOR, 6},
    {"d3d_model_vertex_texture", F_D3DMODELVERTEXTEXTURE, 6},
    {"d3d_model_vertex_texture_color", F_D3DMODELVERTEXTEXTURECOLOR, 8},
    {"d3d_model_vertex_normal", F_D3DMODELVERTEXNORMAL, 7},
    {"d3d_model_vertex_normal_color", F_D3DMODELVERTEXNORMALCOLOR, 9},
    {"d3d_model_vertex_normal_texture", F_D3DMODELVERTEXNORMALTEXTURE, 9},
    {"d3d_model_vertex_normal_texture_color", F_D3DMODELVERTEXNORMALTEXTURECOLOR, 11},
    {"d3d_model_block", F_D3DMODELBLOCK, 9},
    {"d3d_model_cylinder", F_D3DMODELCYLINDER, 11},
    {"d3d_model_cone", F_D3DMODELCONE, 11},
    {"d3d_model_ellipsoid", F_D3DMODELELLIPSOID, 10},
    {"d3d_model_wall", F_D3DMODELWALL, 9},
    {"d3d_model_floor", F_D3DMODELFLOOR, 9},
};

}  // namespace

// Hands over the whole array at once, so a new row needs no change here. The rows have static
// storage and stay valid after this returns.
void INIT3DFUNCTIONS() { FUNCTION_ADD_ROWS(kRows); }

}  // namespace tarvo
