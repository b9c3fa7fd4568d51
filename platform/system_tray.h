#pragma once

#include "platform/platform_export.h"

#include <QList>
#include <QObject>
#include <QString>

struct TrayMenuItem {
    QString id; // reported by menuItemClicked
    QString label;
    bool isSeparator = false;

    static TrayMenuItem separator() { return {QString(), QString(), true}; }
};

// The notification-area icon with its context menu.
class PLATFORM_EXPORT SystemTray : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SystemTray() override;

    // Whether a tray host is running now. The icon is created either way: a tray that appears later
    // still receives it.
    virtual bool isAvailable() const = 0;

    // Shows the icon. A relative icon path is looked up in the application's asset folder next to the
    // executable, then among the built-in resources; an absolute one is used as it is. Platforms without
    // a tray title ignore the title. False when the icon file cannot be read (nothing changes then).
    virtual bool initialize(const QString& title, const QString& iconPath, const QString& toolTip = {}) = 0;
    virtual void setMenu(const QList<TrayMenuItem>& items) = 0;
    // The menu's look (a Qt style sheet), where the platform draws the menu itself.
    virtual void setMenuStyleSheet(const QString& styleSheet) { Q_UNUSED(styleSheet) }
    virtual void popUpMenu() = 0; // at the pointer; nothing when the menu is already open

signals:
    void leftClicked();
    void rightClicked();
    void menuItemClicked(const QString& id);
};
