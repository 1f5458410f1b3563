// CCmdTarget and message maps: each class lists the messages, commands and notifications it
// handles; a lookup walks the class's map and then its base classes' maps.
#pragma once
#include "afx.h"
#include "afxtypes.h"
#include <commctrl.h>

#ifndef GET_X_LPARAM
// Casting through short keeps the sign, so points left of or above the origin stay negative: a low
// word of 0xFFF6 gives -10, not 65526. AFX_PT below builds its CPoint from these two macros.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#endif


class CCmdTarget;
class CCmdUI;
class CWnd;

// Arguments of one dispatched message or command, as the entry's call thunk sees them.
struct AFX_CALLARGS {
    // The window-message thunks crack message, wParam and lParam into handler arguments. The
    // command, update and notify thunks read only nID and pExtra, while ON_WM_CTLCOLOR takes its
    // control type from nCode.
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT lResult = 0;     // result of a window message
    UINT nID = 0;            // command or control id
    int nCode = 0;           // notification code
    void* pExtra = nullptr;  // CCmdUI* for update handlers, AFX_NOTIFY* for notifications
};

// Thunks that call a void handler return TRUE. The _EX forms return the handler's own BOOL,
// normalised to TRUE or FALSE, so the handler decides the result.
typedef BOOL (*AFX_PMSGFN)(CCmdTarget* pTarget, AFX_CALLARGS& args);

// Kinds of entries: what the lookup compares.
enum AfxEntryKind : UINT {
    AfxEntryMessage = 0,     // window message: nMessage
    AfxEntryRegistered,      // registered window message: *pnMessage
    AfxEntryCommand,         // WM_COMMAND with nCode in [nID, nLastID]
    AfxEntryUpdate,          // CN_UPDATE_COMMAND_UI in [nID, nLastID]
    AfxEntryNotify,          // WM_NOTIFY with nCode in [nID, nLastID]
    AfxEntryReflectCommand,  // WM_COMMAND reflected to the control itself
    AfxEntryReflectNotify,   // WM_NOTIFY reflected to the control itself
};

// One row of a map table, and nKind decides which fields count. Message entries use nMessage and
// registered ones use pnMessage. Command, update and notify entries use nMessage, nCode and the
// inclusive range nID to nLastID. Reflect entries use nCode and leave the range at 0 to 0.
struct AFX_MSGMAP_ENTRY {
    UINT nKind;
    UINT nMessage;
    UINT nCode;
    // A single-id entry stores the same id in nID and nLastID, so one inclusive range test serves
    // single and ranged entries.
    UINT nID;
    UINT nLastID;
    // This holds the variable's address, not its value. A registered message number is known only
    // at run time, and a static table built once would otherwise keep whatever the variable held
    // at that moment.
    const UINT* pnMessage;   // registered messages
    AFX_PMSGFN pfn;
};

