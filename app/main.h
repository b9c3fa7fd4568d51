#pragma once

#include "platform/host_plugins.h"

#include <QWidget>

#include <string>
#include <vector>

class AdminProvider;
class CompanyProvider;
class MyAuthProvider;
class Navigator;

// The root view: holds the three stores (each created at its first lookup, which needs the cloud
// client initialised) above the navigator, whose first screen is the splash screen.
class MyApp : public QWidget {
    Q_OBJECT
public:
    // `firstScreen` false leaves the navigator empty (tests push their own screens).
    explicit MyApp(const HostPlugins& plugins, QWidget* parent = nullptr, bool firstScreen = true);
    ~MyApp() override;

    static MyApp* instance();

    const HostPlugins& plugins() const { return m_plugins; }
    Navigator& navigator() const { return *m_navigator; }

    // Store lookups; throw CloudInitError while the cloud client is not initialised.
    MyAuthProvider& myAuthProvider();
    AdminProvider& adminProvider();
    CompanyProvider& companyProvider();

private:
    HostPlugins m_plugins;
    Navigator* m_navigator;
    MyAuthProvider* m_myAuth = nullptr;
    AdminProvider* m_admin = nullptr;
    CompanyProvider* m_company = nullptr;
};

// The application's entry: error hooks, window preparation, the root view inside `window`.
// Arguments are accepted and ignored. Returns 0; the host treats anything else as a failed start.
int appMain(const HostPlugins& plugins, QWidget* window, const std::vector<std::string>& arguments);

// The two error hooks (also installed by tests that exercise them).
void installErrorHooks();
