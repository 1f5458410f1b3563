/*
 * Describes a test definition's criteria: target impedance, tolerance and limits, region, trace
 * window, loss compensation, display unit and channel. It also holds the unit, scale and channel
 * tables they index, and reads and writes their archive record. Unit lookups pass through
 * SafeUnitIndex, so any stored unit number reaches a table entry. RepairUnusableValues replaces
 * values no definition can use with a new definition's, and RepairContradictions settles stored
 * limits that disagree with what the target and tolerance give. Both append Repair records and
 * return how many they added, and NumberTexts writes numbers for those messages with just enough
 * digits to tell them apart.
 */
#include "criteria.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// The four unit tables are indexed by the same unit number, so a unit added to one needs an entry
// at the same position in each.
const LPCWSTR UnitNames[NUM_UNITS] = {
    L"Inches", L"Feet", L"Millimeters", L"Meters", L"Nano Seconds", L"Pico Seconds"};
const LPCWSTR UnitAbbrevs[NUM_UNITS] = {L"in", L"ft", L"mm", L"m", L"ns", L"ps"};
// The time units are fixed factors, independent of the definition's velocity.
const double UnitFactors[NUM_UNITS] = {1.0, 0.08333, 25.4, 0.0254, 0.265, 260.0};
const double UnitTickSteps[NUM_UNITS] = {1.0, 0.1, 25.0, 0.025, 0.1, 250.0};

// These are the only scale steps a definition may hold; RepairUnusableValues compares against them
// exactly.
const COhmsPerDivision OhmsPerDivision[NUM_OHMS_PER_DIVISION] = {
    {1.0, L"1 Ohm"}, {2.0, L"2 Ohms"}, {5.0, L"5 Ohms"},
    {10.0, L"10 Ohms"}, {20.0, L"20 Ohms"}, {50.0, L"50 Ohms"}};

const LPCWSTR ChannelNames[NUM_CHANNELS] = {
    L"Single - 1", L"Single - 2", L"Single - 3", L"Single - 4", L"Single - 5", L"Single - 6",
    L"Differential - A", L"Differential - B", L"Differential - C"};

// Any number outside the table falls back to inches, so the lookups below never index out of
// bounds. For example, -1 gives factor 1.0 and "in".
int SafeUnitIndex(int nUnits)
{
    return (nUnits >= 0 && nUnits < NUM_UNITS) ? nUnits : UNITS_INCHES;
}

double UnitFactor(int nUnits) { return UnitFactors[SafeUnitIndex(nUnits)]; }
LPCWSTR UnitAbbrev(int nUnits) { return UnitAbbrevs[SafeUnitIndex(nUnits)]; }
LPCWSTR UnitName(int nUnits) { return UnitNames[SafeUnitIndex(nUnits)]; }
double UnitTickStep(int nUnits) { return UnitTickSteps[SafeUnitIndex(nUnits)]; }

// Factors multiply inches: 2 inches in millimetres is 2 * 25.4 = 50.8, and UnitsToInches divides
// back, 50.8 / 25.4 = 2.
double InchesToUnits(double dInches, int nUnits) { return dInches * UnitFactor(nUnits); }
double UnitsToInches(double dValue, int nUnits) { return dValue / UnitFactor(nUnits); }

// These defaults are also what RepairUnusableValues falls back to, through a CCriteria(0).
CCriteria::CCriteria(int nChannel)
    : m_nID(0),
      m_strName(L"Unnamed Test"),
      m_dTarget(50.0),
      m_bTolInOhms(0),
      m_dPlusPct(10.0),
      m_dMinusPct(0.0),
      m_dStart(4.0),
      m_dEnd(7.0),
      m_dFrom(0.0),
      m_dTo(10.0),
      m_dSamplesPerInch(76.0),
      m_bUserVelocity(0),
      m_bDifferential(nChannel >= FIRST_DIFFERENTIAL_CHANNEL ? 1 : 0),
      m_bPassOnAverage(0),
      m_bUserLossComp(0),
      m_bLocked(1),
      m_bAggressive(0),
      m_bRegionPercent(0),
      m_dLossStart(5.0),
      m_dLossSlope(0.0),
      m_nUnits(UNITS_INCHES),
      m_dOhmsPerDiv(10.0),
      m_nChannel(nChannel)
{
    // The default tolerance is symmetric: both limits follow from the plus tolerance.
    m_dMin = m_dTarget - m_dTarget * m_dPlusPct / 100.0;
    // With the defaults, target 50 and plus 10% give m_dMin 45 and m_dMax 55.
    m_dMax = m_dTarget + m_dTarget * m_dPlusPct / 100.0;
}

