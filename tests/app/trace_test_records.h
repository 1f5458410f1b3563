// Helpers shared by the model tests: build archive bytes field by field in record order, and
// read or write an object through an in-memory archive.
#pragma once
#include <gtest/gtest.h>
#include "afx.h"
#include <functional>
#include <vector>

namespace model_test {

inline std::vector<BYTE> Record(const std::function<void(CArchive&)>& write)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        write(ar);
        ar.Close();
    }
    return f.Data();
}

template <class T>
std::vector<BYTE> Stored(T& object)
{
    return Record([&](CArchive& ar) { object.Serialize(ar); });
}

// Loads object from bytes; returns the number of bytes left unread.
template <class T>
size_t Load(T& object, const std::vector<BYTE>& bytes)
{
    CMemFile f(bytes.data(), (UINT)bytes.size());
    CArchive ar(&f, CArchive::load);
    object.Serialize(ar);
    return (size_t)ar.BytesLeft();
}

}  // namespace model_test
