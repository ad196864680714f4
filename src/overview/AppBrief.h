#pragma once

#include "ui/theme/ColorRole.h"

#include <QCoreApplication>
#include <QString>

// The rules of the app brief editor: a soft limit of 1500 characters (user-perceived ones, not the UTF-16 units
// the store budgets count) that colours the counter and changes the hint but never blocks a save. Pure.
class AppBrief {
    Q_DECLARE_TR_FUNCTIONS(AppBrief)
public:
    static constexpr int kSoftLimit = 1500;
    static constexpr int kApproach = kSoftLimit * 8 / 10;  // 1200

    struct Counter {
        ColorRole role = ColorRole::Secondary;
        qreal opacity = 0.7;
        bool semibold = false;
        bool operator==(const Counter&) const = default;
    };

    // The characters of the draft as typed, white space around it included; none for a draft in which nothing reads
    // (text::isBlank), which is no brief.
    static qsizetype draftCount(const QString& draft);
    // The line under the editor.
    static QString hintText(const QString& draft);
    static Counter counter(qsizetype draftCount);
    // "1423 / 1500"
    static QString counterText(qsizetype draftCount);
    // Only a draft that says something other than the stored brief, white space around either aside.
    static bool canSave(const QString& draft, const QString& storedBrief);
    // What a save stores: the draft without white space or line breaks around it, and nothing for a draft in which
    // nothing reads.
    static QString toStore(const QString& draft);
    // The brief as the card shows and counts it, read the way a save stores it: empty when the app has none.
    static QString shown(const QString& storedBrief);
    // "1 char", "2 chars"
    static QString summaryCount(const QString& storedBrief);
};
