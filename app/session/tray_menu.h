#pragma once

#include "platform/system_tray.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// The tray's menu for the whole process. The tray icon outlives every main screen: "Show App" and
// "Quit" are bound to the application and keep working; "Start Work" and "Stop Work" go to the main
// screen that bound them last and do nothing once it is gone. A left or right click on the icon opens
// the menu (the tray itself keeps a right click from opening it twice).
class TrayMenu : public QObject {
    Q_OBJECT
public:
    // The menu of `tray`, made on first use; it lives as long as the tray.
    static TrayMenu& of(SystemTray& tray);

    // "Show App", "Start Work", "Stop Work", "Quit", in this order.
    static QList<TrayMenuItem> items();

    void bindApplication(std::function<void()> showApp, std::function<void()> quit);
    // `receiver` ends the binding when it goes.
    void bindSession(QObject* receiver, std::function<void()> startWork, std::function<void()> stopWork);

private:
    explicit TrayMenu(SystemTray& tray);
    void choose(const QString& id);

    std::function<void()> m_showApp;
    std::function<void()> m_quit;
    QPointer<QObject> m_receiver;
    std::function<void()> m_startWork;
    std::function<void()> m_stopWork;
};
