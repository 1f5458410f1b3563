/*
 * Tests the object layer of the archive: pointers to serial classes are written and read back, and
 * damaged class or object references are refused with a specific cause. Store runs a writer
 * against an in-memory archive and returns the bytes. The first test compares those bytes to an
 * exact layout and then loads them, while ReadCause loads a buffer and reports which archive
 * exception, if any, ended the read. The two local classes are registered with IMPLEMENT_SERIAL,
 * one at schema 1 and one at schema 2.
 */
#include <gtest/gtest.h>
#include "afx.h"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class CObjTestPoint : public CObject {
    DECLARE_SERIAL(CObjTestPoint)
public:
    CObjTestPoint(int v = 0) : m_v(v) {}
    // Writes m_v as a 4-byte LONG, which gives the 7 0 0 0 and 9 0 0 0 records the first test
    // expects.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) ar << (LONG)m_v;
        else {
            LONG v;
            ar >> v;
            m_v = v;
        }
    }
    int m_v;
};

class CObjTestOther : public CObject {
    DECLARE_SERIAL(CObjTestOther)
};

std::vector<BYTE> Store(const std::function<void(CArchive&)>& fn)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        fn(ar);
        // Close ends the archive before f.Data() is taken, so the bytes written through it are in
        // the file.
        ar.Close();
    }
    return f.Data();
}

// Reads objects of the given class until an exception; answers its cause, or -1 when the
// whole count was read.
int ReadCause(const std::vector<BYTE>& bytes, int count, const CRuntimeClass* requested)
{
    CMemFile f(bytes.data(), (UINT)bytes.size());
    CArchive ar(&f, CArchive::load);
    std::vector<CObject*> read;
    int cause = -1;
    try {
        for (int i = 0; i < count; ++i) {
            CObject* p = ar.ReadObject(requested);
            // A repeated reference yields the same pointer as its first read, so each object is
            // kept once here and deleted once below.
            if (std::find(read.begin(), read.end(), p) == read.end()) read.push_back(p);
        }
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    for (CObject* p : read) delete p;
    return cause;
}

} // namespace

IMPLEMENT_SERIAL(CObjTestPoint, CObject, 1)
IMPLEMENT_SERIAL(CObjTestOther, CObject, 2)

TEST(ArchiveObjects, ClassReferenceThenIndexAndObjectReferences)
{
    CObjTestPoint a(7), b(9);
    std::vector<BYTE> bytes = Store([&](CArchive& ar) {
        ar << static_cast<const CObject*>(&a);
        ar << static_cast<const CObject*>(&b);
        // Classes and objects share one numbering: the class record took 1 and a took 2, so
        // writing a again emits only that index.
        ar << static_cast<const CObject*>(&a);
        ar << static_cast<const CObject*>(nullptr);
    });
    // The new-class tag FF FF comes first, then schema 1 and the name length 13, each as a
    // little-endian WORD, before the name's characters.
    std::vector<BYTE> expect = {0xFF, 0xFF, 1, 0, 13, 0};
    for (char c : std::string("CObjTestPoint")) expect.push_back((BYTE)c);
    expect.insert(expect.end(), {7, 0, 0, 0});
    expect.insert(expect.end(), {0x01, 0x80, 9, 0, 0, 0});   // class index 1, then the record
    expect.insert(expect.end(), {0x02, 0x00});               // the first object again: index 2
    expect.insert(expect.end(), {0x00, 0x00});               // null
    EXPECT_EQ(bytes, expect);

    CMemFile f(bytes.data(), (UINT)bytes.size());
    CArchive ar(&f, CArchive::load);
    CObject *p1, *p2, *p3, *p4;
    ar >> p1 >> p2 >> p3 >> p4;
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->GetRuntimeClass(), RUNTIME_CLASS(CObjTestPoint));
    EXPECT_EQ(static_cast<CObjTestPoint*>(p1)->m_v, 7);
    EXPECT_EQ(static_cast<CObjTestPoint*>(p2)->m_v, 9);
    EXPECT_EQ(p3, p1);
    EXPECT_EQ(p4, nullptr);
    // Schema 1 is the one given to CObjTestPoint by IMPLEMENT_SERIAL, read back from the class
    // record.
    EXPECT_EQ(ar.m_nObjectSchema, 1u);
    // Only p1 and p2 are deleted, because p3 is the same object as p1 and p4 is null.
    delete p1;
    delete p2;
    EXPECT_EQ(CRuntimeClass::FromName("CObjTestOther"), RUNTIME_CLASS(CObjTestOther));
    EXPECT_EQ(CRuntimeClass::FromName("CObjTestNone"), nullptr);
}

TEST(ArchiveObjects, DamagedReferencesAreRefused)
{
    CObjTestPoint a(1);
    std::vector<BYTE> good = Store([&](CArchive& ar) { ar.WriteObject(&a); });
    // Copies the good bytes and overwrites them from a byte offset: offset 2 is the schema WORD, 4
    // the name-length WORD and 6 the first name character.
    auto with = [&](size_t at, std::initializer_list<BYTE> b) {
        std::vector<BYTE> v = good;
        std::copy(b.begin(), b.end(), v.begin() + at);
        return v;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        int count;
        const CRuntimeClass* requested;
        int cause;
    };
    // The unknown name turns CObjTestPoint into XObjTestPoint, and the long name sets the length
    // to 0x7FFF. 05 80 and 03 00 refer to a class and an object index that no record has defined,
    // and the truncated record loses half of its 4-byte LONG.
    const Case cases[] = {
        {"good", good, 1, RUNTIME_CLASS(CObjTestPoint), -1},
        {"unknown name", with(6, {'X'}), 1, nullptr, CArchiveException::badClass},
        {"other schema", with(2, {2}), 1, nullptr, CArchiveException::badSchema},
        {"name too long", with(4, {0xFF, 0x7F}), 1, nullptr, CArchiveException::badClass},
        {"not the class asked for", good, 1, RUNTIME_CLASS(CObjTestOther), CArchiveException::badClass},
        {"class index not read", {0x05, 0x80}, 1, nullptr, CArchiveException::badIndex},
        {"object index not read", {0x03, 0x00}, 1, nullptr, CArchiveException::badIndex},
        {"truncated record", std::vector<BYTE>(good.begin(), good.end() - 2), 1, nullptr,
         CArchiveException::endOfFile},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadCause(c.bytes, c.count, c.requested), c.cause) << c.name;

    // A class without a schema cannot be written.
    struct NoSchema : CObject {};
    // NoSchema is a local CObject subclass with no serial declaration, so there is no class record
    // to write for it.
    NoSchema n;
    int cause = -1;
    try {
        Store([&](CArchive& ar) { ar.WriteObject(&n); });
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::badClass);
}
