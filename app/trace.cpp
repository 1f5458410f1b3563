#include "trace.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

static_assert(sizeof(SERIEPOINT) == 2 * sizeof(double), "a point is its x and z, stored as they lie");

namespace {

// Truncation toward zero that stays defined for values an int cannot hold (a damaged
// definition can carry any double).
long long TruncSat(double v)
{
    if (std::isnan(v))
        return 0;
    const double kLimit = 1e15;
    if (v > kLimit)
        return (long long)kLimit;
    if (v < -kLimit)
        return -(long long)kLimit;
    return (long long)v;
}

uint64_t Bits(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// The point x position of the analysis: (index + first sample) x unit factor / samples per inch.
inline double PointX(int j, int nFirstSample, double f, double spi)
{
    return (j + nFirstSample) * f / spi;
}

// The loss-compensated copy of count points: from the point at loss start (inches) on, at most
// count - loss start x spi of them, each lowered by the slope times its distance beyond the
// loss start. Returns the number stored (0: no array).
int BuildLossArray(const SERIEPOINT* pPoints, int nCount, const CCriteria& c, std::unique_ptr<SERIEPOINT[]>& out)
{
    out.reset();
    if (!c.m_bUserLossComp || nCount <= 0)
        return 0;
    const double spi = c.m_dSamplesPerInch;
    const double dLossStart = c.m_dLossStart;
    const double dSlope = c.m_dLossSlope;
    const double dK = nCount - dLossStart * spi;
    if (!(dK > 0.0))
        return 0;
    // No more points than the trace has can ever be stored.
    const int k = dK >= nCount ? nCount : (int)TruncSat(dK);
    if (k <= 0)
        return 0;
    std::unique_ptr<SERIEPOINT[]> pLoss(new SERIEPOINT[k]);
    int nStored = 0;
    for (int j = 0; j < nCount && nStored < k; ++j) {
        const double d = j / spi;
        if (d >= dLossStart) {
            pLoss[nStored].x = pPoints[j].x;
            pLoss[nStored].y = pPoints[j].y - (d - dLossStart) * dSlope;
            ++nStored;
        }
    }
    if (nStored > 0)
        out = std::move(pLoss);
    return nStored;
}

// The shared arrays of untested traces, by the values they are made from. The cache holds
// them weakly: an array lives while a trace uses it. Traces are made and analysed on the
// user-interface thread only.
struct SharedArray {
    std::weak_ptr<SERIEPOINT[]> array;
    int count = 0;
};
enum { SHARED_POINTS = 1, SHARED_LOSS = 2 };
using SharedKey = std::array<uint64_t, 5>;   // kind, then the values the array is made from

template <class Make>
std::shared_ptr<SERIEPOINT[]> Shared(const SharedKey& key, int& nCount, Make make)
{
    static std::map<SharedKey, SharedArray> cache;
    static size_t pruneAt = 64;
    auto it = cache.find(key);
    if (it != cache.end()) {
        if (std::shared_ptr<SERIEPOINT[]> p = it->second.array.lock()) {
            nCount = it->second.count;
            return p;
        }
    }
    std::shared_ptr<SERIEPOINT[]> p = make(nCount);
    cache[key] = SharedArray{p, nCount};
    // Entries whose arrays are gone are dropped once they could outnumber the live ones.
    if (cache.size() >= pruneAt) {
        for (auto e = cache.begin(); e != cache.end();)
            e = e->second.array.expired() ? cache.erase(e) : std::next(e);
        pruneAt = std::max<size_t>(64, 2 * cache.size());
    }
    return p;
}

// Zero impedance at DEFAULT_COUNT points placed for unit factor f and samples per inch spi.
std::shared_ptr<SERIEPOINT[]> UntestedPoints(double f, double spi)
{
    int n = 0;
    return Shared({SHARED_POINTS, Bits(f), Bits(spi), 0, 0}, n, [&](int& nCount) {
        nCount = ZTrace::DEFAULT_COUNT;
        std::shared_ptr<SERIEPOINT[]> p(new SERIEPOINT[ZTrace::DEFAULT_COUNT]);
        for (int j = 0; j < ZTrace::DEFAULT_COUNT; ++j) {
            p[j].x = PointX(j, 0, f, spi);
            p[j].y = 0.0;
        }
        return p;
    });
}

// Points of traces read from a file come from blocks of up to a megabyte, filled by the traces
// read one after another: a document of ten thousand traces takes its points in about a
// hundred allocations instead of ten thousand (under Wine a fifth fewer fresh pages too). A
// block lives while a trace uses it; a trace too large for a quarter of one gets an array of
// its own. No block is larger than the points the rest of the file can hold (nPointsLeft, at
// least nCount), so a short file never makes a large one. Traces are read on the
// user-interface thread only.
SERIEPOINT* PointsFromBlock(int nCount, ULONGLONG nPointsLeft, std::shared_ptr<void>& owner)
{
    const size_t kBlockPoints = 65536;
    static std::weak_ptr<SERIEPOINT[]> s_block;
    static size_t s_size = 0, s_used = 0;
    if ((size_t)nCount > kBlockPoints / 4) {
        std::shared_ptr<SERIEPOINT[]> own(new SERIEPOINT[(size_t)nCount]);
        owner = own;
        return own.get();
    }
    std::shared_ptr<SERIEPOINT[]> block = s_block.lock();
    if (!block || s_size - s_used < (size_t)nCount) {
        s_size = (size_t)std::max<ULONGLONG>((ULONGLONG)nCount, std::min<ULONGLONG>(kBlockPoints, nPointsLeft));
        block.reset(new SERIEPOINT[s_size]);
        s_block = block;
        s_used = 0;
    }
    SERIEPOINT* p = block.get() + s_used;
    s_used += (size_t)nCount;
    owner = std::move(block);
    return p;
}

}  // namespace

// ---- ZTraceSettings ---------------------------------------------------------------------

ZTraceSettings::ZTraceSettings() : m_bShowEndOfProbe(0), m_nXOrigin(XORIGIN_END_OF_CABLE)
{
    for (int& n : m_nEndOfProbeOffsets)
        n = DEFAULT_END_OF_PROBE_OFFSET;
}

ZTraceSettings::ZTraceSettings(int bShowEndOfProbe, int nXOrigin, const int* pOffsets)
    : m_bShowEndOfProbe(bShowEndOfProbe), m_nXOrigin(nXOrigin)
{
    for (int i = 0; i < NUM_CHANNELS; ++i)
        m_nEndOfProbeOffsets[i] = pOffsets ? pOffsets[i] : (int)DEFAULT_END_OF_PROBE_OFFSET;
}

int ZTraceSettings::EndOfProbeOffset(int nChannel) const
{
    if (nChannel < 0 || nChannel >= NUM_CHANNELS)
        return DEFAULT_END_OF_PROBE_OFFSET;
    return m_nEndOfProbeOffsets[nChannel];
}

// ---- ZTrace -------------------------------------------------------------------------------

void ZTrace::InitMembers()
{
    m_nCount = 0;
    m_pPoints = nullptr;
    m_nLossCount = 0;
    m_pLossPoints = nullptr;
    m_bPass = 0;
    m_bCouponPass = 0;
    m_nReserved = 0;
    m_dAverage = m_dStdDev = m_dMax = m_dMin = 0.0;
    m_dEndOfProbe = -1.0;
    m_pNext = nullptr;
    m_nCouponID = 0;
    m_bReported = 0;
    m_nFirstSample = 0;
    m_bPointsUnmade = false;
}

// The untested trace as the analysis judges it with a new definition and the default
// preferences, worked out once: every new trace starts as a copy of it.
ZTrace::ZTrace(AnalysedTag) : m_time(CTime::GetCurrentTime()), m_criteria(0)
{
    InitMembers();
    SetDefault();
}

const ZTrace& ZTrace::Untested()
{
    static const ZTrace untested{AnalysedTag{}};
    return untested;
}

ZTrace::ZTrace() : m_criteria(0)
{
    InitMembers();
    CopyFrom(Untested());
    m_time = CTime::GetCurrentTime();
}

ZTrace::ZTrace(ListedTag) : m_criteria(0)
{
    InitMembers();
    m_bListed = true;
    CopyFrom(Untested());
    m_time = CTime::GetCurrentTime();
}

// The record sets the time: a new trace's time stamp would only be overwritten.
ZTrace::ZTrace(CArchive& ar) : m_criteria(0)
{
    InitMembers();
    CopyFrom(Untested());
    try {
        Serialize(ar);
    } catch (...) {
        ReplacePoints(nullptr, 0);
        FreeLossPoints();
        throw;
    }
}

ZTrace::ZTrace(const ZTrace& src) : m_criteria(src.m_criteria)
{
    InitMembers();
    CopyFrom(src);
}

ZTrace& ZTrace::operator=(const ZTrace& src)
{
    if (this != &src)
        CopyFrom(src);
    return *this;
}

ZTrace::~ZTrace()
{
    ReplacePoints(nullptr, 0);
    FreeLossPoints();
}

// Copies everything but the list link, the coupon pass flag and the reserved value. The
// first-sample index travels with the points: without it a re-analysed copy would place its
// points as if they started at the target's earlier first sample. Shared untested points stay
// shared.
void ZTrace::CopyFrom(const ZTrace& src)
{
    // Untested points, shared or not made: a listed trace makes none, any other trace takes
    // the shared ones (made now when the source had none).
    const bool bUntested = src.m_pSharedPoints || src.m_bPointsUnmade;
    std::unique_ptr<SERIEPOINT[]> pPoints;
    if (!bUntested && src.m_nCount > 0) {
        pPoints.reset(new SERIEPOINT[src.m_nCount]);
        std::copy(src.m_pPoints, src.m_pPoints + src.m_nCount, pPoints.get());
    }
    const bool bMakeNone = bUntested && m_bListed;
    std::unique_ptr<SERIEPOINT[]> pLoss;
    if (!bMakeNone && !src.m_pSharedLoss && src.m_pLossPoints && src.m_nLossCount > 0) {
        pLoss.reset(new SERIEPOINT[src.m_nLossCount]);
        std::copy(src.m_pLossPoints, src.m_pLossPoints + src.m_nLossCount, pLoss.get());
    }

    m_strName = src.m_strName;
    m_nCouponID = src.m_nCouponID;
    m_dAverage = src.m_dAverage;
    m_criteria = src.m_criteria;
    m_dMax = src.m_dMax;
    m_dMin = src.m_dMin;
    if (bMakeNone) {
        ReplacePoints(nullptr, 0);
        m_bPointsUnmade = true;
        m_nCount = src.m_nCount;
    } else if (src.m_pSharedPoints) {
        std::shared_ptr<SERIEPOINT[]> shared = src.m_pSharedPoints;
        ReplacePoints(nullptr, 0);
        m_pSharedPoints = std::move(shared);
        m_pPoints = m_pSharedPoints.get();
        m_nCount = src.m_nCount;
    } else if (src.m_bPointsUnmade) {
        ReplacePoints(nullptr, 0);
        m_pSharedPoints = UntestedPoints(m_criteria.UnitFactor(), m_criteria.m_dSamplesPerInch);
        m_pPoints = m_pSharedPoints.get();
        m_nCount = DEFAULT_COUNT;
    } else {
        ReplacePoints(pPoints.release(), src.m_nCount);
    }
    FreeLossPoints();
    if (bMakeNone || src.m_bPointsUnmade) {
        // Made again for these points (a listed trace gets none).
        BuildLossCompensated();
    } else if (src.m_pSharedLoss) {
        m_pSharedLoss = src.m_pSharedLoss;
        m_pLossPoints = m_pSharedLoss.get();
        m_nLossCount = src.m_nLossCount;
    } else if (pLoss) {
        m_pLossPoints = pLoss.release();
        m_nLossCount = src.m_nLossCount;
    }
    m_bPass = src.m_bPass;
    m_dStdDev = src.m_dStdDev;
    m_time = src.m_time;
    m_dEndOfProbe = src.m_dEndOfProbe;
    m_strOperator = src.m_strOperator;
    m_strDate = src.m_strDate;
    m_strSerial = src.m_strSerial;
    m_bReported = src.m_bReported;
    m_nFirstSample = src.m_nFirstSample;
}

// Takes pPoints (owned) as the points; null leaves none.
void ZTrace::ReplacePoints(SERIEPOINT* pPoints, int nCount)
{
    if (m_pSharedPoints)
        m_pSharedPoints.reset();
    else if (m_pPointBlock)
        m_pPointBlock.reset();
    else
        delete[] m_pPoints;
    m_pPoints = pPoints;
    m_nCount = pPoints ? nCount : 0;
    m_bPointsUnmade = false;
}

// The untested points for the present unit and samples per inch.
void ZTrace::ShareUntestedPoints()
{
    if (m_bListed) {
        ReplacePoints(nullptr, 0);
        m_bPointsUnmade = true;
        m_nCount = DEFAULT_COUNT;
        return;
    }
    std::shared_ptr<SERIEPOINT[]> shared = UntestedPoints(m_criteria.UnitFactor(), m_criteria.m_dSamplesPerInch);
    if (shared == m_pSharedPoints)
        return;
    ReplacePoints(nullptr, 0);
    m_pSharedPoints = std::move(shared);
    m_pPoints = m_pSharedPoints.get();
    m_nCount = DEFAULT_COUNT;
}

void ZTrace::FreeLossPoints()
{
    if (m_pSharedLoss)
        m_pSharedLoss.reset();
    else
        delete[] m_pLossPoints;
    m_pLossPoints = nullptr;
    m_nLossCount = 0;
}

void ZTrace::SetData(const CCriteria* pCriteria, const double* pValues, int nCount,
                     int nFirstSample, const ZTraceSettings& settings)
{
    if (pCriteria)
        m_criteria = *pCriteria;
    if (nCount < 0 || !pValues)
        nCount = 0;
    SERIEPOINT* pPoints = nCount > 0 ? new SERIEPOINT[nCount] : nullptr;
    for (int j = 0; j < nCount; ++j) {
        pPoints[j].x = 0.0;
        pPoints[j].y = pValues[j];
    }
    ReplacePoints(pPoints, nCount);
    m_nFirstSample = nFirstSample;
    m_time = CTime::GetCurrentTime();
    m_strName.Empty();
    Analyse(settings);
}

void ZTrace::SetDefault(const ZTraceSettings& settings)
{
    m_nFirstSample = 0;
    ShareUntestedPoints();
    m_time = CTime::GetCurrentTime();
    m_strName.Empty();
    Analyse(settings);
}

void ZTrace::Analyse(const ZTraceSettings& settings)
{
    // Untested points follow the unit and samples per inch; placed from another first sample
    // they are no longer the shared ones.
    if (m_pSharedPoints || m_bPointsUnmade) {
        if (m_nFirstSample == 0) {
            ShareUntestedPoints();
        } else {
            std::unique_ptr<SERIEPOINT[]> own(new SERIEPOINT[m_nCount]);
            if (m_pPoints) {
                std::copy(m_pPoints, m_pPoints + m_nCount, own.get());
            } else {
                for (int j = 0; j < m_nCount; ++j)
                    own[j].x = own[j].y = 0.0;
            }
            ReplacePoints(own.release(), m_nCount);
        }
    }
    const bool bOwnPoints = !m_pSharedPoints && !m_bPointsUnmade;
    // Points not made are untested ones: zero impedance everywhere.
    const SERIEPOINT* pPoints = m_pPoints;
    auto z = [pPoints](int j) { return pPoints ? pPoints[j].y : 0.0; };

    CCriteria& c = m_criteria;
    const double f = c.UnitFactor();
    const double spi = c.m_dSamplesPerInch;
    const int nOffset = settings.EndOfProbeOffset(c.m_nChannel);
    const bool bFromProbe = settings.m_nXOrigin == XORIGIN_END_OF_PROBE;

    // 1. End of probe, in inches.
    if (settings.m_bShowEndOfProbe)
        m_dEndOfProbe = bFromProbe ? 0.0 : nOffset / spi;
    else
        m_dEndOfProbe = -1.0;

    // 2. A region given as a percentage of the coupon length becomes a region in inches. The
    // coupon ends where the trace first reaches the open-end level; the region is placed
    // between the search start and 35 points before that end.
    if (c.m_bRegionPercent) {
        long long a = bFromProbe ? 0 : nOffset;
        const long long cFrom = TruncSat(c.m_dFrom * spi);
        a -= cFrom;
        if (a < 0)
            a = 0;
        long long i = a;
        if (m_nCount > 0) {
            while (i < m_nCount && pPoints && z((int)i) < OPEN_END_OHMS)
                ++i;
            if (i >= m_nCount || !pPoints)
                i = m_nCount - 1;
            if (z((int)i) >= OPEN_END_OHMS)
                i -= 35;
        }
        if (i < a + 10)
            i = a + 10;
        const double L = (double)(i - a);
        c.m_dStart = ((double)(cFrom + a) + 0.01 * c.m_dStart * L) / spi;
        c.m_dEnd = ((double)(cFrom + a) + 0.01 * c.m_dEnd * L) / spi;
        c.m_bRegionPercent = 0;
    }

    // 3.-6. Positions, verdict and statistics over the region.
    const double dLo = f * c.m_dStart;
    const double dHi = f * c.m_dEnd;
    // Loss compensation corrects measured impedances. A trace that holds no measurement (zero
    // at every point) is judged as it stands, so that it reads untested (an average of 0.0)
    // whatever its definition's compensation.
    const bool bMeasured =
        bOwnPoints && pPoints && std::any_of(pPoints, pPoints + m_nCount, [](const SERIEPOINT& p) { return p.y != 0.0; });
    const bool bLoss = c.m_bUserLossComp != 0 && bMeasured;
    const double dLossStart = c.m_dLossStart;
    const double dSlope = c.m_dLossSlope;   // Ohms per inch, as the drawn copy uses it
    // The judged value: the impedance, less the loss over the distance (inches, counted from
    // point 0 of the trace) beyond the loss start.
    auto judged = [&](int j) {
        double e = z(j);
        if (bLoss) {
            const double d = j / spi;
            if (d >= dLossStart)
                e -= (d - dLossStart) * dSlope;
        }
        return e;
    };

    int bPass = 1;
    double dMax = 0.0, dMin = 0.0, dSum = 0.0;
    int n = 0;
    int jFirst = -1, jLast = -1;
    // Untested points (shared or not made) are zero impedance and already placed: the region
    // is the run of points whose positions, rising with the index, lie within it, found by
    // halving instead of a walk over every point (each definition of a document read has
    // such a trace judged). Every judged value is 0.
    const bool bHalve = !bOwnPoints && spi > 0.0 && std::isfinite(spi) && f > 0.0;
    if (bHalve) {
        int lo = 0, hi = m_nCount;   // the first point at or past the region's start
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (dLo <= PointX(mid, m_nFirstSample, f, spi))
                hi = mid;
            else
                lo = mid + 1;
        }
        int end = lo, top = m_nCount;   // the first point past the region's end
        while (end < top) {
            const int mid = end + (top - end) / 2;
            if (PointX(mid, m_nFirstSample, f, spi) <= dHi)
                end = mid + 1;
            else
                top = mid;
        }
        n = end - lo;
        if (n > 0) {
            jFirst = lo;
            jLast = end - 1;
            if (!(c.m_dMin <= 0.0 && 0.0 <= c.m_dMax))
                bPass = 0;
        }
    }
    for (int j = 0; j < m_nCount && !bHalve; ++j) {
        const double x = PointX(j, m_nFirstSample, f, spi);
        if (bOwnPoints)
            m_pPoints[j].x = x;   // shared points hold these positions already
        if (!(dLo <= x && x <= dHi))
            continue;
        const double e = judged(j);
        // Written so that a value or a limit that is not a number fails.
        if (!(c.m_dMin <= e && e <= c.m_dMax))
            bPass = 0;
        if (n == 0 || e > dMax)
            dMax = e;
        if (n == 0 || e < dMin)
            dMin = e;
        ++n;
        dSum += e;
        if (jFirst < 0)
            jFirst = j;
        jLast = j;
    }

