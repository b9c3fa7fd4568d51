#pragma once

#include <QSize>

class QWidget;

// The largest icon the window carries in its _NET_WM_ICON property (what task bars and switchers
// show); an empty size when it has none or there is no X display.
QSize windowManagerIconSize(QWidget* window);
