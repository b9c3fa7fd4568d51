#pragma once

#include <QGraphicsView>
#include <QImage>
#include <QString>
#include <QWidget>

class LineIconButton;
class OverlayDialog;
class QGraphicsPixmapItem;
class QLabel;

// The picture fitted whole into the view, with wheel (or +/-) zoom and drag panning.
class PictureZoomArea : public QGraphicsView {
public:
    explicit PictureZoomArea(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    bool hasPicture() const { return m_item != nullptr; }
    // The zoom relative to the fitted picture (1 = fitted).
    double zoom() const { return m_zoom; }
    void zoomBy(double factor);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyZoom();

    QGraphicsPixmapItem* m_item = nullptr;
    double m_zoom = 1.0;
};

// The full-window picture: black, the title in white at the top left, a close button at the top right.
// Nothing shows while the picture loads; a large missing-picture symbol when it cannot be loaded.
class ZoomView : public QWidget {
    Q_OBJECT
public:
    ZoomView(const QString& url, const QString& title, QWidget* parent = nullptr);

    enum class State { Loading, Shown, Missing };
    State state() const { return m_state; }
    PictureZoomArea* area() const { return m_area; }
    QLabel* titleLabel() const { return m_title; }
    LineIconButton* closeButton() const { return m_close; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    State m_state = State::Loading;
    PictureZoomArea* m_area;
    QLabel* m_title;
    LineIconButton* m_close;
};

// `_showZoomableImageDialog`: opens the full-window view over the window of `context`.
OverlayDialog* showZoomableImageDialog(QWidget* context, const QString& url, const QString& title);
