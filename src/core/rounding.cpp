#include "core/rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

double Normalize15(double value)
{
    if (!std::isfinite(value)) return value;
    // Whole numbers and short decimals (up to four places) that are already
    // the double nearest their decimal come back unchanged from the text
    // round trip: division of two exact integers rounds to that nearest
    // double, so equality proves it. Most amounts and quantities are such.
    if (std::fabs(value) < 1e11) {
        const double scaled = std::nearbyint(value * 10000.0);
        if (scaled / 10000.0 == value) return value;
    }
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
