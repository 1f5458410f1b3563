/*
 * Tests the chart's file archive and bitmap export by driving CXGraph through disk files in a
 * temporary folder. Most tests save a chart with `Save`, read the bytes back or patch them, and
 * then `Load` them into another chart, checking what arrives and what is left unchanged. Some
 * archives are built by hand through `CArchive`, with byte patterns located by `Find`, to produce
 * truncated, patched and malformed input. `TempFolder` gives each test its own folder, and its
 * `Files` listing shows whether a save left a temporary file behind.
 */
#include <gtest/gtest.h>
#include "chart_fixture.h"
#include "full_chart.h"
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file name in a folder of its own, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder()
    {
        wchar_t base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        // The folder name joins the temp path, the process id and the tick count, so parallel runs
        // of the suite get different folders.
        m_dir.Format(L"%schartarc%lu_%lu", base, ::GetCurrentProcessId(), ::GetTickCount());
        ::CreateDirectoryW(m_dir, nullptr);
    }
    ~TempFolder()
    {
        // Only plain files are deleted before the folder is removed; the tests create no
        // subfolders, so `RemoveDirectoryW` finds the folder empty.
        for (const CString& f : Files()) ::DeleteFileW(m_dir + L"\\" + f);
        ::RemoveDirectoryW(m_dir);
    }
    CString Path(LPCWSTR name) const { return m_dir + L"\\" + name; }
    std::vector<CString> Files() const
    {
        std::vector<CString> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW(m_dir + L"\\*", &fd);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            // Directory entries, including "." and "..", are skipped, so the count is just the
            // files a test wrote.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
        return names;
    }

private:
    CString m_dir;
};

std::vector<BYTE> ReadAll(const CString& path)
{
    std::ifstream f((LPCWSTR)path, std::ios::binary);
    // Reads the whole file in binary mode; a missing file gives an empty vector, which the failure
    // checks compare against.
    return std::vector<BYTE>(std::istreambuf_iterator<char>(f), {});
}

void WriteAll(const CString& path, const std::vector<BYTE>& bytes)
{
    // `trunc` lets a short damaged archive fully replace a longer one written earlier at the same
    // path.
    std::ofstream f((LPCWSTR)path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

// Archive bytes written by hand through the class library's archive.
std::vector<BYTE> Archive(const std::function<void(CArchive&)>& write)
{
    CMemFile mem;
    {
        // The archive lives in its own scope and is closed before the memory file's bytes are
        // taken, so everything it buffered has reached `mem`.
        CArchive ar(&mem, CArchive::store);
        write(ar);
        ar.Close();
    }
    return mem.Data();
}

// Writes a chart object's leading fields by hand: seven one-byte values, the rectangle's four
// edges as LONGs, then a zero DWORD. The short-rows case puts this record right after the bitmap's
// class.
void ObjectRecord(CArchive& ar, CRect rc)
{
    for (int i = 0; i < 7; ++i) ar << (BYTE)1;
    ar << (LONG)rc.left << (LONG)rc.top << (LONG)rc.right << (LONG)rc.bottom << (DWORD)0;
}

size_t Find(const std::vector<BYTE>& hay, const std::string& needle)
{
    // Each byte is compared with the needle's char cast to BYTE, so chars above 0x7F, which are
    // negative as `char`, match their byte values. The result is the offset of the first match, or
    // npos.
    auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                          [](BYTE a, char b) { return a == (BYTE)b; });
    return it == hay.end() ? std::string::npos : (size_t)(it - hay.begin());
}

CXGraphObject* ObjectAt(CXGraph& g, int i)
{
    // `FindIndex` walks the object list to the i-th position; callers pass indices below
    // `GetObjectCount()`. The cast assumes every element is a `CXGraphObject`.
    return static_cast<CXGraphObject*>(g.m_Objects.GetAt(g.m_Objects.FindIndex(i)));
}

} // namespace

