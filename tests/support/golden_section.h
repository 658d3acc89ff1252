#pragma once
// The maximum of a function of one variable by the tests' own arithmetic, in extended
// precision, for the points the program computes in closed form.

namespace sdof_frf_test {

// The abscissa of the largest value of `value` over (low, high), where it has one peak there,
// by golden sections (200 of them: far past the precision of a long double).
template <typename Value>
long double golden_maximum(Value value, long double low, long double high)
{
    const long double ratio = 0.6180339887498948482045868343656L;
    for (int step = 0; step < 200; ++step) {
        const long double a = high - ratio * (high - low), b = low + ratio * (high - low);
        if (value(a) < value(b)) low = a;
        else high = b;
    }
    return (low + high) / 2.0L;
}

}  // namespace sdof_frf_test
