/*
 * Builds the screenshot gallery view and the dialog that holds it. Each read, whether on opening,
 * after a date pick or on retry, goes through buildContent. It shows the spinner page, reads the
 * collection through readScreenshots and groups the day with buildGalleryDay. It then switches the
 * stack to the empty, failure or day page and fills the banner's earnings afterwards. A generation
 * counter and a QPointer stop a read that finishes late, or after the view is destroyed, from
 * changing anything. openScreenshotGallery wraps the view in an overlay dialog and ties to that
 * dialog the close button, the memory release and the closing of the dialogs opened above it.
 */
#include "dialogs/gallery/gallery_dialog.h"

#include "constant.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/memory_release.h"
#include "dialogs/gallery/gallery_widgets.h"
#include "dialogs/gallery/zoom_view.h"
#include "models/parse_rules.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/text_excerpt.h"
#include "widgets/dialog_parts.h"
#include "widgets/elided_label.h"
#include "widgets/load_failure_page.h"
#include "widgets/overlay_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor headerGrey = QColor::fromRgb(0x42, 0x42, 0x42);

// The documents of the employee's screenshot collection that fall on the day, as records; one that
// cannot be read is left out rather than hiding the whole day. The whole collection is read (every day
// ever recorded) and decoded on a worker that keeps only the day's documents.
QCoro::Task<QList<ScreenshotModel>> readScreenshots(FirestoreKit* database, QString mobileNumber,
                                                    DayWindow window) {
    // A null database is thrown as a KitError, which buildContent turns into the failure page.
    if (!database) throw KitError("the document database is not initialised");
    QStringList collection{QStringLiteral("users"), mobileNumber, QStringLiteral("screenshots")};
    // A filter built apart from the co_await (GCC 12 destroys captures built inside one twice).
    DocumentFilter onTheDay = [window](const KitDocument& d) {
        return screenshotFieldsWithin(d.fields, window);
    };
    const QList<KitDocument> documents = co_await database->query(std::move(collection), {}, std::nullopt,
                                                                  std::nullopt, {}, std::move(onTheDay));
    QList<ScreenshotModel> records;
    records.reserve(documents.size());
    for (const KitDocument& d : documents) {
        QVariantMap fields = d.fields;
        // The document id is put into the fields so that the parsed record carries it.
        fields.insert(QStringLiteral("id"), d.id);
        try {
            records.append(ScreenshotModel::fromJson(fields));
        } catch (const RecordError& e) {
            logLine(QStringLiteral("Gallery: screenshot ") + excerpt(d.id) + QStringLiteral(" skipped: ") +
                    errorText(e));
        }
    }
    co_return records;
}

} // namespace

