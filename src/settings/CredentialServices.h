#pragma once

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QNetworkAccessManager;

// The two kinds of key file the credentials form asks the user to choose.
enum class KeyFileKind { ascPrivateKey, playServiceAccount };

// What the credentials form needs from its surroundings, handed in so that tests can give their own.
struct CredentialServices {
    // Shows a file chooser for one file of the kind and gives its path, or the empty text when the user
    // cancelled. The function is copied before it is called, so it may be replaced at any time.
    using FilePicker = std::function<QCoro::Task<QString>(KeyFileKind)>;
    using Clock = std::function<QDateTime()>;

    QNetworkAccessManager* network = nullptr;  // none: the program's shared one
    FilePicker pickFile;                       // none: choosing a file does nothing
    Clock now;                                 // none: the current time
    // Tells the rest of the program that stored credentials changed (the window posts its notification).
    std::function<void()> announceCredentialsChanged;

    QNetworkAccessManager* networkOrShared() const;
    QDateTime currentTime() const;
};
