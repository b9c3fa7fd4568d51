#pragma once

#include <QString>

// The operating system this build runs on, as records and labels name it: "Windows" or "Linux".
QString runningPlatformName();
