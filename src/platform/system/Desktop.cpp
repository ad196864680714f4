#include "platform/system/Desktop.h"

#include "platform/system/Log.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>

namespace desktop {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

bool openWebPage(const QUrl& url)
{
    if (!isWebAddress(url)) {
        diag::log(QStringLiteral("Desktop"), QStringLiteral("refused to open a non-web address"));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void copyText(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace desktop
