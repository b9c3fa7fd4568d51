#pragma once

#include "models/organization_model.h"
#include "models/user_model.h"

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BusySpinner;
class ElidedLabel;
class LineIconButton;
class OverlayDialog;
class QLabel;
class QScrollArea;

// The company and the user as they were when the card opened.
struct IdCardSnapshot {
    std::optional<OrganizationModel> company;
    std::optional<UserModel> user;
};

// The round profile picture with its ring and camera badge: a spinner while a picture uploads, the
// picture, or a person symbol when there is none. Pressing it changes the picture.
class ProfilePictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ProfilePictureButton(QWidget* parent = nullptr);

    void setPictureUrl(const QString& url);
    const QString& pictureUrl() const { return m_url; }
    void setUploading(bool uploading);
    bool isUploading() const { return m_uploading; }
    enum class Picture { None, Waiting, Shown, Missing };
    Picture pictureState() const { return m_state; }

    QSize sizeHint() const override { return {104, 104}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_url;
    QImage m_picture;
    Picture m_state = Picture::None;
    bool m_uploading = false;
    BusySpinner* m_spinner;
};

// The company logo on a small white card, or the fallback building symbol.
class CompanyLogo : public QWidget {
    Q_OBJECT
public:
    explicit CompanyLogo(const QString& url, QWidget* parent = nullptr);
    bool showsFallback() const { return m_fallback; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    bool m_fallback = true;
};

// The company and ID card of the signed-in employee. Its texts are taken once, when it opens.
class IdCardView : public QWidget {
    Q_OBJECT
public:
    explicit IdCardView(const IdCardSnapshot& snapshot, QWidget* parent = nullptr);

    // `isPictureUploading`: the picture shows a spinner and cannot be pressed.
    void setUploading(bool uploading);
    bool isPictureUploading() const { return m_uploading; }
    void showProfilePicture(const QString& url);

    // False from the moment the card's dialog closes.
    bool isOpen() const { return m_open; }
    void markClosed() { m_open = false; }

    const QString& joiningDateText() const { return m_joiningDate; }
    const QString& salaryText() const { return m_salary; }
    const QString& employeeIdText() const { return m_employeeId; }

    LineIconButton* closeButton() const { return m_close; }
    ProfilePictureButton* pictureButton() const { return m_picture; }
    CompanyLogo* logo() const { return m_logo; }
    // The shown value of a labelled item ("Joining Date", "Work Hours", ...) or of a named text.
    QString valueText(const QString& objectName) const;
    QScrollArea* scrollArea() const { return m_scroll; }

    // Its whole height, so the dialog grows up to its height rule before the card scrolls.
    QSize sizeHint() const override;

Q_SIGNALS:
    void pictureRequested();
    void closeRequested();

private:
    QWidget* buildHeader(const IdCardSnapshot& snapshot);
    QWidget* buildGrid(const IdCardSnapshot& snapshot);
    QWidget* buildCompanyBox(const IdCardSnapshot& snapshot);
    QWidget* buildBarcode();

    QString m_joiningDate;
    QString m_salary;
    QString m_employeeId;
    bool m_uploading = false;
    bool m_open = true;
    QWidget* m_header = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    LineIconButton* m_close = nullptr;
    ProfilePictureButton* m_picture = nullptr;
    CompanyLogo* m_logo = nullptr;
};

// `_showPcCompanyAndIdCardDialog`'s dialog over the window of `context` (at most 440 px wide and 90 %
// of the window's height, scrolling; a tap outside closes it). `onPictureRequested` runs for each press
// of the picture.
OverlayDialog* openCompanyAndIdCard(QWidget* context, const IdCardSnapshot& snapshot,
                                    const std::function<void(IdCardView*)>& onPictureRequested);
