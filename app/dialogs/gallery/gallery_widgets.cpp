/*
 * Builds the widgets of one gallery day. These are a banner with active hours and earnings and,
 * for each work session, an optional break strip, a header and a grid of screenshot tiles. Each
 * SessionCardView builds its strip, SessionHeader and ShotGrid from a WorkSession, and the grid
 * creates one ShotTile per shot and places the tiles itself on resize. Tiles ask PictureLoader for
 * their pictures when first painted, then paint by hand the picture, the mark, the location badge
 * and the time. The banner and the header change their layout direction on resize when the text
 * does not fit the width.
 */
#include "dialogs/gallery/gallery_widgets.h"

#include "widgets/app_style.h"
#include "widgets/dialog_parts.h"
#include "widgets/elided_label.h"
#include "widgets/picture_loader.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

const QColor darkOrange = QColor::fromRgb(0xE65100);
const QColor earningsGreen = QColor::fromRgb(0x2E7D32);
const QColor breakRed = QColor::fromRgb(0xC62828);
const QColor sessionBlue = QColor::fromRgb(0x0D47A1);
const QColor officePurple = QColor::fromRgb(0x673AB7);
const QColor homeGreen = QColor::fromRgb(0x43A047);
const QColor duplicateOrange = QColor::fromRgb(0xFB8C00);
const QColor errorRed = QColor::fromRgb(0xE53935);

constexpr int gridGap = 10;
// Tiles are 1.1 times as wide as they are tall, with a 22 px strip under the picture for the time.
constexpr double tileAspect = 1.1;
constexpr int timeStrip = 22;
// Session headers put the title and duration on one row from 420 px of width.
constexpr int sideBySideWidth = 420;

QFont pixelFont(const QFont& base, int pixels, bool bold) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QString tileAccessibleName(const DayShot& shot) {
    QString name =
        QStringLiteral("Screenshot at ") + shotTimeText(shot.timestamp) +
        (isOfficeBadge(shot.record.workingFrom) ? QStringLiteral(", office") : QStringLiteral(", home"));
    if (shot.tag != ShotTag::Valid) name += QStringLiteral(", ") + tagText(shot.tag);
    return name;
}

} // namespace

// ---- Banner --------------------------------------------------------------------------------------

SummaryBanner::SummaryBanner(QWidget* parent)
    : QWidget(parent) {
    styleAsCard(this, QStringLiteral("summaryBanner"), QColor(0xFF, 0xF3, 0xE0), QColor(0xFF, 0xE0, 0xB2));
    m_row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    // With no size constraint the row's content does not force the banner's minimum size;
    // minimumSizeHint decides it instead.
    m_row->setSizeConstraint(QLayout::SetNoConstraint);
    m_row->setContentsMargins(12, 10, 12, 10);
    m_row->setSpacing(12);
    m_hours = textLabel(QString(), 13, true, darkOrange, QStringLiteral("activeHoursLabel"));
    m_earnings = textLabel(QString(), 13, true, earningsGreen, QStringLiteral("dayEarningsLabel"));
    m_row->addWidget(m_hours);
    m_row->addWidget(m_earnings);
    m_row->addStretch(1);
}

void SummaryBanner::setActiveHours(const QString& text) {
    m_hours->setText(text);
    arrange();
}

void SummaryBanner::setEarnings(const QString& text) {
    m_earnings->setText(text);
    arrange();
}

QSize SummaryBanner::minimumSizeHint() const {
    const QMargins m = m_row->contentsMargins();
    // The hint is only the margins across and one text line high, so the banner can be made
    // narrower than its texts, and arrange then stacks them.
    return {m.left() + m.right(), m.top() + m.bottom() + m_hours->fontMetrics().height()};
}

bool SummaryBanner::isStacked() const {
    return m_row->direction() == QBoxLayout::TopToBottom;
}

void SummaryBanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void SummaryBanner::arrange() {
    const QMargins m = m_row->contentsMargins();
    // This is the width both texts need on one row: the margins, one spacing and both texts'
    // advances.
    const int needed = m.left() + m.right() + m_row->spacing() +
                       m_hours->fontMetrics().horizontalAdvance(m_hours->text()) +
                       m_earnings->fontMetrics().horizontalAdvance(m_earnings->text());
    // A zero width, as before the first layout, never stacks; otherwise the texts stack and wrap
    // as soon as one row would overflow.
    const bool stack = width() > 0 && needed > width();
    const auto direction = stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    m_hours->setWordWrap(stack);
    m_earnings->setWordWrap(stack);
    if (m_row->direction() != direction) m_row->setDirection(direction);
}

// ---- Tile ----------------------------------------------------------------------------------------

