#include "session/service_session.h"

namespace velmora {

ServiceSession::ServiceSession(FormView& view, Link& link, QObject* parent)
    : QObject(parent), m_view(view), m_link(link) {}

void ServiceSession::Form_Load() {}
bool ServiceSession::Form_QueryUnload() { return false; }
void ServiceSession::Form_Unload() {}
void ServiceSession::Combo3_Click() {}
void ServiceSession::StartButton_Click() {}
void ServiceSession::ReadContrastButton_Click() {}
void ServiceSession::WriteContrastButton_Click() {}
void ServiceSession::ContrastText_Change() {}
void ServiceSession::ContrastText_KeyDown(int) {}
void ServiceSession::ContrastText_LostFocus() {}
void ServiceSession::ContrastSlider_Scroll() {}

}  // namespace velmora
