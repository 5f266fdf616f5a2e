/*
 * Records 3D drawing calls as numbered entries, replays them at any offset, and keeps them as text
 * files. The GR_3DM_ functions find a model by its index in THEMODELS and append an entry of a
 * kind and ten doubles; C3D_MODEL::DRAW later turns each entry back into the matching GR_3D_ call.
 * The kind numbers and the order of the values are shared by the recording functions, DRAW and the
 * saved files, so they must change together. Calls on an index without a model do nothing or
 * return false.
 */
#include "graphics/Model3D.h"

#include "graphics/Primitives3D.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/RegularFile.h"
#include "core/FileNames.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace tarvo {

// Owns the models. Slots below MODELNUMB may be empty after a destroy, and the vector may hold
// spare empty slots above it, so its size is not the number of models.
std::vector<std::unique_ptr<C3D_MODEL>> THEMODELS;
int32_t MODELNUMB = 0;

void C3D_MODEL::CLEAR() {
    count = 0;
    entries.clear();
}

void C3D_MODEL::ADDENTRY(int32_t kind, const double (&values)[10]) {
    // Grows by 32 spare entries at a time, so entries may be longer than count; only the first
    // count entries belong to the model.
    if (entries.size() <= static_cast<size_t>(count)) entries.resize(static_cast<size_t>(count) + 32);
    REntry& e = entries[static_cast<size_t>(count)];
    e.kind = kind;
    for (int i = 0; i < 10; ++i) e.values[i] = values[i];
    ++count;
}

// Positions move by (x, y, z), and for the shapes of kinds 10 to 15 so does the second corner: a
// block from 0 to 16 drawn at x = 100 spans 100 to 116. Normals are directions and stay unmoved.
// The texture comes from the caller, since entries store none.
void C3D_MODEL::DRAW(double x, double y, double z, int32_t texture) const {
    for (int32_t i = 0; i < count; ++i) {
        const double* v = entries[static_cast<size_t>(i)].values;
        const double px = v[0] + x, py = v[1] + y, pz = v[2] + z;
        switch (entries[static_cast<size_t>(i)].kind) {
        // Uses the raw v[0], which here is the primitive kind and not a position, so the offset
        // must not reach it.
        case 0: GR_3D_PRIMITIVE_BEGIN(RoundEven(v[0]), texture); break;
        case 1: GR_3D_PRIMITIVE_END(); break;
        case 2: GR_3D_VERTEX(px, py, pz); break;
        case 3: GR_3D_VERTEX_COLOR(px, py, pz, RoundEven(v[3]), v[4]); break;
        case 4: GR_3D_VERTEX_TEXTURE(px, py, pz, v[3], v[4]); break;
        case 5: GR_3D_VERTEX_TEXTURE_COLOR(px, py, pz, v[3], v[4], RoundEven(v[5]), v[6]); break;
        case 6: GR_3D_VERTEX_N(px, py, pz, v[3], v[4], v[5]); break;
        case 7: GR_3D_VERTEX_N_COLOR(px, py, pz, v[3], v[4], v[5], RoundEven(v[6]), v[7]); break;
        case 8: GR_3D_VERTEX_N_TEXTURE(px, py, pz, v[3], v[4], v[5], v[6], v[7]); break;
        case 9: GR_3D_VERTEX_N_TEXTURE_COLOR(px, py, pz, v[3], v[4], v[5], v[6], v[7], RoundEven(v[8]), v[9]); break;
        case 10: GR_3D_DRAW_BLOCK(px, py, pz, v[3] + x, v[4] + y, v[5] + z, texture, v[6], v[7]); break;
        case 11:
            GR_3D_DRAW_CYLINDER(px, py, pz, v[3] + x, v[4] + y, v[5] + z, texture, v[6], v[7], v[8] >= 0.5,
                                RoundEven(v[9]));
            break;
        case 12:
            GR_3D_DRAW_CONE(px, py, pz, v[3] + x, v[4] + y, v[5] + z, texture, v[6], v[7], v[8] >= 0.5,
                            RoundEven(v[9]));
            break;
        case 13:
            GR_3D_DRAW_ELLIPSOID(px, py, pz, v[3] + x, v[4] + y, v[5] + z, texture, v[6], v[7], RoundEven(v[8]));
            break;
        case 14: GR_3D_DRAW_WALL(px, py, pz, v[3] + x, v[4] + y, v[5] + z, texture, v[6], v[7]); break;
        case 15: GR_3D_DRAW_FLOOR(px, py, pz, v[3] + x, v[4] + y, v[5] + z, texture, v[6], v[7]); break;
        // Loading does not check the range of a kind, so unknown ones from a file are skipped
        // here.
        default: break;
        }
    }
}

