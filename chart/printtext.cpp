#include "printtext.h"
#include <usp10.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

// ---- grapheme clusters ---------------------------------------------------------------------

UINT32 CodePointAt(LPCWSTR s, int n, int i, int& len)
{
    len = 1;
    const wchar_t c = s[i];
    if (IS_HIGH_SURROGATE(c) && i + 1 < n && IS_LOW_SURROGATE(s[i + 1])) {
        len = 2;
        return 0x10000 + (((UINT32)c - 0xD800) << 10) + ((UINT32)s[i + 1] - 0xDC00);
    }
    return c;
}

bool IsRegionalIndicator(UINT32 cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

// A character that belongs to the cluster before it: a combining mark, a joiner, a variation
// selector, an emoji skin tone or tag.
bool ExtendsCluster(UINT32 cp)
{
    if (cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF) ||
        (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F))
        return true;
    if (cp > 0xFFFF)
        return false;
    const wchar_t c = (wchar_t)cp;
    WORD type = 0;
    return ::GetStringTypeW(CT_CTYPE3, &c, 1, &type) && (type & (C3_NONSPACING | C3_VOWELMARK)) != 0;
}

}  // namespace

std::vector<int> CPrintText::ClusterBounds(const CString& text)
{
    const int n = text.GetLength();
    LPCWSTR s = text;
    std::vector<int> bounds;
    UINT32 prev = 0;
    int regional = 0;   // regional indicators in a row so far (flags are pairs of them)
    for (int i = 0, len = 1; i < n; i += len) {
        const UINT32 cp = CodePointAt(s, n, i, len);
        bool join = false;
        if (i > 0) {
            if (IsRegionalIndicator(cp))
                join = regional % 2 == 1;
            else
                join = ExtendsCluster(cp) || prev == 0x200D || (prev == L'\r' && cp == L'\n');
        }
        regional = IsRegionalIndicator(cp) ? regional + 1 : 0;
        if (!join)
            bounds.push_back(i);
        prev = cp;
    }
    bounds.push_back(n);
    return bounds;
}
