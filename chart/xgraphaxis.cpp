// One axis of a chart: ranges and steps, conversions between values and pixels, fonts, the
// records of its colour bands and markers, and its archive record.
#include "xgraphaxis.h"
#include "xgraph.h"
#include <cfloat>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <string>

IMPLEMENT_SERIAL(CXGraphAxis, CXGraphObject, 1)

namespace {

// Seconds per automatic date/time step; -1 ends the table.
const double TimeSteps[36] = {
    0.0,
    1, 2, 5, 10, 15, 20, 30,
    60, 120, 300, 600, 900, 1800,
    3600, 7200, 14400, 28800, 36000, 43200,
    86400, 172800, 345600,
    604800.0 * 1, 604800.0 * 2, 604800.0 * 4, 604800.0 * 8, 604800.0 * 12, 604800.0 * 26,
    604800.0 * 52, 604800.0 * 104, 604800.0 * 260, 604800.0 * 520, 604800.0 * 1040,
    604800.0 * 2600,
    -1.0,
};

const double GridStart1970 = 25569.0;   // 1970-01-01 as a class-library date
const wchar_t* const DefaultNumberFormat = L"%5.1f";

void MakeFont(CFont& font, const CString& face, int height, int weight)
{
    font.DeleteObject();
    font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_CHARACTER_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face);
}

LOGFONT FontDescription(CFont& font)
{
    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    if (font.GetSafeHandle()) font.GetLogFont(&lf);
    return lf;
}

void WriteLogFont(CArchive& ar, const LOGFONT& lf)
{
    ar.Write(&lf, sizeof(LOGFONT));
}

void ReadLogFont(CArchive& ar, LOGFONT& lf)
{
    ar.EnsureRead(&lf, sizeof(LOGFONT));
    XGraphCheck(ar, XGraphFontOk(lf));
}

// A value's place on a scale that runs straight with it: on a date axis the days along the
// time line (before 1899-12-30 a date's value does not grow with its time of day).
double TimeOf(double value, bool date)
{
    return date ? AfxDateToDays(value) : value;
}

double ValueOfTime(double position, bool date)
{
    return date ? AfxDaysToDate(position) : position;
}

// Holds lo .. hi within floor .. ceiling: a range that reaches past one end moves back inside
// with its span, one wider than both ends is cut to them.
void HoldWithin(double& lo, double& hi, double floor, double ceiling)
{
    if (hi - lo > ceiling - floor) {
        lo = std::fmax(lo, floor);
        hi = std::fmin(hi, ceiling);
    }
    if (lo < floor) {
        hi += floor - lo;
        lo = floor;
    }
    if (hi > ceiling) {
        lo -= hi - ceiling;
        hi = ceiling;
    }
}

} // namespace

double StepRemainder(double a, double b)
{
    if (!(b > 0.0) || !std::isfinite(a) || !std::isfinite(b)) return 0.0;
    double k = std::floor(std::fabs(a) / b);
    while (k > 0 && k * b > std::fabs(a)) k -= 1.0;
    return a >= 0 ? a - k * b : a + k * b;
}

double RoundValue(double x, int nDecimals)
{
    double t = x * std::pow(10.0, nDecimals + 1);
    t += x >= 0 ? 5.0 : -5.0;
    t /= 10.0;
    t = std::trunc(t);
    return t / std::pow(10.0, nDecimals);
}

CString FormatDoubleSafe(const CString& strFormat, double fValue)
{
    // A value that is not a number (or is infinite) is no number to show: the runtime would
    // print "1.#R" or "1.#J" for it.
    if (!std::isfinite(fValue)) return NoValueText;
    const std::wstring& f = strFormat.str();
    int conversions = 0;
    bool ok = true;
    for (size_t i = 0; i < f.size() && ok; ++i) {
        if (f[i] != L'%') continue;
        ++i;
        if (i < f.size() && f[i] == L'%') continue;
        while (i < f.size() && wcschr(L"-+ #0", f[i])) ++i;
        while (i < f.size() && iswdigit(f[i])) ++i;
        if (i < f.size() && f[i] == L'.') {
            ++i;
            while (i < f.size() && iswdigit(f[i])) ++i;
        }
        if (i < f.size() && (f[i] == L'l' || f[i] == L'L')) ++i;
        if (i < f.size() && wcschr(L"eEfFgGaA", f[i]) && f[i] != 0)
            ++conversions;
        else
            ok = false;
    }
    CString s;
    if (ok && conversions == 1)
        s.Format(strFormat, fValue);
    else
        s.Format(L"%5.1f", fValue);
    // Zero prints as zero: a value that rounds to zero in the format ("-0.00" of -0.001, or a
    // negative zero) loses its minus sign (the first character after the padding), keeping
    // the text's width.
    const std::wstring& text = s.str();
    const size_t minus = text.find_first_not_of(L' ');
    if (minus != std::wstring::npos && text[minus] == L'-' && std::wcstod(text.c_str() + minus, nullptr) == 0.0) {
        if (minus > 0) s.SetAt((int)minus, L' ');
        else s = s.Mid(1);
    }
    return s;
}

