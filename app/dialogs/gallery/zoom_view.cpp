/*
 * Shows one picture over the whole window. ZoomView asks PictureLoader for the image at its full
 * decoded size. When the image arrives, ZoomView hands it to PictureZoomArea, a graphics view that
 * first fits the picture whole and then applies a zoom factor m_zoom on top of that fit. An image
 * that fails to load leaves the area hidden, and a broken-image symbol is painted instead.
 * showZoomableImageDialog puts a new ZoomView into a window-filling OverlayDialog and makes its
 * close button finish the dialog.
 */
#include "dialogs/gallery/zoom_view.h"

#include "widgets/line_icons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/picture_loader.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QWheelEvent>

namespace {
// Upper zoom limit, as a multiple of the fitted size; zoomBy bounds the lower end at 1, so the
// picture is never drawn smaller than fitted.
constexpr double maxZoom = 6.0;
// Each wheel notch or +/- press multiplies the zoom by this; two notches in give 1.44.
constexpr double stepFactor = 1.2;
} // namespace

PictureZoomArea::PictureZoomArea(QWidget* parent)
    : QGraphicsView(parent) {
    setObjectName(QStringLiteral("zoomArea"));
    setAccessibleName(QStringLiteral("Picture"));
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::black);
    // The border is 2 px in both focus states and only changes colour, so gaining focus never
    // shifts the picture.
    setStyleSheet(QStringLiteral("QGraphicsView { background: black; border: 2px solid transparent; }"));
    // Scroll bars stay hidden; panning happens only through the hand drag set below.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragMode(QGraphicsView::ScrollHandDrag);
    // Wheel zoom scales around the point under the cursor, so that spot stays put.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureZoomArea::setPicture(const QImage& picture) {
    // Clearing deletes the previous pixmap item before m_item is pointed at the new one.
    scene()->clear();
    m_item = scene()->addPixmap(QPixmap::fromImage(picture));
    m_item->setTransformationMode(Qt::SmoothTransformation);
    // Limits the scene to the picture, so fitting and drag panning are bounded by its edges.
    scene()->setSceneRect(m_item->boundingRect());
    m_zoom = 1.0;
    applyZoom();
}

void PictureZoomArea::applyZoom() {
    if (!m_item) return;
    // fitInView sets the scale that fits the item whole, whatever the current scale is; scaling by
    // m_zoom afterwards reapplies the user's zoom on top of the fresh fit.
    fitInView(m_item, Qt::KeepAspectRatio);
    scale(m_zoom, m_zoom);
}

void PictureZoomArea::zoomBy(double factor) {
    if (!m_item) return;
    // At 5.0 one step in gives 6.0, the cap; at 1.0 one step out gives 0.83, bounded back to 1.0,
    // and the equality check below then leaves the view untouched.
    const double next = qBound(1.0, m_zoom * factor, maxZoom);
    if (qFuzzyCompare(next, m_zoom)) return;
    // scale() multiplies the current transform, so the ratio is used; going from 1.2 to 1.44
    // scales by 1.2.
    scale(next / m_zoom, next / m_zoom);
    m_zoom = next;
}

void PictureZoomArea::wheelEvent(QWheelEvent* event) {
    // angleDelta is in eighths of a degree and 120 is one standard notch. Smaller deltas divide to
    // 0 and do nothing, and negative steps zoom out through a negative power.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) zoomBy(std::pow(stepFactor, steps));
    // Accepted even with no steps, so the wheel never scrolls the view or reaches the parent.
    event->accept();
}

void PictureZoomArea::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(stepFactor);
        return;
    case Qt::Key_Minus:
        zoomBy(1 / stepFactor);
        return;
    // 0 returns to the fitted picture.
    case Qt::Key_0:
        m_zoom = 1.0;
        applyZoom();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void PictureZoomArea::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // The fitted scale depends on the viewport size, so it is recomputed here while m_zoom is
    // kept.
    applyZoom();
}

void PictureZoomArea::focusInEvent(QFocusEvent* event) {
    QGraphicsView::focusInEvent(event);
    setStyleSheet(QStringLiteral("QGraphicsView { background: black; border: 2px solid #EB6700; }"));
}

void PictureZoomArea::focusOutEvent(QFocusEvent* event) {
    QGraphicsView::focusOutEvent(event);
    setStyleSheet(QStringLiteral("QGraphicsView { background: black; border: 2px solid transparent; }"));
}

ZoomView::ZoomView(const QString& url, const QString& title, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("zoomView"));
    m_area = new PictureZoomArea(this);
    // Hidden until a picture arrives, so only the black background shows while loading.
    m_area->hide();
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("zoomTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont f = m_title->font();
    f.setPixelSize(15);
    f.setBold(true);
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color: white; background: rgba(0,0,0,110); border-radius: 6px;"
                                          " padding: 4px 8px;"));
    m_close = new LineIconButton(LineIcon::Close, QStringLiteral("Close"), Qt::white, 36, this);
    m_close->setObjectName(QStringLiteral("zoomCloseButton"));

    // The view's own device pixels are enough for a fitted picture; zoomed in it stays sharp up to the
    // picture's natural size, so decode it whole (capped by the loader).
    PictureLoader::instance().request(url, QSize(), PictureFit::Fit, this, [this](const QImage& image) {
        // A null image means the load failed.
        m_state = image.isNull() ? State::Missing : State::Shown;
        if (m_state == State::Shown) {
            m_area->setPicture(image);
            m_area->show();
            // Lowered so the title and close button stay above it.
            m_area->lower();
        }
        // Repaints so the Missing state shows its symbol.
        update();
    });
    place();
}

void ZoomView::place() {
    m_area->setGeometry(rect());
    m_title->adjustSize();
    m_title->move(12, 12);
    // The title gets 12 px margins, the close button's width and a 12 px gap taken away; at 400 px
    // width with a 36 px button that is 328 px, and never below 0.
    m_title->setMaximumWidth(qMax(0, width() - 12 - 12 - m_close->width() - 12));
    m_close->move(width() - m_close->width() - 8, 8);
    // The overlays are raised above the area, which is lowered when shown.
    m_title->raise();
    m_close->raise();
}

void ZoomView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void ZoomView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_state == State::Missing) {
        // A third of the shorter side, at most 120: a 300×240 view gives an 80 px symbol, a
        // 900×600 view 120.
        const int s = qMin(120, qMin(width(), height()) / 3);
        paintLineIcon(p, LineIcon::BrokenImage, QRectF((width() - s) / 2.0, (height() - s) / 2.0, s, s),
                      Qt::white);
    }
}

OverlayDialog* showZoomableImageDialog(QWidget* context, const QString& url, const QString& title) {
    if (!context) return nullptr;
    auto* view = new ZoomView(url, title);
    OverlayDialog::Options o;
    o.content = view;
    o.barrierDismissible = true;
    o.objectName = QStringLiteral("zoomableImageDialog");
    o.accessibleName = title;
    o.cardMargins = QMargins(0, 0, 0, 0);
    o.windowMargin = 10;
    o.fillWindow = true;
    OverlayDialog* dialog = OverlayDialog::open(context, o);
    // A black card with square corners, matching the view.
    dialog->card()->setStyleSheet(QStringLiteral("#overlayCard { background: black; border-radius: 0; }"));
    QObject::connect(view->closeButton(), &QAbstractButton::clicked, dialog, [dialog] { dialog->finish(); });
    return dialog;
}
