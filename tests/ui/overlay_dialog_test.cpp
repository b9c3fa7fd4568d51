#include "support/event_loop.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct Outcome {
    bool done = false;
    std::optional<QString> value;
};

QCoro::Task<> await(QPointer<OverlayDialog> dialog, Outcome* out) {
    out->value = co_await OverlayDialog::result(dialog);
    out->done = true;
}

} // namespace

TEST(OverlayDialog, ButtonClosesWithItsTextAndKeptButtonsDoNot) {
    QWidget window;
    window.resize(420, 700);
    window.show();
    QPointer<OverlayDialog> dialog =
        OverlayDialog::open(&window, {QStringLiteral("New Update"),
                                      QStringLiteral("Text"),
                                      nullptr,
                                      {QStringLiteral("Later"), QStringLiteral("Update")},
                                      false,
                                      {}});
    dialog->keepOpenOn(QStringLiteral("Update"));
    Outcome outcome;
    auto task = await(dialog, &outcome);
    EXPECT_EQ(OverlayDialog::openDialogs(&window).size(), 1);
    EXPECT_EQ(dialog->geometry(), window.rect());

    QTest::mouseClick(dialog->button(QStringLiteral("Update")), Qt::LeftButton);
    spin(std::chrono::milliseconds(20));
    EXPECT_FALSE(outcome.done);

    // The scrim does not dismiss a dialog that is not barrier-dismissible.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(dialog, Qt::Key_Escape);
    spin(std::chrono::milliseconds(20));
    EXPECT_FALSE(outcome.done);

    QTest::mouseClick(dialog->button(QStringLiteral("Later")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, QStringLiteral("Later"));
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
}

TEST(OverlayDialog, DismissAndWindowLossGiveNoResult) {
    auto* window = new QWidget;
    window->resize(420, 700);
    window->show();
    QPointer<OverlayDialog> dismissible =
        OverlayDialog::open(window, {QStringLiteral("T"), {}, nullptr, {}, true, {}});
    Outcome first;
    auto t1 = await(dismissible, &first);
    QTest::mouseClick(dismissible, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(waitUntil([&] { return first.done; }));
    EXPECT_FALSE(first.value);

    QPointer<OverlayDialog> orphan =
        OverlayDialog::open(window, {QStringLiteral("T"), {}, nullptr, {QStringLiteral("OK")}, false, {}});
    Outcome second;
    auto t2 = await(orphan, &second);
    delete window;
    ASSERT_TRUE(waitUntil([&] { return second.done; }));
    EXPECT_FALSE(second.value);
}

TEST(OverlayDialog, CardFollowsItsSizeRuleAndLongContentScrolls) {
    QWidget window;
    window.resize(420, 700);
    window.show();
    auto* tall = new QWidget;
    tall->setMinimumHeight(2000);
    OverlayDialog::Options o;
    o.title = QStringLiteral("Salary");
    o.content = tall;
    o.buttons = {QStringLiteral("Close")};
    o.maxWidth = 750;
    o.maxHeightFactor = 0.85;
    o.scrollContent = true;
    QPointer<OverlayDialog> dialog = OverlayDialog::open(&window, o);
    spin(std::chrono::milliseconds(20));
    // Never wider than the window less its margins, never taller than its share of the window.
    EXPECT_EQ(dialog->card()->width(), 420 - 32);
    EXPECT_LE(dialog->card()->height(), int(700 * 0.85));
    // The button stays on the card: the content scrolls instead.
    QPushButton* close = dialog->button(QStringLiteral("Close"));
    ASSERT_TRUE(close);
    EXPECT_TRUE(dialog->card()->rect().contains(close->geometry()));

    window.resize(900, 700);
    spin(std::chrono::milliseconds(20));
    EXPECT_EQ(dialog->card()->width(), 750);
    dialog->finish();
}

namespace {

// A window with controls of its own under the dialogs.
struct WindowUnder {
    QWidget window;
    QPushButton* under;
    QLineEdit* field;
    int underClicks = 0;

    WindowUnder() {
        window.resize(420, 700);
        auto* column = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        under = new QPushButton(QStringLiteral("START WORKING"), &window);
        column->addWidget(field);
        column->addWidget(under);
        QObject::connect(under, &QPushButton::clicked, [this] { ++underClicks; });
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        under->setFocus();
    }
};

OverlayDialog* openWith(QWidget* window, const QStringList& buttons, bool dismissible,
                        const QString& name = QStringLiteral("T")) {
    OverlayDialog::Options o;
    o.title = name;
    o.buttons = buttons;
    o.barrierDismissible = dismissible;
    o.objectName = name;
    return OverlayDialog::open(window, o);
}

void keyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, key, modifiers);
    spin(std::chrono::milliseconds(5));
}

bool focusInside(const QWidget* dialog) {
    const QWidget* f = QApplication::focusWidget();
    return f && (f == dialog || dialog->isAncestorOf(f));
}

} // namespace

