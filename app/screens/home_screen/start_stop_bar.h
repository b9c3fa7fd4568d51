#pragma once

#include <QAbstractButton>

// The full-width session button, always enabled: green "START WORKING" with a play symbol, or red
// "STOP WORKING" with a stop symbol while a session runs.
class StartStopBar : public QAbstractButton {
public:
    explicit StartStopBar(bool isWorking, QWidget* parent = nullptr);

    void setWorking(bool working);
    bool isWorking() const { return m_working; }

    QSize sizeHint() const override { return {300, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_working;
};
