#pragma once
// 3D models: recorded lists of primitive starts and ends, vertices and
// shapes, replayed at any position with any texture through the 3D builder;
// the model table addressed by index; and the model text file (a format line
// "100", the entry count, then one line per entry: its kind and ten values
// with four decimals).
#include "graphics/Colour.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

struct REntry {
    int32_t kind = 0;
    double values[10] {};
};

// Entry kinds: 0 primitive start, 1 end, 2-9 the vertex forms in the
// builder's order, 10 block, 11 cylinder, 12 cone, 13 ellipsoid, 14 wall,
// 15 floor. Other kinds are kept and skipped when drawing.
inline constexpr int32_t kModelFormat = 100;
// Larger announced counts are refused by the reader rather than allocated.
inline constexpr int64_t kModelMaxEntries = 4000000;

class C3D_MODEL {
public:
    C3D_MODEL() { CLEAR(); }
    virtual ~C3D_MODEL() { CLEAR(); }

    int32_t count = 0;
    std::vector<REntry> entries;  // its length is at least count

    void CLEAR();
    void ADDENTRY(int32_t kind, const double (&values)[10]);
    void DRAW(double x, double y, double z, int32_t texture) const;
    bool SAVETOFILE(const std::string& name) const;
    bool LOADFROMFILE(const std::string& name);

    // The file's text, and reading it from text (the file operations'
    // cores, also used by the fuzz target).
    std::string SAVETOTEXT() const;
    bool LOADFROMTEXT(std::string_view text);
};

// The model table.
extern std::vector<std::unique_ptr<C3D_MODEL>> THEMODELS;
extern int32_t MODELNUMB;
// Frees every model and empties the table.
void MODELS_RESET();
// The model at a valid index, else none.
C3D_MODEL* GR_3DM_GET(int32_t index);

int32_t GR_3DM_CREATE();
void GR_3DM_DESTROY(int32_t index);
void GR_3DM_CLEAR(int32_t index);
bool GR_3DM_LOADFROMFILE(int32_t index, const std::string& name);
bool GR_3DM_SAVETOFILE(int32_t index, const std::string& name);
void GR_3DM_DRAW(int32_t index, double x, double y, double z, int32_t texture);
void GR_3DM_PRIMITIVE_BEGIN(int32_t index, int32_t kind);
void GR_3DM_PRIMITIVE_END(int32_t index);
void GR_3DM_VERTEX(int32_t index, double x, double y, double z);
void GR_3DM_VERTEX_COLOR(int32_t index, double x, double y, double z, TGRAPHICSCOLOR color, double alpha);
void GR_3DM_VERTEX_TEXTURE(int32_t index, double x, double y, double z, double u, double v);
void GR_3DM_VERTEX_TEXTURE_COLOR(int32_t index, double x, double y, double z, double u, double v,
                                 TGRAPHICSCOLOR color, double alpha);
void GR_3DM_VERTEX_N(int32_t index, double x, double y, double z, double nx, double ny, double nz);
void GR_3DM_VERTEX_N_COLOR(int32_t index, double x, double y, double z, double nx, double ny, double nz,
                           TGRAPHICSCOLOR color, double alpha);
void GR_3DM_VERTEX_N_TEXTURE(int32_t index, double x, double y, double z, double nx, double ny, double nz, double u,
                             double v);
void GR_3DM_VERTEX_N_TEXTURE_COLOR(int32_t index, double x, double y, double z, double nx, double ny, double nz,
                                   double u, double v, TGRAPHICSCOLOR color, double alpha);
void GR_3DM_BLOCK(int32_t index, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                  double vrepeat);
void GR_3DM_CYLINDER(int32_t index, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                     double vrepeat, bool closed, int32_t steps);
void GR_3DM_CONE(int32_t index, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                 double vrepeat, bool closed, int32_t steps);
void GR_3DM_ELLIPSOID(int32_t index, double x1, double y1, double z1, double x2, double y2, double z2,
                      double hrepeat, double vrepeat, int32_t steps);
void GR_3DM_WALL(int32_t index, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                 double vrepeat);
void GR_3DM_FLOOR(int32_t index, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                  double vrepeat);

}  // namespace tarvo