TEST(ChartArchive, RoundTripOfSettingsCurvesAxesAndObjects)
{
    TempFolder dir;
    CString path = dir.Path(L"chart.xgr");
    ChartHost host;
    FullChart full(host.m_graph);
    // Flag value 7 is used wherever a test wants settings, curves and objects all written.
    ASSERT_TRUE(host.m_graph.Save(path, 7)) << (LPCWSTR)host.m_graph.GetArchiveError();

    // The class name is written once; the second label refers to it by index.
    std::vector<BYTE> bytes = ReadAll(path);
    std::string labelRef = std::string("\xFF\xFF\x01\x00\x0C\x00", 6) + "CXGraphLabel";
    size_t first = Find(bytes, labelRef);
    ASSERT_NE(first, std::string::npos);
    // The search starts just past the first name, so a second full copy of the class name anywhere
    // later fails the test.
    EXPECT_EQ(Find(std::vector<BYTE>(bytes.begin() + first + labelRef.size(), bytes.end()), "CXGraphLabel"), std::string::npos);

    CXGraph g;
    // White is set before loading so that the expected colour below proves the file's settings
    // replaced the target's own.
    g.SetBackColor(0xFFFFFF);
    ASSERT_TRUE(g.Load(path)) << (LPCWSTR)g.GetArchiveError();

    EXPECT_EQ(g.m_crBackColor, 0x102030u);
    EXPECT_EQ(g.m_crInnerColor, 0x405060u);
    EXPECT_EQ(g.m_crGraphColor, 0x708090u);
    EXPECT_FALSE(g.m_bDoubleBuffer);
    EXPECT_FALSE(g.m_bShowLegend);
    EXPECT_EQ(g.m_LegendAlignment, 0);
    EXPECT_EQ(g.m_nLeftMargin, 7);
    EXPECT_EQ(g.m_nBottomMargin, 40);
    EXPECT_EQ(g.m_nAxisSpace, 6);
    EXPECT_EQ(g.m_nSnapRange, 12);
    EXPECT_FALSE(g.m_bSnapCursor);
    EXPECT_EQ(g.m_nSelectedSerie, 1);

    ASSERT_EQ(g.GetCurveCount(), 2);
    CXGraphDataSerie* s0 = g.GetCurve(0);
    EXPECT_EQ(s0->GetName(), CString(L"Trace"));
    EXPECT_EQ(s0->GetLineWidth(), 3);
    EXPECT_EQ(s0->GetMarkerType(), 5);
    EXPECT_TRUE(s0->GetShowMarkers());
    EXPECT_TRUE(s0->GetFillArea());
    EXPECT_EQ(s0->GetFillPartner(), -1);
    EXPECT_TRUE(s0->GetOwnsPoints());
    // A different data pointer, together with `GetOwnsPoints`, shows that the loaded curve holds
    // its own copy of the points, not the saved chart's vector.
    EXPECT_NE(s0->GetData(), full.a.data());
    EXPECT_EQ(s0->GetOwner(), &g);
    ASSERT_EQ(s0->GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s0->GetData()[i].x, full.a[i].x);
        EXPECT_EQ(s0->GetData()[i].y, full.a[i].y);
    }
    CXGraphDataSerie* s1 = g.GetCurve(1);
    EXPECT_EQ(s1->GetName(), CString(L"Reference"));
    EXPECT_EQ(s1->GetColor(), 0x00AA00u);
    EXPECT_EQ(s1->GetYAxisIndex(), 1);
    EXPECT_EQ(s1->GetData()[2].y, 15.0);

    ASSERT_EQ(g.GetXAxisCount(), 1);
    ASSERT_EQ(g.GetYAxisCount(), 2);
    CXGraphAxis* x = g.GetXAxis(0);
    EXPECT_EQ(x->GetTitle(), CString(L"inch"));
    EXPECT_EQ(x->GetNumberFormat(), CString(L"%4.2f"));
    EXPECT_EQ(x->m_AxisKind, CXGraphAxis::xAxis);
    EXPECT_EQ(x->GetOwner(), &g);
    ASSERT_EQ(x->GetColorRangeCount(), 1);
    const tagCOLORRANGE& band = x->GetColorRange(0);
    EXPECT_EQ(band.fMin, 0.5);
    EXPECT_EQ(band.fMax2, 4.0);
    EXPECT_EQ(band.bTwoAxis, 1);
    EXPECT_EQ(band.nStyle, 3);
    EXPECT_STREQ(band.szLabel, L"pass band");
    ASSERT_EQ(x->GetMarkerCount(), 1);
    EXPECT_EQ(x->GetMarker(0).fValue, 1.25);
    EXPECT_EQ(x->GetMarker(0).nStyle, PS_DASH);
    EXPECT_EQ(x->GetMarker(0).szLabel, CString(L"end of probe"));
    EXPECT_EQ(x->GetMarker(0).lf.lfEscapement, 900);
    CXGraphAxis* y1 = g.GetYAxis(1);
    EXPECT_EQ(y1->GetTitle(), CString(L"ohm"));
    double lo, hi, step;
    y1->GetRange(&lo, &hi, &step);
    EXPECT_EQ(lo, 5.0);
    EXPECT_EQ(hi, 25.0);
    EXPECT_EQ(y1->m_fInitialMax, 25.0);
    EXPECT_EQ(y1->GetColorRange(0).nStyle, 6);

    ASSERT_EQ(g.m_Measures.size(), 1u);
    EXPECT_EQ(g.m_Measures[0].nCurve2, 1);
    EXPECT_EQ(g.m_Measures[0].nIndex2, 2);

    // The read-out label stays the chart's own head; the four objects follow in order.
    ASSERT_EQ(g.GetObjectCount(), 5);
    // Index 0 is the chart's member `m_CursorLabel` itself, not a loaded copy; the four stored
    // objects take indices 1 to 4.
    EXPECT_EQ(ObjectAt(g, 0), &g.m_CursorLabel);
    auto* l1 = dynamic_cast<CXGraphLabel*>(ObjectAt(g, 1));
    auto* l2 = dynamic_cast<CXGraphLabel*>(ObjectAt(g, 2));
    auto* note = dynamic_cast<CXGraphDataNotation*>(ObjectAt(g, 3));
    auto* pic = dynamic_cast<CXGraphBitmap*>(ObjectAt(g, 4));
    ASSERT_TRUE(l1 && l2 && note && pic);
    EXPECT_EQ(l1->GetText(), CString(L"first label"));
    EXPECT_EQ(l1->m_clRect, CRect(10, 20, 110, 60));
    EXPECT_EQ(l1->m_crTextColor, 0x0000C0u);
    EXPECT_EQ(l1->m_nAlignment, 1u);
    LOGFONT lf;
    l1->m_Font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, 18);
    EXPECT_STREQ(lf.lfFaceName, L"Times New Roman");
    EXPECT_EQ(l2->GetText(), CString(L"second\r\nlabel"));
    EXPECT_EQ(note->m_nCurve, 0);
    EXPECT_EQ(note->m_nIndex, 2);
    EXPECT_EQ(note->m_fYVal, 2.0);
    EXPECT_EQ(note->m_cText.Left(6), CString(L"[3] : "));
    ASSERT_NE(pic->m_pBitmap, nullptr);
    BITMAP bm = {};
    pic->m_pBitmap->GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(pic->m_clRect, CRect(200, 10, 240, 40));
    for (int i = 1; i < 5; ++i) EXPECT_EQ(ObjectAt(g, i)->GetOwner(), &g);

    // Every kind the archive names is registered by name, the chart itself too.
    for (const char* name : {"CXGraph", "CXGraphLabel", "CXGraphDataNotation", "CXGraphBitmap", "CXGraphAxis",
                             "CXGraphDataSerie", "CBitmapEx"})
        EXPECT_NE(CRuntimeClass::FromName(name), nullptr) << name;

    // The loaded chart paints without trouble.
    PixelCanvas canvas(520, 360);
    CDC dc;
    dc.Attach(canvas.m_hDC);
    g.DrawToDC(&dc);
    dc.Detach();
}

