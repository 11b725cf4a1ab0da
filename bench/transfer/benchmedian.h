#pragma once

#include <algorithm>

#include <QVector>

// The middle of a benchmark's runs: the mean of the two middle ones for an
// even count, 0 without runs.
inline double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = int(values.size());
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
}
