#pragma once

#include <QApplication>

// The host's application object. An exception that escapes an event handler would be undefined
// behaviour inside Qt's dispatch, so it is caught here and reported; the process goes on.
class HostApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