TEST(ChartArchive, ContentFlagsSelectWhatIsWritten)
{
    TempFolder dir;
    CXGraph g;
    std::vector<tagSERIEPOINT> a = {{0, 0}, {1, 1}};
    // One curve and one label give the chart data for every content flag, so each flag's output
    // can be told apart.
    g.SetCurveData(a.data(), 2, 0, 0, 0, false);
    g.InsertLabel(CRect(0, 0, 10, 10), L"x");

    // Settings only: 51 bytes.
    ASSERT_TRUE(g.Save(dir.Path(L"settings"), XGRAPH_CONTENT_SETTINGS));
    EXPECT_EQ(ReadAll(dir.Path(L"settings")).size(), 51u);

    // No content: nothing is written at all.
    EXPECT_FALSE(g.Save(dir.Path(L"nothing"), 0));
    // The failed save must not even create an empty file.
    EXPECT_EQ(::GetFileAttributesW(dir.Path(L"nothing")), INVALID_FILE_ATTRIBUTES);

    // Objects of a chart with only its read-out label: counts 0 and 0.
    CXGraph bare;
    ASSERT_TRUE(bare.Save(dir.Path(L"objects"), XGRAPH_CONTENT_OBJECTS));
    std::vector<BYTE> expect = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadAll(dir.Path(L"objects")), expect);

    // Loading curves only keeps the target's own settings and replaces its curves.
    ASSERT_TRUE(g.Save(dir.Path(L"curves"), XGRAPH_CONTENT_CURVES));
    CXGraph h;
    h.SetBackColor(0x123456);
    std::vector<tagSERIEPOINT> c = {{5, 5}, {6, 6}, {7, 7}};
    h.SetCurveData(c.data(), 3, 0, 0, 0, false);
    ASSERT_TRUE(h.Load(dir.Path(L"curves")));
    EXPECT_EQ(h.m_crBackColor, 0x123456u);
    ASSERT_EQ(h.GetCurveCount(), 1);
    // The target's three points give way to the file's two, while its colour and lone read-out
    // label remain.
    EXPECT_EQ(h.GetCurve(0)->GetCount(), 2);
    EXPECT_EQ(h.GetObjectCount(), 1);

    // Saving over a file replaces it whole and leaves no temporary file behind.
    ASSERT_TRUE(g.Save(dir.Path(L"curves"), XGRAPH_CONTENT_SETTINGS));
    EXPECT_EQ(ReadAll(dir.Path(L"curves")).size(), 51u);
    // Three files are expected: "settings", "objects" and "curves". "nothing" was never created,
    // and the overwrite left no temporary file.
    EXPECT_EQ(dir.Files().size(), 3u);

    // A folder that does not exist: FALSE with a reason.
    EXPECT_FALSE(g.Save(dir.Path(L"no such folder\\chart.xgr"), 7));
    EXPECT_FALSE(g.GetArchiveError().IsEmpty());
    EXPECT_FALSE(g.Load(dir.Path(L"missing.xgr")));
    EXPECT_FALSE(g.GetArchiveError().IsEmpty());
}

