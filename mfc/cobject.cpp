/*
 * Implements run-time class information. It keeps a singly linked list of classes registered
 * through AFX_CLASSINIT, finds a class by name, writes and reads the class reference that archives
 * store, and answers IsKindOf by walking base-class links.
 */
#include "cobject.h"
#include "carchive.h"
#include "cexception.h"
#include <cstring>
#include <string>

namespace {
// Head of the registered classes; constant-initialised, so registration order is free.
CRuntimeClass* g_pFirstClass = nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    // Each class is pushed at the head, so FromName finds the most recently registered of two
    // classes with the same name.
    pNewClass->m_pNextClass = g_pFirstClass;
    g_pFirstClass = pNewClass;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (!lpszClassName) return nullptr;
    for (CRuntimeClass* p = g_pFirstClass; p; p = p->m_pNextClass)
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0) return p;
    return nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    WORD n = (WORD)std::strlen(m_lpszClassName);
    // For a class "CMyDoc" with schema 1, the archive gets 1, then 6, then the six name bytes,
    // with no terminator.
    ar << (WORD)m_wSchema << n;
    ar.Write(m_lpszClassName, n);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD schema, n;
    ar >> schema >> n;
    // Class names are short; a longer one is no class of ours.
    if (n == 0 || n >= 64) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    std::string name((size_t)n, '\0');
    ar.EnsureRead(&name[0], n);
    if (pwSchemaNum) *pwSchemaNum = schema;
    // An unregistered name returns null rather than throwing; only a bad length throws.
    return FromName(name.c_str());
}

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // The walk starts at the class itself, so a class counts as derived from itself; it ends at a
    // class with no base, such as classCObject.
    for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

// Schema 0xFFFF is what IMPLEMENT_DYNAMIC and IMPLEMENT_DYNCREATE store, so only classes made with
// IMPLEMENT_SERIAL and another schema count as serialisable.
BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }
