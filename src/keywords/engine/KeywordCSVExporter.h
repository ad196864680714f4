#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QString>

#include <optional>

class AppRecord;

// The tracked keywords of one app as CSV: one row per keyword with its latest metrics and scan, and whether
// the app's primary listing already uses the term. Reads the store on the main thread and changes nothing.
// Choosing the file is the caller's part (a save dialog); this builds the text and writes it.
class KeywordCSVExporter {
    Q_DECLARE_TR_FUNCTIONS(KeywordCSVExporter)
public:
    // The whole file: the header line, then one line per keyword (favourites first, then by term as the
    // user's language sorts, ignoring case), each line ended by a line feed. A term, country, tags or notes
    // cell that a spreadsheet would run as a formula is written behind a single quote; NUL and ESC are
    // dropped. A keyword's latest scan is read on its own, without the rest of its history or any scan's top
    // apps.
    static QString makeCSV(const AppRecord& app);

    // "<app name>-keywords-<yyyy-MM-dd>.csv" for `today`, with "/" and control characters made "-" so the
    // name is one plain file name.
    static QString suggestedFileName(const AppRecord& app, const QDate& today);

    // Writes makeCSV(app) as UTF-8 to `path` atomically: the file is whole or, when anything fails, left as
    // it was. Returns none on success, else the message for the user (the failure is also logged).
    static std::optional<QString> write(const AppRecord& app, const QString& path);

    // A cell as the file holds it: quoted, with inner quotes doubled, when it holds a comma, a double quote, a
    // line feed or a carriage return; unchanged otherwise.
    static QString cell(const QString& value);
};