CCriteria::~CCriteria() = default;

void CCriteria::FormatTolerance(CString& out) const
{
    // The tolerance is stored as percentages; the Ohms form multiplies by the target. For example,
    // target 50 and plus 10, locked, give "+/- 5.00 Ohms", or "+/- 10.0%" in percent.
    if (m_bLocked) {
        if (m_bTolInOhms)
            out.Format(L"+/- %.2lf Ohms", m_dPlusPct * m_dTarget / 100.0);
        else
            out.Format(L"+/- %.1lf%%", m_dPlusPct);
    } else {
        if (m_bTolInOhms)
            out.Format(L"+%.2lf/ -%.2lf Ohms", m_dPlusPct * m_dTarget / 100.0,
                       m_dMinusPct * m_dTarget / 100.0);
        else
            out.Format(L"+%.1lf%%/ -%.1lf%%", m_dPlusPct, m_dMinusPct);
    }
}

CString CCriteria::NumberText(double v)
{
    CString s;
    // Plain %g keeps six significant digits, e.g. 76 gives "76" and 0.1234567 gives "0.123457".
    if (std::isnan(v))
        s = L"not a number";
    else if (std::isinf(v))
        s = v > 0 ? L"infinity" : L"minus infinity";
    else
        s.Format(L"%g", v);
    return s;
}

std::vector<CString> CCriteria::NumberTexts(const std::vector<double>& values, bool bFixed, int nPrecision)
{
    const size_t n = values.size();
    std::vector<CString> texts(n);
    // Every number starts at the requested precision, with negatives raised to 0.
    std::vector<int> precision(n, std::max(nPrecision, 0));
    // 17 significant digits tell every two doubles apart.
    const int most = 17 + (bFixed ? 9 : 0);
    auto format = [&](size_t i) {
        const double v = values[i];
        // Non-finite values, and fixed-form values of 1e9 or more, are written by NumberText in %g
        // form instead.
        if (!std::isfinite(v) || (bFixed && std::fabs(v) >= 1e9))
            texts[i] = NumberText(v);
        else
            texts[i].Format(bFixed ? L"%.*f" : L"%.*g", precision[i], v);
    };
    for (size_t i = 0; i < n; ++i)
        format(i);
    // Two numbers that differ but read alike both get one more digit, until they read apart.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 1; j < n; ++j) {
                // For example, 1.0 and 1.0000000001 at %.10g both read "1", so both move to 11
                // digits and become "1" and "1.0000000001". Equal values never count, and the
                // precision cap ends the loop.
                if (values[i] == values[j] || texts[i] != texts[j] || precision[i] >= most)
                    continue;
                precision[i] = precision[j] = std::max(precision[i], precision[j]) + 1;
                format(i);
                format(j);
                again = true;
            }
        }
    }
    return texts;
}

namespace {

// Exact double comparison: 10.0000001 is not a step.
bool IsOhmsPerDivisionStep(double v)
{
    for (const COhmsPerDivision& o : OhmsPerDivision)
        if (o.m_dOhms == v)
            return true;
    return false;
}

// The two limits, each with the value the target and tolerance give it.
struct LimitField {
    LPCWSTR name;
    double CCriteria::*member;
    double derived;
};
std::array<LimitField, 2> LimitFields(const CCriteria& c)
{
    // The derived values are computed at the call, from the fields as they are then.
    return {{{L"maximum limit", &CCriteria::m_dMax, c.DerivedMax()}, {L"minimum limit", &CCriteria::m_dMin, c.DerivedMin()}}};
}

}  // namespace

