#pragma once

class QWidget;

// The current logical size of the window that holds a widget (0 without a widget).
class ScreenSize {
public:
    static double width(const QWidget* context);
    static double height(const QWidget* context);
};