// Writes the format number, the count, then one line per entry with its kind and all ten values,
// used or not. Four decimals are kept, so 1/3 comes back as 0.3333.
std::string C3D_MODEL::SAVETOTEXT() const {
    std::string text = std::to_string(kModelFormat) + "\n" + std::to_string(count) + "\n";
    // Room for the longest %.4f of a double: 309 digits before the point, plus space, sign, point,
    // decimals and the final zero.
    char buffer[400];
    for (int32_t i = 0; i < count; ++i) {
        const REntry& e = entries[static_cast<size_t>(i)];
        text += std::to_string(e.kind);
        for (double v : e.values) {
            std::snprintf(buffer, sizeof(buffer), " %.4f", v);
            text += buffer;
        }
        text += '\n';
    }
    return text;
}

bool C3D_MODEL::SAVETOFILE(const std::string& name) const {
    return kxplat::WriteFileAtomically(FILE_RESOLVE_NAME(name), SAVETOTEXT());
}

namespace {
// Numbers as white-space-separated tokens. A number missing at the end of
// the text reads as 0; a token of the wrong form is an error.
class TokenReader {
public:
    explicit TokenReader(std::string_view text) : text_(text) {}

    // out is 0 whenever this fails, and also when the text has run out, which counts as success.
    bool Integer(int32_t& out) {
        const std::string_view t = token();
        out = 0;
        if (t.empty()) return true;
        size_t i = t[0] == '+' || t[0] == '-' ? 1 : 0;
        // A sign without digits is refused.
        if (i == t.size()) return false;
        int64_t value = 0;
        for (; i < t.size(); ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            value = value * 10 + (t[i] - '0');
            // Stops at 2147483648, one above the int32_t maximum, so that -2147483648 still passes
            // and a long run of digits cannot overflow value.
            if (value > int64_t {std::numeric_limits<int32_t>::max()} + 1) return false;
        }
        if (t[0] == '-') value = -value;
        // Refuses 2147483648 without a minus sign, which the loop let through.
        if (value > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(value);
        return true;
    }

    bool Real(double& out) {
        const std::string_view t = token();
        out = 0;
        if (t.empty()) return true;
        // Plain decimal and exponent forms only (no hexadecimal, no names).
        for (char c : t)
            if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
        // strtod needs a terminated string, which a view into the text is not.
        const std::string s(t);
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success.
        errno = 0;
        const double v = std::strtod(s.c_str(), &end);
        // Refuses a token read only in part, such as 1.5-2, and a number too large for a double,
        // such as 1e999.
        if (end != s.c_str() + s.size() || errno == ERANGE) return false;
        out = v;
        return true;
    }

    // Only blanks remain: every further number reads 0.
    bool AtEnd() {
        while (pos_ < text_.size() && blank(text_[pos_])) ++pos_;
        return pos_ == text_.size();
    }

    // Past the end of the current line.
    void SkipLine() {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        // Steps over the line break itself; at the end of the text there is none.
        if (pos_ < text_.size()) ++pos_;
    }

private:
    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
    // Line breaks count as blanks, so a line with too few numbers takes the rest from the next
    // line. The position stops before the blank that ends the token, which lets SkipLine drop the
    // remainder of that same line.
    std::string_view token() {
        while (pos_ < text_.size() && blank(text_[pos_])) ++pos_;
        const size_t start = pos_;
        while (pos_ < text_.size() && !blank(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // A view only: the text must outlive the reader.
    std::string_view text_;
    size_t pos_ = 0;
};
}  // namespace

bool C3D_MODEL::LOADFROMTEXT(std::string_view text) {
    // Cleared first, so a wrong format or count leaves an empty model.
    CLEAR();
    TokenReader in(text);
    int32_t format = 0;
    if (!in.Integer(format) || format != kModelFormat) return false;
    in.SkipLine();
    int32_t n = 0;
    // Checked before the allocation below, where a negative count would turn into a huge size. A
    // missing count reads as 0 and gives an empty model.
    if (!in.Integer(n) || n < 0 || n > kModelMaxEntries) return false;
    in.SkipLine();
    entries.assign(static_cast<size_t>(n), REntry {});
    // Set before the entries are read: a malformed number further down returns false with count
    // already at n.
    count = n;
    for (REntry& e : entries) {
        if (in.AtEnd()) break;  // the remaining entries stay zero
        if (!in.Integer(e.kind)) return false;
        for (double& v : e.values)
            if (!in.Real(v)) return false;
        in.SkipLine();
    }
    return true;
}

bool C3D_MODEL::LOADFROMFILE(const std::string& name) {
    // Clears here too, because a file that cannot be read never reaches LOADFROMTEXT.
    CLEAR();
    // A FIFO is not waited on, nor a device read without end.
    std::string text;
    if (!kxplat::ReadRegularFile(FILE_RESOLVE_NAME(name), text)) return false;
    return LOADFROMTEXT(text);
}

void MODELS_RESET() {
    THEMODELS.clear();
    // Must go back to 0 with the vector, as GR_3DM_GET checks an index against this number alone.
    MODELNUMB = 0;
}

// Gives nullptr for an index out of range and for a destroyed model. The pointer is borrowed and
// lasts until the model is destroyed or MODELS_RESET runs; growing THEMODELS does not move the
// model itself.
C3D_MODEL* GR_3DM_GET(int32_t index) {
    if (index < 0 || index >= MODELNUMB) return nullptr;
    return THEMODELS[static_cast<size_t>(index)].get();
}

// Reuses the lowest empty slot before taking a new one: with models 0, 1 and 2 and 1 destroyed,
// the next calls return 1 and then 3.
int32_t GR_3DM_CREATE() {
    int32_t index = 0;
    while (index < MODELNUMB && THEMODELS[static_cast<size_t>(index)] != nullptr) ++index;
    if (index == MODELNUMB) {
        if (static_cast<size_t>(MODELNUMB) >= THEMODELS.size()) THEMODELS.resize(THEMODELS.size() + 16);
        ++MODELNUMB;
    }
    THEMODELS[static_cast<size_t>(index)] = std::make_unique<C3D_MODEL>();
    return index;
}

void GR_3DM_DESTROY(int32_t index) {
    // Empties the slot but leaves MODELNUMB alone, so the other models keep their indices.
    if (GR_3DM_GET(index) != nullptr) THEMODELS[static_cast<size_t>(index)].reset();
}

void GR_3DM_CLEAR(int32_t index) {
    if (C3D_MODEL* m = GR_3DM_GET(index)) m->CLEAR();
}

bool GR_3DM_LOADFROMFILE(int32_t index, const std::string& name) {
    C3D_MODEL* m = GR_3DM_GET(index);
    return m != nullptr && m->LOADFROMFILE(name);
}

bool GR_3DM_SAVETOFILE(int32_t index, const std::string& name) {
    const C3D_MODEL* m = GR_3DM_GET(index);
    return m != nullptr && m->SAVETOFILE(name);
}

void GR_3DM_DRAW(int32_t index, double x, double y, double z, int32_t texture) {
    if (const C3D_MODEL* m = GR_3DM_GET(index)) m->DRAW(x, y, z, texture);
}

namespace {
// Callers may pass fewer than ten values; the language fills the rest of the array with zeros.
void entry(int32_t index, int32_t kind, const double (&values)[10]) {
    if (C3D_MODEL* m = GR_3DM_GET(index)) m->ADDENTRY(kind, values);
}
}  // namespace

void GR_3DM_PRIMITIVE_BEGIN(int32_t index, int32_t kind) { entry(index, 0, {double(kind)}); }
void GR_3DM_PRIMITIVE_END(int32_t index) { entry(index, 1, {}); }
void GR_3DM_VERTEX(int32_t index, double x, double y, double z) { entry(index, 2, {x, y, z}); }
void GR_3DM_VERTEX_COLOR(int32_t index, double x, double y, double z, TGRAPHICSCOLOR color, double alpha) {
    // The colour is held as a double, and DRAW rounds it back to a whole number.
    entry(index, 3, {x, y, z, double(color), alpha});
}
void GR_3DM_VERTEX_TEXTURE(int32_t index, double x, double y, double z, double u, double v) {
    entry(index, 4, {x, y, z, u, v});
}
void GR_3DM_VERTEX_TEXTURE_COLOR(int32_t index, double x, double y, double z, double u, double v,
                                 TGRAPHICSCOLOR color, double alpha) {
    entry(index, 5, {x, y, z, u, v, double(color), alpha});
}
void GR_3DM_VERTEX_N(int32_t index, double x, double y, double z, double nx, double ny, double nz) {
    entry(index, 6, {x, y, z, nx, ny, nz});
}
void GR_3DM_VERTEX_N_COLOR(int32_t index, double x, double y, double z, double nx, double ny, double nz,
                           TGRAPHICSCOLOR color, double alpha) {
    entry(index, 7, {x, y, z, nx, ny, nz, double(color), alpha});
}
void GR_3DM_VERTEX_N_TEXTURE(int32_t index, double x, double y, double z, double nx, double ny, double nz, double u,
                             double v) {
    // The texture position follows the normal, at values 6 and 7, while kind 4 has it at 3 and 4.
    entry(index, 8, {x, y, z, nx, ny, nz, u, v});
}
void GR_3DM_VERTEX_N_TEXTURE_COLOR(int32_t index, double x, double y, double z, double nx, double ny, double nz,
                                   double u, double v, TGRAPHICSCOLOR color, double alpha) {
    // The one vertex kind that fills all ten values.
    entry(index, 9, {x, y, z, nx, ny, nz, u, v, double(color), alpha});
}
void GR_3DM_BLOCK(int32_t index, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                  double vrepeat) {
    entry(index, 10, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat});
}
void GR_3DM_CYLINDER(int32_t index, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                     double vrepeat, bool closed, int32_t steps) {
    // closed is stored as 1 or 0, and DRAW reads it back with a test against 0.5.
    entry(index, 11, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat, closed ? 1.0 : 0.0, double(steps)});
}
void GR_3DM_CONE(int32_t index, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                 double vrepeat, bool closed, int32_t steps) {
    entry(index, 12, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat, closed ? 1.0 : 0.0, double(steps)});
}
void GR_3DM_ELLIPSOID(int32_t index, double x1, double y1, double z1, double x2, double y2, double z2,
                      double hrepeat, double vrepeat, int32_t steps) {
    // Has no closed flag, so steps sits at value 8 and not at 9 as for the cylinder and cone.
    entry(index, 13, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat, double(steps)});
}
void GR_3DM_WALL(int32_t index, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                 double vrepeat) {
    entry(index, 14, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat});
}
void GR_3DM_FLOOR(int32_t index, double x1, double y1, double z1, double x2, double y2, double z2, double hrepeat,
                  double vrepeat) {
    // The highest kind in use; a further one also needs its own case in DRAW, or it is silently
    // skipped.
    entry(index, 15, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat});
}

}  // namespace tarvo