GalleryView::GalleryView(GallerySources sources, QWidget* parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_selectedDate(Clock::now().date()) {
    setObjectName(QStringLiteral("galleryView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new DialogHeader(LineIcon::PhotoLibrary, primaryColor, 22, 15);
    m_title = header->titleLabel();
    m_title->setText(galleryTitle(m_selectedDate));
    m_title->setObjectName(QStringLiteral("galleryTitle"));
    // At the window's 420 pixels the title does not fit one line: the day goes on a line of its own.
    m_title->setWrapping(QStringLiteral("("));
    m_calendar = header->addButton(LineIcon::Calendar, QStringLiteral("Select Date"), headerGrey);
    m_calendar->setObjectName(QStringLiteral("galleryDateButton"));
    m_close = header->addButton(LineIcon::Close, QStringLiteral("Close"), headerGrey);
    m_close->setObjectName(QStringLiteral("galleryCloseButton"));
    column->addWidget(header);
    column->addWidget(divider());

    m_stack = new QStackedWidget;
    m_spinnerPage = busyPage(primaryColor, 32, QStringLiteral("Loading screenshots"));
    m_stack->addWidget(m_spinnerPage);

    m_empty = new QLabel(QStringLiteral("No screenshots captured for this date"));
    m_empty->setObjectName(QStringLiteral("galleryEmptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setStyleSheet(QStringLiteral("color: #757575;"));
    m_stack->addWidget(m_empty);

    m_failure = new LoadFailurePage(QStringLiteral("galleryFailure"));
    // Retry reads the currently selected date again.
    connect(m_failure, &LoadFailurePage::retryRequested, this,
            [this] { spawn(buildContent(), "Gallery.buildContent"); });
    m_stack->addWidget(m_failure);

    m_scroll = dialogScrollArea(QStringLiteral("galleryScroll"), QStringLiteral("Work sessions"));
    m_stack->addWidget(m_scroll);
    column->addWidget(m_stack, 1);

    connect(m_close, &QAbstractButton::clicked, this, &GalleryView::closeRequested);
    // chooseDate ignores a second click while a picker is still open.
    connect(m_calendar, &QAbstractButton::clicked, this,
            [this] { spawn(chooseDate(), "Gallery.selectDate"); });
    // The first read starts at once, so the spinner page is what shows first.
    spawn(buildContent(), "Gallery.buildContent");
}

void GalleryView::showDate(const QDate& date) {
    // The title changes at once, while the stack shows the spinner until the new read ends.
    m_selectedDate = date;
    m_title->setText(galleryTitle(date));
    spawn(buildContent(), "Gallery.buildContent");
}

QCoro::Task<> GalleryView::chooseDate() {
    // m_choosingDate blocks a second picker while one is being awaited; with no picker set, the
    // button does nothing.
    if (m_choosingDate || !m_sources.pickDate) co_return;
    m_choosingDate = true;
    QPointer<GalleryView> self(this);
    std::optional<QDate> picked;
    try {
        // Days from 1 Jan 2020 up to today can be picked, starting at the day shown.
        picked = co_await m_sources.pickDate(this, m_selectedDate, QDate(2020, 1, 1), Clock::now().date());
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Gallery: date picker failed: ") + errorText(e));
    }
    // If the view was destroyed while the picker was open, no member is touched past this point.
    if (!self) co_return;
    m_choosingDate = false;
    if (picked) showDate(*picked);
}

QCoro::Task<> GalleryView::buildContent() {
    QPointer<GalleryView> self(this);
    // Each read takes a new generation, and when it finishes a later read having started makes it
    // stale. Example: pick day A, then day B; if A's reply arrives last, it carries generation 1
    // while m_generation is 2, so it is dropped.
    const quint64 generation = ++m_generation;
    // The date and number are copied so the read keeps the values it started with even if showDate
    // changes them meanwhile.
    const QDate date = m_selectedDate;
    const QString mobile = m_sources.mobileNumber;
    showReading();

    QList<ScreenshotModel> records;
    std::optional<FailureWords> failure;
    try {
        // Counts every attempted read, retries included.
        ++m_readCount;
        records = co_await readScreenshots(m_sources.database, mobile, dayWindow(date));
    } catch (const std::exception& e) {
        failure = failureWordsOf(e);
        logLine(QStringLiteral("Gallery: screenshots read failed: ") + errorText(e));
    }
    // The reply and what was decoded from it are gone: give their pages back.
    returnFreedMemory();
    // This check comes after the memory release, so the release also happens for a dropped read or
    // a destroyed view.
    if (!self || generation != m_generation) co_return;
    if (failure) {
        // A failed read clears the previous day so that day() no longer reports it.
        m_day = GalleryDay();
        showFailure(*failure);
        co_return;
    }

    // buildGalleryDay filters once more by the day's window, then orders, marks and groups the
    // shots.
    m_day = buildGalleryDay(records, date);
    if (m_day.shots.isEmpty()) {
        showEmpty();
        co_return;
    }
    // The day page is shown before the earnings arrive; until then its banner reads 0.00.
    showDay();

    // Without an earnings source the banner keeps 0.00.
    if (!m_sources.dayEarnings) co_return;
    double earnings = 0;
    try {
        earnings = co_await m_sources.dayEarnings(date, mobile);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Gallery: day earnings failed: ") + errorText(e));
        // Not 0.00: the day's pay is unknown, not nothing.
        if (self && generation == m_generation && m_banner)
            m_banner->setEarnings(QStringLiteral("Day Earnings: could not be loaded"));
        co_return;
    }
    // The same staleness checks as for the read apply before the banner is written.
    if (!self || generation != m_generation || !m_banner) co_return;
    m_banner->setEarnings(dayEarningsText(earnings));
}

void GalleryView::showReading() {
    m_content = Content::Reading;
    m_stack->setCurrentWidget(m_spinnerPage);
}

void GalleryView::showEmpty() {
    m_content = Content::Empty;
    m_stack->setCurrentWidget(m_empty);
}

void GalleryView::showFailure(const FailureWords& error) {
    m_content = Content::Failed;
    m_failure->showFailure(QStringLiteral("The screenshots could not be loaded."), error);
    m_stack->setCurrentWidget(m_failure);
}

void GalleryView::showDay() {
    m_content = Content::Day;
    // m_cards lists just the cards of the page built here; the old page's cards go with that page.
    m_cards.clear();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("galleryDay"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 6, 8);
    column->setSpacing(14);
    m_banner = new SummaryBanner;
    // Active hours count valid shots only, while the session count includes every session.
    m_banner->setActiveHours(activeHoursText(m_day.validCount, int(m_day.sessions.size())));
    m_banner->setEarnings(dayEarningsText(0));
    column->addWidget(m_banner);
    for (qsizetype i = 0; i < m_day.sessions.size(); ++i) {
        auto* card = new SessionCardView(m_day.sessions[i], int(i));
        for (ShotTile* tile : card->grid()->tiles())
            connect(tile, &QAbstractButton::clicked, this, [this, tile] {
                showZoomableImageDialog(this, tile->shot().record.url.value_or(QString()),
                                        zoomTitleText(tile->shot()));
            });
        m_cards.append(card);
        column->addWidget(card);
    }
    column->addStretch(1);
    // The old day goes with its page.
    QWidget* old = m_scroll->takeWidget();
    m_scroll->setWidget(page);
    // The old page is deleted later, after the scroll area has let go of it, rather than at once.
    if (old) old->deleteLater();
    m_stack->setCurrentWidget(m_scroll);
}

OverlayDialog* openScreenshotGallery(QWidget* context, GallerySources sources) {
    // Without a context no dialog is opened and null is returned.
    if (!context) return nullptr;
    auto* view = new GalleryView(std::move(sources));
    OverlayDialog::Options o;
    o.content = view;
    o.barrierDismissible = true;
    o.objectName = QStringLiteral("screenshotGalleryDialog");
    o.accessibleName = QStringLiteral("Screenshots & Work Sessions");
    o.maxWidth = 750;
    o.maxHeightFactor = 0.85;
    o.cardMargins = QMargins(14, 12, 10, 12);
    OverlayDialog* dialog = OverlayDialog::open(context, o);
    // The view's close button finishes the dialog.
    QObject::connect(view, &GalleryView::closeRequested, dialog, [dialog] { dialog->finish(); });
    // Its day's records, tiles and pictures are freed with it: give their pages back once they are gone.
    QObject::connect(dialog, &QObject::destroyed, [] { QTimer::singleShot(0, returnFreedMemory); });
    // The views the gallery opened above itself go with it.
    QObject::connect(dialog, &OverlayDialog::finished, dialog,
                     [window = QPointer<QWidget>(dialog->window())] {
                         // Dialogs open in the same window are matched by object name, and the
                         // zoom view and date picker are finished too, so that neither outlives
                         // the gallery.
                         for (OverlayDialog* d : OverlayDialog::openDialogs(window))
                             if (d->objectName() == QLatin1String("zoomableImageDialog") ||
                                 d->objectName() == QLatin1String("datePickerDialog"))
                                 d->finish();
                     });
    return dialog;
}
