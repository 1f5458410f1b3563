// One axis of a chart: a value range mapped onto a length in pixels, its tick step, zoom
// history, fonts, title, label format, colour bands and marker lines.
#pragma once
#include "xgraphobjectbase.h"
#include "dcex.h"
#include <vector>

struct tagZOOM {
    double fMin;
    double fMax;
};

// A band behind the curves, over this axis's range low..high; two-axis bands are limited to
// low2..high2 on the other axis too (X axis 0 for a Y-axis band, Y axis 0 for an X-axis band).
struct tagCOLORRANGE {
    double fMin;
    double fMax;
    double fMin2;
    double fMax2;
    COLORREF crColor;
    int nStyle;          // 0..5 hatch style, 6 outline only
    int bTwoAxis;
    wchar_t szLabel[260];
};

// A line across the plot at a value of this axis.
struct tagAXISMARKER {
    double fValue;
    COLORREF crColor;
    bool bFlag;
    bool bShowValue;
    int nStyle;
    short nSize;
    LOGFONT lf;
    CString szLabel;
    CString szValueFmt;
};

// One tick of a logarithmic scale; the powers of ten carry a label.
struct tagLOGTICK {
    double fValue;
    bool bLabel;
};

// One tick of a linear axis: its value and its label.
struct tagTICK {
    double fValue;
    CString strLabel;
};

class CXGraphAxis : public CXGraphObject {
    DECLARE_SERIAL(CXGraphAxis)
public:
    enum EAxisKind { xAxis = 0, yAxis = 1 };
    // A text the axis draws: its text and rectangle in the chart's units.
    struct tagDRAWNLABEL {
        CString strText;
        CRect rect;
    };
    enum EAxisPlacement { apLeft = 0, apRight = 1, apAutomatic = 2 };

    CXGraphAxis();
    CXGraphAxis(const CXGraphAxis& src);
    CXGraphAxis& operator=(const CXGraphAxis& src);
    virtual ~CXGraphAxis();

    virtual void Serialize(CArchive& ar);
    virtual void Draw(CDC* pDC);

    // Ranges
    bool SetRange(double fMin, double fMax, double fStep = 0.0);
    bool SetInitialRange(double fMin, double fMax);
    void ResetRange();
    void GetRange(double* pMin, double* pMax, double* pStep) const;
    void SetFirstTickValue(double fValue) { m_fFirstTickValue = fValue; }
    double GetFirstTickValue() const { return m_fFirstTickValue; }
    void AutoStep();
    void AutoScale(CDC* pDC);
    void ScaleRange(double fFactor);
    static void GetNiceStep(double* pStep, int nCount, double fMin, double fMax);
    static void GetNiceTimeStep(double* pStep, int nCount, double fMin, double fMax);
    static void AlignRangeToStep(double* pMin, double* pMax, double fStep);
    static void AlignTimeRangeToStep(double* pMin, double* pMax, double fStep);
    // The narrowest span a gesture zooms a linear axis to around these values: below it the
    // values' own rounding shows in their labels and moves them off their grid lines. On a
    // date axis two seconds.
    static double MinSpan(double fMin, double fMax, bool bDateTime);
    // A range as a gesture (wheel, key, drag, rubber band) moves it: the ends move by fLo and
    // fHi, in value units on a linear scale and in decades on a logarithmic one. A zoom stops
    // at MinSpan (one decade on a logarithmic scale), and a logarithmic range stays within
    // the decades the axis can show (LogFloor to LogCeiling). False when the range cannot
    // move that way (a zoom already at its limit, a reversed result); the ends are then left.
    static bool MoveRange(double& fMin, double& fMax, double fLo, double fHi, bool bLog, bool bDateTime);
    // A linear range as a host or a file sets it, brought within what its labels can show: a
    // span below MinSpan widens to it around its middle, and a date range is held within the
    // years a date prints in (DateFloor to DateCeiling). Ends that are not finite or reversed
    // are left to the caller.
    static void HoldRange(double& fMin, double& fMax, bool bDateTime);
    // The same on this axis, setting the range with a step the chart chooses. MoveBy: each
    // end by its fraction of fSpan on a linear scale, of the decades shown on a logarithmic
    // one. MoveTo: onto lo..hi, within the limits.
    bool MoveBy(double fLoFraction, double fHiFraction, double fSpan);
    bool MoveTo(double fLo, double fHi);
    static constexpr double LogFloor = 1e-16;
    static constexpr double LogCeiling = 1e300;
    // 100-01-01 00:00:00 and 9999-12-31 23:59:59, the first and last dates that print (as
    // values and as positions along the time line alike).
    static constexpr double DateFloor = -657434.0;
    static constexpr double DateCeiling = 2958465.0 + 86399.0 / 86400.0;

