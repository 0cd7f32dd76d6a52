#include "session/service_session.h"

namespace velmora {

ServiceSession::ServiceSession(FormView& view, Link& link, QObject* parent)
    : QObject(parent), m_view(view), m_link(link) {}

ServiceSession::HandlerScope::HandlerScope(ServiceSession& session) : m_session(session) {
    ++m_session.m_handlerDepth;
}

ServiceSession::HandlerScope::~HandlerScope() {
    if (--m_session.m_handlerDepth == 0) {
        m_session.RunDeferred();
    }
}

void ServiceSession::Defer(std::function<void()> work) {
    m_deferred.push_back(std::move(work));
}

void ServiceSession::RunDeferred() {
    // Work kept during a wait may itself wait, and keep more work: run until none is left.
    ++m_handlerDepth;
    while (!m_deferred.empty() && !m_link.Ending()) {
        std::function<void()> work = std::move(m_deferred.front());
        m_deferred.pop_front();
        work();
    }
    m_deferred.clear();
    --m_handlerDepth;
}

void ServiceSession::Form_Load() {}
bool ServiceSession::Form_QueryUnload() { return false; }
void ServiceSession::Form_Unload() {}
void ServiceSession::Combo3_Click() {}
void ServiceSession::StartButton_Click() {}
void ServiceSession::ReadContrastButton_Click() {}

}  // namespace velmora
