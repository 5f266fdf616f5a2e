// A shared library for the external-call tests: one function per class of
// call shape, each giving back something that shows its arguments arrived in
// order and with the right types.
#include <cstdio>
#include <cstring>

namespace {
int g_calls = 0;
char g_text[256];
}  // namespace

extern "C" {

double kx_count() { return ++g_calls; }

// Four mixed arguments: each one's part is kept apart by its weight.
double kx_mixed(double a, const char* b, double c, const char* d) {
    ++g_calls;
    return a + 10.0 * static_cast<double>(std::strlen(b)) + 100.0 * c + 1000.0 * static_cast<double>(std::strlen(d));
}

const char* kx_join(const char* a, double b, const char* c) {
    ++g_calls;
    std::snprintf(g_text, sizeof g_text, "%s|%g|%s", a, b, c);
    return g_text;
}

double kx_is_empty_text(const char* s) { return s != nullptr && *s == '\0' ? 1.0 : 0.0; }

const char* kx_null_text(double) { return nullptr; }

double kx_sum16(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8,
                double a9, double a10, double a11, double a12, double a13, double a14, double a15) {
    const double a[16] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15};
    double s = 0;
    for (int i = 0; i < 16; ++i) s += a[i] * (i + 1);
    return s;
}

const char* kx_five_text(double a, double b, double c, double d, double e) {
    std::snprintf(g_text, sizeof g_text, "%g,%g,%g,%g,%g", a, b, c, d, e);
    return g_text;
}
}
