// What the program writes on its debug output (OutputDebugStringA) while one of these lives.
#pragma once
#include <windows.h>
#include <string>

class DebugOutput {
public:
    // Registered first in the handler chain; the shared text is cleared so each instance sees only
    // what was written after it was made.
    DebugOutput() : m_handler(::AddVectoredExceptionHandler(1, &DebugOutput::Catch)) { s_text.clear(); }
    ~DebugOutput() { ::RemoveVectoredExceptionHandler(m_handler); }
    const std::string& Text() const { return s_text; }

private:
    static LONG CALLBACK Catch(EXCEPTION_POINTERS* e)
    {
        const EXCEPTION_RECORD& r = *e->ExceptionRecord;
        // OutputDebugStringA raises this exception, with the string's address as its second
        // parameter.
        if (r.ExceptionCode == DBG_PRINTEXCEPTION_C && r.NumberParameters >= 2)
            s_text += reinterpret_cast<const char*>(r.ExceptionInformation[1]);
        // Continuing the search lets the output still reach any debugger.
        return EXCEPTION_CONTINUE_SEARCH;
    }
    static inline std::string s_text;
    PVOID m_handler;
};
