// The employee dialogs in the real window on an X display: the gallery over seeded screenshots with
// their pictures fetched from the dev cloud, the full-window view, and a new profile picture chosen in
// the desktop's own file dialog, uploaded to storage and shown on the main screen.
#include "desktop_harness.h"

#include "dialogs/gallery/gallery_dialog.h"
#include "dialogs/gallery/gallery_widgets.h"
#include "dialogs/gallery/zoom_view.h"
#include "dialogs/id_card/id_card_dialog.h"
#include "dialogs/past_reports/past_reports_dialog.h"
#include "screens/home_screen/avatar.h"
#include "screens/home_screen/home_screen.h"
#include "screens/home_screen/quick_action_button.h"
#include "screens/home_screen/session_card.h"
#include "screens/home_screen/user_card.h"
#include "settings.h"
#include "widgets/line_icons.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace desktop_harness;

namespace {

// The demo user for every case: start() lets it work from home and signIn expects it on the bypass
// list.
const QString bypassNumber = QStringLiteral("9000000001");

// Wraps a string as a typed document value.
QJsonObject text(const QString& s) {
    return {{QStringLiteral("stringValue"), s}};
}

// The first open overlay with that object name, or null.
OverlayDialog* openDialog(QWidget* window, const QString& name) {
    for (OverlayDialog* d : OverlayDialog::openDialogs(window))
        if (d->objectName() == name) return d;
    return nullptr;
}

// Null when no quick action on the session card has that object name.
QuickActionButton* quickAction(HomeScreen* home, const QString& name) {
    for (QuickActionButton* b : home->sessionCard()->quickActions())
        if (b->objectName() == name) return b;
    return nullptr;
}

} // namespace

// QTest runs the private slots in declaration order on one App and one signed-in session, so each
// case expects the home screen left by the one before, with every overlay closed.
class EmployeeDialogsWindow : public QObject {
    Q_OBJECT

private slots:
    // The screenshots are seeded before sign-in, so they are already in the cloud when the program
    // starts using it.
    void initTestCase() {
        QString error;
        QVERIFY2(app.start(bypassNumber, &error), qPrintable(error));
        // Today from 09:00: shots two minutes apart, one 20 s after the last of them, and a second session
        // from 10:10.
        const qint64 nine = QDateTime(QDate::currentDate(), QTime(9, 0)).toMSecsSinceEpoch();
        QList<qint64> times;
        for (int i = 0; i < 6; ++i)
            times << nine + i * 120000LL;
        times << nine + 5 * 120000LL + 20000 << nine + 70 * 60000LL << nine + 72 * 60000LL;
        // Every shot points at the same picture served by the dev cloud.
        const QString picture = app.cloud().baseUrl() + QStringLiteral("/uploads/files/demo-screenshot.jpg");
        // Each document is named by its timestamp in milliseconds, so the nine names are distinct.
        for (qint64 t : times)
            app.cloud().putDocument(QStringLiteral("users/%1/screenshots/%2").arg(bypassNumber).arg(t),
                                    {{QStringLiteral("timestamp"), text(QString::number(t))},
                                     {QStringLiteral("url"), text(picture)},
                                     {QStringLiteral("task"), text(QStringLiteral("Development"))},
                                     {QStringLiteral("workingFrom"), text(QStringLiteral("office"))}});
        QVERIFY(app.signIn(bypassNumber));
    }