CString FormatDateSafe(const CString& strFormat, double fDate)
{
    if (!std::isfinite(fDate)) return NoValueText;
    // The runtime's time formatting stops the program on a conversion it does not know, so
    // only the date and time conversions pass; any other format gives date and time.
    const std::wstring& f = strFormat.str();
    bool ok = true;
    for (size_t i = 0; i < f.size() && ok; ++i) {
        if (f[i] != L'%') continue;
        ++i;
        if (i < f.size() && f[i] == L'#') ++i;
        ok = i < f.size() && wcschr(L"aAbBcdHIjmMpSUwWxXyYzZ%", f[i]) && f[i] != 0;
    }
    // The date prints to the nearest second (COleDateTime rounds along the time line): a tick a
    // few units in the last place below a whole second does not show the second before.
    return COleDateTime(fDate).Format(ok ? (LPCWSTR)strFormat : L"%Y-%m-%d %H:%M:%S");
}

CXGraphAxis::CXGraphAxis()
    : m_fInitialMin(DBL_MAX), m_fInitialMax(-DBL_MAX), m_fMin(DBL_MAX), m_fMax(-DBL_MAX), m_fStep(0.1),
      m_fReservedRoom(0.0), m_fKeyRoom(0.0), m_fSpan(1.0), m_fFirstTickValue(0.0), m_nTop(0), m_nLeft(0),
      m_nLength(1), m_clChart(0, 0, 0, 0), m_DrawnTitle(0, 0, 0, 0), m_nDetail(dtAll), m_nLabelDrop(0), m_bScaled(false),
      m_AxisKind(xAxis), m_AxisType(1), m_Placement(apAutomatic),
      m_bShowSerieKeys(true), m_bDateTime(false), m_bShowGrid(true), m_bAutoScale(true), m_cLabel(L" "),
      m_cDisplayFmt(DefaultNumberFormat), m_bNumberFormatSet(false), m_bStepGiven(false), m_fInitialStep(0.0),
      m_bInitialStepGiven(false), m_nArrowSize(5),
      m_nKeySize(10), m_nTickSize(5), m_crGridColor(0x969696), m_crTextColor(0), m_nGridStyle(PS_DOT)
{
    m_crColor = 0;
    SetFont(L"Arial", 13, 400);
    SetTitleFont(L"Arial", 14, 700);
}

CXGraphAxis::CXGraphAxis(const CXGraphAxis& src) : CXGraphAxis()
{
    *this = src;
}

CXGraphAxis& CXGraphAxis::operator=(const CXGraphAxis& src)
{
    if (this == &src) return *this;
    m_bAutoScale = src.m_bAutoScale;
    m_bVisible = src.m_bVisible;
    m_bShowGrid = src.m_bShowGrid;
    m_cDisplayFmt = src.m_cDisplayFmt;
    m_bNumberFormatSet = src.m_bNumberFormatSet;
    m_bStepGiven = src.m_bStepGiven;
    m_fInitialStep = src.m_fInitialStep;
    m_bInitialStepGiven = src.m_bInitialStepGiven;
    m_cLabel = src.m_cLabel;
    m_fInitialMax = src.m_fInitialMax;
    m_fInitialMin = src.m_fInitialMin;
    m_fMax = src.m_fMax;
    m_fMin = src.m_fMin;
    m_fStep = src.m_fStep;
    m_nTop = src.m_nTop;
    m_nLeft = src.m_nLeft;
    m_AxisKind = src.m_AxisKind;
    m_nArrowSize = src.m_nArrowSize;
    m_nTickSize = src.m_nTickSize;
    m_pGraph = src.m_pGraph;
    m_crColor = src.m_crColor;
    m_crGridColor = src.m_crGridColor;
    m_crTextColor = src.m_crTextColor;
    m_nGridStyle = src.m_nGridStyle;
    m_fReservedRoom = src.m_fReservedRoom;
    m_bDateTime = src.m_bDateTime;
    m_fKeyRoom = src.m_fKeyRoom;
    m_fSpan = src.m_fSpan;
    m_nLength = src.m_nLength;
    m_nKeySize = src.m_nKeySize;
    m_Placement = src.m_Placement;
    m_AxisType = src.m_AxisType;
    m_bShowSerieKeys = src.m_bShowSerieKeys;
    m_ColorRanges = src.m_ColorRanges;
    m_ZoomHistory = src.m_ZoomHistory;
    m_AxisMarkers = src.m_AxisMarkers;
    m_nDetail = src.m_nDetail;
    m_nLabelDrop = src.m_nLabelDrop;
    m_fFirstTickValue = 0.0;
    LOGFONT lf = FontDescription(const_cast<CXGraphAxis&>(src).m_Font);
    SetFont(&lf);
    lf = FontDescription(const_cast<CXGraphAxis&>(src).m_TitleFont);
    SetTitleFont(&lf);
    return *this;
}

CXGraphAxis::~CXGraphAxis()
{
    m_Font.DeleteObject();
    m_TitleFont.DeleteObject();
}

int CXGraphAxis::ToPixel(double v)
{
    if (std::isnan(v)) return 0;
    if (v > 1e8) return 100000000;
    if (v < -1e8) return -100000000;
    return (int)v;
}

double CXGraphAxis::Position(double fValue) const
{
    return TimeOf(fValue, m_bDateTime);
}

double CXGraphAxis::ValueAt(double fPosition) const
{
    return ValueOfTime(fPosition, m_bDateTime);
}

double CXGraphAxis::PositionSpan() const
{
    return Position(m_fMax) - Position(m_fMin);
}

CRect CXGraphAxis::PlotRect() const
{
    if (m_pGraph) return m_pGraph->m_clInnerRect;
    return m_clChart;
}

// ---- ranges --------------------------------------------------------------------------------

