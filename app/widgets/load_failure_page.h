#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// The reason of a failed read as a view shows it: cut like every quoted outside text, and only its
// printable characters (a reply body may hold anything).
QString failureReasonText(const QString& error);

// What a view shows in place of its content when a read failed: never the text of an empty result,
// but what could not be read, why, and a "Try again" button.
class LoadFailurePage : public QWidget {
    Q_OBJECT
public:
    explicit LoadFailurePage(const QString& objectName, QWidget* parent = nullptr);

    // `what`: the sentence saying what could not be read; `error`: the read's error text.
    void showFailure(const QString& what, const QString& error);

    QLabel* messageLabel() const { return m_message; }
    QLabel* reasonLabel() const { return m_reason; }
    QPushButton* retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

private:
    QLabel* m_message;
    QLabel* m_reason;
    QPushButton* m_retry;
};