    if (n == 0) {
        // Nothing was measured: no statistics, and no pass.
        m_bPass = 0;
        m_dAverage = m_dStdDev = m_dMax = m_dMin = 0.0;
    } else {
        const double dAverage = dSum / n;
        double dSq = 0.0;
        for (int j = jFirst; j <= jLast && !bHalve; ++j) {
            const double x = PointX(j, m_nFirstSample, f, spi);
            if (!(dLo <= x && x <= dHi))
                continue;
            const double d = judged(j) - dAverage;
            dSq += d * d;
        }
        m_dAverage = dAverage;
        m_dStdDev = std::sqrt(dSq / n);
        m_dMax = dMax;
        m_dMin = dMin;
        if (c.m_bPassOnAverage && c.m_dMin <= dAverage && dAverage <= c.m_dMax)
            bPass = 1;
        // No verdict is made from a number that is not finite: not from an infinite limit or
        // region end (everything on its side would pass), a loss compensation that is not a
        // number, nor from statistics that overflowed or hold a value that is not a number.
        const double judgedBy[] = {c.m_dMin, c.m_dMax, c.m_dStart, c.m_dEnd, spi, m_dAverage, m_dStdDev, m_dMax,
                                   m_dMin, bLoss ? dLossStart : 0.0, bLoss ? dSlope : 0.0};
        for (double v : judgedBy)
            if (!std::isfinite(v))
                bPass = 0;
        m_bPass = (BYTE)bPass;
    }

