#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The employee's round avatar: the profile picture on a light grey ground, or the name's initials on an
// accent-tinted disc when there is no picture.
class Avatar : public QWidget {
public:
    explicit Avatar(int diameter, QWidget* parent = nullptr);

    // Changes only what differs; a new picture address is fetched once (through the picture loader).
    void setPerson(const QString& name, const QString& profileImage);
    const QString& initials() const { return m_initials; }
    const QString& pictureUrl() const { return m_url; }
    QSize pictureSize() const { return m_picture.size(); } // as decoded; empty while none is shown

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_initials;
    QString m_url;
    QImage m_picture;
};
