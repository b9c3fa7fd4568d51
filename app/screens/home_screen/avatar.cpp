/*
 * Draws a round avatar and keeps its inputs. setPerson stores the initials and the picture
 * address, and requests a picture through the shared loader only when the address changes.
 * paintEvent draws one of three things: the picture clipped to a disc, a grey disc while the
 * picture loads, or the initials on a tinted disc when there is no address.
 */
#include "screens/home_screen/avatar.h"

#include "constant.h"
#include "screens/home_screen/user_card_text.h"
#include "widgets/picture_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

Avatar::Avatar(int diameter, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(diameter, diameter);
}

void Avatar::setPerson(const QString& name, const QString& profileImage) {
    const QString initials = initialsOf(capitalFirstLetter(name));
    // Repaints only when the initials actually differ.
    if (initials != m_initials) {
        m_initials = initials;
        update();
    }
    setAccessibleName(QStringLiteral("Profile picture"));
    setAccessibleDescription(m_initials);
    if (profileImage == m_url) return;
    m_url = profileImage;
    // The old picture is dropped at once, so the previous face never shows under a new address.
    // The grey ground shows until the new picture arrives.
    m_picture = QImage();
    update();
    // With an empty address, the initials disc is drawn and nothing is fetched.
    if (m_url.isEmpty()) return;
    // The guarded pointer and the copied address let the callback ignore a reply for a deleted
    // widget or for an address that was replaced since.
    const QPointer<Avatar> self(this);
    const QString wanted = m_url;
    // Decoded at the disc's size: a phone photo as a 44-px avatar holds a few kB, not 100 MB.
    PictureLoader::instance().request(wanted, size() * devicePixelRatioF(), PictureFit::Cover, this,
                                      [self, wanted](const QImage& picture) {
                                          // A late reply for an older address is discarded.
                                          // Example: setPerson with address A, then with B. A's
                                          // reply then arrives, finds m_url equal to B and changes
                                          // nothing.
                                          if (!self || self->m_url != wanted) return;
                                          self->m_picture = picture;
                                          self->update();
                                      });
}

void Avatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addEllipse(disc);

    // The address, not the loaded image, chooses the branch, so the grey disc stands in while the
    // picture loads.
    if (!m_url.isEmpty()) {
        p.fillPath(clip, QColor(0xEE, 0xEE, 0xEE));
        if (!m_picture.isNull()) {
            p.setClipPath(clip);
            // Cover scaling fills the disc and the clip trims the overflow. Example: a 200×100
            // picture in a 42×42 disc becomes 84×42, centred, with 21 px cut from each side.
            QRectF shown(QPointF(0, 0),
                         QSizeF(m_picture.size()).scaled(disc.size(), Qt::KeepAspectRatioByExpanding));
            shown.moveCenter(disc.center());
            p.drawImage(shown, m_picture);
            p.setClipping(false);
        }
    } else {
        QColor ground = primaryColor;
        ground.setAlphaF(0.16f);
        p.fillPath(clip, ground);
        QFont f = font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.15);
        p.setFont(f);
        p.setPen(primaryColor.darker(115));
        p.drawText(rect(), Qt::AlignCenter, m_initials);
    }
    // The faint accent ring is drawn over both the picture and the initials.
    QColor ring = primaryColor;
    ring.setAlphaF(0.35f);
    p.setPen(QPen(ring, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc);
}