    // 7. The copy the chart draws.
    BuildLossCompensated();
}

void ZTrace::BuildLossCompensated()
{
    FreeLossPoints();
    if (m_bPointsUnmade)
        return;   // nothing is drawn from points not made
    const CCriteria& c = m_criteria;
    const double f = c.UnitFactor();
    const double spi = c.m_dSamplesPerInch;
    // Untested points placed for the present unit and samples per inch share their
    // compensated copy as well; any other points get one of their own.
    if (m_pSharedPoints && c.m_bUserLossComp && UntestedPoints(f, spi) == m_pSharedPoints) {
        int n = 0;
        const SERIEPOINT* pPoints = m_pPoints;
        const int nCount = m_nCount;
        m_pSharedLoss = Shared({SHARED_LOSS, Bits(f), Bits(spi), Bits(c.m_dLossStart), Bits(c.m_dLossSlope)}, n,
                               [&](int& nStored) {
                                   std::unique_ptr<SERIEPOINT[]> p;
                                   nStored = BuildLossArray(pPoints, nCount, c, p);
                                   return std::shared_ptr<SERIEPOINT[]>(p.release());
                               });
        m_pLossPoints = m_pSharedLoss.get();
        m_nLossCount = m_pLossPoints ? n : 0;
        if (!m_pLossPoints)
            m_pSharedLoss.reset();
        return;
    }
    std::unique_ptr<SERIEPOINT[]> pLoss;
    const int n = BuildLossArray(m_pPoints, m_nCount, c, pLoss);
    m_pLossPoints = pLoss.release();
    m_nLossCount = m_pLossPoints ? n : 0;
}

