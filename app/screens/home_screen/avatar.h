#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// The employee's round avatar: the profile picture on a light grey ground, or the name's initials on an
// accent-tinted disc when there is no picture.
class Avatar : public QWidget {
public:
    explicit Avatar(int diameter, QWidget* parent = nullptr);

    // Changes only what differs; a new picture address is fetched once (through the image cache).
    void setPerson(const QString& name, const QString& profileImage);
    const QString& initials() const { return m_initials; }
    const QString& pictureUrl() const { return m_url; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_initials;
    QString m_url;
    QPixmap m_picture;
};
