#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// Plain text wrapped at word boundaries and cut to at most `maxLines` lines, the last one ending in an
// ellipsis when the text goes on.
class ClampedLabel : public QWidget {
public:
    explicit ClampedLabel(int maxLines, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // Lines break only after these characters (an e-mail address at its "@" and dots), or anywhere in a
    // piece too long for a line. Only the drawing changes: the text stays as it is.
    void setBreaksOnlyAfter(const QString& characters);
    void setColor(const QColor& color);
    // The lines as they are drawn at the current width.
    QStringList visibleLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(int width) const;
    QString laidOutText() const;

    int m_maxLines;
    QString m_text;
    QString m_breaksOnlyAfter;
    QColor m_color = QColor(0x37, 0x41, 0x51);
};