bool CXGraphAxis::SetRange(double fMin, double fMax, double fStep)
{
    if (!std::isfinite(fMin) || !std::isfinite(fMax) || (m_AxisType != 0 ? Position(fMin) > Position(fMax) : fMin > fMax))
        return false;
    if (m_AxisType != 0) {
        if (fMin == fMax) {
            fMin = ValueAt(Position(fMin) - 1.0);
            fMax = ValueAt(Position(fMax) + 1.0);
        }
        HoldRange(fMin, fMax, m_bDateTime);
        m_fMin = fMin;
        m_fMax = fMax;
        // Ticks are counted upwards: a negative or non-finite step is chosen afresh.
        if (!(fStep > 0.0) || !std::isfinite(fStep)) {
            ChooseStep();
        } else {
            m_fStep = fStep;
            m_bStepGiven = true;
            // A host's step for the home range is what Home shows again.
            if (fMin == m_fInitialMin && fMax == m_fInitialMax) {
                m_fInitialStep = fStep;
                m_bInitialStepGiven = true;
            }
        }
        return true;
    }
    if (fMin == fMax) {
        fMin *= 0.1;
        fMax *= 10.0;
    }
    m_fStep = 0.0;
    m_fMin = fMin < 1e-16 ? 1e-16 : fMin;
    m_fMax = fMax < 1e-15 ? 1e-15 : fMax;
    return true;
}

bool CXGraphAxis::SetInitialRange(double fMin, double fMax)
{
    if (!std::isfinite(fMin) || !std::isfinite(fMax) || (m_AxisType != 0 ? Position(fMin) > Position(fMax) : fMin > fMax))
        return false;
    if (m_AxisType != 0) {
        if (fMin == fMax) {
            fMin = ValueAt(Position(fMin) - 1.0);
            fMax = ValueAt(Position(fMax) + 1.0);
        }
        HoldRange(fMin, fMax, m_bDateTime);
        m_fMin = m_fInitialMin = fMin;
        m_fMax = m_fInitialMax = fMax;
        ChooseStep();
        m_fInitialStep = m_fStep;
        m_bInitialStepGiven = false;
        return true;
    }
    if (fMin == fMax) {
        fMin *= 0.1;
        fMax *= 10.0;
    }
    m_fMin = m_fInitialMin = fMin < 1e-16 ? 1e-16 : fMin;
    m_fMax = m_fInitialMax = fMax < 1e-15 ? 1e-15 : fMax;
    m_fStep = m_fInitialStep = 0.0;
    return true;
}

void CXGraphAxis::ResetRange()
{
    m_fMin = m_fInitialMin;
    m_fMax = m_fInitialMax;
    // Home shows the axis as it first was: the step the host gave for this range, or the one
    // the chart chose for it then.
    if (m_fInitialStep > 0.0 && std::isfinite(m_fInitialStep)) {
        m_fStep = m_fInitialStep;
        m_bStepGiven = m_bInitialStepGiven;
    } else {
        StepOfATenth();
    }
}

void CXGraphAxis::StepOfATenth()
{
    // A tenth of the span, rounded up to a step whose ticks lie on round values.
    const double tenth = PositionSpan() / 10.0;
    const double step = m_bDateTime ? RoundTimeStep(tenth) : RoundStep(tenth);
    m_fStep = step > 0.0 ? step : tenth;
    m_bStepGiven = false;
}

void CXGraphAxis::ChooseStep()
{
    if (m_pGraph && m_pGraph->GetSafeHwnd() && m_pGraph->IsWindowVisible()) {
        AutoStep();
        return;
    }
    StepOfATenth();
}

double CXGraphAxis::MinSpan(double fMin, double fMax, bool bDateTime)
{
    if (bDateTime) return 2.0 / 86400.0;
    // Labels of a span of 1e-11 of their values need 13 or 14 digits and lie within a
    // hundredth of a pixel of their grid lines; a double holds 15 to 17.
    const double magnitude = std::fmax(std::fabs(fMin), std::fabs(fMax));
    return std::fmax(1e-11 * magnitude, 1e-290);
}

bool CXGraphAxis::MoveRange(double& fMin, double& fMax, double fLo, double fHi, bool bLog, bool bDateTime)
{
    if (!std::isfinite(fLo) || !std::isfinite(fHi)) return false;
    if (bLog) {
        if (!(fMin > 0.0) || !(fMax > 0.0)) return false;
        const double floor = std::log10(LogFloor), ceiling = std::log10(LogCeiling);
        double lo = std::log10(fMin), hi = std::log10(fMax);
        const double shown = hi - lo;
        double newLo = lo + fLo, newHi = hi + fHi;
        if (!(newHi > newLo)) return false;
        // At least one decade, so that one is labelled.
        if (newHi - newLo < 1.0 && fHi < fLo) {
            if (shown <= 1.0) return false;
            const double centre = (newLo + newHi) / 2.0;
            newLo = centre - 0.5;
            newHi = centre + 0.5;
        }
        // A pan past the first or last decade stops there with the decades it shows.
        HoldWithin(newLo, newHi, floor, ceiling);
        if (newLo == lo && newHi == hi) return false;
        fMin = std::pow(10.0, newLo);
        fMax = std::pow(10.0, newHi);
        return true;
    }
    // On a date axis the ends move along the time line.
    const double oldMin = TimeOf(fMin, bDateTime), oldMax = TimeOf(fMax, bDateTime);
    double newMin = oldMin + fLo, newMax = oldMax + fHi;
    if (!std::isfinite(newMin) || !std::isfinite(newMax) || !(newMax > newMin)) return false;
    const double limit = MinSpan(newMin, newMax, bDateTime);
    if (newMax - newMin < limit && fHi < fLo) {
        // The zoom stops at the limit, around the middle it was heading for.
        if (oldMax - oldMin <= limit) return false;
        const double centre = newMin / 2.0 + newMax / 2.0;
        newMin = centre - limit / 2.0;
        newMax = centre + limit / 2.0;
    }
    if (bDateTime) {
        // Dates stay within the years they print in: a pan stops at the first or last date
        // with the span it shows, a zoom out at both.
        HoldWithin(newMin, newMax, DateFloor, DateCeiling);
        if (newMin == oldMin && newMax == oldMax) return false;
    }
    fMin = ValueOfTime(newMin, bDateTime);
    fMax = ValueOfTime(newMax, bDateTime);
    return true;
}

