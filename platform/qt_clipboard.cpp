/*
 * Copies text to the desktop clipboard, not the X11 selection, when Qt provides a clipboard.
 */
#include "platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void QtClipboard::setText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text, QClipboard::Clipboard);
}