TEST(ChartArchive, DamagedArchivesAreRefusedAndChangeNothing)
{
    TempFolder dir;
    CString good = dir.Path(L"good.xgr");
    std::vector<BYTE> bytes;
    {
        CXGraph src;
        FullChart full(src);
        // All content is saved so that every part of the format can be damaged.
        ASSERT_TRUE(src.Save(good, 7));
        bytes = ReadAll(good);
    }
    // Overwrites the first match in place with bytes of the same length, so all later offsets stay
    // valid. A missing pattern is reported and the bytes are returned unpatched.
    auto patched = [&](const std::string& from, const std::string& to) {
        std::vector<BYTE> b = bytes;
        size_t at = Find(b, from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) std::memcpy(&b[at], to.data(), to.size());
        return b;
    };
    // Offsets: flags (4) + settings (47), then the curve count.
    const size_t curveCount = 51;
    // 51 + 4 + 27 gives 82, the offset this test uses for the first curve's point count.
    const size_t pointCount = curveCount + 4 + 27;   // after the first curve's object record

    std::vector<std::pair<const char*, std::vector<BYTE>>> cases;
    // The cuts fall at 0, 3, 30, 53 (inside the curve count), 102 (among the first curve's
    // points), half the file and one byte short of the end.
    for (size_t cut : {(size_t)0, (size_t)3, (size_t)30, curveCount + 2, pointCount + 20, bytes.size() / 2,
                       bytes.size() - 1})
        cases.push_back({"truncated", std::vector<BYTE>(bytes.begin(), bytes.begin() + cut)});
    {
        auto b = bytes;
        // Three of the curve count's bytes are set to 0xFF, which makes a count far beyond what
        // the file holds.
        b[curveCount] = b[curveCount + 1] = b[curveCount + 2] = 0xFF;
        cases.push_back({"curve count", b});
        b = bytes;
        b[pointCount + 3] = 0x7F;
        cases.push_back({"point count", b});
    }
    cases.push_back({"unknown class", patched("CXGraphLabel", "CXGraphLabex")});
    // The byte prefix found before the first "CXGraphLabel" is replaced with a shorter one; this
    // shifts nothing, because the replacement only overwrites the first four bytes.
    cases.push_back({"other schema", patched(std::string("\xFF\xFF\x01\x00\x0C\x00", 6), std::string("\xFF\xFF\x02\x00", 4))});
    // A chart's objects are labels, notations and bitmaps only.
    cases.push_back({"axis as object", Archive([](CArchive& ar) {
                         CXGraphAxis axis;
                         // Each hand-built archive writes two DWORDs and then a LONG, which the
                         // negative-count case sets to -1, before any object.
                         ar << (DWORD)4 << (DWORD)0 << (LONG)1;
                         ar.WriteObject(&axis);
                     })});
    // The same object twice would be owned twice.
    cases.push_back({"object twice", Archive([](CArchive& ar) {
                         CXGraphLabel label;
                         ar << (DWORD)4 << (DWORD)0 << (LONG)2;
                         ar.WriteObject(&label);
                         ar.WriteObject(&label);
                     })});
    cases.push_back({"null object", Archive([](CArchive& ar) {
                         ar << (DWORD)4 << (DWORD)0 << (LONG)1;
                         ar.WriteObject(nullptr);
                     })});
    cases.push_back({"negative object count", Archive([](CArchive& ar) { ar << (DWORD)4 << (DWORD)0 << (LONG)-1; })});
    // Pixel rows shorter than the bitmap's width would be read beyond their end.
    cases.push_back({"short bitmap rows", Archive([](CArchive& ar) {
                         ar << (DWORD)4 << (DWORD)0 << (LONG)1;
                         ar.WriteClass(RUNTIME_CLASS(CXGraphBitmap));
                         ObjectRecord(ar, CRect(0, 0, 10, 10));
                         // The pixel rows follow the bitmap header fields: a single WORD of pixels
                         // against the width and bit count written just before it.
                         ar << (BYTE)1 << (LONG)0 << (LONG)100 << (LONG)2 << (LONG)1 << (WORD)1 << (WORD)32;
                         ar << (WORD)0;
                     })});
    // An arrow drawn pixel by pixel two billion times long.
    cases.push_back({"absurd arrow", [] {
                         CXGraph g;
                         std::vector<tagSERIEPOINT> a = {{0, 0}, {1, 1}};
                         g.SetCurveData(a.data(), 2, 0, 0, 0, true);
                         // The arrow size is set through the public setter and serialized with
                         // curves content only, so the loader meets it inside an otherwise valid
                         // archive.
                         g.GetXAxis(0)->SetArrowSize(2000000000);
                         CMemFile mem;
                         {
                             CArchive ar(&mem, CArchive::store);
                             g.Serialize(ar, XGRAPH_CONTENT_CURVES);
                             ar.Close();
                         }
                         return mem.Data();
                     }()});

    ChartHost host;
    CXGraph& g = host.m_graph;
    std::vector<tagSERIEPOINT> keep = {{0, 1}, {1, 2}};
    // The curve keeps pointing at `keep`, so after each refused load a `GetData()` equal to
    // `keep.data()` proves the curve was not replaced.
    g.SetCurveData(keep.data(), 2, 0, 0, 0, false)->SetName(L"Keep");
    g.InsertLabel(CRect(5, 5, 50, 30), L"kept");
    g.SetBackColor(0x0A0B0C);
    CString path = dir.Path(L"damaged.xgr");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        WriteAll(path, c.second);
        EXPECT_FALSE(g.Load(path));
        EXPECT_FALSE(g.GetArchiveError().IsEmpty());
        ASSERT_EQ(g.GetCurveCount(), 1);
        EXPECT_EQ(g.GetCurve(0)->GetName(), CString(L"Keep"));
        EXPECT_EQ(g.GetCurve(0)->GetData(), keep.data());
        EXPECT_EQ(g.GetXAxisCount(), 1);
        // The object count of 2 is the read-out label plus "kept"; a partly read archive must add
        // or drop none.
        EXPECT_EQ(g.GetObjectCount(), 2);
        EXPECT_EQ(g.m_crBackColor, 0x0A0B0Cu);
        // The file that failed to read is left as it was.
        EXPECT_EQ(ReadAll(path), c.second);
    }
    // The good file still loads into the same chart afterwards.
    ASSERT_TRUE(g.Load(good)) << (LPCWSTR)g.GetArchiveError();
    // The good file's two curves and four objects, plus the read-out label, arrive after the whole
    // run of refusals, so no failed load left the chart unable to load.
    EXPECT_EQ(g.GetCurveCount(), 2);
    EXPECT_EQ(g.GetObjectCount(), 5);
}

