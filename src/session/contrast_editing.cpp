#include "session/service_session.h"

namespace velmora {

void ServiceSession::WriteContrastButton_Click() {}
void ServiceSession::ContrastText_Change() {}
void ServiceSession::ContrastText_KeyDown(int) {}
void ServiceSession::ContrastText_LostFocus() {}
void ServiceSession::ContrastSlider_Scroll() {}

}  // namespace velmora