    void galleryShowsTheDayBySession() {
        HomeScreen* home = currentScreen<HomeScreen>();
        QVERIFY(home);
        QTest::mouseClick(quickAction(home, QStringLiteral("screenshotsAction")), Qt::LeftButton);
        OverlayDialog* dialog = openDialog(window(), QStringLiteral("screenshotGalleryDialog"));
        QVERIFY(dialog);
        auto* gallery = dialog->findChild<GalleryView*>();
        QVERIFY(gallery);
        // Waits up to 10 s for the gallery to switch to its Day content.
        QVERIFY(QTest::qWaitFor([&] { return gallery->content() == GalleryView::Content::Day; }, 10000));
        // Nine shots were seeded, but eight are expected to count as valid, grouped into two
        // sessions.
        QCOMPARE(gallery->banner()->activeHoursLabel()->text(),
                 QStringLiteral("Active Hours: 0h 16m (8 valid shots • 2 sessions)"));
        QCOMPARE(gallery->sessionCards().size(), 2);
        // Measured from the shot just before (09:10:20), not from the last valid one (09:10).
        QCOMPARE(gallery->sessionCards()[1]->breakLabel()->text(),
                 QStringLiteral("Break Before This Session: 59 mins"));

        // The pictures come over HTTP and are drawn.
        ShotTile* first = gallery->sessionCards()[0]->grid()->tiles()[0];
        // Pictures load over HTTP, so the tile's state is polled for up to 10 s.
        QVERIFY(QTest::qWaitFor([&] { return first->pictureState() == ShotTile::Picture::Shown; }, 10000));
        const QImage drawn = first->grab().toImage();
        // A pixel near the top centre of the grabbed tile must not be the colour (0xEE, 0xEE,
        // 0xEE).
        QVERIFY(drawn.pixelColor(drawn.width() / 2, 4) != QColor(0xEE, 0xEE, 0xEE));

        QTest::mouseClick(first, Qt::LeftButton);
        OverlayDialog* zoom = openDialog(window(), QStringLiteral("zoomableImageDialog"));
        QVERIFY(zoom);
        auto* view = zoom->findChild<ZoomView*>();
        QVERIFY(QTest::qWaitFor([&] { return view->state() == ZoomView::State::Shown; }, 10000));
        // The title is the first shot's time in US English ("09:00 AM") plus its task.
        QCOMPARE(view->titleLabel()->text(), QLocale(QLocale::English, QLocale::UnitedStates)
                                                     .toString(QTime(9, 0), QStringLiteral("hh:mm AP")) +
                                                 QStringLiteral(" - Development"));
        // The zoom card fills the window less 10 pixels on every side; for an 800x600 window that
        // is a 780x580 card at 10,10.
        QVERIFY(QTest::qWaitFor(
            [&] { return zoom->card()->geometry() == window()->rect().adjusted(10, 10, -10, -10); }, 5000));

        // Keys from the display: Tab stays in the view; Escape closes it, then the gallery, whose keys
        // stay its own in between.
        for (int i = 0; i < 4; ++i) {
            // Real X keys; after each of the four Tabs the focus must still be inside the zoom
            // view.
            QVERIFY(pressKey(window(), QStringLiteral("Tab")));
            QVERIFY(focusIsInside(zoom));
        }
        QVERIFY(pressKey(window(), QStringLiteral("Escape")));
        QVERIFY(QTest::qWaitFor([&] { return !openDialog(window(), QStringLiteral("zoomableImageDialog")); },
                                5000));
        QVERIFY(openDialog(window(), QStringLiteral("screenshotGalleryDialog")));
        QVERIFY(focusIsInside(dialog));
        // Both directions are checked, five presses each, for focus staying inside the gallery.
        for (const QString& key : {QStringLiteral("Tab"), QStringLiteral("shift+Tab")}) {
            for (int i = 0; i < 5; ++i) {
                QVERIFY(pressKey(window(), key));
                QVERIFY2(focusIsInside(dialog), qPrintable(key + QStringLiteral(" left the gallery")));
            }
        }
        QVERIFY(pressKey(window(), QStringLiteral("Escape")));
        // Every overlay must be gone before the next case runs.
        QVERIFY(QTest::qWaitFor([&] { return OverlayDialog::openDialogs(window()).isEmpty(); }, 5000));
    }

