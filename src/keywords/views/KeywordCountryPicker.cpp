/*
 * A combo box in which a user's pick and a value set from outside both go through setCountry,
 * which rebuilds the items around the new value; only the pick is then announced.
 */
#include "keywords/views/KeywordCountryPicker.h"

#include "keywords/engine/KeywordCountryChoices.h"

#include <QSignalBlocker>

KeywordCountryPicker::KeywordCountryPicker(QWidget* parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("countryPicker"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setCountry(QString());
    // Only what the user picks (by mouse, keys or wheel) counts; rebuilding the items never does.
    connect(this, &QComboBox::activated, this, [this](int index) {
        // Read before setCountry, which clears the items and makes `index` meaningless.
        const QString code = itemData(index).toString();
        setCountry(code);
        emit countryChosen(code);
    });
}

void KeywordCountryPicker::setCountry(const QString& country)
{
    // An unchanged value skips the rebuild; the count() test lets the constructor's empty value
    // still fill the list.
    if (country == m_country && count() > 0)
        return;
    m_country = country;
    const QSignalBlocker quiet(this);
    clear();
    for (const countrychoices::Choice& choice : countrychoices::pickerItems(country))
        addItem(choice.label, choice.code);
    setCurrentIndex(country.isEmpty() ? -1 : findData(country));
}