    // Where a value lies along a linear axis's scale, before it is mapped to pixels: the value
    // itself, on a date axis its days along the time line (AfxDateToDays), so that dates
    // before 1899-12-30 lie in the order of their times; ValueAt is the inverse, PositionSpan
    // the range's extent on that scale. Steps, spans and gestures count on it.
    double Position(double fValue) const;
    double ValueAt(double fPosition) const;
    double PositionSpan() const;

    // Conversion
    CPoint ValueToPoint(tagSERIEPOINT value);
    double PointToValue(int nPixel);
    void FindPointIndex(int& nIndex, double fX, int nCurve);

    // Fonts
    void SetFont(const CString& strFace, int nHeight, int nWeight);
    void SetTitleFont(const CString& strFace, int nHeight, int nWeight);
    void SetFont(const LOGFONT* pLogFont);
    void SetTitleFont(const LOGFONT* pLogFont);
    CFont& GetFont() { return m_Font; }
    CFont& GetTitleFont() { return m_TitleFont; }

    // Drawing parts
    void DrawLog(CDC* pDC);
    void DrawArrow(CDC* pDC, int x, int y, int nDirection, int nSize);
    void DrawColorRanges(CDC* pDC);
    void DrawMarkers(CDC* pDC);
    int DrawSerieKeys(CDC* pDC, bool bDraw);
    void DrawSerieKey(CDC* pDC, int x, int y, int nNumber, int nSize, COLORREF color, bool bMarker);
    int GetMaxLabelHeight(CDC* pDC);
    int GetMaxLabelWidth(CDC* pDC);
    CSize GetTitleSize(CDC* pDC) const;
    CString FormatLabel(double fValue) const;
    // The ticks a linear axis draws, in ascending order, each labelled with its value as the
    // number format prints it (without a host's format, or with one too long to read, with the
    // decimals the step needs, the same for every label).
    // With a step the host gave (SetRange with a step, or a file) the ticks are counted from
    // the origin as the host laid them out: an X axis's first tick value, a Y axis's minimum.
    // With a step the chart chose (every gesture, automatic scaling, Home), and wherever the
    // host's ticks will not do, they lie on the whole multiples of a round step (1, 2 or 5 x
    // 10^n; on date axes a step of the time table from 1970): the smallest, from the axis's
    // step up, at which every label says its own value and differs from its neighbour's and,
    // given a context and the pixels per value unit, clears its neighbour. Two labels at
    // least wherever two can stand apart: where the host's format cannot give two (a zoom
    // below its last decimal, a range around zero) the labels take the decimals their step
    // needs (on a date axis the date, time or seconds, the first label of a new day with its
    // date), an X axis whose first tick value leaves fewer than two is labelled from its
    // minimum, and finer round steps are tried. No X tick lies at the maximum; given a
    // context, no label reaches into the title. At most MaxTicks; none for a range that is
    // empty or not finite.
    std::vector<tagTICK> GetTicks() const;
    std::vector<tagTICK> GetTicks(CDC* pDC, double fPixelsPerUnit) const;
    // Label text of a value in the format of the ticks the axis draws.
    CString FormatTickLabel(double fValue) const;
    // Size of a label in the label font, selected unscaled.
    CSize MeasureLabel(CDC* pDC, const CString& strLabel) const;
    // The smallest step of 1, 2 or 5 x 10^n that is not below fRaw; 0 for a step that is not
    // positive and finite.
    static double RoundStep(double fRaw);
    // The same among 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6 and 8 x 10^n.
    static double FineStep(double fRaw);
    // The smallest step of the time table (days) not below fRawDays; beyond the table a round
    // number of days.
    static double RoundTimeStep(double fRawDays);
    // Pixels between an X label and its neighbour at the least; a right-hand Y axis's labels
    // keep this much from their tick marks.
    enum { LabelGap = 3 };
    enum { MaxTicks = 2000 };
    // The longest label of a host's number format the chart prints, room for the 17 digits a
    // double holds with sign, point and decimals: beyond it ("%5.1f" prints 1e97 with 99
    // digits) a number axis labels in a short format of its own.
    enum { MaxLabelLength = 24 };
    // Whether the labels of a linear axis are in the host's number format: one was given and
    // prints the ends of the range in MaxLabelLength characters (a logarithmic axis decides
    // in GetLogLabels, which also asks that each decade's label says its value).
    bool UsesHostFormat() const;
    // Ticks of a logarithmic scale over min..max: 1, 2, ... 9 times every power of ten that
    // lie inside the range, in ascending order (a range between two of them has the multiples
    // of a finer power of ten); none for a range that is not positive. With nEvery above 1
    // only the decades whose exponent is a multiple of it are labelled.
    static std::vector<tagLOGTICK> GetLogTicks(double fMin, double fMax, int nEvery = 1);
    // The labelled decades of a logarithmic axis with their texts (a range without a decade
    // inside it labels its ticks instead): in the number format when it tells every one of
    // them apart at its value in MaxLabelLength characters, otherwise in the shortest form of
    // each ("1e-05", "0.001", "1e+06"). Given a context and the pixels per decade, only every
    // second, fifth, tenth ... decade is labelled, as far apart as the labels need (the ticks
    // of a range without a decade: each that clears the last one kept), none reaching into
    // the title; where that leaves no label, the multiples inside the range that fit are.
    std::vector<tagTICK> GetLogLabels(CDC* pDC = nullptr, double fPixelsPerDecade = 0.0) const;
    // The room the axis takes along itself as the next drawing lays it out: the reserved
    // and key rooms and the length (from the plot rectangle and origin the chart set).
    void MeasureLength(CDC* pDC);
    // The pixels per value unit (per decade on a logarithmic scale) at the length.
    double PixelsPerUnit() const;
    // How far the labels the next drawing places reach beyond the window, left and right
    // (X axes; 0 where they stay inside).
    void LabelOverhang(CDC* pDC, const CRect& window, int& nLeft, int& nRight);

