/*
 * Shows a centred failure panel in place of a view's content: a red cross, the failure in plain
 * words, the sentence about what could not be read, a smaller selectable detail and a "Try again"
 * button that re-emits its click as retryRequested. showFailure fills the labels, hides the detail
 * when the cleaned reason is empty and joins the shown texts into the page's accessible name.
 * failureReasonText cleans the raw error before it is shown.
 */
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

// The excerpt is cut first. Printable characters and surrogate halves are kept, so characters
// outside the basic plane survive as pairs. Other blanks such as tabs and newlines become spaces,
// and any other character is dropped. simplified() then trims the ends and collapses runs of
// blanks: "a\t\tb\x01c" becomes "a bc".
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
    m_words = textLabel(QString(), 14, true, failureRed, objectName + QStringLiteral("Words"), true);
    m_words->setAlignment(Qt::AlignCenter);
    column->addWidget(m_words);
    m_message = textLabel(QString(), 13, false, QColor::fromRgb(0x37, 0x41, 0x51),
                          objectName + QStringLiteral("Message"), true);
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);
    m_detail = textLabel(QString(), 11, false, QColor::fromRgb(0x61, 0x61, 0x61),
                         objectName + QStringLiteral("Detail"), true);
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_detail);
    m_retry = new QPushButton(QStringLiteral("Try again"));
    m_retry->setObjectName(objectName + QStringLiteral("Retry"));
    m_retry->setAccessibleName(QStringLiteral("Try again"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setMinimumHeight(34);
    // The border uses the background colour, so on focus only its colour changes and the button
    // keeps its size.
    m_retry->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid %1;"
                                          " border-radius: 8px; padding: 4px 16px; font-weight: bold; }"
                                          "QPushButton:focus { border-color: #7A3600; }")
                               .arg(primaryColor.name()));
    column->addSpacing(4);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_retry, &QPushButton::clicked, this, &LoadFailurePage::retryRequested);
}

void LoadFailurePage::showFailure(const QString& what, const FailureWords& failure) {
    m_words->setText(failure.words);
    m_message->setText(what);
    const QString detail = failureReasonText(failure.detail);
    // A reason that cleans down to nothing hides the detail label entirely, rather than leaving an
    // orphan "Details: " prefix.
    m_detail->setText(detail.isEmpty() ? QString() : QStringLiteral("Details: ") + detail);
    m_detail->setVisible(!detail.isEmpty());
    // A screen reader hears the words, then the sentence, then the detail line only when it is
    // shown.
    QStringList spoken{failure.words, what};
    if (!detail.isEmpty()) spoken << m_detail->text();
    setAccessibleName(spoken.join(QLatin1Char(' ')));
}
