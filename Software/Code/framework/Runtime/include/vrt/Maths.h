// The trigonometry the runtime itself needs: the 4,096-entry sine table and
// the direction and distance built-ins that motion uses.
#pragma once

namespace vrt {

inline constexpr int kSineTableSize = 4096;
// The table, filled on first use (InitSineTable fills it explicitly).
const double* SineTable();
void InitSineTable();
// Entry of an angle in radians: trunc(r x 4096 / 2pi) keeping its low 12 bits.
int SineTableIndex(double radians);

double Builtin_lengthdir_x(double length, double direction);
double Builtin_lengthdir_y(double length, double direction);
double Builtin_point_distance(double x1, double y1, double x2, double y2);
double Builtin_point_direction(double x1, double y1, double x2, double y2);

}  // namespace vrt
