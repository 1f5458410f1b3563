// ZTrace: one measured impedance trace, the definition it was judged with, the positions of
// its points in the definition's display unit, its verdict and statistics, and the coupon
// data it was logged under.
//
// The analysis needs three preferences that live with the main frame (whether the end of the
// probe is shown, where the X axis starts, the per-channel end-of-probe offsets). The trace
// never reaches for them itself: the caller hands them in as a ZTraceSettings.
#pragma once
#include "afx.h"
#include "criteria.h"
#include "chart/seriepoint.h"
#include <memory>

enum {
    XORIGIN_END_OF_CABLE = 0,   // X axis starts at the end of the probe cable
    XORIGIN_END_OF_PROBE = 1    // X axis starts at the end of the probe
};

enum { DEFAULT_END_OF_PROBE_OFFSET = 376 };

// The preferences the analysis reads. Default: end of probe not shown, X axis from the end
// of the cable, every offset 376.
struct ZTraceSettings {
    ZTraceSettings();
    // pOffsets: nine offsets by channel (the program-wide end-of-probe offsets), or null for
    // the defaults.
    ZTraceSettings(int bShowEndOfProbe, int nXOrigin, const int* pOffsets);

    // The offset of a channel; a channel outside 0..8 (possible in a damaged definition)
    // gets the default offset.
    int EndOfProbeOffset(int nChannel) const;

    int m_bShowEndOfProbe;
    int m_nXOrigin;
    int m_nEndOfProbeOffsets[NUM_CHANNELS];
};

// An untested trace has zero impedance at every point, and its positions follow from its unit
// and samples per inch alone. All untested traces with the same of both share one read-only
// point array (and, with loss compensation, one compensated array per loss start and slope),
// so that the two untested traces of every definition cost no point memory of their own. A
// trace gets arrays of its own as soon as it takes other points (a measurement, a file; the
// points of traces read from a file lie in blocks shared with the traces read with them).
// Nothing writes into a trace's points from outside; the chart only reads them.
//
// A listed trace (a definition's, shown in the lists and drawn only through a copy) does not
// even take the shared array: while untested it holds no points (m_pPoints null, m_nCount
// still 2000 zero points) and is analysed as the zero trace it is. A copy into any other
// trace gets the shared untested points, so what is drawn always has its points.
class ZTrace {
public:
    enum { SCHEMA = 5, DEFAULT_COUNT = 2000, OPEN_END_OHMS = 250 };
    enum ListedTag { listed };

    ZTrace();                                   // an untested 2000-point zero trace
    explicit ZTrace(ListedTag);                 // the same, listed: no points made while untested
    explicit ZTrace(CArchive& ar);              // a trace read from its record (loading)
    ZTrace(const ZTrace& src);                  // like assignment into a new trace
    ZTrace& operator=(const ZTrace& src);
    virtual ~ZTrace();

    // Writes (schema 5) or reads (any schema) the trace record. A damaged record raises the
    // archive's exception and leaves the trace as it was.
    virtual void Serialize(CArchive& ar);
    // The same record without its points: written with a count of 0, read passing over the
    // stored points without keeping them (the trace's own points stay as they are). For the
    // definitions' display traces, whose points no reader keeps.
    void SerializeWithoutPoints(CArchive& ar);

    // Values of a stored record that cannot be used: statistics or an end of probe that are
    // not finite numbers (0.0, and -1.0 for the end of probe, are used), and those of its
    // definition (CCriteria::RepairUnusableValues and RepairContradictions). A stored verdict
    // is withdrawn only toward FAIL, unless every value it rests on is intact and agrees with
    // the others:
    // - a PASS made with a value that is not a finite number is withdrawn, and so is a PASS
    //   whose statistics do not pass the limits the definition's values leave, or whose
    //   measurement region holds a point whose impedance is not finite (or a point whose
    //   position is not: one entry names the first such point); otherwise a tested PASS is
    //   judged again by the rule of its own definition (pass on average or every point) from
    //   its stored statistics and from the stored points of its region;
    // - a FAIL becomes PASS only when nothing was replaced, its statistics are those of its
    //   points, and every point passes the narrower of its limits and those of its target and
    //   tolerance: a stored verdict contradicted only by values that disagree, or by the pass
    //   on average rule (whose flag may be the damaged value), stands, with one entry naming
    //   the values that disagree;
    // - a PASS of a trace logged untested (average 0.0) stands only when its points are zero
    //   impedance that its limits pass, as the analysis judges such a trace.
    // A verdict put right adds one entry, and sets *pRejudged. The points are walked once.
    // Returns the number of entries added.
    int RepairUnusableValues(std::vector<CCriteria::Repair>& repairs, bool* pRejudged = nullptr);

