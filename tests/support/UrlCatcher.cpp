#include "support/UrlCatcher.h"

#include <QDesktopServices>

namespace apptest {

UrlCatcher::UrlCatcher()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

UrlCatcher::~UrlCatcher()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void UrlCatcher::open(const QUrl& url)
{
    opened.append(url);
}

} // namespace apptest
