/*
 * Wraps a QSystemTrayIcon and its QMenu, created lazily by ensureCreated. initialize and setMenu
 * both trigger creation, in either order. Clicks on the icon are re-emitted as leftClicked or
 * rightClicked. Menu actions emit menuItemClicked with their item id. A style sheet set early is
 * stored and applied when the menu is created.
 */
#include "platform/qt_system_tray.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

// An empty asset folder means "data" beside the executable.
QtSystemTray::QtSystemTray(QString assetFolder, QObject* parent)
    : SystemTray(parent)
    , m_assetFolder(assetFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/data")
                                          : std::move(assetFolder)) {}

QtSystemTray::~QtSystemTray() {
    // The icon refers to the menu: let it go first.
    m_icon.reset();
}

void QtSystemTray::ensureCreated() {
    // Runs only once, and the menu is made before the icon that refers to it.
    if (m_icon) return;
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    // Applies any style sheet stored by setMenuStyleSheet before the menu existed.
    m_menu->setStyleSheet(m_menuStyleSheet);
    m_icon = std::make_unique<QSystemTrayIcon>();
    // With a context menu set, Qt opens it by itself on a right click.
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trigger is a single left click and Context a right click; double and middle
                // clicks emit nothing.
                if (reason == QSystemTrayIcon::Trigger)
                    emit leftClicked();
                else if (reason == QSystemTrayIcon::Context)
                    emit rightClicked();
            });
}

bool QtSystemTray::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// Lookup order for a relative path: the asset folder, then ":/" plus the path, then ":/" without
// an "assets/" prefix. So "assets/tray.png" tries "<assetFolder>/assets/tray.png", then
// ":/assets/tray.png", then ":/tray.png". An absolute or resource path is only checked for
// existence.
QString QtSystemTray::resolveIconPath(const QString& iconPath) const {
    if (iconPath.isEmpty()) return {};
    if (iconPath.startsWith(QLatin1Char(':')) || QDir::isAbsolutePath(iconPath))
        return QFileInfo::exists(iconPath) ? iconPath : QString();
    const QString besideExecutable = QDir(m_assetFolder).filePath(iconPath);
    if (QFileInfo::exists(besideExecutable)) return besideExecutable;
    QString resource = QStringLiteral(":/") + iconPath;
    if (QFileInfo::exists(resource)) return resource;
    // Built-in assets are registered without their "assets/" folder.
    if (iconPath.startsWith(QLatin1String("assets/"))) {
        // Seven is the length of "assets/".
        resource = QStringLiteral(":/") + iconPath.mid(7);
        if (QFileInfo::exists(resource)) return resource;
    }
    return {};
}

bool QtSystemTray::initialize(const QString& title, const QString& iconPath, const QString& toolTip) {
    const QString resolved = resolveIconPath(iconPath);
    QPixmap pixmap;
    // When the path cannot be resolved or loaded, it fails before creating anything, so no icon is
    // shown.
    if (resolved.isEmpty() || !pixmap.load(resolved)) return false;
    ensureCreated();
    // The title is only stored and read back through title(); the icon does not display it.
    m_title = title;
    m_icon->setIcon(QIcon(pixmap));
    m_icon->setToolTip(toolTip);
    m_icon->show();
    return true;
}

void QtSystemTray::setMenu(const QList<TrayMenuItem>& items) {
    ensureCreated();
    // Each call replaces the whole menu, so earlier items and separators are removed first.
    m_menu->clear();
    for (const TrayMenuItem& item : items) {
        if (item.isSeparator) {
            m_menu->addSeparator();
            continue;
        }
        // The id is copied so each action's lambda keeps its own value after items goes away.
        const QString id = item.id;
        connect(m_menu->addAction(item.label), &QAction::triggered, this,
                [this, id] { emit menuItemClicked(id); });
    }
}

void QtSystemTray::setMenuStyleSheet(const QString& styleSheet) {
    m_menuStyleSheet = styleSheet;
    // Without a menu yet, the sheet waits for ensureCreated.
    if (m_menu) m_menu->setStyleSheet(styleSheet);
}

void QtSystemTray::popUpMenu() {
    // On a right click Qt has already opened the menu by itself.
    if (!m_menu || m_menu->isVisible() || m_menu->isEmpty()) return;
    m_menu->popup(QCursor::pos());
}
