/*
 * Builds the "Company & ID Card" dialog. IdCardView stacks a header band (logo, company name and
 * mail, close button) over a scrolling white body. The body holds the profile picture button, the
 * name, the designation, the employee id pill, a three-row details grid, the company box and a
 * decorative barcode. Shown texts are cut with excerpt before display. Pictures arrive
 * asynchronously from PictureLoader, and ProfilePictureButton ignores any reply whose url is no
 * longer current. openCompanyAndIdCard wraps a new view in an OverlayDialog and routes its close
 * and picture requests; picture requests are dropped while an upload runs.
 */
#include "dialogs/id_card/id_card_dialog.h"

#include "constant.h"
#include "dialogs/id_card/id_card_texts.h"
#include "platform/text_excerpt.h"
#include "widgets/app_style.h"
#include "widgets/busy_spinner.h"
#include "widgets/clamped_label.h"
#include "widgets/dialog_parts.h"
#include "widgets/elided_label.h"
#include "widgets/line_icons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/picture_loader.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor darkText = QColor::fromRgb(0x21, 0x21, 0x21);
const QColor greyText = QColor::fromRgb(0x75, 0x75, 0x75);
const QColor barGrey = QColor::fromRgb(0x61, 0x61, 0x61);

QFont pixelFont(const QFont& base, int pixels, bool bold) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A single-line label that elides what does not fit; the text is first cut to
// text_limits::shownName characters.
ElidedLabel* lineLabel(const QString& text, const char* name, int pixels, bool bold, const QColor& color) {
    auto* label = new ElidedLabel(excerpt(text, text_limits::shownName));
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(pixelFont(label->font(), pixels, bold));
    setTextColor(label, color);
    return label;
}

// A plain widget styled as a card with a light grey fill and a grey border.
QWidget* borderedBox(const char* name) {
    auto* box = new QWidget;
    styleAsCard(box, QString::fromLatin1(name), QColor(0xFA, 0xFA, 0xFA), QColor(0xE0, 0xE0, 0xE0));
    return box;
}

// A value of the grid, bold: shown whole, wrapped onto further lines where the half-width column is too
// narrow for it (a salary with its "(Monthly)", a long e-mail address).
ClampedLabel* wrappedValue(const QString& text, const char* name) {
    constexpr int enoughLines = 8; // a value is cut to text_limits::shownName characters before
    auto* label = new ClampedLabel(enoughLines);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(pixelFont(label->font(), 13, true));
    label->setColor(darkText);
    label->setText(excerpt(text, text_limits::shownName));
    return label;
}

