// Turning an acquired step-response record into impedance: the pipeline of device types 0
// and 1 (baseline, gain, derivative, deconvolution against the end-of-cable reference, level
// reconstruction) and that of device type 2 (major transitions fitted one at a time).
#include "tdrdeviceimpl.h"
#include "calibration.h"
#include "tdrrecords.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Reference samples the processing will use at most: the deconvolution lays the reference
// and its tail after positions up to 7999, and all of it must stay inside the records.
const int kMaxReference = 800;

inline bool Inside(int i) { return i >= 0 && i < TDR_RECORD_SIZE; }

// Integer part (toward zero) of a value that may be huge or not a number, kept in a range.
int TruncateInRange(double v, int lo, int hi)
{
    if (std::isnan(v))
        return lo;
    if (v <= lo)
        return lo;
    if (v >= hi)
        return hi;
    return (int)v;
}

}  // namespace

void SmoothPairs(double* a, int first, int end, int passes)
{
    first = std::max(first, 0);
    end = std::min(end, TDR_RECORD_SIZE);
    for (int p = 0; p < passes; ++p) {
        for (int j = first; j <= end - 2; ++j) {
            double m = (a[j] + a[j + 1]) / 2;
            a[j] = m;
            a[j + 1] = m;
        }
    }
}

void CTdrDeviceImpl::InterpolateZ0(const CCalibration* cal, double x, double* out)
{
    int lower = -1, upper = -1;
    double dLower = 100000.0, dUpper = 100000.0;
    for (int k = 0; k < 8 && cal->table[2 * k + 1] > 0.0; ++k) {
        double level = cal->table[2 * k];
        double d = std::fabs(x - level);
        if (level <= x) {
            if (d < dLower) {
                dLower = d;
                lower = k;
            }
        } else if (d < dUpper) {
            dUpper = d;
            upper = k;
        }
    }
    if (lower < 0 && upper < 0) {
        *out = cal->Z0;
    } else if (lower < 0) {
        *out = cal->table[2 * upper + 1];
    } else if (upper < 0) {
        *out = cal->table[2 * lower + 1];
    } else {
        double lL = cal->table[2 * lower], zL = cal->table[2 * lower + 1];
        double lH = cal->table[2 * upper], zH = cal->table[2 * upper + 1];
        *out = zL + (zH - zL) * (x - lL) / (lH - lL);
    }
}

double CTdrDeviceImpl::LevelToImpedance(const CCalibration* cal, double level)
{
    double z0 = 0.0;
    InterpolateZ0(cal, level, &z0);
    double rho = level / cal->incidentLevel - 1;
    return std::fabs((1 + rho) * z0 / (1 - rho));
}

// The reference is the channel record's own when it holds enough samples, else the built-in
// one. The end-of-cable index is kept where the run stays inside the records: at least 50
// samples before the reference's first placement, and inside the data.
void CTdrDeviceImpl::RunGeometry(const CCalibration* cal, int n, const double*& ref, int& N, int& s0, int& end) const
{
    const CChannel& ch = TdrChannels[TdrValidChannel(cal->channel) ? cal->channel : 0];
    int usable = ch.UsableReferenceCount();
    if (usable >= 50) {
        ref = ch.eocRef;
        N = std::min(usable, kMaxReference);
    } else {
        ref = DefaultEocReference;
        N = TDR_DEFAULT_EOC_COUNT;
    }
    int e = std::max(ch.eocIndex, N + 50);
    e = std::min(e, TDR_SAMPLES - 1);
    s0 = e - N;
    long long last = (long long)e + n;
    end = (int)std::max<long long>(s0, std::min<long long>(last, TDR_SAMPLES));
}

double TdrIncidentPlateau(const double* shifted, double baseline, int& step)
{
    const double threshold = -0.85 * baseline;
    step = TDR_SAMPLES;
    for (int i = 0; i < TDR_SAMPLES; ++i) {
        if (shifted[i] >= threshold) {
            step = i;
            break;
        }
    }
    // Samples past the data count as 0.
    double p = 0.0;
    for (int i = step + 200; i < step + 400 && i < TDR_SAMPLES; ++i)
        p += shifted[i];
    return p / 200;
}

