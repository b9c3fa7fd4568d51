/*
 * Builds a country combo box beside a digits-only number field and reports their combined value.
 * Combo items are added in countryList order, with ISO code and dial code as text, the ISO code as
 * data and the country name as tooltip, so a combo index is a countryList index. Each change of
 * either control calls report, which emits changed with value() unless the input is frozen;
 * value() removes a dialling prefix from the typed digits through nationalNumber.
 */
#include "screens/auth_screens/phone_input.h"

#include "constant.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>

namespace {
// The style sheet leaves no arrow of its own: draw a small chevron where the drop-down is.
class CountrySelector : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Painted after the base paint so it sits on top: 14 px from the right edge, vertically
    // centred, 8 px wide and 4 px tall, greyer when disabled.
    void paintEvent(QPaintEvent* event) override {
        QComboBox::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(isEnabled() ? QColor(0x6B, 0x72, 0x80) : QColor(0xB0, 0xB5, 0xBD), 1.6);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        const QPointF centre(width() - 14.0, height() / 2.0);
        QPainterPath chevron;
        chevron.moveTo(centre + QPointF(-4, -2));
        chevron.lineTo(centre + QPointF(0, 2));
        chevron.lineTo(centre + QPointF(4, -2));
        painter.drawPath(chevron);
    }
};
} // namespace

PhoneInput::PhoneInput(QWidget* parent)
    : QWidget(parent)
    , m_country(new CountrySelector(this))
    , m_number(new QLineEdit(this)) {
    setObjectName(QStringLiteral("phoneInput"));
    m_country->setObjectName(QStringLiteral("phoneCountry"));
    m_number->setObjectName(QStringLiteral("phoneNumber"));
    m_country->setAccessibleName(QStringLiteral("Country"));
    m_number->setAccessibleName(QStringLiteral("Mobile number"));

    for (const Country& c : countryList())
        m_country->addItem(c.isoCode + QStringLiteral("  ") + c.dialCode, c.isoCode);
    // Index 0 is India, the first entry of countryList.
    m_country->setCurrentIndex(0);
    for (int i = 0; i < countryList().size(); ++i)
        m_country->setItemData(i, countryList().at(i).name, Qt::ToolTipRole);
    m_country->setFixedHeight(44);
    m_country->setCursor(Qt::PointingHandCursor);

    // Digits only; the dial code is the country selector's.
    m_number->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{0,15}"))), m_number));
    m_number->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_number->setPlaceholderText(QStringLiteral("Mobile number"));
    m_number->setFixedHeight(44);
    m_number->setClearButtonEnabled(false);

    const QString field = QStringLiteral("border: 1px solid #D1D5DB; border-radius: 8px; padding: 0 10px;"
                                         " background: white; font-size: 15px;");
    m_country->setStyleSheet(
        QStringLiteral(
            "QComboBox { %1 combobox-popup: 0; } QComboBox:focus { border: 2px solid %2; padding: 0 9px; }"
            " QComboBox:disabled { background: #F3F4F6; color: #6B7280; }"
            " QComboBox::drop-down { border: none; width: 22px; }")
            .arg(field, primaryColor.name()));
    m_number->setStyleSheet(
        QStringLiteral("QLineEdit { %1 } QLineEdit:focus { border: 2px solid %2; padding: 0 9px; }"
                       " QLineEdit:read-only { background: #F3F4F6; color: #6B7280; }")
            .arg(field, primaryColor.name()));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_country);
    row->addWidget(m_number, 1);

    // Connected after the list is filled and India selected, so setup emits no changed.
    connect(m_country, &QComboBox::currentIndexChanged, this, [this] { report(); });
    connect(m_number, &QLineEdit::textChanged, this, [this] { report(); });
}

PhoneNumber PhoneInput::value() const {
    // The index is clamped into the list's range, so an index of -1 falls back to the first
    // country.
    const int index = qBound(0, m_country->currentIndex(), int(countryList().size()) - 1);
    const Country& country = countryList().at(index);
    return {country, nationalNumber(m_number->text(), country)};
}

void PhoneInput::setFrozen(bool frozen) {
    // The field becomes read-only rather than disabled, keeping its text selectable, while the
    // selector is disabled.
    m_frozen = frozen;
    m_number->setReadOnly(frozen);
    m_country->setEnabled(!frozen);
}

void PhoneInput::report() {
    // While frozen, changes to either control are not reported.
    if (m_frozen) return;
    Q_EMIT changed(value());
}
