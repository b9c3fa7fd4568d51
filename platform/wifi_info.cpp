#include "platform/wifi_info.h"

WifiInfo::~WifiInfo() = default;
