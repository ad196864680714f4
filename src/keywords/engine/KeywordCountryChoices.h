#pragma once

#include <QList>
#include <QString>

// The App Store storefronts offered wherever the user picks a country for keywords, and the one rule every
// such picker follows for a value that is not among them.
namespace countrychoices {

struct Choice {
    QString code;   // two lower-case letters, the country the public store search takes
    QString label;  // the country's flag, a space and its name
    bool operator==(const Choice&) const = default;
};

// The 36 storefronts in their fixed order, United States first.
const QList<Choice>& keywordCountryChoices();

// A picker's items for `current`: first, only when it names a storefront (keywords::storefrontCode) and is none
// of the codes (compared exactly, so "US" is not "us"), the value itself marked "— current", selecting that same
// value; then every storefront in order.
QList<Choice> pickerItems(const QString& current);

} // namespace countrychoices
