#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace apptest {

// Stands in for the browser while it lives: every http and https address the program opens is kept in `opened`.
class UrlCatcher : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(UrlCatcher)
public:
    UrlCatcher();
    ~UrlCatcher() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url);
};

} // namespace apptest
