#pragma once

#include "dialogs/gallery/gallery_rules.h"

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QWidget>

class QBoxLayout;
class QLabel;
class ElidedLabel;

// "Active Hours: …" and "Day Earnings: ₹ …" side by side, one above the other when they do not fit.
class SummaryBanner : public QWidget {
    Q_OBJECT
public:
    explicit SummaryBanner(QWidget* parent = nullptr);

    void setActiveHours(const QString& text);
    void setEarnings(const QString& text);
    QLabel* activeHoursLabel() const { return m_hours; }
    QLabel* earningsLabel() const { return m_earnings; }
    bool isStacked() const;

    // Any width will do: the texts go one above the other when it is narrow.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    QBoxLayout* m_row;
    QLabel* m_hours;
    QLabel* m_earnings;
};

// One screenshot: the picture cut to the tile, its time, the location badge and, for marked shots, a dark
// layer with "DUPLICATE" or "ERROR". A press opens the full-window view.
class ShotTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit ShotTile(const DayShot& shot, QWidget* parent = nullptr);

    const DayShot& shot() const { return m_shot; }
    enum class Picture { Waiting, Shown, Missing };
    Picture pictureState() const { return m_state; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect pictureRect() const;
    void requestPicture();

    DayShot m_shot;
    Picture m_state = Picture::Waiting;
    QImage m_picture;
    QSize m_requested; // device pixels of the last request
    bool m_requestPosted = false;
};

// The session's tiles: 3 columns above 500 px of width, else 2; tiles 1.1 times as wide as high and
// 10 px apart. The grid takes the height its rows need; it never scrolls by itself.
class ShotGrid : public QWidget {
    Q_OBJECT
public:
    explicit ShotGrid(const QList<DayShot>& shots, QWidget* parent = nullptr);

    const QList<ShotTile*>& tiles() const { return m_tiles; }
    int columns() const { return galleryColumns(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<ShotTile*> m_tiles;
};

// The session's title and duration: side by side from 420 px of width, else one above the other.
class SessionHeader : public QWidget {
    Q_OBJECT
public:
    SessionHeader(const QString& title, const QString& duration, QWidget* parent = nullptr);

    ElidedLabel* titleLabel() const { return m_title; }
    QLabel* durationLabel() const { return m_duration; }
    bool isSideBySide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QBoxLayout* m_row;
    ElidedLabel* m_title;
    QLabel* m_duration;
};

// One work session: the break strip (after the first session), the header and the tiles.
class SessionCardView : public QWidget {
    Q_OBJECT
public:
    SessionCardView(const WorkSession& session, int index, QWidget* parent = nullptr);

    QLabel* breakLabel() const { return m_break; } // null without a strip
    SessionHeader* header() const { return m_header; }
    ShotGrid* grid() const { return m_grid; }

private:
    QLabel* m_break = nullptr;
    SessionHeader* m_header;
    ShotGrid* m_grid;
};