// Maps form a chain from a class to its bases. The link is a function rather than the base map's
// address because each map is a function-local static that exists only once its GetThisMessageMap
// has run.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Record passed with a WM_NOTIFY routed through OnCmdMsg.
struct AFX_NOTIFY {
    // A notification handler stores its result here; the notify thunks pass it on as the handler's
    // LRESULT* argument.
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

// CN_COMMAND is 0. The other two are the two highest UINT values, out of reach of the 16-bit code
// a WM_COMMAND carries in HIWORD(wParam).
#define CN_COMMAND              0
#define CN_UPDATE_COMMAND_UI    ((UINT)(-1))
#define CN_EVENT                ((UINT)(-2))

// Reflected messages arrive at the child control as WM_REFLECT_BASE + the message.
#define WM_REFLECT_BASE         0xBC00
// ON_WM_CTLCOLOR matches this number directly. ON_WM_CTLCOLOR_REFLECT matches it offset by
// WM_REFLECT_BASE.
#define WM_CTLCOLOR             0x0019

// Private messages of the frames and control bars.
#define WM_IDLEUPDATECMDUI      0x0363
#define WM_SETMESSAGESTRING     0x0362
#define WM_INITIALUPDATE        0x0364
#define WM_RECALCPARENT         0x0368
// Answered by CControlBar::OnSizeParent; lParam points to the layout record whose rectangle each
// bar takes its strip from.
#define WM_SIZEPARENT           0x0361
#define WM_KICKIDLE             0x036A

// Record used by ON_WM_CTLCOLOR_REFLECT.
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

// Lookups start from the virtual GetMessageMap, so they begin at the most derived class's table
// even when called through a CCmdTarget pointer.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // The arguments mirror AFX_CALLARGS. nID and nCode select the entry, and pExtra carries the
    // CCmdUI* or AFX_NOTIFY* that the thunk hands on. A non-null pHandlerInfo asks only which
    // target and entry would take the command.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // Finds the entry of this class's maps (derived first) that matches.
    static const AFX_MSGMAP_ENTRY* PASCAL FindMessageEntry(const AFX_MSGMAP* pMap, UINT nKind, UINT nMessage,
                                                          UINT nCode, UINT nID);

protected:
    // It is static, so a derived map can name its base table as TheBaseClass::GetThisMessageMap
    // without an object. GetMessageMap is the virtual that returns the same table for the object's
    // dynamic class.
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Ends in protected:, so members written right after it in a class body are protected until the
// next access label. The class also needs a BEGIN_MESSAGE_MAP and END_MESSAGE_MAP pair in a source
// file, which define both functions declared here.
#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens GetThisMessageMap's body and its static entry array. The entry macros and END_MESSAGE_MAP
// use the ThisClass and TheBaseClass typedefs, so entries compile only between the two macros.
// sizeof(ThisClass) fails unless the class is complete here.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        (void)sizeof(ThisClass); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The all-zero terminator has nKind 0, like a message entry for message 0, so only its null pfn
// marks the end. The map is a function-local static that is built on the first call, with
// TheBaseClass's map as its next link.
#define END_MESSAGE_MAP() \
            {0, 0, 0, 0, 0, nullptr, nullptr} \
        }; \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap; \
    }

// Entry helpers. The thunk casts the target to the class whose map holds the entry.
#define AFX_THUNK(body) [](CCmdTarget* _t, AFX_CALLARGS& _a) -> BOOL { ThisClass* _p = static_cast<ThisClass*>(_t); (void)_p; (void)_a; body }
// AFX_THUNK's lambda captures nothing, which is what lets it convert to AFX_PMSGFN; _p is the
// target cast to ThisClass. The static_cast has no run-time check, so an entry fits only targets
// of ThisClass or a class derived from it, as entries found through the object's own GetMessageMap
// chain are.
#define AFX_MSG_ENTRY(msg, body) {AfxEntryMessage, (UINT)(msg), 0, 0, 0, nullptr, AFX_THUNK(body)},
// A named handler, written either as OnFoo or as &CClass::OnFoo, called with the signature the
// entry requires (a mismatch is a compile error).
#define AFX_PMF(type, memberFxn) (_p->*(static_cast<type>(memberFxn)))

// ---- commands and updates ----
#define ON_COMMAND(id, memberFxn) \
    {AfxEntryCommand, WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(AFX_PMF(void (ThisClass::*)(), memberFxn)(); return TRUE;)},
// The handler receives the id, and its BOOL becomes the thunk's result; ON_COMMAND's thunk reports
// TRUE whatever the handler did.
#define ON_COMMAND_EX(id, memberFxn) \
    {AfxEntryCommand, WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(return AFX_PMF(BOOL (ThisClass::*)(UINT), memberFxn)(_a.nID) ? TRUE : FALSE;)},
// Matches any id from id to idLast inclusive and passes on the id that came in: a range of 100 to
// 104 hit by command 102 calls the handler with 102.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {AfxEntryCommand, WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK(AFX_PMF(void (ThisClass::*)(UINT), memberFxn)(_a.nID); return TRUE;)},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    {AfxEntryCommand, WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK(return AFX_PMF(BOOL (ThisClass::*)(UINT), memberFxn)(_a.nID) ? TRUE : FALSE;)},
// The thunk passes pExtra on as the CCmdUI*, and the handler's Enable, SetCheck, SetRadio and
// SetText calls on it change the item being updated.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    {AfxEntryUpdate, WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(AFX_PMF(void (ThisClass::*)(CCmdUI*), memberFxn)((CCmdUI*)_a.pExtra); return TRUE;)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    {AfxEntryUpdate, WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK(AFX_PMF(void (ThisClass::*)(CCmdUI*), memberFxn)((CCmdUI*)_a.pExtra); return TRUE;)},

