#pragma once

#include <QObject>
#include <deque>
#include <functional>

#include "link/link.h"
#include "session/block.h"
#include "session/form_view.h"

namespace velmora {

// The program's logic behind its window: the module state, the service session with the
// phone, and the handlers of the window's events. The window forwards its events here and
// holds no protocol of its own.
class ServiceSession : public QObject {
    Q_OBJECT

public:
    ServiceSession(FormView& view, Link& link, QObject* parent = nullptr);

    // Handlers of the window's events, called by the window when they happen.
    void Form_Load();
    // Returns true when the close must be refused.
    bool Form_QueryUnload();
    void Form_Unload();
    void Combo3_Click();
    void StartButton_Click();
    void ReadContrastButton_Click();
    void WriteContrastButton_Click();
    void ContrastText_Change();
    void ContrastText_KeyDown(int keyCode);
    void ContrastText_LostFocus();
    void ContrastSlider_Scroll();

    // Module state, readable by tests.
    std::int16_t PortNumber() const { return m_portNumber; }
    std::int16_t ContrastValue() const { return m_contrastValue; }
    const BlockRecord& CurrentBlock() const { return m_currentBlock; }
    const ByteString& BootImage() const { return m_bootImage; }
    std::int16_t StopProcess() const { return m_stopProcess; }
    std::int16_t ReadState() const { return m_link.ReadState; }

private:
    // One exchange at a time. A handler that the window calls while a wait pumps events
    // runs inside that wait; one that would start an exchange then keeps its work with
    // Defer() instead, and the work is carried out, in order, once the outermost handler
    // has finished. Every handler the window calls opens a HandlerScope.
    class HandlerScope {
    public:
        explicit HandlerScope(ServiceSession& session);
        ~HandlerScope();

    private:
        ServiceSession& m_session;
    };
    void Defer(std::function<void()> work);
    // Defers work unless the same work, marked by pending, is kept already: clicks and
    // edits repeated during one wait ask for it once.
    void DeferOnce(bool& pending, std::function<void()> work);
    void RunDeferred();

    // Session control: the runs behind the start button and their steps.
    void InitRun();
    void StopPress();
    void ExitRun();
    void ClosingSteps();
    // True when the info check failed.
    bool GetInfo();
    // Asks for 115200 baud and reopens the port if the phone agrees; false when the port
    // could not be reopened, and the start has ended.
    bool ChangeSpeed();
    // The read handler's work; true when the read failed (the session has ended) or the
    // run must not go on.
    bool ReadContrastRun();
    // A Stop press that came meanwhile ends the start here; true when it did.
    bool StopHonoured();
    // The line and the program's end, checked after every step that waited: true when
    // the run must not go on. A line that went away is reported once and ends the session.
    bool Interrupted();
    void EndLostSession();
    void OnPortLost();
    void ShowPortProblem(const QString& text);

    FormView& m_view;
    Link& m_link;

    std::int16_t m_portNumber = 1;
    std::int16_t m_contrastValue = 0;
    std::int16_t m_stopProcess = kFalse;
    BlockRecord m_currentBlock;
    ByteString m_bootImage;
    // The Init run opened the port and the closing steps have not yet closed it.
    bool m_portInUse = false;
    // A click on "Read contrast" kept during a wait; further clicks ask for the same read.
    bool m_readPending = false;

    int m_handlerDepth = 0;
    std::deque<std::function<void()>> m_deferred;

    // Contrast editing. A live command or a write asked for while a wait pumps events is
    // kept as one pending item, carried out once the outermost handler has finished.
    void SendContrast();
    void WriteContrastNow();
    bool m_contrastPending = false;
    bool m_writePending = false;
};

}  // namespace velmora
