// CCriteria: one test definition (what to measure on a trace, how to judge it, how to show
// it), and the small fixed tables that every part of the workstation uses to show positions,
// Y scales and channels.
//
// Every position of a definition is held in inches; the display unit only scales what is
// shown and typed (see InchesToUnits / UnitsToInches).
#pragma once
#include "afx.h"
#include <vector>

// ---- display units ------------------------------------------------------------------------
enum {
    UNITS_INCHES = 0,
    UNITS_FEET = 1,
    UNITS_MILLIMETERS = 2,
    UNITS_METERS = 3,
    UNITS_NANOSECONDS = 4,
    UNITS_PICOSECONDS = 5,
    NUM_UNITS = 6
};

extern const LPCWSTR UnitNames[NUM_UNITS];      // "Inches", "Feet", ...
extern const LPCWSTR UnitAbbrevs[NUM_UNITS];    // "in", "ft", ...
extern const double UnitFactors[NUM_UNITS];     // display units per inch
extern const double UnitTickSteps[NUM_UNITS];   // X-axis tick step, display units

// A unit index read from a file is taken as it stands; these look-ups treat an index outside
// the tables as inches instead of reading past them.
int SafeUnitIndex(int nUnits);
double UnitFactor(int nUnits);
LPCWSTR UnitAbbrev(int nUnits);
LPCWSTR UnitName(int nUnits);
double UnitTickStep(int nUnits);

// Position conversions: inches <-> the display unit nUnits.
double InchesToUnits(double dInches, int nUnits);
double UnitsToInches(double dValue, int nUnits);

// ---- chart Y scale ------------------------------------------------------------------------
struct COhmsPerDivision {
    double m_dOhms;
    LPCWSTR m_pszText;
};
enum { NUM_OHMS_PER_DIVISION = 6 };
extern const COhmsPerDivision OhmsPerDivision[NUM_OHMS_PER_DIVISION];   // 1, 2, 5, 10, 20, 50

// ---- channels -----------------------------------------------------------------------------
enum { NUM_CHANNELS = 9, FIRST_DIFFERENTIAL_CHANNEL = 6 };
extern const LPCWSTR ChannelNames[NUM_CHANNELS];   // "Single - 1" .. "Differential - C"

// ---- the definition -----------------------------------------------------------------------
class CCriteria {
public:
    enum { SCHEMA = 6 };

    explicit CCriteria(int nChannel = 0);
    CCriteria(const CCriteria& src) = default;
    CCriteria& operator=(const CCriteria& src) = default;
    virtual ~CCriteria();

    // Writes (always schema 6) or reads (schemas 1 to 6, older ones with their defaults) the
    // definition record, by the archive's direction. A damaged record, or one of a schema
    // outside these, raises the archive's exception and leaves this definition unchanged.
    virtual void Serialize(CArchive& ar);

    // The tolerance text of list cells and the CSV summary: "+/- 10.0%", "+/- 5.00 Ohms",
    // "+10.0%/ -5.0%", "+5.00/ -2.50 Ohms".
    void FormatTolerance(CString& out) const;

    // One value replaced by RepairUnusableValues: what was read ("channel 99", "maximum limit
    // of not a number") and what is used instead.
    struct Repair {
        CString strRead;
        CString strUsed;
        bool bNotFinite;   // the value read was not a finite number
        // Set instead of the two above where values disagree and neither can be known to be
        // the damaged one: the whole line, which names them all.
        CString strText;
        CString Text() const
        {
            return strText.IsEmpty() ? strRead + L" cannot be used; " + strUsed + L" is used" : strText;
        }
    };

    // A number as the repair messages show it: "not a number", "infinity" and "minus
    // infinity" rather than what the run-time library prints for them, else "%g".
    static CString NumberText(double v);
    // Numbers as one message shows them side by side: each with nPrecision digits at least
    // (decimals when bFixed, else significant digits as "%g" has them), and more while two
    // that differ would read alike, so that a value one bit above a limit does not read as
    // the limit. Numbers that are not finite, or too large for decimals, as NumberText.
    static std::vector<CString> NumberTexts(const std::vector<double>& values, bool bFixed, int nPrecision);

    // The largest limit that a definition can hold: the editor refuses a maximum above it
    // and a minimum below 0, as every program that wrote definitions did.
    static constexpr double MAX_LIMIT_OHMS = 200.0;