int ZTrace::RepairUnusableValues(std::vector<CCriteria::Repair>& repairs, bool* pRejudged)
{
    if (pRejudged)
        *pRejudged = false;
    const size_t before = repairs.size();
    const struct {
        LPCWSTR name;
        double ZTrace::*member;
        double used;
    } stats[] = {
        {L"average", &ZTrace::m_dAverage, 0.0},   {L"standard deviation", &ZTrace::m_dStdDev, 0.0},
        {L"maximum", &ZTrace::m_dMax, 0.0},       {L"minimum", &ZTrace::m_dMin, 0.0},
        {L"end of probe", &ZTrace::m_dEndOfProbe, -1.0},
    };
    for (const auto& st : stats) {
        double& value = this->*st.member;
        if (std::isfinite(value))
            continue;
        CString read, used;
        read.Format(L"%s of %s", st.name, (LPCWSTR)CCriteria::NumberText(value));
        used.Format(L"%g", st.used);
        repairs.push_back(CCriteria::Repair{read, used, true});
        value = st.used;
    }
    m_criteria.RepairUnusableValues(repairs);
    bool withdraw = false;
    for (size_t i = before; i < repairs.size(); ++i)
        withdraw = withdraw || repairs[i].bNotFinite;
    // A PASS stands on the limits it was judged by and on the points of its region. Limits
    // that disagree with the target and tolerance leave the narrower to judge the statistics
    // the verdict was made from; a point of the region that is not a number, or a position
    // that is not one, made no sound verdict at all.
    if (m_criteria.RepairContradictions(repairs) > 0 && !StatisticsWithinLimits())
        withdraw = true;
    const bool bIntact = repairs.size() == before;
    // An untested FAIL (average 0.0) has nothing to judge: its points are not walked.
    if (!withdraw && (m_bPass || m_dAverage != 0.0)) {
        const RegionWalk walk = WalkRegion();
        if (m_bPass && walk.nUnusable >= 0) {
            CString what;
            if (walk.bUnusablePosition)
                what.Format(L"position of %s at point %d", (LPCWSTR)CCriteria::NumberText(walk.dUnusable),
                            walk.nUnusable + 1);
            else
                what.Format(L"impedance of %s at point %d of the measurement region",
                            (LPCWSTR)CCriteria::NumberText(walk.dUnusable), walk.nUnusable + 1);
            repairs.push_back(CCriteria::Repair{what, L"the verdict FAIL", true});
            withdraw = true;
        } else if (JudgeStoredVerdict(walk, bIntact, repairs) && pRejudged) {
            *pRejudged = true;
        }
    }
    if (withdraw)
        m_bPass = 0;
    return (int)(repairs.size() - before);
}