    // How much of itself the axis draws. The chart's layout lowers it on a chart too small
    // for everything: first the title and the keys go, then the labels, then the axis itself
    // (line, ticks and grid; its colour bands and marker lines stay, as the curves do).
    enum EDetail { dtAll = 0, dtNoTitle = 1, dtNoLabels = 2, dtNothing = 3 };
    void SetDetail(int nDetail) { m_nDetail = nDetail; }
    int GetDetail() const { return m_nDetail; }
    bool ShowsTitle() const { return m_nDetail < dtNoTitle && !m_cLabel.IsEmpty(); }
    bool ShowsLabels() const { return m_nDetail < dtNoLabels; }
    // The room the axis takes across itself at its detail, without the spacing between axes:
    // an X axis's height below the plot, a Y axis's width beside it; 0 when it draws nothing.
    int GetRoomAcross(CDC* pDC);
    // The tick labels the next drawing places (from the plot rectangle, origin and length the
    // chart set), with their rectangles in the chart's units; none when it shows no labels.
    std::vector<tagDRAWNLABEL> PlaceLabels(CDC* pDC);
    // Where the next drawing places the title; empty when it shows none.
    CRect TitleRect(CDC* pDC) const;
    // The title's rectangle when it shows something a label could run into (a title of
    // blanks, the axis's own " ", does not); else empty.
    CRect TitleObstacle(CDC* pDC) const;
    // Whether a label placed at rc is drawn: whole inside the window, clear of the title.
    bool LabelShown(const CRect& rc, const CRect& window, const CRect& title) const;
    // Whether the next drawing shows a label of this axis.
    bool ShowsALabel(CDC* pDC);

