/*
 * Wraps each event dispatch: an exception from a handler is reported with its type and message,
 * and the event counts as unhandled.
 */
#include "host_application.h"

#include "platform/event_errors.h"

#include <exception>
#include <typeinfo>

bool HostApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportEventError(typeid(e).name(), e.what());
    } catch (...) {
        reportEventError("unknown", "unknown exception");
    }
    return false;
}
