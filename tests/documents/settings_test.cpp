/*
 * Tests for CSettings: the exact bytes of a default file, a round trip of every field, and older
 * schemas read with the newer fields left at their defaults. Further tests cover damaged files
 * that keep what was read before the damage, numeric values out of range that are replaced and
 * reported, and two program copies sharing one file. OldFile builds files of older schemas by
 * appending each field group only from the schema that added it. Ids flattens a column list so it
 * can be compared. Each test works inside a TempFolder, and the first test shows that
 * CSettings::GetPath resolves to a file in that folder.
 */
#include <gtest/gtest.h>
#include "tempfolder.h"
#include "app/settings.h"
#include <cstring>
#include <functional>
#include <string>

namespace {

// Writes a column list record in the form the tests expect: a leading 1, the count, then each id.
// Schema 15 files end with two of these records, the definition columns and then the coupon
// columns.
void WriteColumns(CArchive& ar, std::initializer_list<int> ids)
{
    ar << 1 << (int)ids.size();
    for (int id : ids) ar << id;
}

// A settings file of schema s, written the way each older program wrote it; the values differ
// from every default so that each field shows whether it was read.
std::vector<BYTE> OldFile(int s, int offsetFill = 100)
{
    // The lambda captures s and offsetFill by value. Fields are appended only in schema order, so
    // OldFile(k).size() is the byte offset where the fields added after schema k begin; the
    // damaged-file test relies on this.
    return Archived([=](CArchive& ar) {
        ar << s;
        for (DWORD c = 1; c <= 6; ++c) ar << c;   // background .. axis
        // The loss compensation colour follows the six colours from schema 3 on. Without it the
        // loss compensation colour keeps its built-in value, as the older-schema test checks.
        if (s >= 3) ar << (DWORD)7;               // loss comp
        if (s >= 4) ar << (DWORD)11 << (DWORD)12;
        if (s >= 2) ar << CString(L"d:\\dump.csv");
        if (s >= 5) ar << CString(L"D") << CString(L"R") << CString(L"E");
        // Schema 6 adds the show-end-of-probe flag and the offsets of channels 0 and 6 only. With
        // offsetFill 100 these are 100 and 106.
        if (s >= 6) ar << 1 << offsetFill << offsetFill + 6;
        if (s >= 7) { CCriteria c(0); c.m_strName = L"Default"; c.Serialize(ar); }
        if (s >= 8) for (int i = 0; i < 7; ++i) ar << CString(L"co") + (wchar_t)(L'0' + i);
        // Auto advance 2 and auto log 1. Both differ from their built-in 0.
        if (s >= 9) ar << 2 << 1;
        if (s >= 10) ar << 1;
        // Auto-log delay 3.5 and sounds 0, both added in schema 11.
        if (s >= 11) ar << 3.5 << 0;
        if (s >= 12) ar << 0;
        if (s >= 13) ar << (DWORD)0x123456;
        // The remaining seven channels. With offsetFill 28 these are 29 to 33, 35 and 36; with -88
        // every offset, channels 0 and 6 included, is below 30.
        if (s >= 14) for (int ch : {1, 2, 3, 4, 5, 7, 8}) ar << offsetFill + ch;
        if (s >= 15) { WriteColumns(ar, {3, 2}); WriteColumns(ar, {19}); }
    });
}

std::vector<int> Ids(const CColumnList& l)
{
    // Copies only the first m_nCount ids, so the comparison ignores any unused capacity.
    return std::vector<int>(l.m_nIds, l.m_nIds + l.m_nCount);
}
// The built-in column lists, the same ones DefaultFileBytes writes. They are expected whenever a
// file has no lists or a list could not be read.
const std::vector<int> kDefColumns = {0, 16, 10, 14};
const std::vector<int> kCouponColumns = {0, 1, 2, 3, 4, 16, 5, 7, 6, 8, 9};

}  // namespace