TEST(OverlayDialog, TabCyclesInsideTheTopDialogAndNoKeyReachesTheWindowUnderIt) {
    WindowUnder w;
    QPointer<OverlayDialog> dialog = openWith(
        &w.window, {QStringLiteral("Later"), QStringLiteral("Close"), QStringLiteral("Update")}, true);
    ASSERT_TRUE(focusInside(dialog));

    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        QSet<QWidget*> visited;
        for (int i = 0; i < 8; ++i) {
            keyToFocus(Qt::Key_Tab, modifiers);
            ASSERT_TRUE(focusInside(dialog)) << "Tab " << i << " left the dialog";
            visited << QApplication::focusWidget();
        }
        EXPECT_EQ(visited.size(), 3); // its three buttons, round and round
    }

    // Focus given to a control under it comes back, and a key aimed there goes to the dialog.
    w.under->setFocus();
    EXPECT_TRUE(focusInside(dialog));
    QTest::keyClick(w.under, Qt::Key_Space);
    QTest::keyClick(w.field, Qt::Key_A);
    QTest::keyClick(&w.window, Qt::Key_Return);
    EXPECT_TRUE(dialog); // not even the dialog's focused button takes a key aimed elsewhere
    spin(std::chrono::milliseconds(20));
    EXPECT_EQ(w.underClicks, 0);
    EXPECT_TRUE(w.field->text().isEmpty());
    // Escape still closes it, wherever it was aimed; the focus goes back where it was.
    QTest::keyClick(w.under, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    EXPECT_EQ(QApplication::focusWidget(), w.under);
}

TEST(OverlayDialog, AClosingDialogGivesTheFocusBackToTheOneBelow) {
    WindowUnder w;
    QPointer<OverlayDialog> below =
        openWith(&w.window, {QStringLiteral("Pick"), QStringLiteral("Close")}, true, QStringLiteral("below"));
    below->button(QStringLiteral("Pick"))->setFocus();
    QPointer<OverlayDialog> above =
        openWith(&w.window, {QStringLiteral("Cancel"), QStringLiteral("OK")}, true, QStringLiteral("above"));
    EXPECT_TRUE(focusInside(above));
    // The one below takes no key while the one above is open.
    QTest::keyClick(below->button(QStringLiteral("Close")), Qt::Key_Space);
    spin(std::chrono::milliseconds(20));
    ASSERT_TRUE(below);

    keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return above.isNull(); }));
    EXPECT_EQ(QApplication::focusWidget(), below->button(QStringLiteral("Pick")));
    keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return below.isNull(); }));
    EXPECT_EQ(QApplication::focusWidget(), w.under);

    // Closed from outside, with the control that opened it gone: into the dialog below all the same.
    below = openWith(&w.window, {QStringLiteral("Close")}, false, QStringLiteral("below"));
    auto* opener = new QPushButton(QStringLiteral("Pick"), below->card());
    opener->show();
    opener->setFocus();
    above = openWith(&w.window, {QStringLiteral("OK")}, false, QStringLiteral("above"));
    delete opener;
    above->finish();
    ASSERT_TRUE(waitUntil([&] { return above.isNull(); }));
    EXPECT_TRUE(focusInside(below));
    below->finish();
}

TEST(OverlayDialog, AFocusedControlDisabledOrHiddenLeavesTheFocusInside) {
    WindowUnder w;
    QPointer<OverlayDialog> dialog =
        openWith(&w.window, {QStringLiteral("Re-Run"), QStringLiteral("Submit")}, false);
    QPushButton* rerun = dialog->button(QStringLiteral("Re-Run"));
    QPushButton* submit = dialog->button(QStringLiteral("Submit"));

    submit->setFocus();
    submit->setEnabled(false); // a submit in flight
    EXPECT_TRUE(focusInside(dialog));
    rerun->setFocus();
    rerun->hide();
    EXPECT_TRUE(focusInside(dialog));

    // The whole card disabled: Qt clears the focus; it comes back to the dialog.
    rerun->show();
    submit->setEnabled(true);
    submit->setFocus();
    dialog->card()->setEnabled(false);
    EXPECT_TRUE(waitUntil([&] { return focusInside(dialog); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    spin(std::chrono::milliseconds(20));
    EXPECT_EQ(w.underClicks, 0);
    dialog->finish();
}

TEST(OverlayDialog, ReturnPressesTheFocusedButton) {
    WindowUnder w;
    QPointer<OverlayDialog> dialog =
        openWith(&w.window, {QStringLiteral("Later"), QStringLiteral("Update")}, false);
    Outcome outcome;
    auto task = await(dialog, &outcome);
    dialog->button(QStringLiteral("Later"))->setFocus();
    keyToFocus(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, QStringLiteral("Later"));
    EXPECT_EQ(w.underClicks, 0);
}

// Whatever closes, the keyboard lands on a control of what is on top, never on a dialog itself or
// nowhere: a dialog below that never had a control focused, a window that had no focus when the dialog
// opened, a focused widget that goes away (a toast's button) with no dialog open.
TEST(OverlayDialog, WhatIsOnTopGetsTheKeyboardOnAControlWhenSomethingCloses) {
    WindowUnder w;
    QPointer<OverlayDialog> below =
        openWith(&w.window, {QStringLiteral("Pick"), QStringLiteral("Close")}, true, QStringLiteral("below"));
    ASSERT_EQ(QApplication::focusWidget(), below.data()); // opened: on the dialog, Tab goes on from there
    QPointer<OverlayDialog> above =
        openWith(&w.window, {QStringLiteral("OK")}, true, QStringLiteral("above"));
    keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return above.isNull(); }));
    EXPECT_EQ(QApplication::focusWidget(), below->button(QStringLiteral("Pick")));
    below->finish();
    ASSERT_TRUE(waitUntil([&] { return below.isNull(); }));

    w.window.setFocus(); // nothing of the window's controls has it
    w.window.clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    QPointer<OverlayDialog> dialog = openWith(&w.window, {QStringLiteral("OK")}, true);
    keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    EXPECT_EQ(QApplication::focusWidget(), w.field);

    auto* passing = new QPushButton(QStringLiteral("Undo"), &w.window);
    passing->show();
    passing->setFocus();
    delete passing;
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w.field; }));
}
