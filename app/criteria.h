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

    // Writes (always schema 6) or reads (any schema, older ones with their defaults) the
    // definition record, by the archive's direction. A damaged record raises the archive's
    // exception and leaves this definition unchanged.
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
        CString Text() const { return strRead + L" cannot be used; " + strUsed + L" is used"; }
    };

    // A stored record may hold values that nothing in the program can work with: a display
    // unit outside the unit tables, a channel outside 0..8, samples per inch that are not a
    // positive number, Ohms per division other than the chart's six steps, and any number that
    // is not finite (a limit, target, tolerance, region, window or loss compensation value
    // that is not a number judges nothing soundly). Each such field is replaced: a limit by
    // the value the target and tolerance give it, every other field by the value of a new
    // definition (the first single-ended or differential channel, by the differential flag).
    // One entry per field replaced is added to repairs; returns how many.
    int RepairUnusableValues(std::vector<Repair>& repairs);
    // The same check without changing anything: the first unusable value ("channel 99"), or
    // empty when every value can be used.
    CString FirstUnusableValue() const;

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
