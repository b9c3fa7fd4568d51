#pragma once

#include <QWidget>

class GlassyIconButton;

// The top row: logo, product name and version on the left; diagnostics, calendar, pin and minimise
// buttons on the right. The pin is filled and highlighted while the window is pinned on top.
class HeaderBar : public QWidget {
public:
    explicit HeaderBar(bool pinned, QWidget* parent = nullptr);

    void setPinned(bool pinned);

    GlassyIconButton* diagnosticsButton() const { return m_diagnostics; }
    GlassyIconButton* calendarButton() const { return m_calendar; }
    GlassyIconButton* pinButton() const { return m_pin; }
    GlassyIconButton* minimizeButton() const { return m_minimize; }

private:
    GlassyIconButton* m_diagnostics;
    GlassyIconButton* m_calendar;
    GlassyIconButton* m_pin;
    GlassyIconButton* m_minimize;
};
