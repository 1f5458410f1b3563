// The dump file's text as the C runtime's own formatter writes it: every line through "%g",
// converted to the ANSI code page, then a NUL. The program writes its numbers without the
// runtime; tests compare the two byte for byte and the processing benchmark times both.
#pragma once
#include "instrument/tdrrecords.h"
#include <windows.h>
#include <cstdio>
#include <string>

inline std::string RuntimeDump(const double* ref, int N)
{
    std::wstring text;
    wchar_t line[512];
    for (int i = 0; i < TDR_SAMPLES; ++i) {
        const int n = i < N ? _snwprintf(line, 512, L"%g, %g, %g, %g, %g, %g, %g\n", RawCopy[i], RawSamples[i],
                                         DerivativeTrace[i], LevelTrace[i], ImpedanceTrace[i], DerivativeDisplay[i],
                                         ref[i])
                            : _snwprintf(line, 512, L"%g, %g, %g, %g, %g, %g\n", RawCopy[i], RawSamples[i],
                                         DerivativeTrace[i], LevelTrace[i], ImpedanceTrace[i], DerivativeDisplay[i]);
        text.append(line, (size_t)n);
    }
    const int bytes = ::WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, text.c_str(), (int)text.size(), nullptr, 0,
                                            nullptr, nullptr);
    std::string ansi((size_t)bytes, '\0');
    ::WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, text.c_str(), (int)text.size(), &ansi[0], bytes, nullptr,
                          nullptr);
    ansi.push_back('\0');
    return ansi;
}
