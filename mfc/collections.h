// The collection classes the program uses: CArray, CList and CMap templates and the typed
// arrays and lists built on them. POSITION values point at list nodes.
#pragma once
#include "cstring.h"
#include <vector>
#include <map>
#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    INT_PTR GetSize() const { return (INT_PTR)m_v.size(); }
    INT_PTR GetCount() const { return (INT_PTR)m_v.size(); }
    BOOL IsEmpty() const { return m_v.empty(); }
    INT_PTR GetUpperBound() const { return (INT_PTR)m_v.size() - 1; }
    void SetSize(INT_PTR nNewSize, INT_PTR = -1) { m_v.resize((size_t)std::max<INT_PTR>(0, nNewSize)); }
    void RemoveAll() { m_v.clear(); }
    void FreeExtra() { m_v.shrink_to_fit(); }
    const TYPE& GetAt(INT_PTR i) const { return m_v.at((size_t)i); }
    TYPE& GetAt(INT_PTR i) { return m_v.at((size_t)i); }
    void SetAt(INT_PTR i, ARG_TYPE e) { m_v.at((size_t)i) = e; }
    TYPE& ElementAt(INT_PTR i) { return m_v.at((size_t)i); }
    const TYPE* GetData() const { return m_v.data(); }
    TYPE* GetData() { return m_v.data(); }
    void SetAtGrow(INT_PTR i, ARG_TYPE e) { if ((size_t)i >= m_v.size()) m_v.resize((size_t)i + 1); m_v[(size_t)i] = e; }
    INT_PTR Add(ARG_TYPE e) { m_v.push_back(e); return (INT_PTR)m_v.size() - 1; }
    INT_PTR Append(const CArray& src) { INT_PTR o = GetSize(); m_v.insert(m_v.end(), src.m_v.begin(), src.m_v.end()); return o; }
    void Copy(const CArray& src) { m_v = src.m_v; }
    void InsertAt(INT_PTR i, ARG_TYPE e, INT_PTR n = 1)
    {
        if ((size_t)i > m_v.size()) m_v.resize((size_t)i);
        m_v.insert(m_v.begin() + i, (size_t)n, e);
    }
    void RemoveAt(INT_PTR i, INT_PTR n = 1)
    {
        if (i < 0 || n <= 0 || (size_t)i >= m_v.size()) return;
        size_t e = std::min(m_v.size(), (size_t)(i + n));
        m_v.erase(m_v.begin() + i, m_v.begin() + (ptrdiff_t)e);
    }
    const TYPE& operator[](INT_PTR i) const { return m_v.at((size_t)i); }
    TYPE& operator[](INT_PTR i) { return m_v.at((size_t)i); }
    std::vector<TYPE>& vec() { return m_v; }
    const std::vector<TYPE>& vec() const { return m_v; }
private:
    std::vector<TYPE> m_v;
};

typedef CArray<BYTE, BYTE> CByteArray;
typedef CArray<WORD, WORD> CWordArray;
typedef CArray<DWORD, DWORD> CDWordArray;
typedef CArray<UINT, UINT> CUIntArray;
typedef CArray<void*, void*> CPtrArray;
typedef CArray<CObject*, CObject*> CObArray;
typedef CArray<CString, LPCWSTR> CStringArray;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct Node { Node* next; Node* prev; TYPE data; };
public:
    CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_n; }
    INT_PTR GetSize() const { return m_n; }
    BOOL IsEmpty() const { return m_n == 0; }
    TYPE& GetHead() { return m_head->data; }
    const TYPE& GetHead() const { return m_head->data; }
    TYPE& GetTail() { return m_tail->data; }
    const TYPE& GetTail() const { return m_tail->data; }
    POSITION GetHeadPosition() const { return (POSITION)m_head; }
    POSITION GetTailPosition() const { return (POSITION)m_tail; }
    TYPE& GetNext(POSITION& pos) { Node* n = (Node*)pos; pos = (POSITION)n->next; return n->data; }
    const TYPE& GetNext(POSITION& pos) const { Node* n = (Node*)pos; pos = (POSITION)n->next; return n->data; }
    TYPE& GetPrev(POSITION& pos) { Node* n = (Node*)pos; pos = (POSITION)n->prev; return n->data; }
    TYPE& GetAt(POSITION pos) { return ((Node*)pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return ((Node*)pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE e) { ((Node*)pos)->data = e; }

    POSITION AddHead(ARG_TYPE e) { return InsertBefore((POSITION)m_head, e); }
    POSITION AddTail(ARG_TYPE e)
    {
        Node* n = new Node{nullptr, m_tail, e};
        if (m_tail) m_tail->next = n; else m_head = n;
        m_tail = n;
        ++m_n;
        return (POSITION)n;
    }
    POSITION InsertBefore(POSITION pos, ARG_TYPE e)
    {
        Node* at = (Node*)pos;
        if (!at) {
            Node* n = new Node{m_head, nullptr, e};
            if (m_head) m_head->prev = n; else m_tail = n;
            m_head = n;
            ++m_n;
            return (POSITION)n;
        }
        Node* n = new Node{at, at->prev, e};
        if (at->prev) at->prev->next = n; else m_head = n;
        at->prev = n;
        ++m_n;
        return (POSITION)n;
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE e)
    {
        Node* at = (Node*)pos;
        if (!at) return AddTail(e);
        Node* n = new Node{at->next, at, e};
        if (at->next) at->next->prev = n; else m_tail = n;
        at->next = n;
        ++m_n;
        return (POSITION)n;
    }
    TYPE RemoveHead() { TYPE d = m_head->data; RemoveAt((POSITION)m_head); return d; }
    TYPE RemoveTail() { TYPE d = m_tail->data; RemoveAt((POSITION)m_tail); return d; }
    void RemoveAt(POSITION pos)
    {
        Node* n = (Node*)pos;
        if (!n) return;
        if (n->prev) n->prev->next = n->next; else m_head = n->next;
        if (n->next) n->next->prev = n->prev; else m_tail = n->prev;
        delete n;
        --m_n;
    }
    void RemoveAll()
    {
        while (m_head) { Node* n = m_head->next; delete m_head; m_head = n; }
        m_tail = nullptr;
        m_n = 0;
    }
    POSITION Find(ARG_TYPE e, POSITION after = nullptr) const
    {
        for (Node* n = after ? ((Node*)after)->next : m_head; n; n = n->next)
            if (n->data == e) return (POSITION)n;
        return nullptr;
    }
    POSITION FindIndex(INT_PTR i) const
    {
        if (i < 0) return nullptr;
        Node* n = m_head;
        while (n && i--) n = n->next;
        return (POSITION)n;
    }
private:
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_n = 0;
};

typedef CList<void*, void*> CPtrList;
typedef CList<CObject*, CObject*> CObList;
typedef CList<CString, LPCWSTR> CStringList;

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    INT_PTR GetCount() const { return (INT_PTR)m_m.size(); }
    BOOL IsEmpty() const { return m_m.empty(); }
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        auto it = m_m.find(KEY(key));
        if (it == m_m.end()) return FALSE;
        rValue = it->second;
        return TRUE;
    }
    VALUE& operator[](ARG_KEY key) { return m_m[KEY(key)]; }
    void SetAt(ARG_KEY key, ARG_VALUE v) { m_m[KEY(key)] = v; }
    BOOL RemoveKey(ARG_KEY key) { return m_m.erase(KEY(key)) > 0; }
    void RemoveAll() { m_m.clear(); }
    std::map<KEY, VALUE>& map() { return m_m; }
private:
    std::map<KEY, VALUE> m_m;
};