void CXGraphAxis::HoldRange(double& fMin, double& fMax, bool bDateTime)
{
    double lo = TimeOf(fMin, bDateTime), hi = TimeOf(fMax, bDateTime);
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) return;
    if (bDateTime) HoldWithin(lo, hi, DateFloor, DateCeiling);
    const double limit = MinSpan(lo, hi, bDateTime);
    if (hi - lo < limit) {
        const double centre = lo / 2.0 + hi / 2.0;
        lo = centre - limit / 2.0;
        hi = centre + limit / 2.0;
        if (bDateTime) HoldWithin(lo, hi, DateFloor, DateCeiling);
    }
    // Ends the holding left alone keep their values exactly.
    if (lo != TimeOf(fMin, bDateTime)) fMin = ValueOfTime(lo, bDateTime);
    if (hi != TimeOf(fMax, bDateTime)) fMax = ValueOfTime(hi, bDateTime);
}

bool CXGraphAxis::MoveBy(double fLoFraction, double fHiFraction, double fSpan)
{
    const bool log = m_AxisType == 0;
    const double unit = log ? std::log10(m_fMax) - std::log10(m_fMin) : fSpan;
    double lo = m_fMin, hi = m_fMax;
    if (!MoveRange(lo, hi, fLoFraction * unit, fHiFraction * unit, log, m_bDateTime)) return false;
    return SetRange(lo, hi, 0);
}

bool CXGraphAxis::MoveTo(double fLo, double fHi)
{
    const bool log = m_AxisType == 0;
    double lo = m_fMin, hi = m_fMax;
    const bool moved = log ? MoveRange(lo, hi, std::log10(fLo / m_fMin), std::log10(fHi / m_fMax), true, false)
                           : MoveRange(lo, hi, Position(fLo) - Position(m_fMin), Position(fHi) - Position(m_fMax), false,
                                       m_bDateTime);
    return moved && SetRange(lo, hi, 0);
}

void CXGraphAxis::GetRange(double* pMin, double* pMax, double* pStep) const
{
    if (pMin) *pMin = m_fMin;
    if (pMax) *pMax = m_fMax;
    if (pStep) *pStep = m_fStep;
}

void CXGraphAxis::AutoStep()
{
    CRect P = PlotRect();
    bool own = m_pGraph && m_pGraph->GetSafeHwnd();
    HDC hdc = own ? ::GetDC(m_pGraph->GetSafeHwnd()) : ::GetDC(nullptr);
    CDC dc;
    dc.Attach(hdc);
    int usable;
    int label;
    if (m_AxisKind == yAxis) {
        usable = P.bottom - (int)(P.top + m_fReservedRoom + m_fKeyRoom);
        label = GetMaxLabelHeight(&dc);
    } else {
        usable = (int)(P.right - m_fReservedRoom - m_fKeyRoom) - P.left;
        label = GetMaxLabelWidth(&dc);
    }
    // A pane too small for its rooms would give a negative step that never reaches the end
    // of the range.
    if (usable <= 0) usable = 1;
    // One label per label size, rounded up to a step whose ticks lie on round values.
    const double span = PositionSpan();
    const double raw = span / usable * label;
    const double step = m_bDateTime ? RoundTimeStep(raw) : RoundStep(raw);
    if (step > 0.0) m_fStep = step;
    else if (span > 0.0) m_fStep = RoundStep(span / 10.0);
    m_bStepGiven = false;
    dc.Detach();
    ::ReleaseDC(own ? m_pGraph->GetSafeHwnd() : nullptr, hdc);
}

