/*
 * Both read the top-level window's size, not the widget's own.
 */
#include "widgets/screen_size.h"

#include <QWidget>

double ScreenSize::width(const QWidget* context) {
    return context ? context->window()->width() : 0.0;
}

double ScreenSize::height(const QWidget* context) {
    return context ? context->window()->height() : 0.0;
}
