#pragma once

#include "screens/home_screen/glassy_widgets.h"

#include <QComboBox>
#include <QStringList>

#include <optional>

// The drop-down of the current activity: always enabled, its pop-up as wide as the box, at most 290
// high and scrolling.
class ActivityCombo : public QComboBox {
public:
    explicit ActivityCombo(QWidget* parent = nullptr);
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The activity picker card: the company's activities in the store's order, the placeholder "Select
// Current Activity" until one is chosen. A chosen activity stays shown even when a later fetch drops it.
class ActivityPicker : public GlassyContainer {
    Q_OBJECT
public:
    explicit ActivityPicker(QWidget* parent = nullptr);

    void setActivities(const QStringList& names, const std::optional<QString>& selected);
    ActivityCombo* combo() const { return m_combo; }

Q_SIGNALS:
    void activityChosen(const QString& name);

private:
    ActivityCombo* m_combo;
    QStringList m_items;
};
