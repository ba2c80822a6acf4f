#pragma once
#include "platform/form.h"
#include "platform/vbtypes.h"
#include "session/ndqxload.h"

#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QTimer;

// What the four test windows share: the unit address they were launched for,
// the address lock and session share taken at load and given back at unload,
// the Unit_Name caption, the open flag, and a guard against a tick running
// again while an earlier one (or its message box) is still under way.
class TestWindow : public Form {
    Q_OBJECT
public:
    QString UnitAddress() const { return m_unitAddress; }
    void SetUnitAddress(const QString &address) { m_unitAddress = address; }

protected:
    // windowObject and openFlag are the kind's globals (AIWindow, AIWindowOpen, ...).
    TestWindow(QPointer<Form> &windowObject, VbBool &openFlag);

    // Load steps, called by each window's Form_Load in its own order.
    void TakeAddressLock();
    // Opens the session share; false (and formLoadErr set) when it did not open.
    bool OpenSessionChecked();
    void SetUnitNameCaption(QLabel *unitName);
    void SetOpenFlag();

    // The common unload: the window's timer stopped, its own release, the
    // session share and the window given back, the open flag cleared and the
    // address lock released, in that order.
    void Form_Unload(int16_t &Cancel) final;
    virtual QTimer *WindowTimer() { return nullptr; }
    virtual void ReleaseOwn() {}

    // A handler whose driver report lost the connection finds its window
    // closed; it stops there.
    bool Closed() const { return !IsLoaded(); }

    // Enter a tick only when no earlier tick of this window still runs. The
    // window's ticks tell a missing driver operation once while it is open.
    class TickScope {
    public:
        explicit TickScope(TestWindow *w) : m_w(w), m_entered(!w->m_inTick), m_told(w->m_toldInTicks)
        {
            m_w->m_inTick = true;
        }
        ~TickScope()
        {
            if (m_entered && m_w)
                m_w->m_inTick = false;
        }
        explicit operator bool() const { return m_entered; }

    private:
        QPointer<TestWindow> m_w;
        bool m_entered;
        MissingOperationScope m_told;
    };

private:
    QPointer<Form> &m_windowObject;
    VbBool &m_openFlag;
    QString m_unitAddress;
    bool m_inTick = false;
    MissingOperationScope::Memory m_toldInTicks = std::make_shared<MissingOperationScope::Memory::element_type>();
};

// The launcher of one kind: closes the open window of the kind, creates a new
// one for the address in the main window's IPAddress box, loads it, and shows
// it unless its load failed (then it is unloaded again).
void LaunchTestWindow(QPointer<Form> &windowObject, VbBool &openFlag,
                      const std::function<TestWindow *()> &create);
