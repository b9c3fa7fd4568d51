#pragma once

#include "dialogs/gallery/gallery_rules.h"
#include "widgets/date_picker.h"
#include "widgets/failure_words.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ElidedLabel;
class FirestoreKit;
class LineIconButton;
class LoadFailurePage;
class OverlayDialog;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SessionCardView;
class SummaryBanner;

// The day's earnings for a local date and a mobile number; fails by throwing.
using DayEarnings = std::function<QCoro::Task<double>(QDate date, QString mobileNumber)>;

// What the gallery reads from.
struct GallerySources {
    FirestoreKit* database = nullptr; // the whole users/<mobileNumber>/screenshots collection
    QString mobileNumber;
    DayEarnings dayEarnings;
    DatePicker pickDate = showDatePicker;
};

// The screenshot gallery: the day's screenshots by work session, the day's active hours and earnings,
// a day picker, and the full-window view of any screenshot. The collection is read when the gallery
// opens and after each date pick; a resize only lays the tiles out again. A read that ends after a newer
// one started, or after the gallery closed, is dropped.
class GalleryView : public QWidget {
    Q_OBJECT
public:
    explicit GalleryView(GallerySources sources, QWidget* parent = nullptr);

    enum class Content { Reading, Empty, Failed, Day };
    Content content() const { return m_content; }
    QDate selectedDate() const { return m_selectedDate; }
    const GalleryDay& day() const { return m_day; }

    ElidedLabel* titleLabel() const { return m_title; }
    LineIconButton* calendarButton() const { return m_calendar; }
    LineIconButton* closeButton() const { return m_close; }
    QLabel* emptyLabel() const { return m_empty; }
    LoadFailurePage* failurePage() const { return m_failure; }
    SummaryBanner* banner() const { return m_banner; }
    const QList<SessionCardView*>& sessionCards() const { return m_cards; }
    int readCount() const { return m_readCount; }

    // Shows another day (reads the collection again).
    void showDate(const QDate& date);

    // Fills the dialog's height rule.
    QSize sizeHint() const override { return {750, 4000}; }

Q_SIGNALS:
    void closeRequested();

private:
    QCoro::Task<> buildContent();
    QCoro::Task<> chooseDate();
    void showReading();
    void showEmpty();
    void showFailure(const FailureWords& error);
    void showDay();

    GallerySources m_sources;
    QDate m_selectedDate;
    quint64 m_generation = 0;
    bool m_choosingDate = false;
    Content m_content = Content::Reading;
    GalleryDay m_day;
    int m_readCount = 0;

    ElidedLabel* m_title;
    LineIconButton* m_calendar;
    LineIconButton* m_close;
    QStackedWidget* m_stack;
    QWidget* m_spinnerPage;
    QLabel* m_empty;
    LoadFailurePage* m_failure;
    QScrollArea* m_scroll;
    QWidget* m_dayPage = nullptr;
    SummaryBanner* m_banner = nullptr;
    QList<SessionCardView*> m_cards;
};

// The gallery in a dialog over the window of `context` (at most 750 px wide and 85 % of the window's
// height; a tap outside closes it).
OverlayDialog* openScreenshotGallery(QWidget* context, GallerySources sources);