bool ZTrace::StatisticsWithinLimits() const
{
    const CCriteria& c = m_criteria;
    if (c.m_bPassOnAverage)
        return c.m_dMin <= m_dAverage && m_dAverage <= c.m_dMax;
    return c.m_dMin <= m_dMin && m_dMax <= c.m_dMax;
}

ZTrace::RegionWalk ZTrace::WalkRegion() const
{
    RegionWalk w;
    if (m_pPoints == nullptr || m_nCount <= 0)
        return w;
    const CCriteria& c = m_criteria;
    const double f = c.UnitFactor();
    // A region still in percent was never placed on the points: every point counts for what
    // cannot be used, and none is judged.
    const bool bAll = c.m_bRegionPercent != 0;
    const double dLo = f * c.m_dStart, dHi = f * c.m_dEnd;
    // The judged value as the analysis makes it: the impedance less the loss beyond the loss
    // start, distances counted in inches from point 0. Earlier programs took it off in
    // display units (the distance and the slope each times the unit's factor): in another
    // unit than inches both are walked.
    const bool bLoss = c.m_bUserLossComp != 0;
    const double spi = c.m_dSamplesPerInch, dLossStart = c.m_dLossStart, dSlope = c.m_dLossSlope;
    w.bBothWays = bLoss && f != 1.0;
    auto add = [&w](RegionWalk::Values& v, double e) {
        if (w.n == 0 || e > v.dMax)
            v.dMax = e;
        if (w.n == 0 || e < v.dMin)
            v.dMin = e;
        v.dSum += e;
    };
    for (int j = 0; j < m_nCount; ++j) {
        const SERIEPOINT& p = m_pPoints[j];
        w.bMeasured = w.bMeasured || p.y != 0.0;
        if (!std::isfinite(p.x)) {
            if (w.nUnusable < 0) {
                w.nUnusable = j;
                w.bUnusablePosition = true;
                w.dUnusable = p.x;
            }
            continue;
        }
        if (!bAll && !(dLo <= p.x && p.x <= dHi))
            continue;
        if (!std::isfinite(p.y) && w.nUnusable < 0) {
            w.nUnusable = j;
            w.dUnusable = p.y;
        }
        double e = p.y;
        if (bLoss) {
            const double d = j / spi;
            if (d >= dLossStart)
                e -= (d - dLossStart) * dSlope;
            if (w.bBothWays) {
                double eUnits = p.y;
                const double du = d * f;
                if (du >= f * dLossStart)
                    eUnits -= (du - f * dLossStart) * f * dSlope;
                add(w.units, eUnits);
            }
        }
        if (!(c.m_dMin <= e && e <= c.m_dMax))
            w.bAllWithin = false;
        add(w.inches, e);
        ++w.n;
    }
    w.bPlaced = !bAll;
    if (!w.bMeasured && w.n > 0) {
        // Zero everywhere: the analysis judges such a trace without loss compensation.
        w.inches = w.units = RegionWalk::Values();
        w.bAllWithin = c.m_dMin <= 0.0 && 0.0 <= c.m_dMax;
    }
    return w;
}