TEST(ChartArchive, FailedSaveLeavesTheOldFile)
{
    TempFolder dir;
    CString path = dir.Path(L"kept.xgr");
    std::vector<BYTE> old = {1, 2, 3, 4, 5};
    WriteAll(path, old);
    CXGraph g;
    std::vector<tagSERIEPOINT> a = {{0, 0}, {1, 1}};
    g.SetCurveData(a.data(), 2, 0, 0, 0, false);
    // The old file is held open without sharing, so it cannot be replaced.
    HANDLE h = ::CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(g.Save(path, 7));
    EXPECT_FALSE(g.GetArchiveError().IsEmpty());
    ::CloseHandle(h);
    // The old five bytes are still there, and the folder holds only this file, so the failed save
    // cleaned up whatever it wrote.
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(dir.Files().size(), 1u);
}

TEST(ChartArchive, LabelAlignmentKeepsToItsThreeValues)
{
    // The alignment is also the label's text-drawing format; a stored value that asks the
    // drawing to rewrite the text is read as left-aligned.
    TempFolder dir;
    CXGraph g;
    // This stored value carries more than the alignment bits; after loading it must read back as
    // 0, while a plain `DT_RIGHT` survives as written.
    g.InsertLabel(CRect(0, 0, 50, 20), L"a fairly long label text")
        ->SetAlignment(DT_MODIFYSTRING | DT_END_ELLIPSIS | DT_RIGHT);
    g.InsertLabel(CRect(0, 30, 50, 50), L"right")->SetAlignment(DT_RIGHT);
    ASSERT_TRUE(g.Save(dir.Path(L"labels"), XGRAPH_CONTENT_OBJECTS));
    CXGraph h;
    ASSERT_TRUE(h.Load(dir.Path(L"labels")));
    // The count of 3 is the read-out label plus the two stored labels.
    ASSERT_EQ(h.GetObjectCount(), 3);
    EXPECT_EQ(static_cast<CXGraphLabel*>(ObjectAt(h, 1))->m_nAlignment, 0u);
    EXPECT_EQ(static_cast<CXGraphLabel*>(ObjectAt(h, 2))->m_nAlignment, (UINT)DT_RIGHT);
}

