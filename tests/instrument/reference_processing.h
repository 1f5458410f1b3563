// The types 0/1 pipeline written step by step as first built: the level after the reference's
// rise is raised at every deconvolution position for every later sample, which makes a run
// quadratic in the window. The program's pipeline computes the same level as a running sum;
// tests and the processing benchmark run both and compare every record bit for bit.
#pragma once
#include "instrument/calibration.h"
#include "instrument/tdrdeviceimpl.h"
#include "instrument/tdrrecords.h"
#include <cmath>
#include <cstring>
#include <vector>

// Every record a run reads or writes, as one block, and back: both pipelines start from the
// same state (entries past the processed samples carry over from run to run).
inline std::vector<double> SaveRecords()
{
    // The eight records go in one fixed order, each TDR_RECORD_SIZE entries long; RestoreRecords
    // walks the same list, so the two lists must stay alike.
    std::vector<double> all;
    for (const double* r : {RawSamples, RawCopy, DerivativeTrace, DerivativeDisplay, LevelTrace, ImpedanceTrace,
                            ScratchTrace, FixedPointFlags})
        all.insert(all.end(), r, r + TDR_RECORD_SIZE);
    return all;
}

inline void RestoreRecords(const std::vector<double>& all)
{
    size_t at = 0;
    for (double* r : {RawSamples, RawCopy, DerivativeTrace, DerivativeDisplay, LevelTrace, ImpedanceTrace,
                      ScratchTrace, FixedPointFlags}) {
        std::memcpy(r, all.data() + at, sizeof(double) * TDR_RECORD_SIZE);
        at += TDR_RECORD_SIZE;
    }
}

