#pragma once

#include "screens/home_screen/glassy_widgets.h"

#include <optional>

class Avatar;
class BusySpinner;
class QLabel;
class QMenu;
class QStackedWidget;
struct OrganizationModel;
struct UserModel;

// The employee card: a spinner until the user record is there; then the avatar, the name, the
// designation at the company, and the settings menu ("My Account", "System Diagnostics", "Log out").
class UserCard : public GlassyContainer {
    Q_OBJECT
public:
    explicit UserCard(QWidget* parent = nullptr);

    void showUser(const std::optional<UserModel>& user, const std::optional<OrganizationModel>& company);

    bool isLoading() const;
    QLabel* nameLabel() const { return m_name; }
    QLabel* designationLabel() const { return m_designation; }
    Avatar* avatar() const { return m_avatar; }
    GlassyIconButton* settingsButton() const { return m_settings; }
    QMenu* settingsMenu() const { return m_menu; }

Q_SIGNALS:
    void diagnosticsRequested();
    void logOutRequested();

private:
    void openMenu();

    QStackedWidget* m_pages;
    BusySpinner* m_spinner;
    Avatar* m_avatar;
    QLabel* m_name;
    QLabel* m_designation;
    GlassyIconButton* m_settings;
    QMenu* m_menu;
};