// ---- control notifications through WM_COMMAND ----
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    {AfxEntryCommand, WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(AFX_PMF(void (ThisClass::*)(), memberFxn)(); return TRUE;)},
// Both the notification code and the id range must match, and only this ranged form gives its
// handler the id.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {AfxEntryCommand, WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK(AFX_PMF(void (ThisClass::*)(UINT), memberFxn)(_a.nID); return TRUE;)},
// Reflect entries set only nCode and leave the id range at 0 to 0, because the control handles a
// notification about itself and needs no id to pick it.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    {AfxEntryReflectCommand, WM_COMMAND, (UINT)(wNotifyCode), 0, 0, nullptr, AFX_THUNK(AFX_PMF(void (ThisClass::*)(), memberFxn)(); return TRUE;)},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    {AfxEntryReflectCommand, WM_COMMAND, (UINT)(wNotifyCode), 0, 0, nullptr, AFX_THUNK(return AFX_PMF(BOOL (ThisClass::*)(), memberFxn)() ? TRUE : FALSE;)},

// ---- WM_NOTIFY ----
#define AFX_NOTIFY_ARGS ((AFX_NOTIFY*)_a.pExtra)->pNMHDR, ((AFX_NOTIFY*)_a.pExtra)->pResult
// pExtra must point to an AFX_NOTIFY, and AFX_NOTIFY_ARGS unpacks it into the NMHDR* and LRESULT*
// arguments. ON_NOTIFY and both reflect forms pass just those two.
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    {AfxEntryNotify, WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(AFX_PMF(void (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)(AFX_NOTIFY_ARGS); return TRUE;)},
// ON_NOTIFY_RANGE, ON_NOTIFY_EX and ON_NOTIFY_EX_RANGE give the handler the matched id as an extra
// first argument, so even the single-id EX form's handler takes three parameters.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {AfxEntryNotify, WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK(AFX_PMF(void (ThisClass::*)(UINT, NMHDR*, LRESULT*), memberFxn)(_a.nID, AFX_NOTIFY_ARGS); return TRUE;)},
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
    {AfxEntryNotify, WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(return AFX_PMF(BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*), memberFxn)(_a.nID, AFX_NOTIFY_ARGS) ? TRUE : FALSE;)},
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {AfxEntryNotify, WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK(return AFX_PMF(BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*), memberFxn)(_a.nID, AFX_NOTIFY_ARGS) ? TRUE : FALSE;)},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    {AfxEntryReflectNotify, WM_NOTIFY, (UINT)(wNotifyCode), 0, 0, nullptr, AFX_THUNK(AFX_PMF(void (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)(AFX_NOTIFY_ARGS); return TRUE;)},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    {AfxEntryReflectNotify, WM_NOTIFY, (UINT)(wNotifyCode), 0, 0, nullptr, AFX_THUNK(return AFX_PMF(BOOL (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)(AFX_NOTIFY_ARGS) ? TRUE : FALSE;)},

// ---- user and registered messages ----
#define ON_MESSAGE(message, memberFxn) \
    AFX_MSG_ENTRY(message, _a.lResult = AFX_PMF(LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn)(_a.wParam, _a.lParam); return TRUE;)
// The lookup compares *pnMessage and the table keeps the variable's address for as long as the
// table exists. The variable therefore needs static storage duration.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {AfxEntryRegistered, 0, 0, 0, 0, &(nMessageVariable), AFX_THUNK(_a.lResult = AFX_PMF(LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn)(_a.wParam, _a.lParam); return TRUE;)},
// Laid out like ON_MESSAGE, but the handler returns void and the thunk leaves lResult untouched.
#define ON_THREAD_MESSAGE(message, memberFxn) \
    AFX_MSG_ENTRY(message, AFX_PMF(void (ThisClass::*)(WPARAM, LPARAM), memberFxn)(_a.wParam, _a.lParam); return TRUE;)

// ---- control notification shorthands ----
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// Each of these shorthands expands to ON_CONTROL with a fixed notification code, so its handler
// takes no arguments and the entry matches one id.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)

// ---- window messages with cracked parameters (handler signatures of the class library) ----
#define AFX_PT(lp) CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))
// Where a cracked handler returns a value, that value becomes lResult; OnCreate's int is the
// WM_CREATE result, where -1 stops the window being created.
#define ON_WM_CREATE() AFX_MSG_ENTRY(WM_CREATE, _a.lResult = (LRESULT)_p->OnCreate((LPCREATESTRUCT)_a.lParam); return TRUE;)
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, _p->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, _p->OnNcDestroy(); return TRUE;)
#define ON_WM_NCCREATE() AFX_MSG_ENTRY(WM_NCCREATE, _a.lResult = (LRESULT)_p->OnNcCreate((LPCREATESTRUCT)_a.lParam); return TRUE;)
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, _p->OnPaint(); return TRUE;)
#define ON_WM_NCPAINT() AFX_MSG_ENTRY(WM_NCPAINT, _p->OnNcPaint(); return TRUE;)
#define ON_WM_ERASEBKGND() AFX_MSG_ENTRY(WM_ERASEBKGND, _a.lResult = (LRESULT)_p->OnEraseBkgnd(CDC::FromHandle((HDC)_a.wParam)); return TRUE;)
#define ON_WM_SIZE() AFX_MSG_ENTRY(WM_SIZE, _p->OnSize((UINT)_a.wParam, (short)LOWORD(_a.lParam), (short)HIWORD(_a.lParam)); return TRUE;)
// OnSizing returns nothing, so the thunk sets lResult to TRUE itself, the value WM_SIZING returns
// when the rectangle may have changed.
#define ON_WM_SIZING() AFX_MSG_ENTRY(WM_SIZING, _p->OnSizing((UINT)_a.wParam, (LPRECT)_a.lParam); _a.lResult = TRUE; return TRUE;)
#define ON_WM_MOVE() AFX_MSG_ENTRY(WM_MOVE, _p->OnMove((short)LOWORD(_a.lParam), (short)HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, _p->OnTimer((UINT_PTR)_a.wParam); return TRUE;)
// AFX_PT sign-extends both halves of lParam: 0xFFFB000A becomes CPoint(10, -5), so positions left
// of or above the window arrive negative.
#define ON_WM_MOUSEMOVE() AFX_MSG_ENTRY(WM_MOUSEMOVE, _p->OnMouseMove((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_LBUTTONDOWN() AFX_MSG_ENTRY(WM_LBUTTONDOWN, _p->OnLButtonDown((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_LBUTTONUP() AFX_MSG_ENTRY(WM_LBUTTONUP, _p->OnLButtonUp((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_LBUTTONDBLCLK() AFX_MSG_ENTRY(WM_LBUTTONDBLCLK, _p->OnLButtonDblClk((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_RBUTTONDOWN() AFX_MSG_ENTRY(WM_RBUTTONDOWN, _p->OnRButtonDown((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_RBUTTONUP() AFX_MSG_ENTRY(WM_RBUTTONUP, _p->OnRButtonUp((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_RBUTTONDBLCLK() AFX_MSG_ENTRY(WM_RBUTTONDBLCLK, _p->OnRButtonDblClk((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_MBUTTONDOWN() AFX_MSG_ENTRY(WM_MBUTTONDOWN, _p->OnMButtonDown((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_MBUTTONUP() AFX_MSG_ENTRY(WM_MBUTTONUP, _p->OnMButtonUp((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_MBUTTONDBLCLK() AFX_MSG_ENTRY(WM_MBUTTONDBLCLK, _p->OnMButtonDblClk((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
// The wheel distance is the signed high word of wParam, so 0xFF88 arrives as -120. The low word
// carries the key flags.
#define ON_WM_MOUSEWHEEL() AFX_MSG_ENTRY(WM_MOUSEWHEEL, _a.lResult = (LRESULT)_p->OnMouseWheel((UINT)LOWORD(_a.wParam), (short)HIWORD(_a.wParam), AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, _p->OnMouseLeave(); return TRUE;)
#define ON_WM_MOUSEHOVER() AFX_MSG_ENTRY(WM_MOUSEHOVER, _p->OnMouseHover((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_KEYDOWN() AFX_MSG_ENTRY(WM_KEYDOWN, _p->OnKeyDown((UINT)_a.wParam, (UINT)LOWORD(_a.lParam), (UINT)HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_KEYUP() AFX_MSG_ENTRY(WM_KEYUP, _p->OnKeyUp((UINT)_a.wParam, (UINT)LOWORD(_a.lParam), (UINT)HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_CHAR() AFX_MSG_ENTRY(WM_CHAR, _p->OnChar((UINT)_a.wParam, (UINT)LOWORD(_a.lParam), (UINT)HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_SYSKEYDOWN() AFX_MSG_ENTRY(WM_SYSKEYDOWN, _p->OnSysKeyDown((UINT)_a.wParam, (UINT)LOWORD(_a.lParam), (UINT)HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_SYSKEYUP() AFX_MSG_ENTRY(WM_SYSKEYUP, _p->OnSysKeyUp((UINT)_a.wParam, (UINT)LOWORD(_a.lParam), (UINT)HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_SYSCHAR() AFX_MSG_ENTRY(WM_SYSCHAR, _p->OnSysChar((UINT)_a.wParam, (UINT)LOWORD(_a.lParam), (UINT)HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, _p->OnSetFocus(CWnd::FromHandle((HWND)_a.wParam)); return TRUE;)
#define ON_WM_KILLFOCUS() AFX_MSG_ENTRY(WM_KILLFOCUS, _p->OnKillFocus(CWnd::FromHandle((HWND)_a.wParam)); return TRUE;)
#define ON_WM_SETCURSOR() AFX_MSG_ENTRY(WM_SETCURSOR, _a.lResult = (LRESULT)_p->OnSetCursor(CWnd::FromHandle((HWND)_a.wParam), (UINT)LOWORD(_a.lParam), (UINT)HIWORD(_a.lParam)); return TRUE;)
// The position is cast through short before widening, so a high word of 0xFFFF reaches the handler
// as 0xFFFFFFFF rather than 65535.
#define ON_WM_HSCROLL() AFX_MSG_ENTRY(WM_HSCROLL, _p->OnHScroll((UINT)LOWORD(_a.wParam), (UINT)(short)HIWORD(_a.wParam), (CScrollBar*)CWnd::FromHandle((HWND)_a.lParam)); return TRUE;)
#define ON_WM_VSCROLL() AFX_MSG_ENTRY(WM_VSCROLL, _p->OnVScroll((UINT)LOWORD(_a.wParam), (UINT)(short)HIWORD(_a.wParam), (CScrollBar*)CWnd::FromHandle((HWND)_a.lParam)); return TRUE;)
#define ON_WM_CONTEXTMENU() AFX_MSG_ENTRY(WM_CONTEXTMENU, _p->OnContextMenu(CWnd::FromHandle((HWND)_a.wParam), AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, _a.lResult = (LRESULT)_p->OnGetDlgCode(); return TRUE;)
#define ON_WM_NCHITTEST() AFX_MSG_ENTRY(WM_NCHITTEST, _a.lResult = (LRESULT)_p->OnNcHitTest(AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_NCCALCSIZE() AFX_MSG_ENTRY(WM_NCCALCSIZE, _p->OnNcCalcSize((BOOL)_a.wParam, (NCCALCSIZE_PARAMS*)_a.lParam); return TRUE;)
#define ON_WM_NCLBUTTONDOWN() AFX_MSG_ENTRY(WM_NCLBUTTONDOWN, _p->OnNcLButtonDown((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_NCLBUTTONUP() AFX_MSG_ENTRY(WM_NCLBUTTONUP, _p->OnNcLButtonUp((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_NCLBUTTONDBLCLK() AFX_MSG_ENTRY(WM_NCLBUTTONDBLCLK, _p->OnNcLButtonDblClk((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_NCMOUSEMOVE() AFX_MSG_ENTRY(WM_NCMOUSEMOVE, _p->OnNcMouseMove((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_NCRBUTTONDOWN() AFX_MSG_ENTRY(WM_NCRBUTTONDOWN, _p->OnNcRButtonDown((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_NCRBUTTONUP() AFX_MSG_ENTRY(WM_NCRBUTTONUP, _p->OnNcRButtonUp((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_NCMBUTTONDOWN() AFX_MSG_ENTRY(WM_NCMBUTTONDOWN, _p->OnNcMButtonDown((UINT)_a.wParam, AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_MOUSEHWHEEL() AFX_MSG_ENTRY(WM_MOUSEHWHEEL, _p->OnMouseHWheel((UINT)LOWORD(_a.wParam), (short)HIWORD(_a.wParam), AFX_PT(_a.lParam)); return TRUE;)
#define ON_WM_VKEYTOITEM() AFX_MSG_ENTRY(WM_VKEYTOITEM, _a.lResult = (LRESULT)_p->OnVKeyToItem((UINT)LOWORD(_a.wParam), (CListBox*)CWnd::FromHandle((HWND)_a.lParam), (UINT)HIWORD(_a.wParam)); return TRUE;)
#define ON_WM_CHARTOITEM() AFX_MSG_ENTRY(WM_CHARTOITEM, _a.lResult = (LRESULT)_p->OnCharToItem((UINT)LOWORD(_a.wParam), (CListBox*)CWnd::FromHandle((HWND)_a.lParam), (UINT)HIWORD(_a.wParam)); return TRUE;)
#define ON_WM_NCACTIVATE() AFX_MSG_ENTRY(WM_NCACTIVATE, _a.lResult = (LRESULT)_p->OnNcActivate((BOOL)_a.wParam); return TRUE;)
// Besides wParam's HDC and lParam's window, this entry reads nCode as the control type.
#define ON_WM_CTLCOLOR() AFX_MSG_ENTRY(WM_CTLCOLOR, _a.lResult = (LRESULT)_p->OnCtlColor(CDC::FromHandle((HDC)_a.wParam), CWnd::FromHandle((HWND)_a.lParam), (UINT)_a.nCode); return TRUE;)
#define ON_WM_DRAWITEM() AFX_MSG_ENTRY(WM_DRAWITEM, _p->OnDrawItem((int)_a.wParam, (LPDRAWITEMSTRUCT)_a.lParam); _a.lResult = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM() AFX_MSG_ENTRY(WM_MEASUREITEM, _p->OnMeasureItem((int)_a.wParam, (LPMEASUREITEMSTRUCT)_a.lParam); _a.lResult = TRUE; return TRUE;)
#define ON_WM_COMPAREITEM() AFX_MSG_ENTRY(WM_COMPAREITEM, _a.lResult = (LRESULT)_p->OnCompareItem((int)_a.wParam, (LPCOMPAREITEMSTRUCT)_a.lParam); return TRUE;)
#define ON_WM_DELETEITEM() AFX_MSG_ENTRY(WM_DELETEITEM, _p->OnDeleteItem((int)_a.wParam, (LPDELETEITEMSTRUCT)_a.lParam); _a.lResult = TRUE; return TRUE;)
#define ON_WM_CAPTURECHANGED() AFX_MSG_ENTRY(WM_CAPTURECHANGED, _p->OnCaptureChanged(CWnd::FromHandle((HWND)_a.lParam)); return TRUE;)
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, _p->OnClose(); return TRUE;)
#define ON_WM_SHOWWINDOW() AFX_MSG_ENTRY(WM_SHOWWINDOW, _p->OnShowWindow((BOOL)_a.wParam, (UINT)_a.lParam); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() AFX_MSG_ENTRY(WM_WINDOWPOSCHANGED, _p->OnWindowPosChanged((WINDOWPOS*)_a.lParam); return TRUE;)
#define ON_WM_WINDOWPOSCHANGING() AFX_MSG_ENTRY(WM_WINDOWPOSCHANGING, _p->OnWindowPosChanging((WINDOWPOS*)_a.lParam); return TRUE;)
#define ON_WM_SYSCOLORCHANGE() AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, _p->OnSysColorChange(); return TRUE;)
#define ON_WM_CANCELMODE() AFX_MSG_ENTRY(WM_CANCELMODE, _p->OnCancelMode(); return TRUE;)
#define ON_WM_ACTIVATE() AFX_MSG_ENTRY(WM_ACTIVATE, _p->OnActivate((UINT)LOWORD(_a.wParam), CWnd::FromHandle((HWND)_a.lParam), (BOOL)HIWORD(_a.wParam)); return TRUE;)
#define ON_WM_ACTIVATEAPP() AFX_MSG_ENTRY(WM_ACTIVATEAPP, _p->OnActivateApp((BOOL)_a.wParam, (DWORD)_a.lParam); return TRUE;)
#define ON_WM_MOUSEACTIVATE() AFX_MSG_ENTRY(WM_MOUSEACTIVATE, _a.lResult = (LRESULT)_p->OnMouseActivate(CWnd::FromHandle((HWND)_a.wParam), (UINT)LOWORD(_a.lParam), (UINT)HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_DROPFILES() AFX_MSG_ENTRY(WM_DROPFILES, _p->OnDropFiles((HDROP)_a.wParam); return TRUE;)
#define ON_WM_GETMINMAXINFO() AFX_MSG_ENTRY(WM_GETMINMAXINFO, _p->OnGetMinMaxInfo((MINMAXINFO*)_a.lParam); return TRUE;)
#define ON_WM_SETTINGCHANGE() AFX_MSG_ENTRY(WM_SETTINGCHANGE, _p->OnSettingChange((UINT)_a.wParam, (LPCTSTR)_a.lParam); return TRUE;)
#define ON_WM_WININICHANGE() AFX_MSG_ENTRY(WM_WININICHANGE, _p->OnWinIniChange((LPCTSTR)_a.lParam); return TRUE;)
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, _p->OnEnable((BOOL)_a.wParam); return TRUE;)
#define ON_WM_INITMENUPOPUP() AFX_MSG_ENTRY(WM_INITMENUPOPUP, _p->OnInitMenuPopup(CMenu::FromHandle((HMENU)_a.wParam), (UINT)LOWORD(_a.lParam), (BOOL)HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_INITMENU() AFX_MSG_ENTRY(WM_INITMENU, _p->OnInitMenu(CMenu::FromHandle((HMENU)_a.wParam)); return TRUE;)
#define ON_WM_MENUSELECT() AFX_MSG_ENTRY(WM_MENUSELECT, _p->OnMenuSelect((UINT)LOWORD(_a.wParam), (UINT)HIWORD(_a.wParam), (HMENU)_a.lParam); return TRUE;)
#define ON_WM_SYSCOMMAND() AFX_MSG_ENTRY(WM_SYSCOMMAND, _p->OnSysCommand((UINT)_a.wParam, _a.lParam); return TRUE;)
#define ON_WM_PARENTNOTIFY() AFX_MSG_ENTRY(WM_PARENTNOTIFY, _p->OnParentNotify((UINT)LOWORD(_a.wParam), _a.lParam); return TRUE;)
#define ON_WM_CHILDACTIVATE() AFX_MSG_ENTRY(WM_CHILDACTIVATE, _p->OnChildActivate(); return TRUE;)
#define ON_WM_STYLECHANGED() AFX_MSG_ENTRY(WM_STYLECHANGED, _p->OnStyleChanged((int)_a.wParam, (LPSTYLESTRUCT)_a.lParam); return TRUE;)
#define ON_WM_HELPINFO() AFX_MSG_ENTRY(WM_HELP, _a.lResult = (LRESULT)_p->OnHelpInfo((HELPINFO*)_a.lParam); return TRUE;)
#define ON_WM_QUERYENDSESSION() AFX_MSG_ENTRY(WM_QUERYENDSESSION, _a.lResult = (LRESULT)_p->OnQueryEndSession(); return TRUE;)
#define ON_WM_ENDSESSION() AFX_MSG_ENTRY(WM_ENDSESSION, _p->OnEndSession((BOOL)_a.wParam); return TRUE;)
#define ON_WM_QUERYNEWPALETTE() AFX_MSG_ENTRY(WM_QUERYNEWPALETTE, _a.lResult = (LRESULT)_p->OnQueryNewPalette(); return TRUE;)
#define ON_WM_PALETTECHANGED() AFX_MSG_ENTRY(WM_PALETTECHANGED, _p->OnPaletteChanged(CWnd::FromHandle((HWND)_a.wParam)); return TRUE;)
#define ON_WM_ENTERIDLE() AFX_MSG_ENTRY(WM_ENTERIDLE, _p->OnEnterIdle((UINT)_a.wParam, CWnd::FromHandle((HWND)_a.lParam)); return TRUE;)
// lParam is the window being activated and wParam the one losing activation. The handler gets a
// flag for whether this window is the one activated, then those two windows. Reading _p->m_hWnd
// means ThisClass needs that member.
#define ON_WM_MDIACTIVATE() AFX_MSG_ENTRY(WM_MDIACTIVATE, _p->OnMDIActivate(_a.lParam == (LPARAM)_p->m_hWnd, CWnd::FromHandle((HWND)_a.lParam), CWnd::FromHandle((HWND)_a.wParam)); return TRUE;)
#define ON_WM_THEMECHANGED() AFX_MSG_ENTRY(WM_THEMECHANGED, _a.lResult = (LRESULT)_p->OnThemeChanged(); return TRUE;)