void CXGraphAxis::AutoScale(CDC* pDC)
{
    CRect P = PlotRect();
    if (m_AxisType == 0) {
        // Logarithmic: widen both ends to whole decades.
        double d = 1e-16;
        bool done = false;
        while (m_fMin > d && !done && d < 1e300) {
            for (double q = d; q < 10 * d; q += d) {
                if (q >= m_fMin) {
                    m_fMin = q - d;
                    done = true;
                    break;
                }
            }
            if (!done) d *= 10;
        }
        d = 1e-16;
        done = false;
        while (m_fMax > d && !done && d < 1e300) {
            for (double q = d; q < 10 * d; q += d) {
                if (q >= m_fMax) {
                    m_fMax = q;
                    done = true;
                    break;
                }
            }
            if (!done) d *= 10;
        }
        if (m_fMin > 0) m_fMin = std::pow(10.0, std::floor(std::log10(m_fMin)));
        if (m_fMax > 0) m_fMax = std::pow(10.0, std::ceil(std::log10(m_fMax)));
        return;
    }
    int count;
    if (m_AxisKind == yAxis) {
        m_fReservedRoom = 2.0 * m_nArrowSize;
        m_fKeyRoom = DrawSerieKeys(pDC, false);
        int h = GetMaxLabelHeight(pDC);
        count = h > 0 ? (int)((P.bottom - (int)(P.top + m_fReservedRoom + m_fKeyRoom)) / h) : 2;
    } else {
        m_fReservedRoom = 4.0 * m_nArrowSize;
        m_fKeyRoom = DrawSerieKeys(pDC, false);
        int w = GetMaxLabelWidth(pDC);
        count = w > 0 ? (int)(((int)(P.right - m_fReservedRoom - m_fKeyRoom) - P.left) / w) : 2;
    }
    if (count < 2) count = 2;
    double s = 0.0;
    if (m_bDateTime) {
        GetNiceTimeStep(&s, count, m_fMin, m_fMax);
        if (s > 0) {
            m_fStep = s;
            m_bStepGiven = false;
            AlignTimeRangeToStep(&m_fMin, &m_fMax, s);
            // Aligned outwards, but not past the first and last dates that print.
            if (Position(m_fMin) < DateFloor) m_fMin = DateFloor;
            if (Position(m_fMax) > DateCeiling) m_fMax = DateCeiling;
        }
    } else {
        GetNiceStep(&s, count, m_fMin, m_fMax);
        if (s > 0) {
            m_fStep = s;
            m_bStepGiven = false;
            AlignRangeToStep(&m_fMin, &m_fMax, s);
        }
    }
}

void CXGraphAxis::GetNiceStep(double* pStep, int nCount, double fMin, double fMax)
{
    if (nCount == 0) return;
    double x = (fMax - fMin) / nCount;
    // No step for an empty, reversed or non-finite span: the caller keeps its own.
    if (!(x > 0.0) || !std::isfinite(x)) return;
    int e = 0;
    if (x < 1.0) {
        while (x < 1.0) {
            x *= 10.0;
            --e;
        }
    } else {
        while (x >= 1.0) {
            x *= 0.1;
            ++e;
        }
        x *= 10.0;
        --e;
    }
    if (x <= 1.0) x = 1.0;
    else if (x <= 2.0) x = 2.0;
    else if (x <= 5.0) x = 5.0;
    else x = 10.0;
    double step = x * std::pow(10.0, e);
    if (step == 0.0) step = 0.1;
    *pStep = step;
}

namespace {

// The smallest of the given mantissas times a power of ten that is not below raw; 0 for a
// step that is not positive and finite.
double StepAmong(double raw, std::initializer_list<double> mantissas)
{
    if (!(raw > 0.0) || !std::isfinite(raw)) return 0.0;
    // Built from exact powers of ten: 5 / 100 is the double nearest 0.05, 5 x 0.01 is not.
    const int e = (int)std::floor(std::log10(raw));
    const double power = std::pow(10.0, std::abs(e));
    const double mantissa = e >= 0 ? raw / power : raw * power;
    double m = 10.0;
    for (double round : mantissas)
        if (mantissa <= round * (1.0 + 1e-9)) {
            m = round;
            break;
        }
    const double step = e >= 0 ? m * power : m / power;
    return step > 0.0 && std::isfinite(step) ? step : 0.0;
}

} // namespace

double CXGraphAxis::RoundStep(double fRaw)
{
    return StepAmong(fRaw, {1.0, 2.0, 5.0});
}

double CXGraphAxis::FineStep(double fRaw)
{
    return StepAmong(fRaw, {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0});
}

void CXGraphAxis::AlignRangeToStep(double* pMin, double* pMax, double fStep)
{
    if (!(fStep > 0.0)) return;
    double r = StepRemainder(*pMin, fStep);
    if (r != 0.0) *pMin = r > 0 ? *pMin - r : *pMin - r - fStep;
    r = StepRemainder(*pMax, fStep);
    if (r != 0.0) *pMax = r > 0 ? *pMax - r + fStep : *pMax - r;
}

void CXGraphAxis::GetNiceTimeStep(double* pStep, int nCount, double fMin, double fMax)
{
    // Seconds per label, not rounded first: a span under a second still asks for the
    // smallest step of the table (one second) instead of none.
    double s = nCount < 1 ? 0.0 : (AfxDateToDays(fMax) - AfxDateToDays(fMin)) * 86400.0 / nCount;
    if (!std::isfinite(s)) s = 0.0;
    for (int i = 1; i < 36; ++i) {
        if (TimeSteps[i] == -1.0) break;
        if (TimeSteps[i - 1] < s && s <= TimeSteps[i]) {
            s = TimeSteps[i];
            break;
        }
    }
    *pStep = s / 86400.0;
}

double CXGraphAxis::RoundTimeStep(double fRawDays)
{
    if (!(fRawDays > 0.0) || !std::isfinite(fRawDays)) return 0.0;
    const double seconds = fRawDays * 86400.0;
    for (int i = 1; i < 36 && TimeSteps[i] > 0.0; ++i)
        if (seconds <= TimeSteps[i] * (1.0 + 1e-9)) return TimeSteps[i] / 86400.0;
    return RoundStep(fRawDays);
}

