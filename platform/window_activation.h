#pragma once

#include "platform/platform_export.h"

#include <QObject>

// Keeps one of the application's windows taking the keyboard while the desktop gives it to the
// application. Qt widgets keep their own record of the active window beside the desktop's focus
// window, and a few paths leave that record behind: a window hidden and shown again (as a change of
// its type does) while its native window keeps the focus, or the focus arriving while a popup is
// closing (a file dialog's completion list). Without the record no key reaches a control. And where
// no window manager passes the focus back to the window under a closed dialog, none of the
// application's windows would get it.
class PLATFORM_EXPORT WindowActivation : public QObject {
    Q_OBJECT
public:
    // Installs the application-wide keeper once; later calls do nothing.
    static void ensureInstalled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowActivation(QObject* parent);

    // Brings Qt's record of the active window in line with the desktop's focus window, once the
    // events of the moment are done.
    void scheduleReconcile();
    void reconcile();

    bool m_reconcilePending = false;
};