// ---- messages reflected back to the control that sent them ----
#define ON_WM_CTLCOLOR_REFLECT() \
    AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, _a.lResult = (LRESULT)_p->CtlColor(CDC::FromHandle(((AFX_CTLCOLOR*)_a.lParam)->hDC), ((AFX_CTLCOLOR*)_a.lParam)->nCtlType); return TRUE;)
// Reflected entries are plain message entries matched against WM_REFLECT_BASE plus the original
// message. The control's handler takes only the record, without the control id that a parent's
// handler would need.
#define ON_WM_DRAWITEM_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, _p->DrawItem((LPDRAWITEMSTRUCT)_a.lParam); _a.lResult = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, _p->MeasureItem((LPMEASUREITEMSTRUCT)_a.lParam); _a.lResult = TRUE; return TRUE;)
#define ON_WM_DELETEITEM_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_DELETEITEM, _p->DeleteItem((LPDELETEITEMSTRUCT)_a.lParam); _a.lResult = TRUE; return TRUE;)
#define ON_WM_COMPAREITEM_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_COMPAREITEM, _a.lResult = (LRESULT)_p->CompareItem((LPCOMPAREITEMSTRUCT)_a.lParam); return TRUE;)
#define ON_WM_HSCROLL_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, _p->HScroll((UINT)LOWORD(_a.wParam), (UINT)(short)HIWORD(_a.wParam)); return TRUE;)
#define ON_WM_VSCROLL_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, _p->VScroll((UINT)LOWORD(_a.wParam), (UINT)(short)HIWORD(_a.wParam)); return TRUE;)
#define ON_WM_PARENTNOTIFY_REFLECT() AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_PARENTNOTIFY, _p->ParentNotify((UINT)LOWORD(_a.wParam), _a.lParam); return TRUE;)

