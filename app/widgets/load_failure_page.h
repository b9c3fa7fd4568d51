#pragma once

#include "widgets/failure_words.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// The reason of a failed read as a view shows it: cut like every quoted outside text, and only its
// printable characters (a reply body may hold anything).
QString failureReasonText(const QString& error);

// What a view shows in place of its content when a read failed: never the text of an empty result,
// but what went wrong in plain words, what could not be read, the technical detail (smaller) and a
// "Try again" button.
class LoadFailurePage : public QWidget {
    Q_OBJECT
public:
    explicit LoadFailurePage(const QString& objectName, QWidget* parent = nullptr);

    // `what`: the sentence saying what could not be read; `failure`: why, from the read's error.
    void showFailure(const QString& what, const FailureWords& failure);

    QLabel* wordsLabel() const { return m_words; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* detailLabel() const { return m_detail; }
    QPushButton* retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

private:
    QLabel* m_words;
    QLabel* m_message;
    QLabel* m_detail;
    QPushButton* m_retry;
};