bool ZTrace::StatisticsAre(const RegionWalk& walk, const RegionWalk::Values& v) const
{
    // The same arithmetic in the same order gives the same figures; earlier programs may
    // differ in the last bits.
    auto alike = [](double stored, double walked) {
        return std::fabs(stored - walked) <= 1e-9 * std::max(1.0, std::fabs(walked));
    };
    return walk.bPlaced && walk.n > 0 && alike(m_dMin, v.dMin) && alike(m_dMax, v.dMax) &&
           alike(m_dAverage, v.dSum / walk.n);
}

bool ZTrace::JudgeStoredVerdict(const RegionWalk& walk, bool bIntact, std::vector<CCriteria::Repair>& repairs)
{
    const CCriteria& c = m_criteria;
    CString stored;
    if (m_bPass == 0 || m_bPass == 1)
        stored = m_bPass ? L"PASS" : L"FAIL";
    else
        stored.Format(L"PASS (stored as %d)", (int)m_bPass);
    auto put = [&](const CString& read, BYTE verdict) {
        repairs.push_back(CCriteria::Repair{read, verdict ? L"the verdict PASS" : L"the verdict FAIL", false});
        m_bPass = verdict;
        return true;
    };

    // An average of exactly 0.0 marks a trace logged untested: its verdict was never judged
    // from a measurement. The analysis passes such a trace only when zero impedance at every
    // point of its region lies within its limits; any other PASS is none it made.
    if (m_dAverage == 0.0) {
        if (m_bPass == 0)
            return false;
        const bool bZeroPasses = m_bPass == 1 && walk.bPlaced && walk.n > 0 && !walk.bMeasured && m_dMin == 0.0 &&
                                 m_dMax == 0.0 && m_dStdDev == 0.0 && c.m_dMin <= 0.0 && 0.0 <= c.m_dMax;
        if (bZeroPasses)
            return false;
        return put(L"the verdict " + stored + L" of a trace logged untested (an average of 0 Ohms)", 0);
    }

    const bool bOnAverage = c.m_bPassOnAverage != 0;
    const bool bFigures = StatisticsWithinLimits();
    // The points give the analysis's verdict: every value within the limits, or with pass on
    // average the average of them; no statistics that are not finite; no verdict without a
    // point in the region.
    bool bPoints = true;
    double dPointsAverage = 0.0;
    // A compensated trace in another unit than inches may have been judged either way, and
    // its points cannot say which: a PASS of it stands on its stored statistics, made by the
    // same analysis as its verdict, so that no verdict an earlier program gave rightly is
    // withdrawn.
    if (walk.bPlaced && !walk.bBothWays) {
        dPointsAverage = walk.n > 0 ? walk.inches.dSum / walk.n : 0.0;
        bPoints = walk.n > 0 && std::isfinite(walk.inches.dMin) && std::isfinite(walk.inches.dMax) &&
                  std::isfinite(dPointsAverage) &&
                  (walk.bAllWithin || (bOnAverage && c.m_dMin <= dPointsAverage && dPointsAverage <= c.m_dMax));
    }

    // Every number of a line, with the digits it takes to tell each from the limits.
    const double dOut = (walk.inches.dMax - c.m_dMax >= c.m_dMin - walk.inches.dMin) ? walk.inches.dMax
                                                                                    : walk.inches.dMin;
    auto ohms = [&](std::vector<double> values, double lo, double hi) {
        values.push_back(lo);
        values.push_back(hi);
        return CCriteria::NumberTexts(values, true, 2);
    };
    auto limitsText = [](const std::vector<CString>& n) {
        return L"its limits of " + n[n.size() - 2] + L" to " + n[n.size() - 1] + L" Ohms";
    };

    if (m_bPass != 0) {
        const BYTE judged = (bFigures && bPoints) ? 1 : 0;
        if (m_bPass == judged)
            return false;
        // The numbers of the line, with the limits last.
        std::vector<double> shown;
        CString form;
        if (bOnAverage && (judged || !bFigures)) {
            shown = {m_dAverage};
            form.Format(L"the verdict %s of an average of %%s Ohms %s %%s%s", (LPCWSTR)stored,
                        judged ? L"within" : L"outside", judged ? L" (pass on average)" : L"");
        } else if (judged || !bFigures) {
            shown = {m_dMin, m_dMax};
            form.Format(L"the verdict %s of values from %%s to %%s Ohms %s %%s", (LPCWSTR)stored,
                        judged ? L"within" : L"outside");
        } else if (walk.n == 0) {
            form.Format(L"the verdict %s of a measurement region that holds none of its points", (LPCWSTR)stored);
        } else if (bOnAverage) {
            shown = {dPointsAverage};
            form.Format(L"the verdict %s of points in its measurement region averaging %%s Ohms, outside %%s",
                        (LPCWSTR)stored);
        } else {
            // The point furthest beyond a limit names what fails.
            shown = {dOut};
            form.Format(L"the verdict %s of a point of %%s Ohms in its measurement region, outside %%s",
                        (LPCWSTR)stored);
        }
        CString read = form;
        if (!shown.empty()) {
            const std::vector<CString> n = ohms(shown, c.m_dMin, c.m_dMax);
            const CString limits = limitsText(n);
            if (shown.size() == 1)
                read.Format(form, (LPCWSTR)n[0], (LPCWSTR)limits);
            else
                read.Format(form, (LPCWSTR)n[0], (LPCWSTR)n[1], (LPCWSTR)limits);
        }
        return put(read, judged);
    }

    // A stored FAIL. It becomes PASS only when every value it rests on is intact and agrees:
    // nothing was replaced, the stored statistics are those of the points (either way of
    // taking off the loss, where both are possible), and every point passes the narrower of
    // the limits and those of the target and tolerance, which agree but for last bits. The
    // pass-on-average rule never makes it PASS: a flag read as on and a verdict read as FAIL
    // are one bit each from the other reading, and which one it was cannot be known.
    const RegionWalk::Values* agreeing = nullptr;
    if (StatisticsAre(walk, walk.inches))
        agreeing = &walk.inches;
    else if (walk.bBothWays && StatisticsAre(walk, walk.units))
        agreeing = &walk.units;
    const double lo = std::max(c.m_dMin, c.DerivedMin()), hi = std::min(c.m_dMax, c.DerivedMax());
    const bool bEveryPoint =
        agreeing != nullptr && lo <= agreeing->dMin && agreeing->dMax <= hi && lo <= m_dMin && m_dMax <= hi;
    if (bIntact && bEveryPoint) {
        const std::vector<CString> n = ohms({m_dMin, m_dMax}, lo, hi);
        CString read;
        read.Format(L"the verdict %s of values from %s to %s Ohms within %s", (LPCWSTR)stored, (LPCWSTR)n[0],
                    (LPCWSTR)n[1], (LPCWSTR)limitsText(n));
        return put(read, 1);
    }
    if (!bIntact)
        return false;   // the values that disagree are named already, and the FAIL stands
    // Pass on average would pass it: either the verdict or the flag may be the damaged one.
    // Said, since earlier programs read it as PASS. (A FAIL whose statistics and points
    // disagree stands in silence, as it always did: what it shows is a FAIL.)
    if (agreeing != nullptr && bOnAverage && lo <= m_dAverage && m_dAverage <= hi) {
        const std::vector<CString> n = ohms({m_dAverage}, lo, hi);
        CCriteria::Repair r{L"the verdict " + stored, CString(), false};
        r.strText.Format(L"the verdict %s and pass on average, with an average of %s Ohms within %s, disagree; the "
                         L"verdict %s stands",
                         (LPCWSTR)stored, (LPCWSTR)n[0], (LPCWSTR)limitsText(n), (LPCWSTR)stored);
        repairs.push_back(r);
    }
    return false;
}