// A missing file loads as noFile and leaves every default in place. Save then writes schema 15
// whole, and the single file left in the folder shows that no temporary file remains.
TEST(Settings, DefaultFileBytes)
{
    TempFolder tmp;
    CString path = CSettings::GetPath(), error;
    EXPECT_EQ(path, tmp.Path(L"PeltaScript.dat"));
    CSettings s;
    EXPECT_EQ(s.Load(path), CSettings::noFile);
    ASSERT_TRUE(s.Save(path, error)) << error.ToAnsi();
    std::vector<BYTE> expected = Archived([](CArchive& ar) {
        // The order matches OldFile: six colours, the loss compensation colour, the two reserved
        // ints (-1 each), four paths, the show-end-of-probe flag, and the offsets of channels 0
        // and 6 (376 each).
        ar << 15 << (DWORD)0x787878 << (DWORD)0xA0A0A0 << (DWORD)0x6464FF << (DWORD)0
           << (DWORD)0x64E664 << (DWORD)0xFFFFFF << (DWORD)0x8CFF8C << (DWORD)-1 << (DWORD)-1
           << CString(L"c:\\tdr.csv") << CString() << CString() << CString() << 0 << 376 << 376;
        CCriteria(0).Serialize(ar);
        for (int i = 0; i < 7; ++i) ar << CString();
        // Auto advance, auto log and x origin are 0, the delay is 0.7, sounds and show cursors are
        // 1, then the cursor colour follows.
        ar << 0 << 0 << 0 << 0.7 << 1 << 1 << (DWORD)0xFFFFFF;
        // The seven offsets added in schema 14, each at the built-in 376.
        for (int i = 0; i < 7; ++i) ar << 376;
        WriteColumns(ar, {0, 16, 10, 14});
        WriteColumns(ar, {0, 1, 2, 3, 4, 16, 5, 7, 6, 8, 9});
    });
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(tmp.Files().size(), 1u);
}

TEST(Settings, EveryFieldRoundTrips)
{
    TempFolder tmp;
    CString path = CSettings::GetPath(), error;
    CSettings s;
    COLORREF* colours[] = {&s.m_crBackground, &s.m_crGrid, &s.m_crCriteriaBox, &s.m_crParameters,
                           &s.m_crTrace, &s.m_crLossComp, &s.m_crAxis, &s.m_crCursors};
    // Each colour gets its own value, from 0x010101 for the background to 0x080808 for the
    // cursors, so any two fields swapped on save or load would fail.
    for (int i = 0; i < 8; ++i) *colours[i] = 0x010101 * (i + 1);
    for (int i = 0; i < 7; ++i) s.m_strCompany[i].Format(L"company %d", i);
    s.m_nReserved1 = 5;
    s.m_nReserved2 = 6;
    s.m_strOutputFile = L"e:\\out.csv";
    s.m_strDataDir = L"c:\\data";
    s.m_strReportDir = L"c:\\rep";
    s.m_strExportDir = L"c:\\exp";
    s.m_bShowEndOfProbe = 1;
    // The offsets are 40 to 48. Every one is at least 30, so none is replaced with the default on
    // loading.
    for (int ch = 0; ch < 9; ++ch) s.m_nEndOfProbeOffsets[ch] = 40 + ch;
    s.m_defaultCriteria.m_strName = L"My default";
    s.m_defaultCriteria.m_dTarget = 85.0;
    s.m_nAutoAdvance = 2;
    s.m_bAutoLog = 1;
    s.m_nXOrigin = 1;
    s.m_dAutoLogDelay = 2.25;
    s.m_bSounds = 0;
    s.m_bShowCursors = 0;
    const int defIds[] = {19, 0};
    const int couponIds[] = {5};
    s.m_definitionColumns.SetColumns(defIds, 2);
    s.m_couponColumns.SetColumns(couponIds, 1);
    ASSERT_TRUE(s.Save(path, error));

    CSettings r;
    ASSERT_EQ(r.Load(path), CSettings::loaded);
    COLORREF* back[] = {&r.m_crBackground, &r.m_crGrid, &r.m_crCriteriaBox, &r.m_crParameters,
                        &r.m_crTrace, &r.m_crLossComp, &r.m_crAxis, &r.m_crCursors};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(*back[i], *colours[i]) << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r.m_strCompany[i], s.m_strCompany[i]);
    EXPECT_EQ(r.m_nReserved1, 5);
    EXPECT_EQ(r.m_nReserved2, 6);
    EXPECT_EQ(r.m_strOutputFile, s.m_strOutputFile);
    EXPECT_EQ(r.m_strDataDir, s.m_strDataDir);
    EXPECT_EQ(r.m_strReportDir, s.m_strReportDir);
    EXPECT_EQ(r.m_strExportDir, s.m_strExportDir);
    EXPECT_EQ(r.m_bShowEndOfProbe, 1);
    for (int ch = 0; ch < 9; ++ch) EXPECT_EQ(r.m_nEndOfProbeOffsets[ch], 40 + ch);
    EXPECT_EQ(r.m_defaultCriteria.m_strName, CString(L"My default"));
    EXPECT_EQ(r.m_defaultCriteria.m_dTarget, 85.0);
    EXPECT_EQ(r.m_nAutoAdvance, 2);
    EXPECT_EQ(r.m_bAutoLog, 1);
    EXPECT_EQ(r.m_nXOrigin, 1);
    EXPECT_EQ(r.m_dAutoLogDelay, 2.25);
    EXPECT_EQ(r.m_bSounds, 0);
    EXPECT_EQ(r.m_bShowCursors, 0);
    EXPECT_EQ(Ids(r.m_definitionColumns), std::vector<int>({19, 0}));
    EXPECT_EQ(Ids(r.m_couponColumns), std::vector<int>({5}));
}

