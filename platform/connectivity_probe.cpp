#include "platform/connectivity_probe.h"

ConnectivityProbe::~ConnectivityProbe() = default;
