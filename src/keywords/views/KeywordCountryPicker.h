#pragma once

#include <QComboBox>
#include <QString>

// A storefront country picker: the fixed storefronts, led by the bound value marked "— current" when it is
// none of them, so a stored value is never silently replaced. With an empty value nothing is selected.
// `countryChosen` reports only the user's choices, never a value set from outside.
class KeywordCountryPicker : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordCountryPicker)
public:
    explicit KeywordCountryPicker(QWidget* parent = nullptr);

    void setCountry(const QString& country);
    const QString& country() const { return m_country; }

signals:
    void countryChosen(const QString& code);

private:
    QString m_country;
};