void CXGraphAxis::AlignTimeRangeToStep(double* pMin, double* pMax, double fStep)
{
    // The grid of whole steps of seconds from 1970-01-01, reaching back before 1970 as well:
    // the minimum moves down onto it, the maximum up. A part of a second counts (a range of
    // less than a second still gets a whole second).
    const double S = std::round(fStep * 86400.0);
    if (!(S >= 1.0) || S > 1e15) return;
    auto align = [S](double date, bool up, double& result) {
        double t = (AfxDateToDays(date) - GridStart1970) * 86400.0;
        if (!std::isfinite(t) || std::fabs(t) > 1e15) return;   // far beyond any calendar
        double q = t / S;
        double whole = std::round(q);
        if (std::fabs(q - whole) * S < 1e-6) return;            // on the grid to a microsecond
        whole = up ? std::ceil(q) : std::floor(q);
        result = AfxDaysToDate(GridStart1970 + whole * S / 86400.0);
    };
    align(*pMin, false, *pMin);
    align(*pMax, true, *pMax);
}

void CXGraphAxis::ScaleRange(double fFactor)
{
    if (fFactor == 0.0) return;
    if (m_AxisType != 0 && !m_bDateTime) {
        SetRange(m_fMin / fFactor, m_fMax / fFactor, 0.0);
    } else if (m_bDateTime) {
        int n = (int)(std::llround(PositionSpan() * 86400.0) / fFactor);
        m_fMin = ValueAt(Position(m_fMin) + n / 86400.0);
        m_fMax = ValueAt(Position(m_fMax) - n / 86400.0);
    }
}

// ---- conversion ----------------------------------------------------------------------------

CPoint CXGraphAxis::ValueToPoint(tagSERIEPOINT value)
{
    CPoint pt(0, 0);
    CRect P = PlotRect();
    m_fSpan = m_AxisType != 0 ? PositionSpan() : m_fMax - m_fMin;
    if (m_AxisType != 0) {
        double k = m_nLength / m_fSpan;
        const double from = Position(m_fMin);
        if (m_AxisKind == xAxis)
            pt.x = ToPixel(P.left + (Position(value.x) - from) * k);
        else
            pt.y = ToPixel(P.bottom - (Position(value.y) - from) * k);
        return pt;
    }
    double v = m_AxisKind == xAxis ? value.x : value.y;
    double f = (std::log10(v) - std::log10(m_fMin)) / (std::log10(m_fMax) - std::log10(m_fMin));
    if (m_AxisKind == xAxis)
        pt.x = ToPixel(P.left + m_nLength * f);
    else
        pt.y = ToPixel(P.bottom - m_nLength * f);
    return pt;
}

double CXGraphAxis::PointToValue(int nPixel)
{
    CRect P = PlotRect();
    m_fSpan = m_AxisType != 0 ? PositionSpan() : m_fMax - m_fMin;
    double along = m_AxisKind == xAxis ? (double)(nPixel - P.left) : (double)(P.bottom - nPixel);
    if (m_AxisType != 0) return ValueAt(along / (m_nLength / m_fSpan) + Position(m_fMin));
    double lmin = std::log10(m_fMin), lmax = std::log10(m_fMax);
    return std::pow(10.0, along / m_nLength * (lmax - lmin) + lmin);
}

void CXGraphAxis::FindPointIndex(int& nIndex, double fX, int nCurve)
{
    nIndex = 0;
    if (!m_pGraph || nCurve < 0 || nCurve >= m_pGraph->GetCurveCount()) return;
    CXGraphDataSerie* pSerie = m_pGraph->GetCurve(nCurve);
    const tagSERIEPOINT* p = pSerie->m_pData;
    int count = pSerie->m_nCount;
    if (!p || count <= 0) return;
    // Compared where the values lie along the axis: on a date axis before 1899-12-30 the
    // values of one day fall as its time goes on.
    const double at = Position(fX);
    auto place = [&](int i) { return Position(p[i].x); };
    // With fewer than two points, or two at the same X, there is no spacing to guess from:
    // the search starts at the first point.
    double guess = 0.0;
    if (count > 1) {
        double spacing = std::fabs(place(1) - place(0));
        if (spacing > 0.0 && std::isfinite(spacing)) guess = (at - place(0)) / spacing;
    }
    int index;
    if (!(guess > 0.0)) index = 0;
    else if (guess >= count - 1) index = count - 1;
    else index = (int)guess;
    if (place(index) <= at) {
        while (index < count && place(index) <= at) ++index;
    } else {
        while (index > 0 && at < place(index)) --index;
    }
    nIndex = index;
}

// ---- fonts ---------------------------------------------------------------------------------

void CXGraphAxis::SetFont(const CString& strFace, int nHeight, int nWeight)
{
    MakeFont(m_Font, strFace, nHeight, nWeight);
}

void CXGraphAxis::SetTitleFont(const CString& strFace, int nHeight, int nWeight)
{
    MakeFont(m_TitleFont, strFace, nHeight, nWeight);
}

void CXGraphAxis::SetFont(const LOGFONT* pLogFont)
{
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(pLogFont);
}

void CXGraphAxis::SetTitleFont(const LOGFONT* pLogFont)
{
    m_TitleFont.DeleteObject();
    m_TitleFont.CreateFontIndirect(pLogFont);
}

// ---- bands and markers ---------------------------------------------------------------------

