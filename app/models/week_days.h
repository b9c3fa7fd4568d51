#pragma once

#include <QStringList>

// "Monday" .. "Sunday", a new list on every call.
QStringList sevenDays();
