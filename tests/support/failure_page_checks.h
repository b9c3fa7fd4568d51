#pragma once

#include "settings.h"
#include "widgets/load_failure_page.h"

#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

namespace testing_support {

// A failure page opens with what went wrong in plain words, then says what could not be read, then
// gives the detail, smaller: the error with the exchange's method and address, never the key.
inline void expectFailureShown(LoadFailurePage* page, const QString& words, const QString& what,
                               const char* method) {
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->wordsLabel()->text().toStdString(), words.toStdString());
    EXPECT_EQ(page->messageLabel()->text().toStdString(), what.toStdString());
    const QString detail = page->detailLabel()->text();
    EXPECT_TRUE(detail.startsWith(QStringLiteral("Details: "))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QLatin1String(method) + QStringLiteral(" http://127.0.0.1:")))
        << detail.toStdString();
    EXPECT_FALSE(detail.contains(Settings::instance().apiKey())) << detail.toStdString();
    EXPECT_LE(detail.size(), 320);
    EXPECT_TRUE(page->detailLabel()->isVisible());
    EXPECT_TRUE(page->accessibleName().startsWith(words + QLatin1Char(' ') + what));

    page->layout()->activate();
    EXPECT_LT(page->wordsLabel()->geometry().top(), page->messageLabel()->geometry().top());
    EXPECT_LT(page->messageLabel()->geometry().top(), page->detailLabel()->geometry().top());
    EXPECT_LT(page->detailLabel()->fontInfo().pixelSize(), page->messageLabel()->fontInfo().pixelSize());
}

} // namespace testing_support