void CXGraphAxis::SetColorRange(UINT nIndex, double fMin, double fMax, COLORREF color,
                                const CString& strLabel, int nStyle)
{
    ASSERT(nIndex <= m_ColorRanges.size());
    if (nIndex > m_ColorRanges.size()) return;
    tagCOLORRANGE r;
    std::memset(&r, 0, sizeof r);
    r.fMin = fMin;
    r.fMax = fMax;
    r.crColor = color;
    r.nStyle = nStyle;
    r.bTwoAxis = 0;
    wcsncpy(r.szLabel, strLabel, 259);
    r.szLabel[259] = 0;
    if (nIndex == m_ColorRanges.size()) m_ColorRanges.push_back(r);
    else m_ColorRanges[nIndex] = r;
    if (m_pGraph && m_pGraph->GetSafeHwnd()) m_pGraph->Invalidate();
}

void CXGraphAxis::SetColorRangeRect(UINT nIndex, double fMin, double fMax, double fMin2, double fMax2,
                                    COLORREF color, const CString& strLabel, int nStyle)
{
    if (nIndex > m_ColorRanges.size()) {
        ASSERT(FALSE);
        return;
    }
    SetColorRange(nIndex, fMin, fMax, color, strLabel, nStyle);
    m_ColorRanges[nIndex].bTwoAxis = 1;
    m_ColorRanges[nIndex].fMin2 = fMin2;
    m_ColorRanges[nIndex].fMax2 = fMax2;
}

void CXGraphAxis::DeleteColorRange(UINT nIndex)
{
    if (nIndex < m_ColorRanges.size()) m_ColorRanges.erase(m_ColorRanges.begin() + nIndex);
}

tagCOLORRANGE& CXGraphAxis::GetColorRange(UINT nIndex)
{
    ASSERT(nIndex < m_ColorRanges.size());
    if (nIndex >= m_ColorRanges.size()) {
        static tagCOLORRANGE scratch;
        std::memset(&scratch, 0, sizeof scratch);
        return scratch;
    }
    return m_ColorRanges[nIndex];
}

void CXGraphAxis::SetMarker(UINT nIndex, double fValue, COLORREF color, int nPenStyle)
{
    ASSERT(nIndex <= m_AxisMarkers.size());
    if (nIndex > m_AxisMarkers.size()) return;
    tagAXISMARKER m;
    m.fValue = fValue;
    m.crColor = color;
    m.bFlag = true;
    m.bShowValue = true;
    m.nStyle = nPenStyle;
    m.nSize = 1;
    m.lf = FontDescription(m_Font);
    if (m_AxisKind == xAxis) {
        m.lf.lfEscapement = 900;
        m.lf.lfOrientation = 900;
        m.lf.lfClipPrecision = CLIP_LH_ANGLES;
    }
    m.szValueFmt = m_cDisplayFmt;
    if (nIndex == m_AxisMarkers.size()) m_AxisMarkers.push_back(m);
    else m_AxisMarkers[nIndex] = m;
    if (m_pGraph && m_pGraph->GetSafeHwnd()) m_pGraph->Invalidate();
}

tagAXISMARKER& CXGraphAxis::GetMarker(UINT nIndex)
{
    ASSERT(nIndex < m_AxisMarkers.size());
    if (nIndex >= m_AxisMarkers.size()) {
        // A caller error: hand out a scratch record so nothing of the axis is overwritten.
        static tagAXISMARKER scratch;
        scratch = tagAXISMARKER();
        return scratch;
    }
    return m_AxisMarkers[nIndex];
}

void CXGraphAxis::DeleteMarker(UINT nIndex)
{
    if (nIndex < m_AxisMarkers.size()) m_AxisMarkers.erase(m_AxisMarkers.begin() + nIndex);
}

// ---- archive -------------------------------------------------------------------------------

