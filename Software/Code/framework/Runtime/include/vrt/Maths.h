// The trigonometry the runtime itself needs: the 4,096-entry sine table and
// the direction and distance built-ins that motion uses.
#pragma once

namespace vrt {

inline constexpr int kSineTableSize = 4096;
// The application's table, as the runtime's host gives it (Host().GetSineTable()).
const double* SineTable();
// Fills a table of kSineTableSize entries: entry i = sin(2 pi i / 4096).
void InitSineTable(double* table);
// Entry of an angle in radians: trunc(r x 4096 / 2pi) keeping its low 12 bits.
int SineTableIndex(double radians);

double Builtin_lengthdir_x(double length, double direction);
double Builtin_lengthdir_y(double length, double direction);
double Builtin_point_distance(double x1, double y1, double x2, double y2);
double Builtin_point_direction(double x1, double y1, double x2, double y2);

}  // namespace vrt