inline void ReferenceProcessTrace(const CTdrDeviceImpl& impl, int channel, int n, const CCalibration* cal,
                                  int eocMode)
{
    const double* ref;
    int N, s0, end;
    // RunGeometry supplies the reference shape ref, its length N, and the positions s0 to end that
    // are deconvolved.
    impl.RunGeometry(cal, n, ref, N, s0, end);
    double* R = RawSamples;
    double* D = DerivativeTrace;
    double* L = LevelTrace;
    double* S = ScratchTrace;

    double b = 0.0;
    for (int i = 0; i < 100; ++i)
        b += R[i];
    b /= 100;
    for (int i = 0; i < TDR_SAMPLES; ++i)
        R[i] -= b;
    // The step is the first sample at or above -0.85 times the baseline; if none is found it stays
    // TDR_SAMPLES and the plateau sum below is empty.
    const double threshold = -0.85 * b;
    int step = TDR_SAMPLES;
    for (int i = 0; i < TDR_SAMPLES; ++i) {
        if (R[i] >= threshold) {
            step = i;
            break;
        }
    }
    double p = 0.0;
    for (int i = step + 200; i < step + 400 && i < TDR_SAMPLES; ++i)
        p += R[i];
    // Always divided by 200, even when the record ends before step + 400.
    p /= 200;
    const double V = channel < 6 ? 25000.0 : 21000.0;
    // For example, a plateau p of 12500 on channel 0 gives (25000 / 12500)^0.88 = 2^0.88, about
    // 1.84.
    const double g = std::pow(V / p, 0.88);
    for (int i = 0; i < TDR_SAMPLES; ++i)
        R[i] *= g;

    const int T = impl.deviceType == 0 ? 200 : 100;
    double refSum = 0.0;
    for (int j = 0; j < N; ++j)
        refSum += ref[j];
    std::memcpy(RawCopy, R, sizeof(double) * TDR_RECORD_SIZE);

    // A central difference over 16 samples; the bounds keep i - 8 and i + 8 inside 0 to 7999.
    for (int i = 8; i <= 7991; ++i)
        D[i] = (R[i + 8] - R[i - 8]) / 16;
    if (!eocMode) {
        static const int spans[] = {3, 5, 7, 9};
        // Each pass averages D at ±k into S, then S at ±(k + 1) back into D; AggressiveMode runs
        // only the span-3 pass.
        const int count = AggressiveMode ? 1 : 4;
        for (int s = 0; s < count; ++s) {
            const int k = spans[s];
            for (int i = k; i < TDR_SAMPLES - k; ++i)
                S[i] = (D[i + k] + D[i - k]) / 2;
            for (int i = k + 1; i < 7999 - k; ++i)
                D[i] = (S[i + k + 1] + S[i - k - 1]) / 2;
        }
    }
    std::memcpy(DerivativeDisplay, D, sizeof(double) * TDR_SAMPLES);

    double L0 = 0.0;
    for (int i = s0 - 50; i < s0; ++i)
        L0 += R[i];
    // The mean of the 50 raw samples just before s0, so s0 must be at least 50.
    L0 /= 50;
    for (int i = 0; i < TDR_SAMPLES; ++i)
        L[i] = L0;
    for (int i = 0; i < s0; ++i)
        D[i] = 0.0;
    // With eocMode set, the level stays flat at L0 and no impedance is written.
    if (eocMode)
        return;

    const double fraction = AggressiveMode ? 0.3 : 0.1;
    // area * f equals what one position removes from D: f times the reference sum, plus 2f on each
    // of the T tail samples.
    const double area = refSum + 2.0 * T;
    for (int pos = s0; pos < end; ++pos) {
        double c1 = 10000.0, c2 = 0.0, c3 = 0.0, c4 = 0.0;
        // The insertion keeps c1 to c4 ordered by magnitude, smallest first, with 10000 as the
        // starting bound moving down; c4 times fraction is the amount f removed here.
        for (int e = 0; e < 50; ++e) {
            double r = D[pos + e] / ref[e];
            double m = std::fabs(r);
            if (std::fabs(c1) > m) {
                c4 = c3;
                c3 = c2;
                c2 = c1;
                c1 = r;
            } else if (std::fabs(c2) > m) {
                c4 = c3;
                c3 = c2;
                c2 = r;
            } else if (std::fabs(c3) > m) {
                c4 = c3;
                c3 = r;
            } else if (std::fabs(c4) > m) {
                c4 = r;
            }
        }
        const double f = c4 * fraction;
        const double add = area * f;
        for (int j = pos + 50; j < TDR_SAMPLES; ++j)
            L[j] += add;
        for (int j = 0; j < N; ++j)
            D[pos + j] -= ref[j] * f;
        for (int j = N; j < N + T; ++j)
            D[pos + j] -= 2.0 * f;
    }

    // The running sum adds what deconvolution left in D onto the level from s0 on, clearing D as
    // it goes.
    double a = 0.0;
    for (int i = s0; i < TDR_SAMPLES; ++i) {
        a += D[i];
        L[i] += a;
        D[i] = 0.0;
    }
    if (!AggressiveMode) {
        for (int i = 8; i <= 7991; ++i)
            S[i] = (L[i + 8] + L[i - 8]) / 2;
        for (int i = 7; i <= 7992; ++i)
            L[i] = (S[i + 7] + S[i - 7]) / 2;
    }
    // Both box passes work in place, so each window already holds averaged values on one side; the
    // order matters for a bit-for-bit match.
    for (int i = 5; i <= 7994; ++i) {
        double sum = 0.0;
        for (int k = i - 5; k <= i + 4; ++k)
            sum += L[k];
        L[i] = sum / 10;
    }
    for (int i = 7995; i >= 6; --i) {
        double sum = 0.0;
        for (int k = i - 5; k <= i + 4; ++k)
            sum += L[k];
        L[i] = sum / 10;
    }
    for (int i = 0; i < TDR_SAMPLES; ++i)
        ImpedanceTrace[i] = CTdrDeviceImpl::LevelToImpedance(cal, L[i]);
}