    // Colour bands and markers
    void SetColorRange(UINT nIndex, double fMin, double fMax, COLORREF color, const CString& strLabel,
                       int nStyle);
    void SetColorRangeRect(UINT nIndex, double fMin, double fMax, double fMin2, double fMax2,
                           COLORREF color, const CString& strLabel, int nStyle);
    void DeleteColorRange(UINT nIndex);
    void ClearColorRanges() { m_ColorRanges.clear(); }
    int GetColorRangeCount() const { return (int)m_ColorRanges.size(); }
    tagCOLORRANGE& GetColorRange(UINT nIndex);
    void SetMarker(UINT nIndex, double fValue, COLORREF color, int nPenStyle);
    tagAXISMARKER& GetMarker(UINT nIndex);
    void DeleteMarker(UINT nIndex);
    int GetMarkerCount() const { return (int)m_AxisMarkers.size(); }

    // Accessors
    void SetAutoScale(bool b) { m_bAutoScale = b; }
    bool GetAutoScale() const { return m_bAutoScale; }
    void SetDateTime(bool b) { m_bDateTime = b; }
    bool GetDateTime() const { return m_bDateTime; }
    void SetShowGrid(bool b) { m_bShowGrid = b; }
    bool GetShowGrid() const { return m_bShowGrid; }
    void SetShowSerieKeys(bool b) { m_bShowSerieKeys = b; }
    bool GetShowSerieKeys() const { return m_bShowSerieKeys; }
    void SetNumberFormat(const CString& s) { m_cDisplayFmt = s; m_bNumberFormatSet = true; }
    CString GetNumberFormat() const { return m_cDisplayFmt; }
    void SetTitle(const CString& s) { m_cLabel = s; }
    CString GetTitle() const { return m_cLabel; }
    void SetGridColor(COLORREF c) { m_crGridColor = c; }
    COLORREF GetGridColor() const { return m_crGridColor; }
    void SetGridStyle(int n) { m_nGridStyle = n; }
    int GetGridStyle() const { return m_nGridStyle; }
    void SetTextColor(COLORREF c) { m_crTextColor = c; }
    void SetArrowSize(int n) { m_nArrowSize = n; }
    int GetArrowSize() const { return m_nArrowSize; }
    void SetKeySize(int n) { m_nKeySize = n; }
    int GetKeySize() const { return m_nKeySize; }
    void SetTickLength(int n) { m_nTickSize = n; }
    int GetTickLength() const { return m_nTickSize; }
    void SetPlacement(int n) { m_Placement = n; }
    int GetPlacement() const { return m_Placement; }
    int GetLength() const { return m_nLength; }
    double GetSpan() const { return m_fSpan; }

