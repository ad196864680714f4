// A program that takes the shared network and ends, for the test of when the network ends. It says, as the network
// goes, whether the application object still stood.
#include "platform/http/SharedNetwork.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QObject>

#include <cstdio>

int main(int argc, char* argv[])
{
    {
        const QCoreApplication app(argc, argv);
        QObject::connect(http::sharedNetwork(), &QObject::destroyed, [] {
            std::fputs(QCoreApplication::instance() ? "ended before the application\n" : "ended after the application\n",
                       stdout);
            std::fflush(stdout);
        });
    }
    return 0;
}
