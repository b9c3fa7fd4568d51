#include "support/event_loop.h"
#include "widgets/overlay_dialog.h"

#include <QPushButton>
#include <QTest>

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