ShotTile::ShotTile(const DayShot& shot, QWidget* parent)
    : QAbstractButton(parent)
    , m_shot(shot) {
    setObjectName(QStringLiteral("shotTile"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tileAccessibleName(shot));
    setToolTip(zoomTitleText(shot));
}

QRect ShotTile::pictureRect() const {
    // The picture fills the tile above the time strip; a tile shorter than the strip has an empty
    // picture area.
    return QRect(0, 0, width(), qMax(0, height() - timeStrip));
}

void ShotTile::requestPicture() {
    // Clears the flag set by paintEvent so that later growth can post another request.
    m_requestPosted = false;
    // Sizes are in device pixels, so a 175x137 area at ratio 2 asks for 350x274.
    const QSize needed = pictureRect().size() * devicePixelRatioF();
    // With no picture area nothing is asked for and m_requested stays as it was, so the next paint
    // tries again.
    if (needed.isEmpty()) return;
    m_requested = needed;
    const QString url = m_shot.record.url.value_or(QString());
    // The reply is tied to this tile as its context; a null image marks the picture missing, which
    // draws the broken-image icon.
    PictureLoader::instance().request(url, needed, PictureFit::Cover, this, [this](const QImage& image) {
        m_picture = image;
        m_state = image.isNull() ? Picture::Missing : Picture::Shown;
        update();
    });
}

void ShotTile::paintEvent(QPaintEvent*) {
    // Pictures are asked for when a tile is first drawn (so only tiles scrolled into view fetch), and
    // again when the tile has grown well past the decoded size.
    const QSize needed = pictureRect().size() * devicePixelRatioF();
    // Grown means more than a quarter past the requested size on either side: after a 200x150
    // request, a new one is made above 250 wide or 187 tall.
    const bool grown = m_requested.isValid() && (needed.width() > m_requested.width() * 5 / 4 ||
                                                 needed.height() > m_requested.height() * 5 / 4);
    if (!m_requestPosted && (!m_requested.isValid() || grown)) {
        m_requestPosted = true;
        // The request is posted to the event loop instead of being made while painting, and
        // m_requestPosted keeps repeated paints from posting it twice.
        QTimer::singleShot(0, this, [this] { requestPicture(); });
    }

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset keeps the 1 px outline drawn at the end inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath card;
    card.addRoundedRect(box, 8, 8);
    p.fillPath(card, Qt::white);

    const QRect picture = pictureRect();
    p.save();
    p.setClipPath(card);
    p.fillRect(picture, QColor(0xEE, 0xEE, 0xEE));
    if (m_state == Picture::Shown) {
        // The image is scaled to cover, centred and cropped: a 400x300 image in a 175x137 area is
        // scaled by 137/300 to about 183x137, and its sides are cut off.
        const QSizeF shown =
            QSizeF(m_picture.size()).scaled(QSizeF(picture.size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(picture.center().x() - shown.width() / 2 + 0.5,
                            picture.center().y() - shown.height() / 2 + 0.5, shown.width(), shown.height());
        p.setClipRect(picture, Qt::IntersectClip);
        p.drawImage(target, m_picture);
    } else if (m_state == Picture::Missing) {
        // The icon is at most 36 px and at most half the area's shorter side.
        const int s = qMin(36, qMin(picture.width(), picture.height()) / 2);
        paintLineIcon(p, LineIcon::BrokenImage,
                      QRectF(picture.center().x() - s / 2.0, picture.center().y() - s / 2.0, s, s),
                      QColor(0x9E, 0x9E, 0x9E));
    }
    p.restore();

    if (m_shot.tag != ShotTag::Valid) {
        p.save();
        p.setClipPath(card);
        // Marked shots are darkened inside the card's rounded clip, then labelled with a pill 16
        // px wider and 6 px taller than the tag text.
        p.fillRect(picture, QColor(0, 0, 0, 140));
        p.restore();
        QFont f = pixelFont(font(), 11, true);
        p.setFont(f);
        const QString label = tagText(m_shot.tag);
        const QFontMetrics fm(f);
        const QRectF pill(picture.center().x() - (fm.horizontalAdvance(label) + 16) / 2.0,
                          picture.center().y() - (fm.height() + 6) / 2.0, fm.horizontalAdvance(label) + 16,
                          fm.height() + 6);
        QPainterPath pillPath;
        pillPath.addRoundedRect(pill, 4, 4);
        p.fillPath(pillPath, m_shot.tag == ShotTag::Duplicate ? duplicateOrange : errorRed);
        p.setPen(Qt::white);
        p.drawText(pill, Qt::AlignCenter, label);
    }

    // Location badge.
    const bool office = isOfficeBadge(m_shot.record.workingFrom);
    // The round badge sits at the top left over the picture, with a purple office icon or a green
    // home icon.
    const QRectF badge(6, 6, 22, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(badge);
    paintLineIcon(p, office ? LineIcon::Business : LineIcon::Home, badge.adjusted(4, 4, -4, -4),
                  office ? officePurple : homeGreen);

    // Time.
    p.setPen(QColor(0x42, 0x42, 0x42));
    p.setFont(pixelFont(font(), 11, true));
    // The time is centred in the strip just below the picture.
    p.drawText(QRect(0, picture.bottom() + 1, width(), timeStrip), Qt::AlignCenter,
               shotTimeText(m_shot.timestamp));

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 30), 1));
    p.drawPath(card);
    // The focus ring is drawn last so that it lies over the outline.
    if (hasFocus()) app_style::paintFocusRing(p, QRectF(rect()), 8, QColor::fromRgba(0xFFEB6700));
}

// ---- Grid ----------------------------------------------------------------------------------------

ShotGrid::ShotGrid(const QList<DayShot>& shots, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("shotGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the enclosing layout give the grid the height its rows need at the
    // width it receives.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const DayShot& shot : shots)
        m_tiles.append(new ShotTile(shot, this));
}

int ShotGrid::heightForWidth(int width) const {
    if (m_tiles.isEmpty() || width <= 0) return 0;
    const int columns = galleryColumns(width);
    // Example: at 360 px there are two columns of (360-10)/2 = 175 px and tiles 159 px high, so 5
    // tiles make 3 rows of 3*159 + 2*10 = 497 px.
    const double tileWidth = double(width - gridGap * (columns - 1)) / columns;
    const int tileHeight = int(tileWidth / tileAspect);
    const int rows = int((m_tiles.size() + columns - 1) / columns);
    return rows * tileHeight + (rows - 1) * gridGap;
}

QSize ShotGrid::sizeHint() const {
    // The hint is the grid's height at a width of 360 px.
    return {360, heightForWidth(360)};
}

void ShotGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int columns = galleryColumns(width());
    const double tileWidth = double(width() - gridGap * (columns - 1)) / columns;
    const int tileHeight = int(tileWidth / tileAspect);
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const int row = int(i / columns);
        const int column = int(i % columns);
        // Both edges come from the unrounded column start, so rounding does not add up across
        // columns: at 361 px the columns span 0-175 and 185-361.
        const int x = int(column * (tileWidth + gridGap));
        const int right = int((column + 1) * tileWidth + column * gridGap);
        m_tiles[i]->setGeometry(x, row * (tileHeight + gridGap), right - x, tileHeight);
    }
}

