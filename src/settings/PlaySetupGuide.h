#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The content of the Google Play setup guide: the one-time steps on Google's side that Google Play access
// needs, and the usual ways they go wrong. Fixed text; built once on first use.
namespace playsetupguide {

struct Step {
    int number = 0;                // 1 to 7
    QString title;                 // plain text
    QString body;                  // inline Markdown: **bold** and `code`
    QStringList bullets;           // inline Markdown
    std::optional<QString> hint;   // plain text
};

struct Gotcha {
    QString title;        // plain text
    QString explanation;  // plain text
};

const QList<Step>& steps();
const QList<Gotcha>& gotchas();

} // namespace playsetupguide
