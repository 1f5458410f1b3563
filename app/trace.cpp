#include "trace.h"
#include <cmath>
#include <memory>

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

ZTrace::ZTrace()
    : m_time(CTime::GetCurrentTime()),
      m_criteria(0),
      m_nCount(0),
      m_pPoints(nullptr),
      m_nLossCount(0),
      m_pLossPoints(nullptr),
      m_bPass(0),
      m_bCouponPass(0),
      m_nReserved(0),
      m_dAverage(0.0),
      m_dStdDev(0.0),
      m_dMax(0.0),
      m_dMin(0.0),
      m_dEndOfProbe(-1.0),
      m_pNext(nullptr),
      m_nCouponID(0),
      m_bReported(0),
      m_nFirstSample(0)
{
    SetDefault();
}

ZTrace::ZTrace(const ZTrace& src)
    : m_criteria(src.m_criteria),
      m_nCount(0),
      m_pPoints(nullptr),
      m_nLossCount(0),
      m_pLossPoints(nullptr),
      m_bPass(0),
      m_bCouponPass(0),
      m_nReserved(0),
      m_pNext(nullptr),
      m_nFirstSample(0)
{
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
    delete[] m_pPoints;
    delete[] m_pLossPoints;
}

// Copies everything but the list link, the coupon pass flag and the reserved value. The
// first-sample index travels with the points: without it a re-analysed copy would place its
// points as if they started at the target's earlier first sample.
void ZTrace::CopyFrom(const ZTrace& src)
{
    SERIEPOINT* pPoints = nullptr;
    if (src.m_nCount > 0) {
        pPoints = new SERIEPOINT[src.m_nCount];
        std::copy(src.m_pPoints, src.m_pPoints + src.m_nCount, pPoints);
    }
    SERIEPOINT* pLoss = nullptr;
    if (src.m_pLossPoints && src.m_nLossCount > 0) {
        try {
            pLoss = new SERIEPOINT[src.m_nLossCount];
        } catch (...) {
            delete[] pPoints;
            throw;
        }
        std::copy(src.m_pLossPoints, src.m_pLossPoints + src.m_nLossCount, pLoss);
    }

    m_strName = src.m_strName;
    m_nCouponID = src.m_nCouponID;
    m_dAverage = src.m_dAverage;
    m_criteria = src.m_criteria;
    m_dMax = src.m_dMax;
    m_dMin = src.m_dMin;
    ReplacePoints(pPoints, src.m_nCount);
    FreeLossPoints();
    m_pLossPoints = pLoss;
    m_nLossCount = pLoss ? src.m_nLossCount : 0;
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

void ZTrace::ReplacePoints(SERIEPOINT* pPoints, int nCount)
{
    delete[] m_pPoints;
    m_pPoints = pPoints;
    m_nCount = pPoints ? nCount : 0;
}

void ZTrace::FreeLossPoints()
{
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
    const double spi = m_criteria.m_dSamplesPerInch;
    SERIEPOINT* pPoints = new SERIEPOINT[DEFAULT_COUNT];
    for (int j = 0; j < DEFAULT_COUNT; ++j) {
        pPoints[j].x = j / spi;
        pPoints[j].y = 0.0;
    }
    ReplacePoints(pPoints, DEFAULT_COUNT);
    m_nFirstSample = 0;
    m_time = CTime::GetCurrentTime();
    m_strName.Empty();
    Analyse(settings);
}

void ZTrace::Analyse(const ZTraceSettings& settings)
{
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
            while (i < m_nCount && m_pPoints[i].y < OPEN_END_OHMS)
                ++i;
            if (i >= m_nCount)
                i = m_nCount - 1;
            if (m_pPoints[i].y >= OPEN_END_OHMS)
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
    const bool bLoss = c.m_bUserLossComp != 0;
    const double dLossStart = c.m_dLossStart;
    const double dSlope = c.m_dLossSlope;   // Ohms per inch, as the drawn copy uses it
    // The judged value: the impedance, less the loss over the distance (inches, counted from
    // point 0 of the trace) beyond the loss start.
    auto judged = [&](int j) {
        double e = m_pPoints[j].y;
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
    for (int j = 0; j < m_nCount; ++j) {
        const double x = (j + m_nFirstSample) * f / spi;
        m_pPoints[j].x = x;
        if (!(dLo <= x && x <= dHi))
            continue;
        const double e = judged(j);
        if (e > c.m_dMax || e < c.m_dMin)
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
        for (int j = jFirst; j <= jLast; ++j) {
            const double x = m_pPoints[j].x;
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
        m_bPass = (BYTE)bPass;
    }

    // 7. The copy the chart draws.
    BuildLossCompensated();
}

void ZTrace::BuildLossCompensated()
{
    FreeLossPoints();
    if (!m_criteria.m_bUserLossComp || m_nCount <= 0)
        return;
    const double spi = m_criteria.m_dSamplesPerInch;
    const double dLossStart = m_criteria.m_dLossStart;
    const double dSlope = m_criteria.m_dLossSlope;
    const double dK = m_nCount - dLossStart * spi;
    if (!(dK > 0.0))
        return;
    // No more points than the trace has can ever be stored.
    const int k = dK >= m_nCount ? m_nCount : (int)TruncSat(dK);
    if (k <= 0)
        return;
    std::unique_ptr<SERIEPOINT[]> pLoss(new SERIEPOINT[k]);
    int nStored = 0;
    for (int j = 0; j < m_nCount && nStored < k; ++j) {
        const double d = j / spi;
        if (d >= dLossStart) {
            pLoss[nStored].x = m_pPoints[j].x;
            pLoss[nStored].y = m_pPoints[j].y - (d - dLossStart) * dSlope;
            ++nStored;
        }
    }
    if (nStored > 0) {
        m_pLossPoints = pLoss.release();
        m_nLossCount = nStored;
    }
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
    if (ar.IsStoring()) {
        ar << (int)SCHEMA << m_strName << m_time << m_dAverage << m_dStdDev << m_dMax << m_dMin
           << m_bPass << m_nReserved << m_nCount << m_dEndOfProbe << m_strSerial
           << m_strOperator << m_strDate << CString() << m_nCouponID << m_bReported;
        for (int j = 0; j < m_nCount; ++j)
            ar << m_pPoints[j].x << m_pPoints[j].y;
        m_criteria.Serialize(ar);
        return;
    }

    // Everything is read into locals first: a record that ends early or is damaged leaves the
    // trace as it was.
    int nSchema = 0;
    ar >> nSchema;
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
    std::unique_ptr<SERIEPOINT[]> pPoints(nCount > 0 ? new SERIEPOINT[nCount] : nullptr);
    for (int j = 0; j < nCount; ++j)
        ar >> pPoints[j].x >> pPoints[j].y;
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
    ReplacePoints(pPoints.release(), nCount);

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
