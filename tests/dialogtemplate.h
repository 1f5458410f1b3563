// Builds a dialog template in memory, so a test needs no resource script: the dialog's frame
// and title, then its controls by class atom (0x0080 button, 0x0081 edit, 0x0085 combo box).
#pragma once
#include <windows.h>
#include <vector>

class DialogTemplate {
public:
    DialogTemplate(LPCWSTR title, short cx, short cy,
                   DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)
    {
        Dword(style | DS_SETFONT);
        Dword(0);
        countAt = words.size();
        Word(0);
        Word(0); Word(0); Word((WORD)cx); Word((WORD)cy);
        Word(0);           // no menu
        Word(0);           // default class
        String(title);
        Word(8);
        String(L"MS Shell Dlg");
    }
    void Item(WORD cls, WORD id, LPCWSTR text, DWORD style, short x, short y, short cx, short cy)
    {
        if (words.size() % 2) Word(0);   // DWORD alignment
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word((WORD)x); Word((WORD)y); Word((WORD)cx); Word((WORD)cy);
        Word(id);
        Word(0xFFFF);
        Word(cls);
        String(text);
        Word(0);
        words[countAt]++;
    }
    void Button(WORD id, LPCWSTR text, short x, short y, short cx, short cy)
    {
        Item(0x0080, id, text, BS_PUSHBUTTON | WS_TABSTOP, x, y, cx, cy);
    }
    LPCDLGTEMPLATE Get() const { return (LPCDLGTEMPLATE)words.data(); }
private:
    void Word(WORD w) { words.push_back(w); }
    void Dword(DWORD d) { Word(LOWORD(d)); Word(HIWORD(d)); }
    void String(LPCWSTR s) { for (; *s; s++) Word(*s); Word(0); }
    std::vector<WORD> words;
    size_t countAt = 0;
};
