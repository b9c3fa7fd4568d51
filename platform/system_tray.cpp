#include "platform/system_tray.h"

SystemTray::~SystemTray() = default;
