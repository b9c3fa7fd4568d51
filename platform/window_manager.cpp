#include "platform/window_manager.h"

WindowManagerError::~WindowManagerError() = default;

WindowManager::~WindowManager() = default;