TEST(Settings, OlderSchemasGetTheirDefaults)
{
    TempFolder tmp;
    CString path = CSettings::GetPath();
    // Schema 16 stands for a file written by a newer program than this one.
    for (int schema : {1, 2, 3, 4, 5, 6, 8, 11, 13, 14, 15, 16}) {
        SCOPED_TRACE(schema);
        std::vector<BYTE> bytes = OldFile(schema);
        if (schema == 16) bytes = OldFile(15);    // a newer program's file reads as schema 15
        // The schema is the first int, stored low byte first, so setting byte 0 to 16 turns the 15
        // into 16. The rest of the file stays schema 15, and Load must still report loaded.
        if (schema == 16) bytes[0] = 16;
        WriteAll(path, bytes);
        CSettings s;
        ASSERT_EQ(s.Load(path), CSettings::loaded);
        // The axis colour exists in every schema, so its value 6 shows that the colours were read
        // at all.
        EXPECT_EQ(s.m_crAxis, 6u);
        EXPECT_EQ(s.m_crLossComp, schema >= 3 ? 7u : 0x8CFF8Cu);
        EXPECT_EQ(s.m_nReserved1, schema >= 4 ? 11 : -1);
        EXPECT_EQ(s.m_strOutputFile, CString(schema >= 2 ? L"d:\\dump.csv" : L"c:\\tdr.csv"));
        EXPECT_EQ(s.m_strExportDir, CString(schema >= 5 ? L"E" : L""));
        EXPECT_EQ(s.m_bShowEndOfProbe, schema >= 6 ? 1 : 0);
        EXPECT_EQ(s.m_nEndOfProbeOffsets[0], schema >= 6 ? 100 : 376);
        EXPECT_EQ(s.m_nEndOfProbeOffsets[6], schema >= 6 ? 106 : 376);
        // Only schema 14 carries these seven channels. Before it they keep 376 even when channels
        // 0 and 6 were read.
        for (int ch : {1, 2, 3, 4, 5, 7, 8})
            EXPECT_EQ(s.m_nEndOfProbeOffsets[ch], schema >= 14 ? 100 + ch : 376) << ch;
        EXPECT_EQ(s.m_defaultCriteria.m_strName, CString(schema >= 7 ? L"Default" : L"Unnamed Test"));
        EXPECT_EQ(s.m_strCompany[6], CString(schema >= 8 ? L"co6" : L""));
        EXPECT_EQ(s.m_nAutoAdvance, schema >= 9 ? 2 : 0);
        EXPECT_EQ(s.m_bAutoLog, schema >= 9 ? 1 : 0);
        EXPECT_EQ(s.m_nXOrigin, schema >= 10 ? 1 : 0);
        EXPECT_EQ(s.m_dAutoLogDelay, schema >= 11 ? 3.5 : 0.7);
        EXPECT_EQ(s.m_bSounds, schema >= 11 ? 0 : 1);
        EXPECT_EQ(s.m_bShowCursors, schema >= 12 ? 0 : 1);
        EXPECT_EQ(s.m_crCursors, schema >= 13 ? 0x123456u : 0xFFFFFFu);
        EXPECT_EQ(Ids(s.m_definitionColumns), schema >= 15 ? std::vector<int>({3, 2}) : kDefColumns);
        EXPECT_EQ(Ids(s.m_couponColumns), schema >= 15 ? std::vector<int>({19}) : kCouponColumns);
    }
}