// `_idCardItem`: the icon in the accent beside the label (small, grey) and the value (bold, wrapped;
// only after `breaksOnlyAfter` when given).
QWidget* idCardItem(LineIcon icon, const QString& label, const QString& value, const char* valueName,
                    const QString& breaksOnlyAfter = {}) {
    auto* item = new QWidget;
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // A 20 px accent icon, centred against the label and value column beside it.
    row->addWidget(new LineIconView(icon, primaryColor, 20), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(textLabel(label, 11, false, greyText, QStringLiteral("idCardItemLabel")));
    ClampedLabel* shown = wrappedValue(value, valueName);
    shown->setBreaksOnlyAfter(breaksOnlyAfter);
    texts->addWidget(shown);
    // Stretch 1 gives the texts all the width left of the icon.
    row->addLayout(texts, 1);
    return item;
}

// `_idCardGridRow`: two items of equal width with a small gap.
QWidget* idCardGridRow(QWidget* left, QWidget* right) {
    auto* rowWidget = new QWidget;
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(12, 8, 12, 8); // room for a wrapped value within the card's height
    row->setSpacing(10);
    // Equal stretches give each item half of the row.
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return rowWidget;
}

// Decorative bars: bar i is 3 px wide when i is divisible by 3, else 1 px when odd and 2 px when even.
class BarcodeStrip : public QWidget {
public:
    BarcodeStrip() {
        setObjectName(QStringLiteral("barcodeStrip"));
        setFixedHeight(24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // One period of six bars measures 3+1+2+3+2+1 = 12 px, so 24 bars take 48 px. Adding 23
        // gaps of 2 px gives a total of 94.
        constexpr int bars = 24;
        constexpr int gap = 2;
        int total = 0;
        for (int i = 0; i < bars; ++i)
            total += barWidth(i) + (i + 1 < bars ? gap : 0);
        QPainter p(this);
        // Centres the strip: at 300 px width it starts at x = 103; below 94 px x goes negative and
        // both ends are cut.
        int x = (width() - total) / 2;
        for (int i = 0; i < bars; ++i) {
            p.fillRect(x, 0, barWidth(i), 24, barGrey);
            x += barWidth(i) + gap;
        }
    }

private:
    static int barWidth(int i) { return i % 3 == 0 ? 3 : (i % 2 == 1 ? 1 : 2); }
};

} // namespace

// ---- Profile picture -----------------------------------------------------------------------------

ProfilePictureButton::ProfilePictureButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_spinner(new BusySpinner(primaryColor, 26, this)) {
    setObjectName(QStringLiteral("profilePictureButton"));
    setAccessibleName(QStringLiteral("Change profile picture"));
    setToolTip(QStringLiteral("Change profile picture"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed at its own size hint, so layouts never stretch it.
    setFixedSize(sizeHint());
    // Shown only by setUploading(true).
    m_spinner->hide();
}

void ProfilePictureButton::setPictureUrl(const QString& url) {
    m_url = url;
    // The old picture is dropped at once, so it is not drawn while the new one loads.
    m_picture = QImage();
    // With no url the state is None, which paints the person icon.
    if (url.isEmpty()) {
        m_state = Picture::None;
        update();
        return;
    }
    m_state = Picture::Waiting;
    // The 88 px circle in device pixels: at ratio 2 the request is 176×176, cover-fitted.
    const QSize bounds = QSize(88, 88) * devicePixelRatioF();
    PictureLoader::instance().request(url, bounds, PictureFit::Cover, this, [this, url](const QImage& image) {
        // Replies for an earlier url are ignored, so a slow older request cannot overwrite the
        // current picture.
        if (url != m_url) return;
        m_picture = image;
        // Missing paints only the grey circle and ring, with no icon.
        m_state = image.isNull() ? Picture::Missing : Picture::Shown;
        update();
    });
    update();
}

void ProfilePictureButton::setUploading(bool uploading) {
    m_uploading = uploading;
    // Disabled while uploading, which blocks clicks and lightens the camera badge.
    setEnabled(!uploading);
    m_spinner->setVisible(uploading);
    m_spinner->setAccessibleName(QStringLiteral("Uploading profile picture"));
    update();
}

void ProfilePictureButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    const QRect circle(4, 4, 88, 88);
    // The spinner is a manually placed child, so it is centred on the circle's centre (48, 48)
    // here.
    m_spinner->move(circle.center() - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
}

void ProfilePictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The 4 px inset leaves room for the 3 px ring drawn on the circle's edge and for the badge.
    const QRectF circle(4, 4, 88, 88);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF5, 0xF5, 0xF5));
    p.drawEllipse(circle);
    // While uploading, neither the picture nor the icon is drawn; the spinner shows over the grey
    // disc.
    if (!m_uploading) {
        if (m_state == Picture::Shown) {
            QPainterPath clip;
            clip.addEllipse(circle);
            p.save();
            p.setClipPath(clip);
            // Covers the circle: a 176×120 image becomes about 129×88, centred, and the clip trims
            // the sides.
            const QSizeF shown =
                QSizeF(m_picture.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(circle.center().x() - shown.width() / 2,
                               circle.center().y() - shown.height() / 2, shown.width(), shown.height()),
                        m_picture);
            p.restore();
        } else if (m_state == Picture::None) {
            paintLineIcon(p, LineIcon::Person, circle.adjusted(22, 22, -22, -22), primaryColor);
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(primaryColor, 3));
    p.drawEllipse(circle);

    // Camera badge on the lower right edge.
    const QRectF badge(70, 70, 30, 30);
    p.setPen(QPen(Qt::white, 2));
    // Lightened when disabled, which happens while uploading.
    p.setBrush(isEnabled() ? primaryColor : primaryColor.lighter(140));
    p.drawEllipse(badge);
    paintLineIcon(p, LineIcon::Camera, badge.adjusted(7, 7, -7, -7), Qt::white);
    // A radius of half the width makes the focus ring round.
    if (hasFocus()) app_style::paintFocusRing(p, QRectF(rect()), width() / 2.0, primaryColor);
}

// ---- Logo ----------------------------------------------------------------------------------------

CompanyLogo::CompanyLogo(const QString& url, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("companyLogo"));
    setFixedSize(46, 46);
    // With no url nothing is requested and m_fallback keeps its initial value. Otherwise the
    // fallback is off, and the white box shows empty until the picture arrives.
    if (url.isEmpty()) return;
    m_fallback = false;
    setAccessibleName(QStringLiteral("Company logo"));
    // The 38 px inner area in device pixels, leaving 4 px on each side of the 46 px box.
    PictureLoader::instance().request(url, QSize(38, 38) * devicePixelRatioF(), PictureFit::Fit, this,
                                      [this](const QImage& image) {
                                          m_picture = image;
                                          // A failed load switches to the building fallback.
                                          m_fallback = image.isNull();
                                          update();
                                      });
}

void CompanyLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    if (m_fallback) {
        // `_buildCompanyFallbackIcon`: a white building on a translucent white ground.
        p.fillPath(box, QColor(255, 255, 255, 60));
        paintLineIcon(p, LineIcon::Business, QRectF(rect()).adjusted(11, 11, -11, -11), Qt::white);
        return;
    }
    p.fillPath(box, Qt::white);
    // Still loading: only the white box is drawn.
    if (m_picture.isNull()) return;
    // Fits inside 38 px: a 200×100 logo is drawn at 38×19, centred.
    const QSizeF shown = QSizeF(m_picture.size()).scaled(QSizeF(38, 38), Qt::KeepAspectRatio);
    p.drawImage(
        QRectF((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height()),
        m_picture);
}

// ---- The card ------------------------------------------------------------------------------------

IdCardView::IdCardView(const IdCardSnapshot& snapshot, QWidget* parent)
    : QWidget(parent)
    , m_joiningDate(::joiningDateText(snapshot.user))
    , m_salary(::salaryText(snapshot.user))
    , m_employeeId(::employeeIdText(snapshot.user)) {
    setObjectName(QStringLiteral("idCardView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // buildHeader also sets m_logo and m_close.
    m_header = buildHeader(snapshot);
    outer->addWidget(m_header);

    // Below the band the card scrolls when the window is too low for it.
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("idCardBody"));
    // Needed for this plain QWidget to paint its stylesheet background.
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_body->setStyleSheet(QStringLiteral("#idCardBody { background: white; border-bottom-left-radius: 12px;"
                                         " border-bottom-right-radius: 12px; }"));
    m_scroll = dialogScrollArea(QStringLiteral("idCardScroll"), QStringLiteral("ID card"));
    m_scroll->setWidget(m_body);
    // Stretch 1 gives the scroll area all the height under the band.
    outer->addWidget(m_scroll, 1);

    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 12, 0, 16);
    column->setSpacing(10);

    m_picture = new ProfilePictureButton;
    // With no user, or a user without an image, the url is empty and the person icon shows.
    m_picture->setPictureUrl(snapshot.user ? snapshot.user->profileImage.value_or(QString()) : QString());
    column->addWidget(m_picture, 0, Qt::AlignHCenter);
    // Re-emitted as pictureRequested; openCompanyAndIdCard decides whether to act on it.
    connect(m_picture, &QAbstractButton::clicked, this, &IdCardView::pictureRequested);

    const auto& user = snapshot.user;
    // "Employee Name" stands in when there is no user or no name.
    auto* name = textLabel(
        excerpt(user && user->name ? *user->name : QStringLiteral("Employee Name"), text_limits::shownName),
        18, true, darkText, QStringLiteral("userNameLabel"));
    name->setAlignment(Qt::AlignHCenter);
    name->setWordWrap(true);
    column->addWidget(name);
    auto* designation =
        textLabel(excerpt(user && user->designation ? *user->designation : QStringLiteral("Employee"),
                          text_limits::shownName),
                  13, false, primaryColor, QStringLiteral("designationLabel"));
    designation->setAlignment(Qt::AlignHCenter);
    designation->setWordWrap(true);
    column->addWidget(designation);
    auto* pill = textLabel(excerpt(m_employeeId, text_limits::shownName), 12, true, primaryColor,
                           QStringLiteral("employeeIdLabel"));
    pill->setStyleSheet(QStringLiteral("background: rgba(235,103,0,26); border: 1px solid rgba(235,103,0,90);"
                                       " border-radius: 10px; padding: 2px 12px;"));
    column->addWidget(pill, 0, Qt::AlignHCenter);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 4, 16, 0);
    body->setSpacing(12);
    // Order inside the body: details grid, company box, barcode.
    body->addWidget(buildGrid(snapshot));
    body->addWidget(buildCompanyBox(snapshot));
    body->addWidget(buildBarcode());
    column->addLayout(body);
}