int CCriteria::RepairUnusableValues(std::vector<Repair>& repairs)
{
    // Repairs are appended to what the caller passed; the return value counts only this call's
    // additions.
    const size_t before = repairs.size();
    // A channel-0 definition supplies every fallback value: samples 76, Ohms per division 10, and
    // limits 55 and 45.
    const CCriteria fresh(0);
    auto repair = [&](const CString& read, const CString& used, bool notFinite) {
        repairs.push_back(Repair{read, used, notFinite});
    };
    CString read, used;
    if (m_nUnits < 0 || m_nUnits >= NUM_UNITS) {
        read.Format(L"display unit %d", m_nUnits);
        repair(read, UnitNames[UNITS_INCHES], false);
        m_nUnits = UNITS_INCHES;
    }
    if (m_nChannel < 0 || m_nChannel >= NUM_CHANNELS) {
        // The channel is chosen to match the differential flag: the first differential channel or
        // the first single one.
        const int channel = m_bDifferential ? FIRST_DIFFERENTIAL_CHANNEL : 0;
        read.Format(L"channel %d", m_nChannel);
        repair(read, ChannelNames[channel], false);
        m_nChannel = channel;
    }
    // The negated comparison also catches NaN, and isfinite catches +infinity. A reading of 0 is
    // replaced by "76.0" with notFinite false.
    if (!(m_dSamplesPerInch > 0.0) || !std::isfinite(m_dSamplesPerInch)) {
        read = L"samples per inch of " + NumberText(m_dSamplesPerInch);
        used.Format(L"%.1f", fresh.m_dSamplesPerInch);
        repair(read, used, !std::isfinite(m_dSamplesPerInch));
        m_dSamplesPerInch = fresh.m_dSamplesPerInch;
    }
    // For example, 15 is not a step and becomes 10.
    if (!IsOhmsPerDivisionStep(m_dOhmsPerDiv)) {
        read = L"Ohms per division of " + NumberText(m_dOhmsPerDiv);
        used.Format(L"%g", fresh.m_dOhmsPerDiv);
        repair(read, used, !std::isfinite(m_dOhmsPerDiv));
        m_dOhmsPerDiv = fresh.m_dOhmsPerDiv;
    }
    // Numbers that take a new definition's value when they are not finite.
    const struct {
        LPCWSTR name;
        double CCriteria::*member;
    } numbers[] = {
        {L"target impedance", &CCriteria::m_dTarget},   {L"plus tolerance", &CCriteria::m_dPlusPct},
        {L"minus tolerance", &CCriteria::m_dMinusPct},  {L"region start", &CCriteria::m_dStart},
        {L"region end", &CCriteria::m_dEnd},            {L"trace window start", &CCriteria::m_dFrom},
        {L"trace window end", &CCriteria::m_dTo},       {L"loss compensation start", &CCriteria::m_dLossStart},
        {L"loss compensation slope", &CCriteria::m_dLossSlope},
    };
    // Only non-finite values are replaced here; a finite value such as a negative target stays.
    for (const auto& n : numbers) {
        double& value = this->*n.member;
        if (std::isfinite(value))
            continue;
        read.Format(L"%s of %s", n.name, (LPCWSTR)NumberText(value));
        used.Format(L"%g", fresh.*n.member);
        repair(read, used, true);
        value = fresh.*n.member;
    }
    // A limit that is not a number is what the target and tolerance make of it; only when
    // that overflows, the limit of a new definition.
    for (const LimitField& l : LimitFields(*this)) {
        double& value = this->*l.member;
        if (std::isfinite(value))
            continue;
        const bool derived = std::isfinite(l.derived);
        read.Format(L"%s of %s", l.name, (LPCWSTR)NumberText(value));
        used.Format(L"%.2f Ohms%s", derived ? l.derived : fresh.*l.member,
                    derived ? L" (from the target and tolerance)" : L"");
        repair(read, used, true);
        value = derived ? l.derived : fresh.*l.member;
    }
    return (int)(repairs.size() - before);
}

