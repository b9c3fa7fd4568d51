/*
 * Builds the announcement card: a painted megaphone badge beside a small accent-coloured heading
 * and a message label clamped to three lines. The card starts hidden. setMessage fills the label
 * with an excerpt and shows or hides the whole card depending on whether the message is empty.
 */
#include "screens/home_screen/announcement_card.h"

#include "constant.h"
#include "platform/text_excerpt.h"
#include "widgets/clamped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The megaphone in an accent-tinted rounded square.
class MegaphoneBadge : public QWidget {
public:
    MegaphoneBadge() { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = primaryColor;
        // 13 % of the accent colour gives the badge its pale tinted square.
        tint.setAlphaF(0.13f);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        // The 20-px symbol sits in the 36-px badge with an 8-px margin on every side.
        paintLineIcon(p, LineIcon::Megaphone, QRectF(8, 8, 20, 20), primaryColor);
    }
};
} // namespace

AnnouncementCard::AnnouncementCard(QWidget* parent)
    : GlassyContainer(new QWidget, QMargins(14, 12, 14, 12), parent) {
    setObjectName(QStringLiteral("announcementCard"));
    auto* row = new QHBoxLayout(child());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new MegaphoneBadge, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* heading = new QLabel(QStringLiteral("ANNOUNCEMENT"));
    heading->setObjectName(QStringLiteral("announcementHeading"));
    QFont f = heading->font();
    f.setBold(true);
    // The heading is bold, at 80 % of the label's default size, with letters spaced to 108 %.
    f.setPointSizeF(f.pointSizeF() * 0.8);
    f.setLetterSpacing(QFont::PercentageSpacing, 108);
    heading->setFont(f);
    QPalette accent = heading->palette();
    accent.setColor(QPalette::WindowText, primaryColor);
    heading->setPalette(accent);
    texts->addWidget(heading);
    m_message = new ClampedLabel(3);
    m_message->setObjectName(QStringLiteral("announcementText"));
    texts->addWidget(m_message);
    row->addLayout(texts, 1);
    // The card stays hidden, taking no space in the layout, until setMessage receives a non-empty
    // text.
    setVisible(false);
}

void AnnouncementCard::setMessage(const QString& message) {
    // Three lines show; a text of any length is not laid out whole.
    m_message->setText(excerpt(message, text_limits::shownText));
    // Visibility follows the full message, not the excerpt, so an empty message hides the card and
    // frees its space.
    setVisible(!message.isEmpty());
}