    // The past reports viewer: a date picked from the keyboard in its calendar, then the viewer keeps the
    // keyboard (Tab stays in it, Escape closes it).
    void pastReportsKeepTheKeyboardAfterADatePick() {
        HomeScreen* home = currentScreen<HomeScreen>();
        QTest::mouseClick(quickAction(home, QStringLiteral("myReportsAction")), Qt::LeftButton);
        // The dialog is found anywhere under the window; its overlay is held below so its
        // destruction can be detected.
        auto* reports = window()->findChild<PastReportsDialog*>();
        QVERIFY(reports);
        // QPointer turns null when the overlay is destroyed, which is how the closing by Escape is
        // checked.
        QPointer<OverlayDialog> viewer = reports->overlay();
        QTest::mouseClick(reports->calendarButton(), Qt::LeftButton);
        OverlayDialog* picker = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (picker = openDialog(window(), QStringLiteral("datePickerDialog"))) != nullptr; },
            5000));
        QVERIFY(focusIsInside(picker));
        // The date before the pick; Left then Return must leave the viewer one day earlier.
        const QDate today = reports->selectedDate();
        QVERIFY(pressKey(window(), QStringLiteral("Left")));
        QVERIFY(pressKey(window(), QStringLiteral("Return")));
        QVERIFY(
            QTest::qWaitFor([&] { return !openDialog(window(), QStringLiteral("datePickerDialog")); }, 5000));
        QCOMPARE(reports->selectedDate(), today.addDays(-1));
        // After the picker closes, the keyboard must be back on the calendar button that opened
        // it.
        QCOMPARE(QApplication::focusWidget(), reports->calendarButton());
        for (const QString& key : {QStringLiteral("Tab"), QStringLiteral("shift+Tab")}) {
            for (int i = 0; i < 5; ++i) {
                QVERIFY(pressKey(window(), key));
                QVERIFY2(focusIsInside(viewer), qPrintable(key + QStringLiteral(" left the viewer")));
            }
        }
        QVERIFY(pressKey(window(), QStringLiteral("Escape")));
        QVERIFY(QTest::qWaitFor([&] { return viewer.isNull(); }, 5000));
    }

    void aPictureChosenInTheFileDialogBecomesTheProfilePicture() {
        // The folder and the picture in it are deleted when this case ends.
        QTemporaryDir pictures;
        const QString path = pictures.filePath(QStringLiteral("portrait.png"));
        // A 64x64 PNG of one colour; its exact bytes are compared later with what reached storage.
        QImage portrait(64, 64, QImage::Format_RGB32);
        portrait.fill(QColor(0x3F, 0x51, 0xB5));
        QVERIFY(portrait.save(path, "PNG"));

        HomeScreen* home = currentScreen<HomeScreen>();
        QTest::mouseClick(quickAction(home, QStringLiteral("profileAction")), Qt::LeftButton);
        OverlayDialog* dialog = openDialog(window(), QStringLiteral("companyAndIdCardDialog"));
        QVERIFY(dialog);
        auto* card = dialog->findChild<IdCardView*>();
        QVERIFY(card);
        QTest::mouseClick(card->pictureButton(), Qt::LeftButton);

        // The desktop's file dialog: the user types the file's path and presses Enter.
        QFileDialog* files = nullptr;
        // The file dialog is its own top-level widget, so all visible top-level widgets are
        // searched; if several are file dialogs, the last one found is used.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* f = qobject_cast<QFileDialog*>(w); f && f->isVisible()) files = f;
                return files != nullptr;
            },
            10000));
        QVERIFY(QTest::qWaitForWindowExposed(files, 5000));
        // The name field of Qt's widget-based file dialog; the case fails if it is not there.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setFocus();
        name->setText(path);
        // Return with a full path accepts the dialog with that file, as a person typing it would.
        QTest::keyClick(name, Qt::Key_Return);

        // Up to 15 s for the upload and the profile update, shown by the success toast.
        QVERIFY(QTest::qWaitFor([&] { return hasToast(window(), QStringLiteral("Updated successfully!")); },
                                15000));
        const QString bucket = Settings::instance().storageBucket();
        const QStringList objects = app.cloud().storageObjectNames(bucket);
        // Exactly one stored object is expected, so no other case may upload to this bucket.
        QCOMPARE(objects.size(), 1);
        QVERIFY(objects[0].startsWith(QStringLiteral("profile_images/") + bypassNumber + QLatin1Char('_')));
        QVERIFY(objects[0].endsWith(QStringLiteral(".jpg")));
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The stored bytes must equal the chosen PNG's bytes exactly, although the object name
        // ends in .jpg.
        QCOMPARE(app.cloud().storageObject(bucket, objects[0])->bytes, original.readAll());

        // Reads the new profileImage URL straight from the user document in the dev cloud.
        const QString url = app.cloud()
                                .documentFields(QStringLiteral("users/") + bypassNumber)
                                ->value(QStringLiteral("profileImage"))
                                .toObject()
                                .value(QStringLiteral("stringValue"))
                                .toString();
        // The URL must carry the download form alt=media&token=.
        QVERIFY(url.contains(QStringLiteral("alt=media&token=")));
        QCOMPARE(card->pictureButton()->pictureUrl(), url);
        QVERIFY(QTest::qWaitFor(
            [&] { return card->pictureButton()->pictureState() == ProfilePictureButton::Picture::Shown; },
            10000));
        // The main screen's avatar must use the same URL as the card.
        QCOMPARE(home->userCard()->avatar()->pictureUrl(), url);
        QTest::mouseClick(card->closeButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return OverlayDialog::openDialogs(window()).isEmpty(); }, 5000));
    }

private:
    // Every case uses the App's window, which lives as long as this test object.
    QWidget* window() { return &app.window(); }
    // Built with the test object, after runDriver has made the QApplication; started in
    // initTestCase.
    App app;
};

int main(int argc, char** argv) {
    // runDriver makes the private folders and the QApplication before it builds the test object.
    return runDriver<EmployeeDialogsWindow>(argc, argv);
}

#include "employee_dialogs_window.moc"
