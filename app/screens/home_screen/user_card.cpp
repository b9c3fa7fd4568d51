/*
 * Shows the signed-in user in a glassy card with two stacked pages: a loading spinner at index 0
 * and a profile row at index 1 with avatar, name, designation and a settings button. showUser
 * picks the page by whether a user is present and fills the texts from shortened record fields.
 * The settings button opens a menu whose entries are only forwarded as the diagnosticsRequested
 * and logOutRequested signals.
 */
#include "screens/home_screen/user_card.h"

#include "constant.h"
#include "models/organization_model.h"
#include "models/user_model.h"
#include "platform/text_excerpt.h"
#include "screens/home_screen/avatar.h"
#include "screens/home_screen/user_card_text.h"
#include "widgets/busy_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {
// showUser calls this on every update, so a label is set only when its text differs.
void setIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}
} // namespace

UserCard::UserCard(QWidget* parent)
    : GlassyContainer(new QStackedWidget, QMargins(14, 10, 10, 10), parent)
    , m_pages(static_cast<QStackedWidget*>(child())) {
    setObjectName(QStringLiteral("userCard"));

    auto* loading = new QWidget;
    loading->setFixedHeight(50);
    auto* loadingRow = new QHBoxLayout(loading);
    m_spinner = new BusySpinner(primaryColor, 26, loading);
    m_spinner->setObjectName(QStringLiteral("userSpinner"));
    loadingRow->addWidget(m_spinner, 0, Qt::AlignCenter);
    // Added first, so index 0 is the loading page that isLoading() tests.
    m_pages->addWidget(loading);

    auto* profile = new QWidget;
    auto* row = new QHBoxLayout(profile);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_avatar = new Avatar(46, profile);
    m_avatar->setObjectName(QStringLiteral("userAvatar"));
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new QLabel(profile);
    m_name->setObjectName(QStringLiteral("userName"));
    // Plain text, so a name holding markup characters shows as typed.
    m_name->setTextFormat(Qt::PlainText);
    QFont nameFont = m_name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.12);
    m_name->setFont(nameFont);
    m_designation = new QLabel(profile);
    m_designation->setObjectName(QStringLiteral("userDesignation"));
    m_designation->setTextFormat(Qt::PlainText);
    QFont small = m_designation->font();
    small.setPointSizeF(small.pointSizeF() * 0.88);
    m_designation->setFont(small);
    QPalette grey = m_designation->palette();
    grey.setColor(QPalette::WindowText, QColor(0x6B, 0x72, 0x80));
    m_designation->setPalette(grey);
    // Minimum width 0 and an ignored horizontal size policy keep long texts from widening the
    // card; the labels take whatever width the row leaves them.
    for (QLabel* l : {m_name, m_designation})
        l->setMinimumWidth(0);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_designation->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_name);
    texts->addWidget(m_designation);
    row->addLayout(texts, 1);

    m_settings = new GlassyIconButton(LineIcon::Gear, false, profile);
    m_settings->setObjectName(QStringLiteral("settingsButton"));
    m_settings->setName(QStringLiteral("Settings"));
    row->addWidget(m_settings, 0, Qt::AlignVCenter);
    m_pages->addWidget(profile);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("settingsMenu"));
    // A heading, not an entry: drawn as such, and never selectable.
    auto* heading = new QLabel(QStringLiteral("My Account"));
    heading->setObjectName(QStringLiteral("settingsMenuHeading"));
    heading->setStyleSheet(QStringLiteral("QLabel { color: #6B7280; font-weight: bold; font-size: 12px;"
                                          " padding: 6px 16px 4px 16px; background: transparent; }"));
    // A disabled widget action shows the heading label in place of an entry; its text is set too
    // for anything that reads the action's text.
    auto* account = new QWidgetAction(m_menu);
    account->setText(heading->text());
    account->setDefaultWidget(heading);
    account->setEnabled(false);
    m_menu->addAction(account);
    m_menu->addSeparator();
    QAction* diagnostics = m_menu->addAction(QStringLiteral("System Diagnostics"));
    diagnostics->setObjectName(QStringLiteral("diagnosticsAction"));
    // The card does nothing itself on these entries; whoever listens to the signals acts.
    connect(diagnostics, &QAction::triggered, this, &UserCard::diagnosticsRequested);
    QAction* logOut = m_menu->addAction(QStringLiteral("Log out"));
    logOut->setObjectName(QStringLiteral("logOutAction"));
    connect(logOut, &QAction::triggered, this, &UserCard::logOutRequested);
    connect(m_settings, &QAbstractButton::clicked, this, &UserCard::openMenu);
}

bool UserCard::isLoading() const {
    return m_pages->currentIndex() == 0;
}

void UserCard::showUser(const std::optional<UserModel>& user,
                        const std::optional<OrganizationModel>& company) {
    // Without a user the spinner page shows and the last texts and avatar are left as they were.
    if (!user) {
        m_pages->setCurrentIndex(0);
        return;
    }
    m_pages->setCurrentIndex(1);
    // A record's texts may be of any length: only what the card can show is laid out.
    const QString name = excerpt(user->name.value_or(QString()), text_limits::shownName);
    setIfChanged(m_name, capitalFirstLetter(name));
    setIfChanged(
        m_designation,
        designationLine(excerpt(user->designation.value_or(QString()), text_limits::shownName),
                        company ? excerpt(company->companyName, text_limits::shownName) : QString()));
    m_avatar->setPerson(name, user->profileImage.value_or(QString()));
}

void UserCard::openMenu() {
    // Anchored under the card's right edge; popup() does not wait, so the timers keep running.
    const QPoint anchor = mapToGlobal(QPoint(width() - m_menu->sizeHint().width() - 8, height() - 6));
    m_menu->popup(anchor);
}