int CCriteria::RepairContradictions(std::vector<Repair>& repairs)
{
    const size_t before = repairs.size();
    // Any value other than 0 or 1 turns the flag off.
    if (m_bPassOnAverage != 0 && m_bPassOnAverage != 1) {
        CString read;
        read.Format(L"pass-on-average flag of %d", m_bPassOnAverage);
        repairs.push_back(Repair{read, L"0 (off: every point is judged)", false});
        m_bPassOnAverage = 0;
    }
    // Both limits are chosen from the values as read, before either changes.
    const double derivedMax = DerivedMax(), derivedMin = DerivedMin();
    const struct {
        LPCWSTR name;
        double CCriteria::*member;
        double derived;
        bool upper;
    } limits[] = {{L"maximum limit", &CCriteria::m_dMax, derivedMax, true},
                  {L"minimum limit", &CCriteria::m_dMin, derivedMin, false}};
    // A limit is holdable from 0 to MAX_LIMIT_OHMS inclusive; NaN fails both comparisons and is
    // never holdable.
    auto holdable = [](double v) { return 0.0 <= v && v <= MAX_LIMIT_OHMS; };
    for (const auto& l : limits) {
        double& value = this->*l.member;
        // A limit is left alone when its derived value is not finite or when it agrees with the
        // stored one.
        if (!std::isfinite(l.derived) || LimitAgrees(value, l.derived))
            continue;
        // Ten significant digits to start with, raised by NumberTexts until the values that differ
        // read apart. n[0] is the stored limit, n[1] the derived one, n[2] the target, n[3] the
        // plus and n[4] the minus tolerance.
        const std::vector<CString> n = NumberTexts({value, l.derived, m_dTarget, m_dPlusPct, m_dMinusPct}, false, 10);
        CString tolerance;
        if (m_bLocked)
            tolerance.Format(L"the tolerance of +/- %s %%", (LPCWSTR)n[3]);
        else if (l.upper)
            tolerance.Format(L"the plus tolerance of %s %%", (LPCWSTR)n[3]);
        else
            tolerance.Format(L"the minus tolerance of %s %%", (LPCWSTR)n[4]);
        CString read, used, text;
        if (!holdable(value) && holdable(l.derived)) {
            // No definition holds such a limit: the target and tolerance give the one used.
            read.Format(L"%s of %s", l.name, std::isfinite(value) ? (LPCWSTR)n[0] : (LPCWSTR)NumberText(value));
            used.Format(L"%.2f Ohms (from the target and tolerance)", l.derived);
            repairs.push_back(Repair{read, used, !std::isfinite(value)});
            value = l.derived;
            continue;
        }
        if (holdable(value) && !holdable(l.derived)) {
            // No definition has a target and tolerance that give such a limit: the limit stays.
            read.Format(L"the %s of %s Ohms that the target of %s Ohms and %s give", l.upper ? L"maximum" : L"minimum",
                        (LPCWSTR)n[1], (LPCWSTR)n[2], (LPCWSTR)tolerance);
            used.Format(L"the %s of %s Ohms", l.name, (LPCWSTR)n[0]);
            repairs.push_back(Repair{read, used, false});
            continue;
        }
        // Either may be the damaged one: the narrower judges, and neither is blamed.
        const double narrower = l.upper ? std::min(value, l.derived) : std::max(value, l.derived);
        text.Format(L"the %s of %s Ohms and the %s Ohms that the target of %s Ohms and %s give disagree; the "
                    L"narrower, %s Ohms, is used",
                    l.name, (LPCWSTR)n[0], (LPCWSTR)n[1], (LPCWSTR)n[2], (LPCWSTR)tolerance,
                    (LPCWSTR)(narrower == value ? n[0] : n[1]));
        // This case reports a whole sentence in strText, with the limit's name as its read text
        // and no used text.
        Repair r{CString(l.name), CString(), false};
        r.strText = text;
        repairs.push_back(r);
        value = narrower;
    }
    return (int)(repairs.size() - before);
}

// The lock does not matter for the maximum; it always uses the plus tolerance.
double CCriteria::DerivedMax() const
{
    return m_dTarget + m_dTarget * m_dPlusPct / 100.0;
}

double CCriteria::DerivedMin() const
{
    // A locked minus tolerance is the plus tolerance, whatever the minus field holds.
    return m_dTarget - m_dTarget * (m_bLocked ? m_dPlusPct : m_dMinusPct) / 100.0;
}

bool CCriteria::LimitAgrees(double dStored, double dDerived)
{
    // Relative check with a floor of 1. For example, derived 55 and stored 55.00000001 differ by
    // 1e-8, which is within 5.5e-8, so they agree.
    return std::fabs(dStored - dDerived) <= 1e-9 * std::max(1.0, std::fabs(dDerived));
}

