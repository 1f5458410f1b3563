// Time to analyse one 8,000-point trace (positions, region, verdict, statistics and the
// loss-compensated copy), as after an acquisition or on each drag step of the chart.
#include "app/trace.h"
#include <cmath>
#include <cstdio>
#include <vector>

int main()
{
    const int kPoints = 8000;
    CCriteria c(0);
    c.m_dStart = 10.0;
    c.m_dEnd = 90.0;
    c.m_dTo = 110.0;
    c.m_bUserLossComp = 1;
    c.m_dLossStart = 5.0;
    c.m_dLossSlope = 0.05;
    c.m_nUnits = UNITS_MILLIMETERS;
    std::vector<double> z(kPoints);
    for (int j = 0; j < kPoints; ++j)
        z[j] = 50.0 + 3.0 * std::sin(j * 0.01) + (j % 13) * 0.05;

    ZTraceSettings settings;
    ZTrace t;
    t.SetData(&c, z.data(), kPoints, -38, settings);

    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    const int kRounds = 2000;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        QueryPerformanceCounter(&t0);
        for (int i = 0; i < kRounds; ++i)
            t.Analyse(settings);
        QueryPerformanceCounter(&t1);
        const double us = (double)(t1.QuadPart - t0.QuadPart) * 1e6 / (double)freq.QuadPart / kRounds;
        if (us < best)
            best = us;
    }
    std::printf("analyse one %d-point trace: %.1f us (best of 5 x %d runs; average %.3f, pass %d)\n",
                kPoints, best, kRounds, t.m_dAverage, (int)t.m_bPass);
    return 0;
}