    // A stored record may hold values that nothing in the program can work with: a display
    // unit outside the unit tables, a channel outside 0..8, samples per inch that are not a
    // positive number, Ohms per division other than the chart's six steps, and any number that
    // is not finite (a limit, target, tolerance, region, window or loss compensation value
    // that is not a number judges nothing soundly). Each such field is replaced: a limit by
    // the value the target and tolerance give it, every other field by the value of a new
    // definition (the first single-ended or differential channel, by the differential flag).
    // One entry per field replaced is added to repairs; returns how many.
    int RepairUnusableValues(std::vector<Repair>& repairs);
    // Values of a definition that disagree with each other, where the definition judges (a
    // document's; a template that the editor opens first, the default one, need not be held
    // to this). A pass-on-average flag that is neither 0 nor 1 was never stored by the editor:
    // it is taken as off (every point judged), the stricter rule. Limits that are not those of
    // the target and tolerance (LimitAgrees with DerivedMax and DerivedMin): the analysis
    // judges by the limits alone, and either side may be the damaged one. A limit outside
    // what any definition holds (0 to MAX_LIMIT_OHMS) gives way to the other side; otherwise
    // the narrower of the two is used, so that nothing passes that either would fail, and the
    // line names both without blaming either. Limits that agree but for the last bits of their
    // arithmetic stay exactly as stored; when the target and tolerance make no finite limit,
    // the limits stay too. One entry per value changed; returns how many.
    int RepairContradictions(std::vector<Repair>& repairs);
    // The same check without changing anything: the first unusable value ("channel 99"), or
    // empty when every value can be used.
    CString FirstUnusableValue() const;

    // The limits the target and tolerance give: target + target x plus / 100 and target -
    // target x minus / 100, the minus tolerance being the plus one while locked. The
    // tolerances are held in percent whether they are shown in percent or in Ohms.
    double DerivedMax() const;
    double DerivedMin() const;
    // Whether a stored limit is the derived one but for the last bits of arithmetic done in
    // another order (within 1e-9 of it, relative to its size, or absolute below 1 Ohm).
    static bool LimitAgrees(double dStored, double dDerived);

    // What the definition's row shows of the test and what names it: the first of ID, name,
    // layer, target, tolerance, channel, pass rule and display unit in which other differs
    // ("name"), or empty when it is the same test. The region, window, velocity, loss
    // compensation and scale may differ between a definition and the copy a measurement
    // carries (the chart's drags and scale change only the copy).
    CString IdentityDifference(const CCriteria& other) const;

    // Display-unit helpers for this definition's m_nUnits.
    double UnitFactor() const { return ::UnitFactor(m_nUnits); }
    double ToUnits(double dInches) const { return InchesToUnits(dInches, m_nUnits); }
    double ToInches(double dValue) const { return UnitsToInches(dValue, m_nUnits); }

    int m_nID;                  // definition ID; logged traces find their definition by it
    CString m_strName;          // test name
    CString m_strLayer;         // layer text
    double m_dTarget;           // target impedance, Ohms
    int m_bTolInOhms;           // tolerance shown and typed in Ohms (1) or percent (0)
    double m_dPlusPct;          // allowed error above target, percent of target
    double m_dMinusPct;         // allowed error below target, percent of target
    double m_dMin;              // lower impedance limit, Ohms
    double m_dMax;              // upper impedance limit, Ohms
    double m_dStart;            // measurement region start: inches, or percent (m_bRegionPercent)
    double m_dEnd;              // measurement region end, same unit as m_dStart
    double m_dFrom;             // trace window start, inches
    double m_dTo;               // trace window end, inches
    double m_dSamplesPerInch;   // instrument samples per inch of trace
    int m_bUserVelocity;        // propagation velocity typed by the user
    int m_bDifferential;        // channel is differential (channel 6 or more)
    int m_bPassOnAverage;       // pass when the average lies within the limits
    int m_bUserLossComp;        // loss compensation on
    int m_bLocked;              // minus tolerance follows plus tolerance
    int m_bAggressive;          // aggressive deconvolution requested
    int m_bRegionPercent;       // m_dStart / m_dEnd are percentages of the coupon length
    double m_dLossStart;        // position, inches, from which loss compensation applies
    double m_dLossSlope;        // loss compensation slope, Ohms per inch
    int m_nUnits;               // display unit, index into the unit tables
    double m_dOhmsPerDiv;       // chart Y scale, Ohms per division
    int m_nChannel;             // measurement channel 0..8
};
