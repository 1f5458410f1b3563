// Basic definitions shared by every part of the class library: Windows headers, the
// assertion and trace macros (development aids only: they never change behaviour).
#pragma once
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <windows.h>
#include <tchar.h>
#include <cstdint>
#include <cstddef>

#ifndef AFXAPI
#define AFXAPI
#endif
#define AFX_EXT_CLASS
#define AFX_CDECL __cdecl
#define afx_msg

#ifdef _DEBUG
#define ASSERT(f) do { if (!(f)) ::DebugBreak(); } while (0)
#define VERIFY(f) ASSERT(f)
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#endif
#define ASSERT_VALID(p) ((void)0)
#define TRACE(...) ((void)0)
#define TRACE0(s) ((void)0)
#define TRACE1(s, a) ((void)0)
#define TRACE2(s, a, b) ((void)0)
#define UNUSED_ALWAYS(x) ((void)(x))

struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

#ifndef _countof
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
#endif