void ZTrace::Reset()
{
    m_time = CTime(0);
    m_bPass = 0;
    m_bCouponPass = 0;
    m_dAverage = m_dStdDev = m_dMax = m_dMin = 0.0;
    m_dEndOfProbe = 0.0;
    m_strSerial.Empty();
    m_strOperator.Empty();
    m_strDate.Empty();
    m_nCouponID = -1;
    m_bReported = 0;
}

void ZTrace::SetEmpty(const CCriteria* pCriteria)
{
    if (pCriteria)
        m_criteria = *pCriteria;
    const int nCount = 250;
    SERIEPOINT* pPoints = new SERIEPOINT[nCount];
    for (int j = 0; j < nCount; ++j) {
        pPoints[j].x = j / 25.0;
        pPoints[j].y = 0.0;
    }
    ReplacePoints(pPoints, nCount);
    FreeLossPoints();
    m_nFirstSample = 0;
    m_time = CTime::GetCurrentTime();
    m_strName.Empty();
}

void ZTrace::Serialize(CArchive& ar)
{
    SerializeRecord(ar, true);
}

void ZTrace::SerializeWithoutPoints(CArchive& ar)
{
    SerializeRecord(ar, false);
}

void ZTrace::SerializeRecord(CArchive& ar, bool bPoints)
{
    if (ar.IsStoring()) {
        const int nCount = bPoints ? m_nCount : 0;
        ar << (int)SCHEMA << m_strName << m_time << m_dAverage << m_dStdDev << m_dMax << m_dMin
           << m_bPass << m_nReserved << nCount << m_dEndOfProbe << m_strSerial
           << m_strOperator << m_strDate << CString() << m_nCouponID << m_bReported;
        if (nCount > 0) {
            // Untested points not made are written as the shared ones hold them.
            std::shared_ptr<SERIEPOINT[]> made;
            const SERIEPOINT* pPoints = m_pPoints;
            if (m_bPointsUnmade) {
                made = UntestedPoints(m_criteria.UnitFactor(), m_criteria.m_dSamplesPerInch);
                pPoints = made.get();
            }
            ar.WriteDoubles(&pPoints[0].x, 2 * (size_t)nCount);   // x, z of each point
        }
        m_criteria.Serialize(ar);
        return;
    }

    // Everything is read into locals first: a record that ends early or is damaged leaves the
    // trace as it was.
    int nSchema = 0;
    ar >> nSchema;   // a later schema is read as ours
    CString strName, strSerial, strOperator, strDate, strDropped;
    CTime time;
    double dAverage = 0.0, dStdDev = 0.0, dMax = 0.0, dMin = 0.0, dEndOfProbe = -1.0;
    BYTE bPass = 0;
    int nReserved = m_nReserved, nCount = 0, nCouponID = 0, bReported = 0;
    ar >> strName >> time >> dAverage >> dStdDev >> dMax >> dMin >> bPass;
    if (nSchema >= 2)
        ar >> nReserved;
    ar >> nCount;
    if (nSchema >= 3)
        ar >> dEndOfProbe;
    if (nSchema >= 4)
        ar >> strSerial >> strOperator >> strDate >> strDropped;
    if (nSchema >= 5)
        ar >> nCouponID >> bReported;

    // A count the rest of the record cannot hold is a damaged record, refused before any
    // allocation.
    if (nCount < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    if ((ULONGLONG)nCount * 2 * sizeof(double) > ar.BytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    std::shared_ptr<void> block;
    SERIEPOINT* pPoints = nullptr;
    if (!bPoints) {
        // Passed over in pieces: nothing is allocated for points that are not kept.
        double skipped[512];
        for (size_t left = 2 * (size_t)nCount; left > 0;) {
            const size_t n = std::min<size_t>(left, sizeof skipped / sizeof skipped[0]);
            ar.ReadDoubles(skipped, n);
            left -= n;
        }
    } else if (nCount > 0) {
        pPoints = PointsFromBlock(nCount, ar.BytesLeft() / sizeof(SERIEPOINT), block);
        ar.ReadDoubles(&pPoints[0].x, 2 * (size_t)nCount);
    }
    CCriteria criteria(m_criteria);
    criteria.Serialize(ar);

    m_strName = strName;
    m_time = time;
    m_dAverage = dAverage;
    m_dStdDev = dStdDev;
    m_dMax = dMax;
    m_dMin = dMin;
    m_bPass = bPass;
    m_nReserved = nReserved;
    m_dEndOfProbe = dEndOfProbe;
    m_strSerial = strSerial;
    m_strOperator = strOperator;
    m_strDate = strDate;
    m_nCouponID = nCouponID;
    m_bReported = bReported;
    m_criteria = criteria;
    if (!bPoints)
        return;   // the points stay as they were
    ReplacePoints(nullptr, 0);
    m_pPointBlock = std::move(block);
    m_pPoints = pPoints;
    m_nCount = nCount;

    // The record does not hold the first-sample index, but the stored positions do: point 0
    // lies at first sample x unit factor / samples per inch. Recovering it keeps a stored
    // trace in place when it is judged again.
    m_nFirstSample = 0;
    const double f = m_criteria.UnitFactor();
    const double spi = m_criteria.m_dSamplesPerInch;
    if (m_nCount > 0 && std::isfinite(spi) && spi > 0.0) {
        const double v = m_pPoints[0].x * spi / f;
        if (std::isfinite(v) && std::fabs(v) < 1e9)
            m_nFirstSample = (int)std::lround(v);
    }

    BuildLossCompensated();
}