    std::vector<tagCOLORRANGE> m_ColorRanges;
    std::vector<tagZOOM> m_ZoomHistory;
    std::vector<tagAXISMARKER> m_AxisMarkers;
    double m_fInitialMin;
    double m_fInitialMax;
    double m_fMin;
    double m_fMax;
    double m_fStep;
    double m_fReservedRoom;
    double m_fKeyRoom;
    double m_fSpan;
    double m_fFirstTickValue;
    int m_nTop;        // origin y
    int m_nLeft;       // origin x
    int m_nLength;
    CRect m_clChart;   // the chart's area inside its margins
    // The tick labels of the last drawing: text and rectangle in the chart's units; and its
    // other texts: the title (empty rectangle when none was drawn) and the marker texts.
    std::vector<tagDRAWNLABEL> m_DrawnLabels;
    CRect m_DrawnTitle;
    std::vector<tagDRAWNLABEL> m_DrawnMarkerTexts;
    int m_nDetail;     // EDetail, set by the chart's layout
    int m_nLabelDrop;  // X axes: pixels between the tick marks and the row of labels and title
    bool m_bScaled;    // the chart's layout scaled the axis for the drawing that follows
    CFont m_Font;
    CFont m_TitleFont;
    int m_AxisKind;
    int m_AxisType;    // 1 linear, 0 logarithmic
    int m_Placement;
    bool m_bShowSerieKeys;
    bool m_bDateTime;
    bool m_bShowGrid;
    bool m_bAutoScale;
    CString m_cLabel;
    CString m_cDisplayFmt;
    bool m_bNumberFormatSet;   // a host or the file gave the format; else ticks choose decimals
    bool m_bStepGiven;         // a host or the file gave the step; else the chart chose it
    double m_fInitialStep;     // the step of the home range, restored by ResetRange (0: none)
    bool m_bInitialStepGiven;  // ... and whether a host gave it
    int m_nArrowSize;
    int m_nKeySize;
    int m_nTickSize;
    COLORREF m_crGridColor;
    COLORREF m_crTextColor;
    int m_nGridStyle;

protected:
    CRect PlotRect() const;
    // Pixels come from doubles that may lie far outside any window; they are kept inside the
    // range the system's drawing accepts.
    static int ToPixel(double v);
    // The drawing shared by both scales; bScale runs this axis's automatic scaling first,
    // bMarkers draws the marker lines.
    void DrawBody(CDCEx* pDC, bool bLog, bool bScale = true, bool bMarkers = true);
    // The chart's window (on paper its print rectangle): labels are drawn only inside it.
    CRect Window() const;
    // The ticks that carry labels at the length, and their labels placed.
    std::vector<tagTICK> LabelTicks(CDC* pDC) const;
    std::vector<tagDRAWNLABEL> PlaceLabels(CDC* pDC, const std::vector<tagTICK>& ticks);

private:
    CString FormatWith(const CString& fmt, double fValue) const;
    // Labels of values of a logarithmic scale: in the number format where it says every one
    // of them, else each in its shortest form.
    std::vector<tagTICK> LogLabelTexts(const std::vector<double>& values) const;
    // The format of tick labels for a step counted from origin: the number format, or with
    // bOwnDecimals (or no format from a host) the decimals the step needs.
    CString TickFormat(double fStep, double fOrigin, bool bOwnDecimals = false) const;
    // How the ticks origin + k x step from fBound on fare (GetTicks). With bDatedFirst the
    // first label of times of day shown in place of the host's date format gives the date.
    enum class GridFit : int;
    GridFit TicksOnGrid(double fOrigin, double fStep, double fBound, bool bOwnDecimals, bool bDatedFirst, CDC* pDC,
                        double fPixelsPerUnit, double fLabelEnd, std::vector<tagTICK>& ticks, CString& fmt) const;
    // The ticks of GetTicks and the format of their labels (the number format when none).
    std::vector<tagTICK> Ticks(CDC* pDC, double fPixelsPerUnit, CString& fmt) const;
    // The step the chart chooses for the current range: one label per label size on a shown
    // chart (AutoStep), a tenth of the span otherwise, rounded up to a round step.
    void ChooseStep();
    // A tenth of the span rounded up to a round step (a time step on date axes).
    void StepOfATenth();
    void DrawLinear(CDCEx* pDC);
};

// Remainder of a by b carrying the sign of a (b > 0).
double StepRemainder(double a, double b);
// Rounds x half away from zero to the given number of decimals.
double RoundValue(double x, int nDecimals);
// What the chart shows in place of a value that is not a number or is infinite.
constexpr const wchar_t* NoValueText = L"--";
// Formats a value with a printf format of one floating-point conversion; a format that is not
// of that form is replaced by "%5.1f" so that no format can read arguments that are not there.
// A value the format prints as zero prints without a minus sign; one that is not finite
// prints as NoValueText.
CString FormatDoubleSafe(const CString& strFormat, double fValue);
// Formats a date with a time format of date and time conversions only; any other format
// gives the date and time in a fixed form. A value that is not finite prints as NoValueText.
CString FormatDateSafe(const CString& strFormat, double fDate);
