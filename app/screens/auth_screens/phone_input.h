#pragma once

#include "screens/auth_screens/phone_number.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

// Country selector (India preselected) beside a number field that takes digits only.
// Every change of either reports the value, with the national number already worked out.
class PhoneInput : public QWidget {
    Q_OBJECT
public:
    explicit PhoneInput(QWidget* parent = nullptr);

    PhoneNumber value() const;
    // A frozen input takes no changes (and says so by its look).
    void setFrozen(bool frozen);
    bool isFrozen() const { return m_frozen; }

    QComboBox* countrySelector() const { return m_country; }
    QLineEdit* numberField() const { return m_number; }

Q_SIGNALS:
    void changed(const PhoneNumber& value);

private:
    void report();

    QComboBox* m_country;
    QLineEdit* m_number;
    bool m_frozen = false;
};