CString CCriteria::IdentityDifference(const CCriteria& other) const
{
    // Exact comparisons: a copy is made by assignment, bit for bit. Doubles are compared by
    // their bits, so that a value that is not a number equals itself.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // The effective minus tolerance is compared, so two locked definitions that differ only in
    // m_dMinusPct have the same tolerance.
    const double minus = m_bLocked ? m_dPlusPct : m_dMinusPct;
    const double otherMinus = other.m_bLocked ? other.m_dPlusPct : other.m_dMinusPct;
    const struct {
        LPCWSTR name;
        bool same;
    } fields[] = {
        {L"ID", m_nID == other.m_nID},
        {L"name", m_strName == other.m_strName},
        {L"layer", m_strLayer == other.m_strLayer},
        {L"target", same(m_dTarget, other.m_dTarget)},
        {L"tolerance", same(m_dPlusPct, other.m_dPlusPct) && same(minus, otherMinus) && m_bLocked == other.m_bLocked &&
                           m_bTolInOhms == other.m_bTolInOhms},
        {L"channel", m_nChannel == other.m_nChannel && m_bDifferential == other.m_bDifferential},
        {L"pass rule", m_bPassOnAverage == other.m_bPassOnAverage},
        {L"display unit", m_nUnits == other.m_nUnits},
    };
    // Returns the name of the first differing field in the order listed, or an empty string.
    // Fields outside the list, such as the region and trace window, are not compared.
    for (const auto& f : fields)
        if (!f.same)
            return f.name;
    return CString();
}

CString CCriteria::FirstUnusableValue() const
{
    // The repairs run on a copy so this stays const. The first report follows
    // RepairUnusableValues' order, with the display unit first.
    CCriteria copy(*this);
    std::vector<Repair> repairs;
    return copy.RepairUnusableValues(repairs) > 0 ? repairs.front().strRead : CString();
}

void CCriteria::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The write order here and the read order below must match field for field. A later field
        // goes at the end, read under its own nSchema check.
        ar << (int)SCHEMA << m_nID << m_strName << m_dTarget << m_dPlusPct << m_dMax << m_dMin
           << m_dEnd << m_dStart << m_bDifferential << m_dFrom << m_dTo << m_dSamplesPerInch
           << m_bPassOnAverage;
        ar << m_strLayer << m_bTolInOhms << m_dMinusPct << m_bLocked << m_bUserLossComp
           << m_dLossStart << m_dLossSlope << m_bUserVelocity;
        ar << m_bAggressive;
        ar << m_nUnits;
        ar << m_bRegionPercent << m_dOhmsPerDiv;
        ar << m_nChannel;
        return;
    }

    // Read into a copy so that a record that ends early leaves this definition untouched.
    // A later schema is read as ours; a damaged record shows in what follows it.
    CCriteria c(*this);
    int nSchema = 0;
    ar >> nSchema;
    // These fields make up a schema-1 record and are read from every schema.
    ar >> c.m_nID >> c.m_strName >> c.m_dTarget >> c.m_dPlusPct >> c.m_dMax >> c.m_dMin
       >> c.m_dEnd >> c.m_dStart >> c.m_bDifferential >> c.m_dFrom >> c.m_dTo
       >> c.m_dSamplesPerInch >> c.m_bPassOnAverage;
    if (nSchema >= 2) {
        ar >> c.m_strLayer >> c.m_bTolInOhms >> c.m_dMinusPct >> c.m_bLocked >> c.m_bUserLossComp
           >> c.m_dLossStart >> c.m_dLossSlope >> c.m_bUserVelocity;
    } else {
        // The values given to older records equal the constructor's defaults for these fields.
        c.m_strLayer.Empty();
        c.m_bTolInOhms = 0;
        c.m_dMinusPct = 0.0;
        c.m_bLocked = 1;
        c.m_bUserLossComp = 0;
        c.m_dLossStart = 5.0;
        c.m_dLossSlope = 0.0;
        c.m_bUserVelocity = 0;
    }
    if (nSchema >= 3)
        ar >> c.m_bAggressive;
    else
        c.m_bAggressive = 0;
    if (nSchema >= 4)
        ar >> c.m_nUnits;
    else
        c.m_nUnits = UNITS_INCHES;
    if (nSchema >= 5) {
        ar >> c.m_bRegionPercent >> c.m_dOhmsPerDiv;
    } else {
        c.m_bRegionPercent = 0;
        c.m_dOhmsPerDiv = 10.0;
    }
    if (nSchema >= 6)
        ar >> c.m_nChannel;
    else
        c.m_nChannel = c.m_bDifferential ? FIRST_DIFFERENTIAL_CHANNEL : 0;
    *this = c;
}