// Texts a file holds are cut to a length that paints at once: a date format of a million
// conversions took seconds a paint. What fits stays whole.
TEST(ChartArchive, LongTextsAndFormatsAreCut)
{
    TempFolder dir;
    ChartHost host;
    CXGraph& g = host.m_graph;
    std::vector<tagSERIEPOINT> pts = {{36526.0, 1}, {36527.0, 2}};
    CXGraphDataSerie* s = g.SetCurveData(pts.data(), 2, 0, 0, 0, true);
    CString dates, words;
    // 100000 repeats of "%H" give a 200000-character format, and 10000 repeats of "word " give
    // 50000 characters of text.
    for (int i = 0; i < 100000; ++i) dates += L"%H";
    for (int i = 0; i < 10000; ++i) words += L"word ";
    s->SetName(words);
    CXGraphAxis* x = g.GetXAxis(0);
    x->SetDateTime(true);
    x->SetNumberFormat(dates);
    x->SetTitle(words);
    x->SetMarker(0, 36526.5, 0, PS_SOLID);
    x->GetMarker(0).szLabel = words;
    x->GetMarker(0).szValueFmt = dates;
    g.InsertLabel(CRect(10, 10, 200, 40), words);
    g.InsertLabel(CRect(10, 50, 200, 80), L"%H:%M");
    ASSERT_TRUE(g.Save(dir.Path(L"long"), 7));

    CXGraph h;
    ASSERT_TRUE(h.Load(dir.Path(L"long"))) << (LPCWSTR)h.GetArchiveError();
    CXGraphAxis* read = h.GetXAxis(0);
    EXPECT_EQ(read->GetNumberFormat().GetLength(), XGraphLimits::FormatLength);
    EXPECT_EQ(read->GetMarker(0).szValueFmt.GetLength(), XGraphLimits::FormatLength);
    EXPECT_EQ(read->GetTitle().GetLength(), XGraphLimits::TextLength);
    EXPECT_EQ(read->GetMarker(0).szLabel.GetLength(), XGraphLimits::TextLength);
    // The cut keeps the start of the text, since the name equals the first `TextLength`
    // characters.
    EXPECT_EQ(h.GetCurve(0)->GetName(), words.Left(XGraphLimits::TextLength));
    ASSERT_EQ(h.GetObjectCount(), 3);
    EXPECT_EQ(static_cast<CXGraphLabel*>(ObjectAt(h, 1))->GetText().GetLength(), XGraphLimits::TextLength);
    // A text already within the limit comes back unchanged.
    EXPECT_EQ(static_cast<CXGraphLabel*>(ObjectAt(h, 2))->GetText(), CString(L"%H:%M"));
}

