// Soft clipper: unity slope up to the knee, then a curve that approaches +-ceiling.
#pragma once

struct SoftClipper
{
    float ceiling = 1.0f;

    // r = 1 / (1 - kneeNegative) is a single-precision value; call sites with constant knees
    // get it folded at compile time. Input and output are unrounded intermediates; callers
    // round where they store.
    double clip(double x, float kneePositive, float kneeNegative) const
    {
        if (x >= 0.0)
        {
            if (x <= kneePositive)
                return x;
            const double u = x - kneePositive;
            return kneePositive + u / (u / (static_cast<double>(ceiling) - kneePositive) + ceiling);
        }
        if (-x <= kneeNegative)
            return x;
        const double r = static_cast<float>(1.0 / (1.0 - static_cast<double>(kneeNegative)));
        const double u = -x - kneeNegative;
        return -(kneeNegative + u / (1.0 + u * r));
    }
};
