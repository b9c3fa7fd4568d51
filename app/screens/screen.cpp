#include "screens/screen.h"

Screen::Screen(QWidget* parent)
    : QWidget(parent) {}

Screen::~Screen() {
    unmount();
}

void Screen::unmount() {
    if (!m_mounted) return;
    m_mounted = false;
    dispose();
}