    // Takes a new acquisition: copies pCriteria when given, replaces the points by nCount
    // values (nFirstSample = index of point 0 in samples from the X origin), then analyses.
    void SetData(const CCriteria* pCriteria, const double* pValues, int nCount, int nFirstSample,
                 const ZTraceSettings& settings);

    // Recomputes positions, region, verdict and statistics from the points and m_criteria.
    void Analyse(const ZTraceSettings& settings);

    // Makes the trace an untested 2000-point zero trace (analysed with the given settings).
    void SetDefault(const ZTraceSettings& settings = ZTraceSettings());

    // Rebuilds the loss-compensated copy of the points.
    void BuildLossCompensated();

    // Two further resets kept for completeness.
    void Reset();
    void SetEmpty(const CCriteria* pCriteria);

    CTime m_time;                   // time of the measurement or of logging
    CCriteria m_criteria;           // the definition the trace was analysed with
    int m_nCount;                   // number of points
    SERIEPOINT* m_pPoints;          // x: position in the display unit, y: impedance (Ohms)
    int m_nLossCount;               // number of loss-compensated points
    SERIEPOINT* m_pLossPoints;      // loss-compensated copy, or null
    BYTE m_bPass;                   // verdict: 1 pass, 0 fail
    BYTE m_bCouponPass;             // every definition of the coupon measured and passed
    CString m_strName;              // name shown for the trace
    int m_nReserved;                // stored, not used
    double m_dAverage;              // average impedance over the region
    double m_dStdDev;               // population standard deviation over the region
    double m_dMax;                  // largest impedance in the region
    double m_dMin;                  // smallest impedance in the region
    double m_dEndOfProbe;           // end-of-probe position, inches; -1.0 when not shown
    CString m_strSerial;            // coupon serial number
    CString m_strOperator;          // operator name
    CString m_strDate;              // date text of the coupon
    ZTrace* m_pNext;                // next logged trace (not owned)
    int m_nCouponID;                // coupon number
    int m_bReported;                // written to an incremental PDF report
    int m_nFirstSample;             // index of point 0, samples from the X origin

    // True while the points are the shared untested ones (tests look).
    bool SharesPoints() const { return m_pSharedPoints != nullptr; }
    // True while the trace is untested and listed: its points are not made (tests look).
    bool PointsUnmade() const { return m_bPointsUnmade; }

private:
    // Whether the stored statistics pass the criteria's limits by the rule the analysis
    // applies (the average with pass on average, else the smallest and largest value).
    bool StatisticsWithinLimits() const;
    // What one walk over the stored points tells about the verdict.
    struct RegionWalk {
        // The first point no verdict can be made from: a position that is not finite, or an
        // impedance that is not finite within the measurement region (-1: none).
        int nUnusable = -1;
        bool bUnusablePosition = false;
        double dUnusable = 0.0;
        bool bMeasured = false;   // a point of the trace is not zero impedance
        // The values the analysis judges over the region (loss compensation applied), when
        // the region lies on the points (it is not still in percent) and there are points.
        bool bPlaced = false;
        int n = 0;
        struct Values {
            double dMin = 0.0, dMax = 0.0, dSum = 0.0;
        };
        Values inches;               // loss taken off per inch, as this program does
        Values units;                // per display unit, as earlier programs did (bBothWays)
        bool bBothWays = false;      // loss compensated in another unit than inches
        bool bAllWithin = true;      // every value (per inch) within the limits
    };
    RegionWalk WalkRegion() const;
    // Whether the stored statistics are those that values give.
    bool StatisticsAre(const RegionWalk& walk, const RegionWalk::Values& values) const;
    // The verdict that the stored statistics and the walked points give, put in place of a
    // stored one that differs, toward FAIL always, toward PASS only when bIntact (nothing was
    // replaced). Returns true when the verdict changed (one entry); an entry may also name
    // values that disagree while the verdict stands.
    bool JudgeStoredVerdict(const RegionWalk& walk, bool bIntact, std::vector<CCriteria::Repair>& repairs);
    struct AnalysedTag {};
    explicit ZTrace(AnalysedTag);
    static const ZTrace& Untested();
    void InitMembers();
    void ReplacePoints(SERIEPOINT* pPoints, int nCount);
    void ShareUntestedPoints();
    void FreeLossPoints();
    void CopyFrom(const ZTrace& src);
    void SerializeRecord(CArchive& ar, bool bPoints);

    std::shared_ptr<SERIEPOINT[]> m_pSharedPoints;   // set while m_pPoints is shared
    std::shared_ptr<void> m_pPointBlock;             // the block m_pPoints lies in, when read from a file
    std::shared_ptr<SERIEPOINT[]> m_pSharedLoss;     // set while m_pLossPoints is shared
    bool m_bListed = false;                          // makes no untested points (not copied)
    bool m_bPointsUnmade = false;                    // untested, listed: m_pPoints null
};