QWidget* IdCardView::buildHeader(const IdCardSnapshot& snapshot) {
    auto* band = new QWidget;
    band->setObjectName(QStringLiteral("idCardHeader"));
    band->setAttribute(Qt::WA_StyledBackground);
    // Only the top corners are rounded; the body rounds the bottom ones, so the two form one card.
    band->setStyleSheet(QStringLiteral("#idCardHeader { background: %1; border-top-left-radius: 12px;"
                                       " border-top-right-radius: 12px; }")
                            .arg(primaryColor.name()));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(14, 12, 8, 12);
    row->setSpacing(10);
    const auto& company = snapshot.company;
    // Without a company the url is empty and no logo is requested.
    m_logo = new CompanyLogo(company ? company->companyLogo : QString());
    row->addWidget(m_logo, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(lineLabel(companyHeaderName(company), "companyHeaderName", 15, true, Qt::white));
    // The mail line is added only when there is a mail.
    if (company && !company->companyMail.isEmpty())
        texts->addWidget(
            lineLabel(company->companyMail, "companyMailLabel", 12, false, QColor(255, 255, 255, 220)));
    row->addLayout(texts, 1);
    m_close = new LineIconButton(LineIcon::Close, QStringLiteral("Close"), Qt::white, 34);
    m_close->setObjectName(QStringLiteral("idCardCloseButton"));
    connect(m_close, &QAbstractButton::clicked, this, &IdCardView::closeRequested);
    // The close button is top-aligned so it stays in the corner when the texts take two lines.
    row->addWidget(m_close, 0, Qt::AlignTop);
    return band;
}

QWidget* IdCardView::buildGrid(const IdCardSnapshot& snapshot) {
    const auto& user = snapshot.user;
    auto* box = borderedBox("idCardGrid");
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Three rows of two items, separated by dividers; the first row uses texts computed in the
    // constructor's initialisers.
    rows->addWidget(idCardGridRow(
        idCardItem(LineIcon::Calendar, QStringLiteral("Joining Date"), m_joiningDate, "joiningDateValue"),
        idCardItem(LineIcon::Payments, QStringLiteral("Salary"), m_salary, "salaryValue")));
    rows->addWidget(divider());
    rows->addWidget(idCardGridRow(
        idCardItem(LineIcon::Briefcase, QStringLiteral("Work Type"), workTypeText(user), "workTypeValue"),
        idCardItem(LineIcon::Clock, QStringLiteral("Work Hours"), workHoursText(snapshot.company),
                   "workHoursValue")));
    rows->addWidget(divider());
    // Without a user both values go to textOrNotAvailable as nullopt.
    rows->addWidget(
        idCardGridRow(idCardItem(LineIcon::Phone, QStringLiteral("Mobile"),
                                 textOrNotAvailable(user ? user->mobileNumber : std::nullopt), "mobileValue"),
                      // An address breaks after its "@" or a dot, never inside a name.
                      idCardItem(LineIcon::Email, QStringLiteral("Email"),
                                 textOrNotAvailable(user ? user->email : std::nullopt), "emailValue",
                                 QStringLiteral("@."))));
    return box;
}

QWidget* IdCardView::buildCompanyBox(const IdCardSnapshot& snapshot) {
    const auto& company = snapshot.company;
    auto* box = borderedBox("idCardCompanyBox");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new LineIconView(LineIcon::Business, primaryColor, 18));
    title->addWidget(lineLabel(companyBoxName(company), "companyBoxName", 14, true, darkText), 1);
    column->addLayout(title);
    if (company && !company->address.isEmpty()) {
        // The address takes up to two lines; its accessible name carries the same cut text.
        auto* address = new ClampedLabel(2);
        address->setObjectName(QStringLiteral("companyAddress"));
        const QString shownAddress = excerpt(company->address, text_limits::shownText);
        address->setText(shownAddress);
        address->setAccessibleName(shownAddress);
        address->setColor(greyText);
        address->setFont(pixelFont(address->font(), 12, false));
        column->addWidget(address);
    }
    // The phone line appears only when there is a number.
    if (company && !company->companyMobileNumber.isEmpty())
        column->addWidget(textLabel(QStringLiteral("Phone: ") +
                                        excerpt(company->companyMobileNumber, text_limits::shownName),
                                    12, false, greyText, QStringLiteral("companyPhone")));
    return box;
}