void CXGraphAxis::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (BYTE)m_bAutoScale << (BYTE)(m_bVisible ? 1 : 0) << (BYTE)m_bShowGrid;
        ar << m_cDisplayFmt << m_cLabel;
        ar << m_fInitialMax << m_fInitialMin << m_fMax << m_fMin << m_fStep;
        ar << (LONG)m_nTop << (LONG)m_nLeft << (LONG)m_AxisKind << (LONG)m_nArrowSize << (LONG)m_nTickSize;
        ar << (DWORD)m_crColor << (DWORD)m_crGridColor << (DWORD)m_nGridStyle;
        ar << m_fReservedRoom << (BYTE)m_bDateTime << m_fKeyRoom << m_fSpan;
        ar << (LONG)m_nLength << (LONG)m_nKeySize << (LONG)m_Placement << (BYTE)m_bShowSerieKeys;
        ar << (DWORD)m_ColorRanges.size();
        for (const tagCOLORRANGE& r : m_ColorRanges) {
            BYTE rec[568];
            std::memset(rec, 0, sizeof rec);
            std::memcpy(rec + 0, &r.fMin, 8);
            std::memcpy(rec + 8, &r.fMax, 8);
            std::memcpy(rec + 16, &r.fMin2, 8);
            std::memcpy(rec + 24, &r.fMax2, 8);
            std::memcpy(rec + 32, &r.crColor, 4);
            std::memcpy(rec + 36, &r.nStyle, 4);
            std::memcpy(rec + 40, &r.bTwoAxis, 4);
            std::memcpy(rec + 44, r.szLabel, 520);
            ar.Write(rec, sizeof rec);
        }
        ar << (DWORD)m_AxisMarkers.size();
        for (const tagAXISMARKER& m : m_AxisMarkers) {
            BYTE rec[116];
            std::memset(rec, 0, sizeof rec);
            std::memcpy(rec + 0, &m.fValue, 8);
            std::memcpy(rec + 8, &m.crColor, 4);
            rec[12] = 1;
            rec[13] = m.bShowValue ? 1 : 0;
            int32_t style = m.nStyle;
            std::memcpy(rec + 16, &style, 4);
            int16_t size = m.nSize;
            std::memcpy(rec + 20, &size, 2);
            std::memcpy(rec + 24, &m.lf, 92);
            ar.Write(rec, sizeof rec);
            ar << m.szLabel << m.szValueFmt;
        }
        WriteLogFont(ar, FontDescription(m_Font));
        WriteLogFont(ar, FontDescription(m_TitleFont));
        return;
    }
    BYTE b;
    ar >> b; m_bAutoScale = b != 0;
    ar >> b; m_bVisible = b != 0;
    ar >> b; m_bShowGrid = b != 0;
    XGraphReadText(ar, m_cDisplayFmt, XGraphLimits::FormatLength);
    XGraphReadText(ar, m_cLabel, XGraphLimits::TextLength);
    m_bNumberFormatSet = m_cDisplayFmt != DefaultNumberFormat;
    m_bStepGiven = true;   // the ticks as the file's step lays them out, where they can be
    ar >> m_fInitialMax >> m_fInitialMin >> m_fMax >> m_fMin >> m_fStep;
    LONG l;
    ar >> l; m_nTop = l;
    ar >> l; m_nLeft = l;
    ar >> l; m_AxisKind = l;
    ar >> l; m_nArrowSize = l;
    ar >> l; m_nTickSize = l;
    DWORD d;
    ar >> d; m_crColor = d;
    ar >> d; m_crGridColor = d;
    ar >> d; m_nGridStyle = (int)d;
    ar >> m_fReservedRoom;
    ar >> b; m_bDateTime = b != 0;
    ar >> m_fKeyRoom >> m_fSpan;
    ar >> l; m_nLength = l;
    ar >> l; m_nKeySize = l;
    ar >> l; m_Placement = l;
    ar >> b; m_bShowSerieKeys = b != 0;
    // Sizes are drawn pixel by pixel and ranges are divided: values no axis has mark a
    // damaged record.
    auto in = [&](long v, long lo, long hi) { return v >= lo && v <= hi; };
    const long symbol = XGraphLimits::SymbolSize;
    XGraphCheck(ar, in(m_AxisKind, 0, 1) && in(m_nArrowSize, 0, symbol) && in(m_nKeySize, 0, symbol) &&
                        in(m_nTickSize, -symbol, symbol) && in(m_Placement, 0, 2) && XGraphPenStyleOk(m_nGridStyle));
    for (double v : {m_fInitialMin, m_fInitialMax, m_fMin, m_fMax, m_fStep}) XGraphCheck(ar, std::isfinite(v));
    // The file holds no home step: the stored one when the axis was stored at home.
    const bool home = m_fMin == m_fInitialMin && m_fMax == m_fInitialMax;
    m_fInitialStep = home ? m_fStep : 0.0;
    m_bInitialStepGiven = home;
    // Ranges are held within what their labels can show, as a host's are.
    HoldRange(m_fMin, m_fMax, m_bDateTime);
    HoldRange(m_fInitialMin, m_fInitialMax, m_bDateTime);
    DWORD n;
    ar >> n;
    if ((ULONGLONG)n * 568 > ar.BytesLeft()) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    for (DWORD i = 0; i < n; ++i) {
        BYTE rec[568];
        ar.EnsureRead(rec, sizeof rec);
        tagCOLORRANGE r;
        std::memcpy(&r.fMin, rec + 0, 8);
        std::memcpy(&r.fMax, rec + 8, 8);
        std::memcpy(&r.fMin2, rec + 16, 8);
        std::memcpy(&r.fMax2, rec + 24, 8);
        std::memcpy(&r.crColor, rec + 32, 4);
        std::memcpy(&r.nStyle, rec + 36, 4);
        std::memcpy(&r.bTwoAxis, rec + 40, 4);
        std::memcpy(r.szLabel, rec + 44, 520);
        r.szLabel[259] = 0;
        m_ColorRanges.push_back(r);
    }
    ar >> n;
    if ((ULONGLONG)n * 116 > ar.BytesLeft()) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    for (DWORD i = 0; i < n; ++i) {
        BYTE rec[116];
        ar.EnsureRead(rec, sizeof rec);
        tagAXISMARKER m;
        std::memcpy(&m.fValue, rec + 0, 8);
        std::memcpy(&m.crColor, rec + 8, 4);
        m.bFlag = rec[12] != 0;
        m.bShowValue = rec[13] != 0;
        int32_t style;
        std::memcpy(&style, rec + 16, 4);
        m.nStyle = style;
        int16_t size;
        std::memcpy(&size, rec + 20, 2);
        m.nSize = size;
        std::memcpy(&m.lf, rec + 24, 92);
        XGraphCheck(ar, XGraphFontOk(m.lf) && m.nSize >= 0 && m.nSize <= XGraphLimits::PenWidth &&
                            XGraphPenStyleOk(m.nStyle));
        XGraphReadText(ar, m.szLabel, XGraphLimits::TextLength);
        XGraphReadText(ar, m.szValueFmt, XGraphLimits::FormatLength);
        m_AxisMarkers.push_back(m);
    }
    LOGFONT lf;
    ReadLogFont(ar, lf);
    SetFont(&lf);
    ReadLogFont(ar, lf);
    SetTitleFont(&lf);
}