// ---- Session header and card ---------------------------------------------------------------------

SessionHeader::SessionHeader(const QString& title, const QString& duration, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sessionHeader"));
    m_row = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_row->setContentsMargins(12, 8, 12, 8);
    m_row->setSpacing(4);
    m_title = new ElidedLabel(title);
    m_title->setObjectName(QStringLiteral("sessionTitle"));
    m_title->setFont(pixelFont(m_title->font(), 13, true));
    setTextColor(m_title, sessionBlue);
    m_duration = textLabel(duration, 12, false, sessionBlue, QStringLiteral("sessionDuration"));
    // The title takes the spare room, and the duration keeps its own width.
    m_row->addWidget(m_title, 1);
    m_row->addWidget(m_duration);
}

bool SessionHeader::isSideBySide() const {
    return m_row->direction() == QBoxLayout::LeftToRight;
}

void SessionHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Below 420 px the duration goes under the title.
    const auto direction = width() >= sideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_row->direction() != direction) m_row->setDirection(direction);
}

void SessionHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintCard(p, QRectF(rect()), QColor(0xE3, 0xF2, 0xFD), QColor(0xBB, 0xDE, 0xFB), 8);
}

SessionCardView::SessionCardView(const WorkSession& session, int index, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sessionCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // The strip appears only for a later session with a positive break, since the first session's
    // break is 0.
    if (index > 0 && session.breakBeforeMs > 0) {
        auto* strip = new QWidget;
        styleAsCard(strip, QStringLiteral("breakStrip"), QColor(0xFF, 0xEB, 0xEE), QColor(0xFF, 0xCD, 0xD2),
                    8);
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(8);
        row->addWidget(new LineIconView(LineIcon::Cup, breakRed, 16));
        m_break = textLabel(breakBeforeText(session.breakBeforeMs), 12, true, breakRed,
                            QStringLiteral("breakLabel"), true);
        row->addWidget(m_break, 1);
        column->addWidget(strip);
    }

    m_header = new SessionHeader(sessionTitleText(index, session.startMs, session.endMs),
                                 sessionDurationText(session));
    column->addWidget(m_header);
    m_grid = new ShotGrid(session.shots);
    column->addWidget(m_grid);
}