TEST(ChartArchive, BitmapFileOfTheWindow)
{
    TempFolder dir;
    ChartHost host(200, 120);
    std::vector<tagSERIEPOINT> a = {{0, 0}, {1, 1}};
    host.m_graph.SetCurveData(a.data(), 2, 0, 0, 0, false);
    CString path = dir.Path(L"chart.bmp");
    ASSERT_TRUE(host.m_graph.SaveBitmap(path));
    std::vector<BYTE> f = ReadAll(path);
    ASSERT_GT(f.size(), 54u);
    BITMAPFILEHEADER bfh;
    BITMAPINFOHEADER bih;
    std::memcpy(&bfh, f.data(), sizeof bfh);
    std::memcpy(&bih, f.data() + sizeof bfh, sizeof bih);
    // This is the standard bitmap file signature, and `bfSize` must match the real file length.
    EXPECT_EQ(bfh.bfType, 0x4D42);
    EXPECT_EQ(bfh.bfSize, f.size());
    EXPECT_EQ(bih.biSize, 40u);
    EXPECT_EQ(bih.biWidth, 200);
    EXPECT_EQ(bih.biHeight, 120);
    int colors = bih.biBitCount <= 8 ? 1 << bih.biBitCount : 0;
    // 54 is the 14-byte file header plus the 40-byte info header. At 8 bits per pixel, 256 colours
    // of 4 bytes each give an offset of 1078; above 8 bits there is no colour table.
    EXPECT_EQ(bfh.bfOffBits, 54u + 4u * colors);
    if (bih.biBitCount == 32) {
        EXPECT_EQ(bfh.bfOffBits, 54u);
    }
    // The pixel data must lie wholly inside the file.
    EXPECT_GE(f.size(), bfh.bfOffBits + (size_t)bih.biSizeImage);

    // Bit-field compression is refused; a file that cannot be created is reported.
    CBitmap bmp;
    HDC screen = ::GetDC(nullptr);
    bmp.Attach(::CreateCompatibleBitmap(screen, 4, 4));
    ::ReleaseDC(nullptr, screen);
    // A compatible bitmap of the screen is used because only the requested compression decides the
    // outcome here.
    EXPECT_EQ(CXGraph::BitmapToDIB(&bmp, BI_BITFIELDS, nullptr), nullptr);
    HGLOBAL h = CXGraph::BitmapToDIB(&bmp, BI_RGB, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(CXGraph::WriteBitmapFile(dir.Path(L"no folder\\x.bmp"), h));
    // A null DIB handle is refused, and the existing chart.bmp at that path is checked below to be
    // the only file.
    EXPECT_FALSE(CXGraph::WriteBitmapFile(path, nullptr));
    ::GlobalFree(h);
    EXPECT_FALSE(host.m_graph.SaveBitmap(dir.Path(L"no folder\\chart.bmp")));
    // Only chart.bmp exists; none of the failed writes created anything in the folder.
    EXPECT_EQ(dir.Files().size(), 1u);
}
