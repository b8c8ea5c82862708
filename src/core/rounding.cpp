#include "core/rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

double Normalize15(double value)
{
    if (!std::isfinite(value)) return value;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return std::strtod(buf, nullptr);
}

namespace {
double scaleFor(int digits)
{
    return std::pow(10.0, digits);
}

double roundWith(double value, int digits, double bias)
{
    const double s = scaleFor(digits);
    double w = value * s;
    w += value >= 0 ? bias : -bias;
    w = std::trunc(Normalize15(w));
    return Normalize15(w / s);
}
} // namespace

double RoundHalfUp(double value, int digits)
{
    return roundWith(value, digits, 0.5);
}

double RoundUpAt(double value, int digits)
{
    return roundWith(value, digits, 0.9);
}

double CutToward0(double value, int digits)
{
    return roundWith(value, digits, 0.0);
}
