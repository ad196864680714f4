#include "ui/widgets/LocaleFlagLabel.h"

#include "platform/text/LocaleFlag.h"
#include "platform/text/LocaleNames.h"

LocaleFlagLabel::LocaleFlagLabel(const QString& code, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("localeFlag"));
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCode(code);
}

void LocaleFlagLabel::setCode(const QString& code)
{
    m_code = code;
    setText(localeflag::flagEmoji(code));
    // The flag stands for the locale; a screen reader says its name rather than "regional indicator" letters.
    setAccessibleName(localenames::englishName(code));
}
