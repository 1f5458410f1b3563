// One curve of a chart: its points, the axes it is plotted against, its pen, markers, fill,
// name, and the segments of its last drawing for hit tests.
#pragma once
#include "xgraphobjectbase.h"
#include <vector>

// End points of one line segment, given in the same order as the first four arguments of HitTest
// and AddHitSegment.
struct tagHITTEST {
    int x1;
    int y1;
    int x2;
    int y2;
};

// Flat copy of a curve's settings.
struct tagSERIESETTINGS {
    // Each int field matches the curve member of the same name. The curve's bool flags are held
    // here as BYTE, and GetSettings fills the structure.
    int nCount, nFirstIndex, nLastIndex, nXAxis, nYAxis, nIndex, nLineSize, nFillStyle, nMarkerStyle,
        nMarkerType, nMarkerSize, nLineStyle;
    BYTE bFlag, bShowMarker, bFillBeneath;
    short nFillCurve;
    BYTE bFillTransparent;
    COLORREF crFillColor;
    wchar_t szLabel[260];
    int nDrawStyle;
};

// Coefficients of the last polynomial trend of a curve.
struct CPolynomialSolver {
    // nCoefficients counts how many leading entries of dCoefficients are in use, so it must stay
    // within 0 to 21.
    int nCoefficients = 0;
    double dCoefficients[21] = {};
};

class CXGraphDataSerie : public CXGraphObject {
    DECLARE_SERIAL(CXGraphDataSerie)
public:
    CXGraphDataSerie();
    CXGraphDataSerie(const CXGraphDataSerie& src);
    CXGraphDataSerie& operator=(const CXGraphDataSerie& src);
    virtual ~CXGraphDataSerie();

    virtual void Serialize(CArchive& ar);
    virtual void Draw(CDC* pDC);
    void DrawMarkers(CDC* pDC);

    // Static, so it reads no curve state: it tests the point px,py against one segment drawn with
    // the given pen width. This lets it test any stored segment.
    static BOOL HitTest(int x1, int y1, int x2, int y2, int px, int py, int nPenWidth);
    void AddHitSegment(int x1, int y1, int x2, int y2);
    void ResetIndexRange();
    void GetSettings(tagSERIESETTINGS* pSettings) const;

    // Points: copied and owned when bCopy is set, otherwise the caller's array, which the
    // caller keeps alive and unchanged in size while the curve refers to it.
    void SetPoints(tagSERIEPOINT* pData, int nCount, bool bCopy);

    void SetName(const CString& s) { m_cLabel = s; }
    CString GetName() const { return m_cLabel; }
    // Sets the fill flag and the partner curve's index together; SetFillPartner changes only the
    // partner.
    void SetFillArea(bool bFill, short nPartner) { m_bFillBeneath = bFill; m_nFillCurve = nPartner; }
    bool GetFillArea() const { return m_bFillBeneath; }
    void SetFillPartner(short n) { m_nFillCurve = n; }
    short GetFillPartner() const { return m_nFillCurve; }
    void SetFillStyle(int n) { m_nFillStyle = n; }
    int GetFillStyle() const { return m_nFillStyle; }
    void SetFillTransparent(bool b) { m_bFillTransparent = b; }
    bool GetFillTransparent() const { return m_bFillTransparent; }
    void SetFillColor(COLORREF c) { m_crFillColor = c; }
    COLORREF GetFillColor() const { return m_crFillColor; }
    void SetLineWidth(int n) { m_nLineSize = n; }
    int GetLineWidth() const { return m_nLineSize; }
    void SetLineStyle(int n) { m_nLineStyle = n; }
    int GetLineStyle() const { return m_nLineStyle; }
    void SetMarkerType(int n) { m_nMarkerType = n; }
    int GetMarkerType() const { return m_nMarkerType; }
    void SetMarkerSize(int n) { m_nMarkerSize = n; }
    int GetMarkerSize() const { return m_nMarkerSize; }
    void SetMarkerStyle(int n) { m_nMarkerStyle = n; }
    int GetMarkerStyle() const { return m_nMarkerStyle; }
    void SetShowMarkers(bool b) { m_bShowMarker = b; }
    bool GetShowMarkers() const { return m_bShowMarker; }
    void SetDrawStyle(int n) { m_nDrawStyle = n; }
    int GetDrawStyle() const { return m_nDrawStyle; }
    int GetIndex() const { return m_nIndex; }
    int GetCount() const { return m_nCount; }
    int GetXAxisIndex() const { return m_nXAxis; }
    int GetYAxisIndex() const { return m_nYAxis; }
    // The raw array. Whether the curve owns it is given by GetOwnsPoints; when it does not, the
    // caller's array must outlive the curve.
    tagSERIEPOINT* GetData() const { return m_pData; }
    bool GetOwnsPoints() const { return m_bAutoDelete; }

    // Holds m_nCount points. The curve owns them only while m_bAutoDelete is set; otherwise they
    // are the caller's array as passed to SetPoints.
    tagSERIEPOINT* m_pData;
    int m_nCount;
    int m_nFirstIndex;
    int m_nLastIndex;
    // Indices into the chart's x and y axes. Readers such as the label's Draw check them against
    // the chart's axis counts before converting through them.
    int m_nXAxis;
    int m_nYAxis;
    int m_nIndex;
    int m_nLineSize;
    int m_nFillStyle;
    int m_nMarkerStyle;
    int m_nMarkerType;
    int m_nMarkerSize;
    int m_nLineStyle;
    bool m_bAutoDelete;
    bool m_bShowMarker;
    bool m_bFillBeneath;
    bool m_bFillTransparent;
    COLORREF m_crFillColor;
    CString m_cLabel;
    int m_nDrawStyle;
    // Index of the partner curve used for the fill, set together with m_bFillBeneath by
    // SetFillArea.
    short m_nFillCurve;
    // Segments that AddHitSegment appends, each one testable with HitTest.
    std::vector<tagHITTEST> m_HitTestSegments;
    CPolynomialSolver m_PS;

private:
    void FreePoints();
};
