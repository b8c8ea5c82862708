#pragma once

// The value written with 15 significant digits and read back, so that
// binary representation errors (0.29 * 100 = 28.999999999999996) fall away
// before a value is cut or rounded.
double Normalize15(double value);
// Rounds to `digits` decimals, halves away from zero; negative digits round
// to tens, hundreds and so on.
double RoundHalfUp(double value, int digits);
// Like RoundHalfUp, but moves away from zero as soon as the part beyond the
// kept digits reaches one tenth of a step.
double RoundUpAt(double value, int digits);
// Drops the part beyond `digits` decimals, toward zero.
double CutToward0(double value, int digits);
