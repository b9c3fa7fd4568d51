#pragma once

#include <QCoroTask>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QPushButton;

// Announces dialogs before they open, so whoever shrinks the window (the mini window) can give it its
// normal size first: no dialog is drawn into a window too small for it.
class OverlayDialogNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void aboutToOpen(QWidget* window);
};

// A dialog drawn inside the top-level window, modal to it: a dimmed scrim over the whole window and
// a centred card. Nothing waits in a nested event loop, so the application's timers keep running.
// The dialog deletes itself when it closes.
class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString text;                    // plain text; empty when `content` says it all
        QWidget* content = nullptr;      // optional, placed under the text; the dialog takes it
        QStringList buttons;             // left to right; the last one is the primary button
        bool barrierDismissible = false; // a click on the scrim or Escape closes it (result: none)
        QString objectName;
        // Size rule: the card is at most `maxWidth` wide and never wider than the window less its
        // margins; with `maxHeightFactor` > 0 it is at most that share of the window's height.
        int maxWidth = 360;
        double maxHeightFactor = 0;
        // With maxHeightFactor: the card takes exactly that share (content that fills the height).
        bool fillHeight = false;
        // Long content scrolls inside the card instead of pushing the buttons off the window.
        bool scrollContent = false;
        // Padding inside the card; dialogs that draw their own header band use 0.
        QMargins cardMargins{20, 18, 20, 14};
        // Room kept free between the card and the window's edges.
        int windowMargin = 16;
        // The card takes the whole window less that room (picture viewers).
        bool fillWindow = false;
        // Of the buttons before the primary one, those drawn outlined; the others are text buttons.
        QStringList outlinedButtons;
        // What screen readers call the dialog; the title when empty.
        QString accessibleName;
        // Escape closes it (result: none), also where a click on the scrim does not.
        bool escapeDismissible = false;
    };

    // Opens the dialog over the top-level window of `context`. Before that, `aboutToOpen` lets the
    // window's owner bring the window into a state where the dialog can be used.
    static OverlayDialog* open(QWidget* context, const Options& options);

    // Reports every dialog about to open, with its top-level window.
    static OverlayDialogNotifier& openingNotifier();
    ~OverlayDialog() override;

    // Closes the dialog with the given result (a button's text, or none).
    void finish(const std::optional<QString>& result = std::nullopt);
    // Stops the given button from closing the dialog (its click is still reported).
    void keepOpenOn(const QString& button);

    QPushButton* button(const QString& text) const;
    QWidget* card() const { return m_card; }

    // Puts the keyboard focus inside the dialog: on `preferred` when it is inside and can take it,
    // else where it last was, else on the first control Tab reaches, else on the dialog itself.
    void takeFocus(QWidget* preferred = nullptr);
    // Records the widget inside the dialog that has the focus, for `takeFocus`.
    void noteFocus(QWidget* widget);

    // The button pressed, or none when dismissed or closed otherwise. Safe if the dialog is deleted
    // meanwhile.
    static QCoro::Task<std::optional<QString>> result(QPointer<OverlayDialog> dialog);

    // Open dialogs on the top-level window of `context`, oldest first.
    static QList<OverlayDialog*> openDialogs(QWidget* context);

Q_SIGNALS:
    void clicked(const QString& button);
    void finished(const std::optional<QString>& result); // also when deleted unfinished (result: none)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab cycle through the dialog's own controls; a closing dialog hands the focus back.
    bool focusNextPrevChild(bool next) override;

private:
    OverlayDialog(QWidget* window, const Options& options);

    void applySizeRule();
    // Where the focus goes once the dialog has closed: back into the overlay now on top (on the
    // control that opened this one when it lies there), or to what had it before the dialog opened.
    void handFocusBack();

    QWidget* m_card = nullptr;
    int m_maxWidth = 360;
    double m_maxHeightFactor = 0;
    int m_windowMargin = 16;
    bool m_fillWindow = false;
    bool m_fillHeight = false;
    QStringList m_keepOpen;
    bool m_dismissible = false;
    bool m_escapeDismissible = false;
    bool m_finished = false;
    QPointer<QWidget> m_focusBefore; // what had the window's focus when the dialog opened
    QPointer<QWidget> m_lastFocus;   // the last widget inside the dialog with the focus
};
