#pragma once

#include "settings/CredentialServices.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

// Reading the key files the user picks or drops on the credentials form: the App Store Connect ".p8" and the
// Google service-account ".json". A key file is small text; anything larger than kMaxBytes, not a regular file,
// not UTF-8 or with nothing in it that reads (credentialinput) is refused before its text reaches the form.
namespace keyfile {

// A .p8 is about 250 bytes and a service-account file a few KiB; the bound is generous for both and keeps the
// secret store, which holds them with the other credentials, well inside the size it reads.
inline constexpr qint64 kMaxBytes = 64 * 1024;

struct Text {
    QString text;
    QString fileName;  // the last path component, its case unchanged
};

struct Failure {
    enum class Problem { notAFile, wrongExtension, unreadable, tooLarge, notText, blank };
    Problem problem;
    // A whole sentence naming the file and what went wrong; for wrongExtension, how the extension is named
    // (describeExtension).
    QString reason;
};

using Outcome = std::variant<Text, Failure>;

// Reads the whole file; blocks for the file work.
Outcome read(const QString& path);
// The same on a worker thread, so a slow disk never holds the window up.
QCoro::Task<Outcome> readInBackground(QString path);

// The file the user chooses with `pick`, read in the background; nothing when they cancel.
QCoro::Task<std::optional<Outcome>> chooseAndRead(CredentialServices::FilePicker pick, KeyFileKind kind);
// A drop's file, read in the background. Only the first item counts: notAFile unless it is a local file,
// wrongExtension unless its extension is `extension` in any letter case.
QCoro::Task<Outcome> readDropped(QList<QUrl> urls, QString extension);

// Of a drop, only the first item counts: its local file path, or none when it is not a local file.
std::optional<QString> firstDroppedFile(const QList<QUrl>& urls);
// The file name's extension in lower case; empty when it has none.
QString extension(const QString& path);
// How a message names an extension: "." and the extension, or the words "no extension".
QString describeExtension(const QString& lowerCaseExtension);

} // namespace keyfile
