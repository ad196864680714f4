#include "ui/widgets/ShortenedLabel.h"

#include <QLabel>
#include <QVariant>

namespace shortenedlabel {

namespace {

// The name this label was last given here, to tell it from one given elsewhere.
constexpr const char* kOwnName = "shortenedLabelWholeName";

} // namespace

void setShown(QLabel& label, const QString& whole, const QString& shown)
{
    const QString given = label.accessibleName();
    if (given.isEmpty() || given == label.property(kOwnName).toString()) {
        const QString name = shown == whole ? QString() : whole;
        label.setProperty(kOwnName, name);
        if (given != name)
            label.setAccessibleName(name);
    }
    if (label.text() != shown)
        label.setText(shown);
}

} // namespace shortenedlabel