TEST(Settings, OffsetsBelowThirtyBecomeTheDefault)
{
    TempFolder tmp;
    CString path = CSettings::GetPath();
    // Channel 0 reads as -88 and channel 8 as -80. All nine fall below 30 and become 376.
    WriteAll(path, OldFile(15, -88));   // offsets -88 .. -80: every one below 30
    CSettings s;
    ASSERT_EQ(s.Load(path), CSettings::loaded);
    for (int ch = 0; ch < 9; ++ch) EXPECT_EQ(s.m_nEndOfProbeOffsets[ch], 376) << ch;
    // Channel 0 is 28 and channel 1 is 29, so both are replaced; channel 2 is 30 and is kept, and
    // channel 8 is 36.
    WriteAll(path, OldFile(15, 28));    // 28 and 29 are replaced, 30 and above kept
    ASSERT_EQ(s.Load(path), CSettings::loaded);
    EXPECT_EQ(s.m_nEndOfProbeOffsets[0], 376);
    EXPECT_EQ(s.m_nEndOfProbeOffsets[1], 376);
    EXPECT_EQ(s.m_nEndOfProbeOffsets[2], 30);
    EXPECT_EQ(s.m_nEndOfProbeOffsets[8], 36);
}

TEST(Settings, DamagedFileKeepsDefaultsAndStaysOnDisk)
{
    TempFolder tmp;
    CString path = CSettings::GetPath();
    std::vector<BYTE> whole = OldFile(15, 10);
    // Where the company strings begin: after the default definition of schema 7.
    size_t companyAt = OldFile(7).size();
    // The cut lands 9 bytes into the company strings. The directories read before that point are
    // kept, while the company lines and everything after them keep their defaults.
    std::vector<BYTE> cutInCompany(whole.begin(), whole.begin() + companyAt + 9);
    // Schema 14's bytes are followed by a definition column record whose count of 21 exceeds the
    // 20 allowed. The first int of the copied bytes still says 15, so the reader goes on to the
    // column lists.
    std::vector<BYTE> countTooLarge = Archived([&](CArchive& ar) {
        ar.Write(whole.data(), (UINT)OldFile(14).size());
        ar << 1 << 21;
        for (int i = 0; i < 21; ++i) ar << 0;
        WriteColumns(ar, {1});
    });
    // The definition columns {2, 3} are valid and are kept. The coupon list holds id 20, which is
    // out of range, so only the coupon columns fall back to the default.
    std::vector<BYTE> idOutOfRange = Archived([&](CArchive& ar) {
        ar.Write(whole.data(), (UINT)OldFile(14).size());
        WriteColumns(ar, {2, 3});
        WriteColumns(ar, {4, 20});
    });
    // The three flags tell how far a partial read got before the damage. Fields read before it
    // keep their file values; the rest keep their defaults.
    struct Case { const char* what; std::vector<BYTE> bytes; bool directoriesRead; bool companyRead; bool defColumnsRead; };
    const Case cases[] = {
        {"cut in the company strings", cutInCompany, true, false, false},
        {"column count above 20", countTooLarge, true, true, false},
        {"column id out of range", idOutOfRange, true, true, true},
        {"cut in the first colour", std::vector<BYTE>(whole.begin(), whole.begin() + 6), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(path, c.bytes);
        CSettings s;
        EXPECT_EQ(s.Load(path), CSettings::damaged);
        EXPECT_EQ(ReadAll(path), c.bytes);                  // not deleted, not changed
        EXPECT_EQ(s.m_strDataDir, CString(c.directoriesRead ? L"D" : L""));
        EXPECT_EQ(s.m_strCompany[6], CString(c.companyRead ? L"co6" : L""));
        // OldFile writes the background colour as 1, so a value of 1 means the colours were taken
        // from the file.
        EXPECT_EQ(s.m_crBackground, c.directoriesRead ? 1u : 0x787878u);
        for (int ch = 0; ch < 9; ++ch)                       // fixed up on this path too
            EXPECT_GE(s.m_nEndOfProbeOffsets[ch], 30) << ch;
        EXPECT_EQ(Ids(s.m_definitionColumns), c.defColumnsRead ? std::vector<int>({2, 3}) : kDefColumns);
        EXPECT_EQ(Ids(s.m_couponColumns), kCouponColumns);
    }
}

TEST(Settings, FailedSaveLeavesTheOldFile)
{
    TempFolder tmp;
    CString path = CSettings::GetPath(), error;
    CSettings s;
    ASSERT_TRUE(s.Save(path, error));
    std::vector<BYTE> before = ReadAll(path);
    // Share mode 0 keeps the file open with no sharing, so Save cannot replace it. The old bytes
    // must survive, and no temporary file may be left behind.
    HANDLE h = ::CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    s.m_bSounds = 0;
    EXPECT_FALSE(s.Save(path, error));
    ::CloseHandle(h);
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(tmp.Files().size(), 1u);
}

TEST(Settings, NumericValuesOutOfRangeTakeTheirBuiltInValueAndAreTold)
{
    TempFolder tmp;
    CString path = CSettings::GetPath(), error;
    // A default-constructed CSettings supplies each field's built-in value, which is what a value
    // out of range must become.
    const CSettings builtIn;
    const double kIntMax = 2147483647.0;
    // One numeric setting: how a test puts a raw value into it, reads it back, its sound
    // range, its built-in value and the name the operator is told.
    struct Field {
        std::string label;
        std::function<void(CSettings&, double)> set;
        std::function<double(const CSettings&)> get;
        double lowest, largest, builtIn;
        bool belowIsSilent = false;   // end-of-probe offsets below 30 mean "none found"
    };
    std::vector<Field> fields;
    const struct { const char* label; COLORREF CSettings::*member; } colours[] = {
        {"Background colour", &CSettings::m_crBackground}, {"Grid colour", &CSettings::m_crGrid},
        {"Criteria box colour", &CSettings::m_crCriteriaBox}, {"Parameters colour", &CSettings::m_crParameters},
        {"Trace colour", &CSettings::m_crTrace}, {"Loss compensation colour", &CSettings::m_crLossComp},
        {"Axis colour", &CSettings::m_crAxis}, {"Cursor colour", &CSettings::m_crCursors}};
    for (const auto& c : colours) {
        auto m = c.member;
        // The setter casts through long long and then DWORD, so -1 becomes 0xFFFFFFFF and kIntMax
        // becomes 0x7FFFFFFF. Both lie above 0xFFFFFF and must be replaced and reported.
        fields.push_back({c.label, [m](CSettings& s, double v) { s.*m = (COLORREF)(DWORD)(long long)v; },
                          [m](const CSettings& s) { return (double)(s.*m); }, 0.0, (double)0xFFFFFF,
                          (double)(builtIn.*m)});
    }
    // lowest and largest are inclusive bounds. The built-in value is read from builtIn at the
    // moment the field is registered.
    auto intField = [&](const char* label, int CSettings::*m, double lowest, double largest) {
        fields.push_back({label, [m](CSettings& s, double v) { s.*m = (int)(long long)v; },
                          [m](const CSettings& s) { return (double)(s.*m); }, lowest, largest,
                          (double)(builtIn.*m)});
    };
    // The reserved fields accept any int, so every probe value is sound for them and nothing is
    // reported.
    intField("Reserved 1 (not used)", &CSettings::m_nReserved1, -kIntMax - 1, kIntMax);
    intField("Reserved 2 (not used)", &CSettings::m_nReserved2, -kIntMax - 1, kIntMax);
    intField("Show End of Probe", &CSettings::m_bShowEndOfProbe, 0, 1);
    intField("Auto Advance", &CSettings::m_nAutoAdvance, 0, 2);
    intField("Auto Log", &CSettings::m_bAutoLog, 0, 1);
    intField("Start X-Axis From", &CSettings::m_nXOrigin, 0, 1);
    intField("Sounds", &CSettings::m_bSounds, 0, 1);
    intField("Show Cursors", &CSettings::m_bShowCursors, 0, 1);
    // Offsets are sound from 30 to 7999 and fall back to 376. A value below 30 is replaced without
    // a message, while one above 7999 is reported.
    for (int ch = 0; ch < 9; ++ch) {
        fields.push_back({"End-of-probe offset of " + CString(ChannelNames[ch]).ToAnsi(),
                          [ch](CSettings& s, double v) { s.m_nEndOfProbeOffsets[ch] = (int)(long long)v; },
                          [ch](const CSettings& s) { return (double)s.m_nEndOfProbeOffsets[ch]; }, 30, 7999, 376,
                          true});
    }
    fields.push_back({"Auto Log Delay", [](CSettings& s, double v) { s.m_dAutoLogDelay = v; },
                      [](const CSettings& s) { return s.m_dAutoLogDelay; }, 0.0, 10.0, 0.7});
    // The channel (0 to 8) and the units (0 to 5) of the default definition are both reported
    // under the definition's label, not under a field name of their own.
    fields.push_back({"Default test definition", [](CSettings& s, double v) { s.m_defaultCriteria.m_nChannel = (int)(long long)v; },
                      [](const CSettings& s) { return (double)s.m_defaultCriteria.m_nChannel; }, 0, 8, 0});
    fields.push_back({"Default test definition", [](CSettings& s, double v) { s.m_defaultCriteria.m_nUnits = (int)(long long)v; },
                      [](const CSettings& s) { return (double)s.m_defaultCriteria.m_nUnits; }, 0, 5, 0});

    for (const Field& f : fields) {
        // Four probes for each field: -1, 0, the field's own upper bound (always sound), and
        // kIntMax. For Sounds, -1 and kIntMax are replaced and reported, while 0 and 1 are kept.
        for (double v : {-1.0, 0.0, f.largest, kIntMax}) {
            SCOPED_TRACE(f.label + " = " + std::to_string(v));
            CSettings s;
            f.set(s, v);
            ASSERT_TRUE(s.Save(path, error)) << error.ToAnsi();
            CSettings r;
            CString replaced;
            ASSERT_EQ(r.Load(path, &replaced), CSettings::loaded);
            const bool sound = v >= f.lowest && v <= f.largest;
            // For example, an end-of-probe offset of 0 is replaced by 376 without a message, but
            // an offset of 2147483647 is reported.
            const bool told = !sound && !(f.belowIsSilent && v < f.lowest);
            EXPECT_EQ(f.get(r), sound ? v : f.builtIn);
            if (told) {
                EXPECT_NE(replaced.Find(CString(f.label.c_str())), -1) << replaced.ToAnsi();
                // Replacing "\n" with itself returns the number of newlines, so exactly one
                // newline means exactly one reported line.
                EXPECT_EQ(replaced.Replace(L"\n", L"\n"), 1) << "one line, for this value only";
            } else {
                EXPECT_TRUE(replaced.IsEmpty()) << replaced.ToAnsi();
            }
        }
    }

    // The file's own numbers: a schema below 1 no program wrote (read as schema 1 it would
    // drop every later setting unseen), and a column count beyond the twenty columns.
    CSettings twenty;
    int all[20];
    for (int i = 0; i < 20; ++i) all[i] = i;
    twenty.m_definitionColumns.SetColumns(all, 20);
    // The coupon defaults have eleven columns. They follow the twenty definition columns and close
    // the file.
    twenty.m_couponColumns.SetCouponDefaults();   // eleven columns after the twenty
    ASSERT_TRUE(twenty.Save(path, error));
    const std::vector<BYTE> sound = ReadAll(path);
    // The file ends with the definition record (8 + 20 * 4 bytes) and the coupon record (8 + 11 *
    // 4 bytes). Subtracting both from the size gives the start of the definition record, and +4
    // skips its leading 1 to reach the count.
    const size_t definitionCount = sound.size() - (8 + 11 * 4) - (8 + 20 * 4) + 4;
    auto patched = [&](size_t at, int value) {
        std::vector<BYTE> b = sound;
        std::memcpy(&b[at], &value, 4);
        return b;
    };
    CSettings none;
    // A file with zero definition columns, to show that an empty list loads as sound.
    none.m_definitionColumns.SetColumns(nullptr, 0);
    ASSERT_TRUE(none.Save(path, error));
    const std::vector<BYTE> noColumns = ReadAll(path);
    // A schema below 1 or a count below 0 or above 20 makes the file damaged, and the 4 default
    // definition columns stay. Any schema from 15 upward loads.
    const struct { const char* what; std::vector<BYTE> bytes; CSettings::LoadResult result; int columns; } files[] = {
        {"schema -1", patched(0, -1), CSettings::damaged, 4},
        {"schema 0", patched(0, 0), CSettings::damaged, 4},
        {"schema 15", patched(0, 15), CSettings::loaded, 20},
        {"schema 2^31-1", patched(0, 0x7FFFFFFF), CSettings::loaded, 20},
        {"column count -1", patched(definitionCount, -1), CSettings::damaged, 4},
        {"column count 0", noColumns, CSettings::loaded, 0},
        {"column count 20", patched(definitionCount, 20), CSettings::loaded, 20},
        {"column count 2^31-1", patched(definitionCount, 0x7FFFFFFF), CSettings::damaged, 4},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        WriteAll(path, f.bytes);
        CSettings r;
        EXPECT_EQ(r.Load(path), f.result);
        EXPECT_EQ(r.m_definitionColumns.m_nCount, f.columns);
    }
}

// Two copies of the program share the settings file. Each writes back only what it changed
// since it read (or last wrote) the file: one that changed nothing never puts back its own
// stale values over the other's, whatever kind of value; a value both changed is the last
// writer's.
TEST(Settings, TwoCopiesWriteBackOnlyWhatEachChanged)
{
    TempFolder tmp;
    const CString path = CSettings::GetPath();
    CString error;
    struct Kind {
        const char* what;
        // The int n tells values apart. In the tests 1 is the first copy's change, and 2 and 3 are
        // the later rival changes.
        std::function<void(CSettings&, int)> set;   // a value of this kind, told apart by n
        std::function<bool(const CSettings&, int)> is;
    };
    // For coupon columns, odd n selects {19, 2} (two ids) and even n selects {5, 3, 1} (three
    // ids).
    const int ids[2][3] = {{5, 3, 1}, {19, 2}};
    const Kind kinds[] = {
        {"end-of-probe offset", [](CSettings& s, int n) { s.m_nEndOfProbeOffsets[6] = 200 + n; },
         [](const CSettings& s, int n) { return s.m_nEndOfProbeOffsets[6] == 200 + n; }},
        {"directory", [](CSettings& s, int n) { s.m_strReportDir.Format(L"c:\\reports%d", n); },
         [](const CSettings& s, int n) { CString d; d.Format(L"c:\\reports%d", n); return s.m_strReportDir == d; }},
        {"colour", [](CSettings& s, int n) { s.m_crGrid = 0x010203 * (DWORD)n; },
         [](const CSettings& s, int n) { return s.m_crGrid == 0x010203 * (DWORD)n; }},
        {"auto-log delay", [](CSettings& s, int n) { s.m_dAutoLogDelay = 0.25 * n; },
         [](const CSettings& s, int n) { return s.m_dAutoLogDelay == 0.25 * n; }},
        {"company line", [](CSettings& s, int n) { s.m_strCompany[4].Format(L"fax %d", n); },
         [](const CSettings& s, int n) { CString f; f.Format(L"fax %d", n); return s.m_strCompany[4] == f; }},
        {"default definition", [](CSettings& s, int n) { s.m_defaultCriteria.m_dTarget = 40.0 + n; },
         [](const CSettings& s, int n) { return s.m_defaultCriteria.m_dTarget == 40.0 + n; }},
        {"coupon columns", [&](CSettings& s, int n) { s.m_couponColumns.SetColumns(ids[n % 2], 3 - n % 2); },
         [&](const CSettings& s, int n) {
             return Ids(s.m_couponColumns) == std::vector<int>(ids[n % 2], ids[n % 2] + 3 - n % 2);
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        ::DeleteFileW(path);
        CSettings first, second;
        // Both copies start from a missing file, so each holds only defaults until it changes
        // something.
        ASSERT_EQ(first.Load(path), CSettings::noFile);
        ASSERT_EQ(second.Load(path), CSettings::noFile);
        k.set(first, 1);
        ASSERT_TRUE(first.Save(path, error)) << error.ToAnsi();
        // The second copy saves another change of its own, and ends: the first's value stays.
        second.m_bSounds = 0;
        ASSERT_TRUE(second.Save(path, error)) << error.ToAnsi();
        // The second copy saves twice. The second save has no new change of its own, and it must
        // still leave the first copy's value in place rather than write back its own stale
        // default.
        ASSERT_TRUE(second.Save(path, error)) << error.ToAnsi();
        CSettings onDisk;
        ASSERT_EQ(onDisk.Load(path), CSettings::loaded);
        EXPECT_TRUE(k.is(onDisk, 1));
        EXPECT_EQ(onDisk.m_bSounds, 0);
        // Both change it: the last one to write wins, and the first, saving again without a
        // change of its own, does not put its older value back.
        k.set(first, 2);
        ASSERT_TRUE(first.Save(path, error));
        k.set(second, 3);
        ASSERT_TRUE(second.Save(path, error));
        // The first copy saves again with nothing changed since its last save, so it must not
        // write value 2 back over the second copy's 3.
        ASSERT_TRUE(first.Save(path, error));
        ASSERT_EQ(onDisk.Load(path), CSettings::loaded);
        EXPECT_TRUE(k.is(onDisk, 3));
        EXPECT_EQ(onDisk.m_bSounds, 0);
    }
    // Still written whole through a temporary file: nothing else is left in the folder.
    EXPECT_EQ(tmp.Files().size(), 1u);
}

// A copy that takes the instrument over takes the ends of probe the other copy saved, except
// on a channel where it found one itself since.
TEST(Settings, EndsOfProbeSavedByAnotherCopyAreTakenWhereNotChangedHere)
{
    TempFolder tmp;
    const CString path = CSettings::GetPath();
    CString error;
    CSettings first, second;
    ASSERT_EQ(first.Load(path), CSettings::noFile);
    ASSERT_EQ(second.Load(path), CSettings::noFile);
    first.m_nEndOfProbeOffsets[0] = 228;
    first.m_nEndOfProbeOffsets[1] = 300;
    ASSERT_TRUE(first.Save(path, error));
    second.m_nEndOfProbeOffsets[1] = 250;   // found here too
    // The expected count of 1 is channel 0 alone. Channel 1 was changed here and is kept at 250,
    // and channel 2 already matches the file's 376.
    EXPECT_EQ(second.TakeEndOfProbeOffsetsFromFile(path), 1);
    EXPECT_EQ(second.m_nEndOfProbeOffsets[0], 228);
    EXPECT_EQ(second.m_nEndOfProbeOffsets[1], 250);
    EXPECT_EQ(second.m_nEndOfProbeOffsets[2], 376);
    // What was taken is not a change of this copy's: a later offset of the first copy is not
    // undone by the second's save.
    first.m_nEndOfProbeOffsets[0] = 240;
    ASSERT_TRUE(first.Save(path, error));
    // The second copy writes only its own change, channel 1. Channel 0 was taken from the file and
    // is not treated as a change of this copy, so the first copy's 240 stays on disk.
    ASSERT_TRUE(second.Save(path, error));
    CSettings onDisk;
    ASSERT_EQ(onDisk.Load(path), CSettings::loaded);
    EXPECT_EQ(onDisk.m_nEndOfProbeOffsets[0], 240);
    EXPECT_EQ(onDisk.m_nEndOfProbeOffsets[1], 250);
}
