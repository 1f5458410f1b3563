// Encodings of the instrument's calibration memory pages: little-endian int32 and IEEE single
// floats, the page numbers of each device type, the texts of device type 0, and the checks a
// value read from a page must pass before it is used.
#pragma once
#include "afx.h"

namespace CalPages {

const int HeaderMagic = 54321;       // first four bytes of a calibration header page
const int ReferenceMagic = 12345;    // first four bytes of an end-of-cable reference

// A captured end-of-cable reference has this many samples; the processing needs at least
// MinReferenceCount of them.
const int ReferenceCount = 300;
const int MinReferenceCount = 50;

void PutInt32(BYTE* p, int value);
int GetInt32(const BYTE* p);
void PutFloat(BYTE* p, double value);
double GetFloat(const BYTE* p);

// Device types 1 and 2: 64-byte pages, 23 per channel.
inline int HeaderPage(int channel) { return 23 * channel + 9; }
inline int TablePage(int channel, bool factory) { return 23 * channel + (factory ? 11 : 10); }
inline int FirstReferencePage(int channel) { return 23 * channel + 12; }

// Device type 0: 32-byte pages.
enum Type0Pages
{
    FactoryByPage = 27, FactoryDatePage = 29, FactoryHeaderPage = 31,
    FactoryTable0Page = 32, FactoryTable6Page = 34,
    UserByPage = 36, UserDatePage = 38, UserHeaderPage = 40,
    UserTable0Page = 41, UserTable6Page = 43,
    Reference0Page = 45, Reference6Page = 85
};

// Samples a reference page holds: after the magic, count and index on the first page, and
// on each following page.
inline int FirstPageSamples(int pageSize) { return (pageSize - 12) / 4; }
inline int PageSamples(int pageSize) { return pageSize / 4; }

// A text of device type 0 in its two pages (64 bytes): UTF-16LE cut to 32 units, a shorter
// text ended by a zero unit and zero bytes after it.
void EncodeText(const CString& text, BYTE pages[64]);
CString DecodeText(const BYTE pages[64]);

// A count or index as stored (a float, truncated toward zero), accepted only when it is a
// number within [low, high].
bool ReadStoredInt(double stored, int low, int high, int& value);

// True when every value is a finite number.
bool AllFinite(const double* values, int n);

} // namespace CalPages