QWidget* IdCardView::buildBarcode() {
    auto* strip = new QWidget;
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(6);
    column->addWidget(new BarcodeStrip);
    auto* caption = textLabel(QStringLiteral("OFFICIAL EMPLOYEE IDENTIFICATION CARD"), 10, true, greyText,
                              QStringLiteral("barcodeCaption"));
    QFont f = caption->font();
    // Adds 1.5 px between letters of the caption.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    caption->setFont(f);
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    return strip;
}

QSize IdCardView::sizeHint() const {
    // The body's height at the width it is shown at (its values wrap); the scroll area's frame is the room
    // of its focus ring.
    const int bodyWidth = m_scroll->viewport()->width() > 0 && m_scroll->isVisible()
                              ? m_scroll->viewport()->width()
                              : 440 - 2 * m_scroll->frameWidth();
    // Before the scroll area is shown, the width is 440 minus both frame widths. Wrapped values
    // make the body taller when narrower, so height-for-width is used when available.
    const int body =
        m_body->hasHeightForWidth() ? m_body->heightForWidth(bodyWidth) : m_body->sizeHint().height();
    // The width 440 matches maxWidth in openCompanyAndIdCard.
    return {440, m_header->sizeHint().height() + body + 2 * m_scroll->frameWidth() + 2};
}

void IdCardView::setUploading(bool uploading) {
    m_uploading = uploading;
    // The state is kept on the view as well as passed to the button.
    if (m_picture) m_picture->setUploading(uploading);
}

void IdCardView::showProfilePicture(const QString& url) {
    if (m_picture) m_picture->setPictureUrl(url);
}

// Reads any named value, such as "salaryValue" or "userNameLabel", whichever label kind shows it;
// tries QLabel first, then ClampedLabel, and returns an empty string if neither exists.
QString IdCardView::valueText(const QString& objectName) const {
    if (auto* label = findChild<QLabel*>(objectName)) return label->text();
    if (auto* clamped = findChild<ClampedLabel*>(objectName)) return clamped->text();
    return {};
}

OverlayDialog* openCompanyAndIdCard(QWidget* context, const IdCardSnapshot& snapshot,
                                    const std::function<void(IdCardView*)>& onPictureRequested) {
    // Without a context no dialog is opened and null is returned.
    if (!context) return nullptr;
    auto* view = new IdCardView(snapshot);
    OverlayDialog::Options o;
    o.content = view;
    o.barrierDismissible = true;
    o.objectName = QStringLiteral("companyAndIdCardDialog");
    o.accessibleName = QStringLiteral("Company & ID Card");
    o.maxWidth = 440;
    o.maxHeightFactor = 0.9;
    o.cardMargins = QMargins(0, 0, 0, 0);
    OverlayDialog* dialog = OverlayDialog::open(context, o);
    // The view is marked closed once the dialog finishes.
    QObject::connect(dialog, &OverlayDialog::finished, view, [view] { view->markClosed(); });
    QObject::connect(view, &IdCardView::closeRequested, dialog, [dialog] { dialog->finish(); });
    // Ignored when no callback is given or while an upload is in progress, on top of the button
    // being disabled then.
    QObject::connect(view, &IdCardView::pictureRequested, view, [view, onPictureRequested] {
        if (onPictureRequested && !view->isPictureUploading()) onPictureRequested(view);
    });
    return dialog;
}
