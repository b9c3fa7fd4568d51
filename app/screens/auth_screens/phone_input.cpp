#include "screens/auth_screens/phone_input.h"

#include "constant.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

PhoneInput::PhoneInput(QWidget* parent)
    : QWidget(parent)
    , m_country(new QComboBox(this))
    , m_number(new QLineEdit(this)) {
    setObjectName(QStringLiteral("phoneInput"));
    m_country->setObjectName(QStringLiteral("phoneCountry"));
    m_number->setObjectName(QStringLiteral("phoneNumber"));

    for (const Country& c : countryList())
        m_country->addItem(c.isoCode + QStringLiteral("  ") + c.dialCode, c.isoCode);
    m_country->setCurrentIndex(0);
    for (int i = 0; i < countryList().size(); ++i)
        m_country->setItemData(i, countryList().at(i).name, Qt::ToolTipRole);
    m_country->setFixedHeight(44);
    m_country->setCursor(Qt::PointingHandCursor);

    // Digits, with room for a pasted "+<dial code>" in front.
    m_number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\+?[0-9]{0,15}$")), m_number));
    m_number->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_number->setPlaceholderText(QStringLiteral("Mobile number"));
    m_number->setFixedHeight(44);
    m_number->setClearButtonEnabled(false);

    const QString field = QStringLiteral("border: 1px solid #D1D5DB; border-radius: 8px; padding: 0 10px;"
                                         " background: white; font-size: 15px;");
    m_country->setStyleSheet(QStringLiteral("QComboBox { %1 } QComboBox:focus { border-color: %2; }"
                                            " QComboBox:disabled { background: #F3F4F6; color: #6B7280; }"
                                            " QComboBox::drop-down { border: none; width: 18px; }")
                                 .arg(field, primaryColor.name()));
    m_number->setStyleSheet(QStringLiteral("QLineEdit { %1 } QLineEdit:focus { border-color: %2; }"
                                           " QLineEdit:read-only { background: #F3F4F6; color: #6B7280; }")
                                .arg(field, primaryColor.name()));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_country);
    row->addWidget(m_number, 1);

    connect(m_country, &QComboBox::currentIndexChanged, this, [this] { report(); });
    connect(m_number, &QLineEdit::textChanged, this, [this] { report(); });
}

PhoneNumber PhoneInput::value() const {
    const int index = qBound(0, m_country->currentIndex(), int(countryList().size()) - 1);
    const Country& country = countryList().at(index);
    return {country, nationalNumber(m_number->text(), country)};
}

void PhoneInput::setFrozen(bool frozen) {
    m_frozen = frozen;
    m_number->setReadOnly(frozen);
    m_country->setEnabled(!frozen);
}

void PhoneInput::report() {
    if (m_frozen) return;
    Q_EMIT changed(value());
}