// Update state of one menu item, toolbar button or status pane; handlers get it as CCmdUI*.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    // The caller sets this to the item's command id before each DoUpdate, as the toolbar and
    // status bar loops do.
    UINT m_nID = 0;
    // The item's position in its bar. CToolCmdUI::SetCheck and the status bar overrides address
    // the button or pane by it, while CToolCmdUI::Enable goes by m_nID.
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    // The toolbar or status bar that owns the item; each bar's CCmdUI subclass casts it back to
    // its bar type.
    CWnd* m_pOther = nullptr;
    CMenu* m_pParentMenu = nullptr;
    // Every Enable override in these files sets it, recording that a handler touched the item's
    // enabled state.
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    UINT m_nIndexMax = 0;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks the target (and the targets it routes to) to update this item; with no update
    // handler, an item with no command handler is disabled when bDisableIfNoHndler is set.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// A CCmdUI that only records what the handlers asked for.
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    // -1 remains if no handler called SetCheck or SetRadio, which a test can tell apart from an
    // explicit 0.
    int m_nCheck = -1;
    BOOL m_bRadio = FALSE;
    BOOL m_bTextSet = FALSE;
    CString m_strText;
    void Enable(BOOL bOn = TRUE) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
    void SetCheck(int nCheck = 1) override { m_nCheck = nCheck; }
    // Also sets m_nCheck to 1 or 0, so a test reading m_nCheck sees a radio choice as a check
    // state.
    void SetRadio(BOOL bOn = TRUE) override { m_bRadio = bOn; m_nCheck = bOn ? 1 : 0; }
    void SetText(LPCTSTR lpszText) override { m_bTextSet = TRUE; m_strText = lpszText; }
};
