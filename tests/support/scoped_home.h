#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// HOME and the XDG configuration in a private folder for one scope, so what the program writes to the
// user's folders (the documents folder above all) lands there.
class ScopedHome {
public:
    explicit ScopedHome(const QString& path)
        : m_home(qgetenv("HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", path.toUtf8());
        qputenv("XDG_CONFIG_HOME", (path + QStringLiteral("/.config")).toUtf8());
    }
    ~ScopedHome() {
        qputenv("HOME", m_home);
        if (m_config.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_config);
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    QByteArray m_home, m_config;
};
