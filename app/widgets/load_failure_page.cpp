#include "widgets/load_failure_page.h"

#include "constant.h"
#include "platform/text_excerpt.h"
#include "widgets/dialog_parts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor failureRed = QColor::fromRgb(0xC6, 0x28, 0x28);

} // namespace

QString failureReasonText(const QString& error) {
    QString shown;
    shown.reserve(qMin(error.size(), text_limits::quoted + 1));
    for (const QChar c : excerpt(error)) {
        if (c.isPrint() || c.isSurrogate())
            shown.append(c);
        else if (c.isSpace())
            shown.append(QLatin1Char(' '));
    }
    return shown.simplified();
}

LoadFailurePage::LoadFailurePage(const QString& objectName, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(new LineIconView(LineIcon::CrossCircle, failureRed, 44), 0, Qt::AlignHCenter);
    m_message = textLabel(QString(), 14, true, failureRed, objectName + QStringLiteral("Message"), true);
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);
    m_reason = textLabel(QString(), 12, false, QColor::fromRgb(0x61, 0x61, 0x61),
                         objectName + QStringLiteral("Reason"), true);
    m_reason->setAlignment(Qt::AlignCenter);
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_reason);
    m_retry = new QPushButton(QStringLiteral("Try again"));
    m_retry->setObjectName(objectName + QStringLiteral("Retry"));
    m_retry->setAccessibleName(QStringLiteral("Try again"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setMinimumHeight(34);
    m_retry->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid %1;"
                                          " border-radius: 8px; padding: 4px 16px; font-weight: bold; }"
                                          "QPushButton:focus { border-color: #7A3600; }")
                               .arg(primaryColor.name()));
    column->addSpacing(4);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_retry, &QPushButton::clicked, this, &LoadFailurePage::retryRequested);
}

void LoadFailurePage::showFailure(const QString& what, const QString& error) {
    m_message->setText(what);
    const QString reason = failureReasonText(error);
    m_reason->setText(reason.isEmpty() ? QString() : QStringLiteral("Reason: ") + reason);
    m_reason->setVisible(!reason.isEmpty());
    setAccessibleName(m_reason->isVisible() ? what + QLatin1Char(' ') + m_reason->text() : what);
}
