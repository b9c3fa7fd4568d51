#pragma once

#include "platform/system_tray.h"

#include <memory>

class QMenu;
class QSystemTrayIcon;

// The tray over QSystemTrayIcon (XEmbed or StatusNotifierItem on Linux, Shell_NotifyIcon on Windows).
// The icon and its menu are made when first needed, so constructing the tray costs nothing at start-up.
class PLATFORM_EXPORT QtSystemTray final : public SystemTray {
    Q_OBJECT
public:
    // assetFolder: where relative icon paths are looked up first (default: "data" next to the executable).
    explicit QtSystemTray(QString assetFolder = {}, QObject* parent = nullptr);
    ~QtSystemTray() override;

    bool isAvailable() const override;
    bool initialize(const QString& title, const QString& iconPath, const QString& toolTip = {}) override;
    void setMenu(const QList<TrayMenuItem>& items) override;
    // The menu has no parent in the program's window, so it takes the program's look from here.
    void setMenuStyleSheet(const QString& styleSheet) override;
    void popUpMenu() override;

    QString title() const { return m_title; }
    // The file or resource a path resolves to, empty when there is none.
    QString resolveIconPath(const QString& iconPath) const;
    QMenu* menu() const { return m_menu.get(); } // null until the menu or the icon is first set up
    QSystemTrayIcon* icon() const { return m_icon.get(); }

private:
    void ensureCreated();

    QString m_assetFolder;
    QString m_title;
    QString m_menuStyleSheet;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};