int CTdrDeviceImpl::ProcessTrace(int channel, int n, const CCalibration* cal, int eocMode)
{
    if (deviceType == 2)
        return ProcessTraceType2(channel, n, cal, eocMode);

    const double* ref;
    int N, s0, end;
    RunGeometry(cal, n, ref, N, s0, end);
    double* R = RawSamples;
    double* D = DerivativeTrace;
    double* L = LevelTrace;
    double* S = ScratchTrace;

    // Baseline and step.
    double b = 0.0;
    for (int i = 0; i < 100; ++i)
        b += R[i];
    b /= 100;
    for (int i = 0; i < TDR_SAMPLES; ++i)
        R[i] -= b;
    // Step, plateau and gain.
    int step;
    const double p = TdrIncidentPlateau(R, b, step);
    const double V = channel < 6 ? 25000.0 : 21000.0;
    const double g = std::pow(V / p, 0.88);
    for (int i = 0; i < TDR_SAMPLES; ++i)
        R[i] *= g;

    const int T = deviceType == 0 ? 200 : 100;
    double refSum = 0.0;
    for (int j = 0; j < N; ++j)
        refSum += ref[j];

    std::memcpy(RawCopy, R, sizeof(double) * TDR_RECORD_SIZE);

    // Derivative, smoothed unless only the edge is wanted.
    for (int i = 8; i <= 7991; ++i)
        D[i] = (R[i + 8] - R[i - 8]) / 16;
    if (!eocMode) {
        static const int spans[] = {3, 5, 7, 9};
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
    L0 /= 50;
    for (int i = 0; i < TDR_SAMPLES; ++i)
        L[i] = L0;
    for (int i = 0; i < s0; ++i)
        D[i] = 0.0;
    if (eocMode)
        return 0;

    // Deconvolution: at each position take a cautious share of the reference out of the
    // derivative and put its area into the level after the reference's rise. The level is not
    // read while the positions are worked, so each position's area is kept and the level is
    // raised afterwards in one pass: a running sum over the positions in their order, which
    // adds the same values in the same order to every sample as raising every later sample at
    // each position did, and gives the same bits.
    const double fraction = AggressiveMode ? 0.3 : 0.1;
    const double area = refSum + 2.0 * T;
    const int kRise = 50;   // the reference's rise: a position's area counts from pos + 50 on
    static double added[TDR_SAMPLES];
    for (int pos = s0; pos < end; ++pos) {
        double c1 = 10000.0, c2 = 0.0, c3 = 0.0, c4 = 0.0;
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
        added[pos] = area * f;
        for (int j = 0; j < N; ++j)
            D[pos + j] -= ref[j] * f;
        for (int j = N; j < N + T; ++j)
            D[pos + j] -= 2.0 * f;
    }

    double level = L0;
    for (int j = std::max(s0 + kRise, 0); j < TDR_SAMPLES; ++j) {
        if (j - kRise < end)
            level += added[j - kRise];
        L[j] = level;
    }

    // What the deconvolution left is integrated as it stands.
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
        ImpedanceTrace[i] = LevelToImpedance(cal, L[i]);
    WriteDumpFile(ref, N);
    return 0;
}

int CTdrDeviceImpl::ProcessTraceType2(int channel, int n, const CCalibration* cal, int eocMode)
{
    const double* ref;
    int N, s0, end;
    RunGeometry(cal, n, ref, N, s0, end);
    const bool differential = channel >= 6;
    double* R = RawSamples;
    double* D = DerivativeTrace;

    std::memcpy(RawCopy, R, sizeof(double) * TDR_RECORD_SIZE);
    SmoothPairs(RawCopy, 0, TDR_SAMPLES, 8);
    double m = 0.0;
    for (int i = 600; i < 700; ++i)
        m += RawCopy[i];
    m /= 100;
    const double g = 12500.0 / m;
    for (int i = 0; i < TDR_SAMPLES; ++i)
        R[i] *= g;

    if (eocMode) {
        for (int i = 1; i < TDR_SAMPLES; ++i)
            D[i] = R[i] - R[i - 1];
        SmoothPairs(D, 0, TDR_SAMPLES, 4);
        std::memcpy(DerivativeDisplay, D, sizeof(double) * TDR_SAMPLES);
        return 0;
    }

    for (int i = 0; i < s0; ++i)
        R[i] = R[s0];
    FitMajorTransitions(R, s0, end, ref, N, differential);
    SmoothPairs(LevelTrace, 0, TDR_SAMPLES, 6);
    for (int i = 0; i < TDR_SAMPLES; ++i)
        ImpedanceTrace[i] = LevelToImpedance(cal, LevelTrace[i]);
    WriteDumpFile(ref, N);
    return 0;
}

int CTdrDeviceImpl::FitMajorTransitions(double* record, int s0, int end, const double* ref, int N, bool differential)
{
    double* D = DerivativeTrace;
    double refSum = 0.0;
    int pk = 0;
    for (int j = 0; j < N; ++j) {
        refSum += ref[j];
        if (std::fabs(ref[j]) > std::fabs(ref[pk]))
            pk = j;
    }
    int i = pk;
    while (i > 0 && std::fabs(ref[i]) > std::fabs(0.5 * ref[pk]))
        --i;
    double step = ref[i + 1] - ref[i];
    int left = step != 0.0 ? TruncateInRange(i - ref[i] / step, 0, pk) : i;

    for (int k = 1; k < TDR_SAMPLES; ++k)
        D[k] = record[k] - record[k - 1];
    std::memcpy(DerivativeDisplay, D, sizeof(double) * TDR_SAMPLES);
    SmoothPairs(D, 0, TDR_SAMPLES, 4);
    std::memcpy(DerivativeDisplay, D, sizeof(double) * TDR_SAMPLES);
    std::fill(LevelTrace, LevelTrace + TDR_RECORD_SIZE, 0.0);
    std::fill(FixedPointFlags, FixedPointFlags + TDR_RECORD_SIZE, 0.0);
    for (int k = std::max(end, 0); k < TDR_SAMPLES; ++k)
        FixedPointFlags[k] = 1.0;

    for (int r = 0; r < 50; ++r) {
        double ratio = 0.0;
        int t = FitTransition(s0, end, ref, N, refSum, left, pk, 0, ratio);
        int wl = 10, wr = 20;
        if (differential) {
            wl = r == 0 ? 45 : 20;
            wr = r == 0 ? 50 : 30;
        }
        if (std::fabs(ratio) > 0.002) {
            for (int k = 0; k < 15; ++k) {
                double ratio2 = 0.0;
                FitTransition(t - wl, t + wr, ref, N, refSum, left, pk, t, ratio2);
                ratio += ratio2;
            }
        }
        TRACE(L"Major Transition at:  %d   %lf   ", t, ratio);
    }

    // Integration between fixed points: each stretch takes the level at its end.
    double level = record[0];
    i = 1;
    while (i < 7999) {
        double acc = D[i];
        D[i] = 0.0;
        int j = i + 1;
        while (j < TDR_SAMPLES && FixedPointFlags[j] < 1.0) {
            acc += D[j];
            D[j] = 0.0;
            ++j;
        }
        level += acc;
        for (int k = i; k < j; ++k)
            LevelTrace[k] += level;
        i = j;
    }
    return 0;
}

int CTdrDeviceImpl::FitTransition(int start, int stop, const double* ref, int N, double refSum, int left, int pk,
                                  int fixedAt, double& ratio)
{
    double* D = DerivativeTrace;
    ratio = 0.0;
    double refPeak = ref[0];
    for (int j = 1; j < N; ++j) {
        if (std::fabs(ref[j]) > std::fabs(refPeak))
            refPeak = ref[j];
    }

    start = std::max(start, 0);
    stop = std::min(stop, TDR_SAMPLES);
    int m = 0;
    double best = 0.0;
    for (int i = start; i < stop; ++i) {
        if (std::fabs(D[i]) > best) {
            best = std::fabs(D[i]);
            m = i;
        }
    }
    if (m == 0)
        return 0;

    int i = 1;
    while (i < pk && i < m && D[m - i] * D[m] >= 0) {
        if (std::fabs(D[m - i]) <= std::fabs(0.5 * D[m]))
            break;
        ++i;
    }
    if (D[m - i] * D[m] < 0)
        --i;
    const int L = m - i;
    if (L == m)
        return 0;
    const double slope = (D[m] - D[L]) / (m - L);
    if (slope == 0.0)
        return 0;
    int w = TruncateInRange(D[L] / slope, -1, pk);
    if (w < 1)
        return 0;
    int s = L - w;
    if (pk - left < m - s)
        s = m - pk + left;
    if (pk == left || refPeak == 0.0)
        return 0;

    double A = ((double)(m - s) / (pk - left)) * 0.9 * D[m] / refPeak;
    if (fixedAt == 0 && std::fabs(A) < 0.02)
        A = 0.0;
    ratio = A;

    for (int k = 0; k < N; ++k) {
        int at = s - left + k;
        if (Inside(at))
            D[at] -= ref[k] * A;
    }
    const int a = fixedAt != 0 ? fixedAt : s;
    const int from = a - left;
    if (from >= 0 && from < TDR_SAMPLES)
        FixedPointFlags[from] += 1.0;
    const double add = refSum * A;
    for (int k = std::max(from, 0); k < TDR_SAMPLES; ++k)
        LevelTrace[k] += add;
    SmoothPairs(D, s - left, std::min(s + 100, TDR_SAMPLES), 2);
    return s;
}

int CTdrDeviceImpl::FindStepEdge(double* record, int shift, bool smooth)
{
    double* D = DerivativeTrace;
    for (int i = 1; i < TDR_SAMPLES; ++i)
        D[i] = record[i] - record[i - 1];
    SmoothPairs(D, 0, TDR_SAMPLES, 4);

    std::vector<double> c(record, record + TDR_SAMPLES);
    SmoothPairs(c.data(), 0, TDR_SAMPLES, 3);
    double base = 0.0;
    for (int i = 0; i < 100; ++i)
        base += c[(size_t)i];
    base /= 100;
    double mx = -500000.0;
    for (int i = 0; i < TDR_SAMPLES; ++i) {
        record[i] -= base;
        c[(size_t)i] -= base;
        mx = std::max(mx, record[i]);
    }

    if (shift == 0) {
        int i = 0;
        while (i < TDR_SAMPLES && c[(size_t)i] < mx / 3)
            ++i;
        if (i < TDR_SAMPLES) {
            // Positions found in the samples are kept inside the record.
            i = std::max(i, 1);
            double rise = c[(size_t)i] - c[(size_t)i - 1];
            int e = rise != 0.0 ? TruncateInRange(i - c[(size_t)i] / rise, 0, TDR_SAMPLES - 1) : i;
            int k = e;
            for (int x = std::max(e - 100, 0); x < std::min(e + 100, TDR_SAMPLES); ++x) {
                if (std::fabs(D[x]) > std::fabs(D[k]))
                    k = x;
            }
            int j = k;
            while (j > k - 100 && j > 0 && std::fabs(D[j]) > std::fabs(D[k]) / 2)
                --j;
            shift = j > 300 ? j - 300 : j;
        }
    }
    shift = std::max(0, std::min(shift, TDR_SAMPLES - 1));

    if (shift > 0) {
        const double tail = record[TDR_SAMPLES - shift];
        for (int i = 0; i < TDR_SAMPLES - shift; ++i)
            record[i] = record[i + shift];
        for (int i = TDR_SAMPLES - shift; i < TDR_SAMPLES; ++i)
            record[i] = tail;
    }
    if (smooth)
        SmoothPairs(record, 0, TDR_SAMPLES, 2);
    return shift;
}
