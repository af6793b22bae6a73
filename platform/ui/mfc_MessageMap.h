#pragma once
// Message maps: each class that handles messages lists its handlers in a
// static table; a message goes to the first entry that matches it in the
// class's table or, failing that, in its base classes' tables.
//
//   class CMyDlg : public CDialogEx {
//       ...
//       DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialogEx)
//       ON_BN_CLICKED(1002, &CMyDlg::onStart)
//       ON_WM_TIMER()
//   END_MESSAGE_MAP()

#include "mfc_Types.h"
#include "ui_Types.h"

class CCmdTarget;

struct AFX_MSGMAP_ENTRY {
    ui::MsgKind kind;
    std::uint32_t code;  // Command: the notification code
    int id;              // Command: the control or command id
    LRESULT (*invoke)(CCmdTarget* target, const ui::Message& message);
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*baseMap)();
    const AFX_MSGMAP_ENTRY* entries;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Hands the message to the first matching entry of the message map;
    // false when no entry matches.
    bool dispatchToMap(const ui::Message& message, LRESULT& answer);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                                  \
    {                                                                                                                  \
        return GetThisMessageMap();                                                                                    \
    }                                                                                                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        using ThisClass = theClass;                                                                                    \
        using TheBaseClass = baseClass;                                                                                \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        ui::MsgKind::None, 0, 0, nullptr                                                                               \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]};                                     \
    return &map;                                                                                                       \
    }

#define ON_COMMAND(id, memberFxn)                                                                                      \
    {ui::MsgKind::Command, ui::kNotifyClicked, static_cast<int>(id),                                                   \
     [](CCmdTarget* target, const ui::Message&) -> LRESULT {                                                           \
         (static_cast<ThisClass*>(target)->*(memberFxn))();                                                            \
         return 0;                                                                                                     \
     }},

#define ON_BN_CLICKED(id, memberFxn) ON_COMMAND(id, memberFxn)

#define ON_EN_CHANGE(id, memberFxn)                                                                                    \
    {ui::MsgKind::Command, ui::kNotifyChange, static_cast<int>(id),                                                    \
     [](CCmdTarget* target, const ui::Message&) -> LRESULT {                                                           \
         (static_cast<ThisClass*>(target)->*(memberFxn))();                                                            \
         return 0;                                                                                                     \
     }},

#define ON_WM_SYSCOMMAND()                                                                                             \
    {ui::MsgKind::SysCommand, 0, 0, [](CCmdTarget* target, const ui::Message& message) -> LRESULT {                    \
         static_cast<ThisClass*>(target)->OnSysCommand(static_cast<UINT>(message.id),                                  \
                                                       static_cast<LPARAM>(message.param));                            \
         return 0;                                                                                                     \
     }},

#define ON_WM_PAINT()                                                                                                  \
    {ui::MsgKind::Paint, 0, 0, [](CCmdTarget* target, const ui::Message&) -> LRESULT {                                 \
         static_cast<ThisClass*>(target)->OnPaint();                                                                   \
         return 0;                                                                                                     \
     }},

#define ON_WM_QUERYDRAGICON()                                                                                          \
    {ui::MsgKind::QueryDragIcon, 0, 0, [](CCmdTarget* target, const ui::Message&) -> LRESULT {                         \
         return static_cast<LRESULT>(static_cast<ThisClass*>(target)->OnQueryDragIcon());                              \
     }},

#define ON_WM_TIMER()                                                                                                  \
    {ui::MsgKind::Timer, 0, 0, [](CCmdTarget* target, const ui::Message& message) -> LRESULT {                         \
         static_cast<ThisClass*>(target)->OnTimer(static_cast<UINT_PTR>(message.param));                               \
         return 0;                                                                                                     \
     }},
